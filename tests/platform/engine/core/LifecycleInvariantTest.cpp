// Random scripts of scene operations, run from inside every kind of hook, checked against the
// lifecycle's rules after every frame. The sanitizers watch for touched freed memory meanwhile.

#include <gtest/gtest.h>

#include <random>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace kolvar::engine {
namespace {

struct World;

// Checks its own hook order as it goes.
class Checked : public Cloneable<Checked> {
public:
    Checked() = default;
    // A copy is a new component: its own counts start at zero.
    Checked(const Checked& other)
        : base::Trackable(), Cloneable<Checked>(other), world(other.world) {}

    // Attach() sets this after Add() returns, so wake hooks that run inside Add() find null and do
    // nothing more. A copy takes the pointer in its copy constructor, so its wake hooks do act.
    World* world = nullptr;
    // enables equals disables while the component is off and is one higher while it is live; the
    // hooks and World::Check() both rely on that.
    int enables = 0, disables = 0, starts = 0, updates = 0, destroys = 0, awakes = 0;
    bool failed = false;
    std::string why;

    void Fail(const std::string& what) {
        if (!failed) why = what;
        failed = true;
    }

protected:
    void Awake() override {
        if (awakes++ > 0) Fail("woke twice");
        Act();
    }
    void OnEnable() override {
        if (!awakes) Fail("enabled before waking");
        if (enables != disables) Fail("enabled twice in a row");
        // Counted before Act(), which may switch this very component off again; the nested
        // OnDisable() must already see enables one ahead.
        ++enables;
        Act();
    }
    void Start() override {
        if (starts++ > 0) Fail("started twice");
        if (!IsActiveAndEnabled()) Fail("started while inactive");
        Act();
    }
    void Update() override {
        if (!starts) Fail("updated before start");
        if (!IsActiveAndEnabled() || !Object()->ActiveInHierarchy()) Fail("updated while inactive");
        ++updates;
        Act();
    }
    void LateUpdate() override {
        if (!starts) Fail("late update before start");
        Act();
    }
    void OnDisable() override {
        if (enables != disables + 1) Fail("disabled without being enabled");
        ++disables;
        Act();
    }
    void OnDestroy() override {
        if (destroys++ > 0) Fail("destroyed twice");
        if (enables != disables) Fail("destroyed while still enabled");
        Act();
    }

private:
    void Act();
};

struct World {
    Scene scene;
    FrameLoop loop{scene};
    std::mt19937 rng;
    // Handles, since an operation may destroy what they point to. Dead entries stay in both lists,
    // so size() counts what was recorded rather than what is alive.
    std::vector<base::Handle<SceneObject>> objects;
    std::vector<base::Handle<Checked>> components;
    int operations = 0;
    int failures = 0;
    std::string firstFailure;

    explicit World(uint32_t seed) : rng(seed) {}
    // The scene's teardown runs hooks; they must not act on this half-gone world.
    ~World() {
        // Members are destroyed in reverse order, so rng and both lists are gone before scene runs
        // its last hooks; a null world makes Act() return before it touches them.
        for (auto& h : components) {
            if (Checked* c = h.Get()) c->world = nullptr;
        }
    }

    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Makes up to four random draws and returns null when they all hit dead handles or nothing was
    // recorded yet, so callers must check the result.
    SceneObject* Pick() {
        for (int tries = 0; tries < 4 && !objects.empty(); ++tries) {
            if (SceneObject* o = objects[Roll(static_cast<int>(objects.size()))].Get()) return o;
        }
        return nullptr;
    }
    Checked* Attach(SceneObject* o) {
        auto* c = o->Add<Checked>();
        if (c) {
            c->world = this;
            components.push_back(base::MakeHandle(c));
        }
        return c;
    }
    // Does one random scene operation. It is re-entrant: a hook run by the operation can call it
    // again through Act() before the outer call has returned.
    void Operate() {
        if (++operations > 20000) return;  // bounds chains of hooks acting on hooks
        SceneObject* o = Pick();
        switch (Roll(10)) {
            case 0:
            case 1: {
                // Two times in three the picked object becomes the parent; otherwise, or when the
                // pick was null, the new object is a root. One in four starts inactive.
                SceneObject* made = scene.CreateObject("o", Roll(3) ? o : nullptr, Roll(4) != 0);
                if (made) {
                    objects.push_back(made->ObjectHandle());
                    if (Roll(2)) Attach(made);
                }
                break;
            }
            case 2:
                if (o && objects.size() > 8) scene.Destroy(o);
                break;
            case 3:
                if (o) o->SetActive(!o->ActiveSelf());
                break;
            case 4:
                // Pick() may return o itself or one of its descendants, so parents that must be
                // refused are part of the script too.
                if (o) o->SetParent(Roll(4) ? Pick() : nullptr, Roll(2) != 0);
                break;
            case 5:
                if (o && objects.size() < 300) {
                    if (SceneObject* copy = scene.Copy(*o, Roll(2) ? Pick() : nullptr)) {
                        objects.push_back(copy->ObjectHandle());
                        std::vector<Checked*> found;
                        copy->FindAllInChildren(found, true);
                        // Copied components do not pass through Attach(), so they are recorded
                        // here; their world pointer came with the copy.
                        for (Checked* c : found) components.push_back(base::MakeHandle(c));
                    }
                }
                break;
            case 6:
                if (o) Attach(o);
                break;
            case 7:
                if (!components.empty()) {
                    if (Checked* c = components[Roll(static_cast<int>(components.size()))].Get()) {
                        if (Roll(3)) {
                            c->SetEnabled(!c->Enabled());
                        } else {
                            scene.Destroy(c);
                        }
                    }
                }
                break;
            case 8:
                if (o) o->MoveToFirst();
                break;
            case 9:
                if (!components.empty()) {
                    if (Checked* c = components[Roll(static_cast<int>(components.size()))].Get()) {
                        // The routine resumes in a later frame and again about three frames after
                        // that (0.05 s at 1/60 s a frame), so operations also run from inside a
                        // routine, whose own component they may destroy.
                        c->StartRoutine(MakeRoutine([this]() -> Routine {
                            co_await NextFrame{};
                            Operate();
                            co_await WaitSeconds(0.05);
                            Operate();
                        }));
                    }
                }
                break;
        }
    }
    // Runs after Tick() has returned, when flags, hook counts and hierarchy must agree. Objects
    // without a Checked component are not looked at.
    void Check() {
        for (auto& h : components) {
            Checked* c = h.Get();
            if (!c) continue;
            SceneObject* o = c->Object();
            bool shouldLive = c->Enabled() && o->ActiveInHierarchy();
            if (c->failed) Report(c->why);
            if (o->ActiveInHierarchy() && !c->IsAwake())
                Report("an active object's component never woke");
            if (c->IsActiveAndEnabled() != shouldLive)
                Report("live state differs from enabled and active");
            if (c->IsActiveAndEnabled() && c->enables != c->disables + 1)
                Report("enable count out of step");
            bool parentActive = !o->Parent() || o->Parent()->ActiveInHierarchy();
            if (o->ActiveInHierarchy() != (o->ActiveSelf() && parentActive))
                Report("active-in-hierarchy is stale");
        }
    }
    void Report(const std::string& what) {
        if (failures++ == 0) firstFailure = what;
    }
};

void Checked::Act() {
    // About one hook in six starts a further operation. The null test comes first because Roll()
    // needs a live world.
    if (world && world->Roll(6) == 0) world->Operate();
}

class LifecycleInvariants : public ::testing::TestWithParam<uint32_t> {};

TEST_P(LifecycleInvariants, HoldUnderRandomOperationsFromEveryHook) {
    World world(GetParam());
    for (int i = 0; i < 12; ++i) world.Operate();
    for (int frame = 0; frame < 300 && world.failures == 0; ++frame) {
        for (int k = 0; k < 3; ++k) world.Operate();
        world.loop.Tick(1.0 / 60);
        world.Check();
    }
    // The seed in the message lets the same script be run again.
    EXPECT_EQ(world.failures, 0) << world.firstFailure << " (seed " << GetParam() << ")";
    // A run without failures makes at least 12 + 300 * 3 = 912 direct calls, so a count of 100 or
    // less would mean the script hardly ran.
    EXPECT_GT(world.operations, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LifecycleInvariants,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 17u, 99u, 2024u, 31337u, 424242u,
                                           7777777u, 123456789u));

}  // namespace
}  // namespace kolvar::engine
