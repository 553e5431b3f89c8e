/*
 * Pins down the exact order in which a scene calls component hooks, from waking to destruction,
 * and what happens when hooks create, destroy, copy or throw. Traced components append a line such
 * as "A.Update" to a shared log; a test drives the scene directly or through FrameLoop::Tick(),
 * then takes the log and compares it with the full expected sequence, so an extra hook fails as
 * surely as a missing one. Taking the log also empties it, which makes each comparison cover just
 * the steps since the last one. Hooks that must misbehave are set as callbacks on a Traced
 * component after it has been made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "tests/platform/engine/core/Trace.h"

namespace kolvar::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Traced;
using testing::TraceLog;

struct Fixture : ::testing::Test {
    TraceLog log;  // first: the scene's teardown still runs hooks that write here
    Scene scene;
    FrameLoop loop{scene};

    // Add() wakes the component before it returns when the object is active in the hierarchy, so
    // Awake and OnEnable are already in the log by then. Callbacks set on the result can therefore
    // catch Start and later hooks, but not the first wake.
    Traced* Make(const std::string& label, SceneObject* parent = nullptr, bool active = true) {
        SceneObject* o = scene.CreateObject(label, parent, active);
        return o->Add<Traced>(&log, label);
    }
    TraceLog Take() {
        TraceLog out;
        // Swapping empties the log in place. The Traced components hold its address, so the log
        // object itself must stay where it is.
        out.swap(log);
        return out;
    }
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, OrderFromCreationToDestruction) {
    Traced* a = Make("A");
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable"))
        << "wake runs inside the creating call";
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.Update", "A.LateUpdate"));
    a->Object()->SetActive(false);
    // This frame runs while the object is inactive and must add nothing; the expectation below
    // would show a stray update between its two entries.
    loop.Tick(1.0 / 60);
    a->Object()->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable")) << "no second wake or start";
    a->SetEnabled(false);
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable")) << "a disabled component gets no updates";
    a->SetEnabled(true);
    // Destruction does its work inside the call: an enabled component gets OnDisable and then
    // OnDestroy, with no tick needed.
    scene.Destroy(a->Object());
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.OnDisable", "A.OnDestroy"));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivatedAndStartsAtTheNextPass) {
    SceneObject* parent = scene.CreateObject("P", nullptr, false);
    Traced* c = Make("C", parent);
    loop.Tick(1.0 / 60);
    EXPECT_TRUE(Take().empty()) << "nothing runs under an inactive parent";
    EXPECT_FALSE(c->Object()->ActiveInHierarchy());
    // ActiveSelf is the object's own flag and ActiveInHierarchy also needs active parents, so a
    // child of an inactive parent has the first without the second.
    EXPECT_TRUE(c->Object()->ActiveSelf());
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C.Awake", "C.OnEnable"));
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("C.Start", "C.Update", "C.LateUpdate"));
}

TEST_F(Lifecycle, ComponentsDisabledBeforeTheirStartStartOnlyWhenEnabledAgain) {
    Traced* a = Make("A");
    a->SetEnabled(false);
    // The component is disabled when the start pass comes, so its Start must be held back, not
    // dropped: the next tick after enabling runs it, ahead of the first Update.
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
    a->SetEnabled(true);
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

// Where an object is made decides when it starts: in or before the start pass of the frame, that
// frame; after it, the next frame.
TEST_F(Lifecycle, ObjectsMadeInEveryPhaseStartAtTheRightFrame) {
    std::vector<std::pair<std::string, int64_t>> starts;  // label, frame of Start
    auto spawn = [&](const std::string& label) {
        SceneObject* o = scene.CreateObject(label);
        Traced* t = o->Add<Traced>(&log, label);
        // The label is captured by value because the callback runs long after spawn() has
        // returned. Setting it after Add() is early enough, as Start waits for a start pass.
        t->onStart = [&, label](Traced&) {
            starts.emplace_back(label, scene.GetTime().FrameCount());
        };
        t->onUpdate = [&, label](Traced& self) {
            if (self.updates == 1)
                log.push_back(label + ".first update at " +
                              std::to_string(scene.GetTime().FrameCount()));
        };
    };
    Traced* maker = Make("maker");
    maker->onStart = [&](Traced&) { spawn("fromStart"); };
    maker->onUpdate = [&](Traced& self) {
        // updates is already 1 inside the first Update, so this test limits the maker to one spawn
        // over the three ticks.
        if (self.updates == 1) spawn("fromUpdate");
    };
    maker->onLateUpdate = [&](Traced& self) {
        if (self.updates == 1) spawn("fromLateUpdate");
    };
    base::MainThread::Post([&] { spawn("fromQueue"); });
    // The frame hooks stay registered and run in every tick, so these flags keep each of them to a
    // single spawn.
    bool inputDone = false, tweenDone = false, endDone = false;
    loop.AddHook(FramePhase::Input, [&](const FrameInfo&) {
        if (!inputDone) spawn("fromInput");
        inputDone = true;
    });
    loop.AddHook(FramePhase::Tweens, [&](const FrameInfo&) {
        if (!tweenDone) spawn("fromTweens");
        tweenDone = true;
    });
    loop.AddHook(
        FramePhase::EndOfFrame,
        [&](const FrameInfo&) {
            if (!endDone) spawn("fromEndOfFrame");
            endDone = true;
        },
        FrameLoop::kDrawOrder);
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    // In frame 1 the queue and the input phase come before the start pass, and an object made in
    // the maker's Start joins the pass that is running. Update, tweens, late update and end of
    // frame come after it, so those four wait for frame 2, where they start in the order they were
    // made. The third tick would reveal a second or late start.
    std::vector<std::pair<std::string, int64_t>> expected = {
        {"fromQueue", 1},  {"fromInput", 1},      {"fromStart", 1},      {"fromUpdate", 2},
        {"fromTweens", 2}, {"fromLateUpdate", 2}, {"fromEndOfFrame", 2},
    };
    EXPECT_THAT(starts, ElementsAreArray(expected));
}

TEST_F(Lifecycle, ComponentMadeDuringTheStartPassStartsAfterItsMakerReturns) {
    Traced* a = Make("A");
    a->onStart = [&](Traced& self) {
        // B wakes at once, nested inside A's Start, but its own Start is queued behind it and
        // still belongs to the same pass, before any Update of the frame.
        self.Object()->Add<Traced>(&log, "B");
        log.push_back("A.Start returns");
    };
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A.Start", "B.Awake", "B.OnEnable",
                                    "A.Start returns", "B.Start", "A.Update", "B.Update",
                                    "A.LateUpdate", "B.LateUpdate"));
}

TEST_F(Lifecycle, UpdatesRunInHierarchyPreOrderWithRootsInCreationOrder) {
    // The objects are made in an order that differs from the expected one: R1b comes after R2a
    // here, yet must update before R2 because it sits under R1.
    Traced* r1 = Make("R1");
    Traced* r2 = Make("R2");
    Make("R1a", r1->Object());
    Make("R1a1", scene.FindByName("R1a"));
    Make("R2a", r2->Object());
    Make("R1b", r1->Object());
    // The first tick also runs the Start hooks; its log is thrown away so that the next one holds
    // updates alone.
    loop.Tick(1.0 / 60);
    Take();
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(),
                ElementsAre("R1.Update", "R1a.Update", "R1a1.Update", "R1b.Update", "R2.Update",
                            "R2a.Update", "R1.LateUpdate", "R1a.LateUpdate", "R1a1.LateUpdate",
                            "R1b.LateUpdate", "R2.LateUpdate", "R2a.LateUpdate"));
    // Sibling order decides update order, so moving R1b to the front must put it before R1a and
    // its whole subtree in the next frame.
    r1->Object()->FindChild("R1b")->MoveToFirst();
    loop.Tick(1.0 / 60);
    TraceLog t = Take();
    EXPECT_THAT(std::vector<std::string>(t.begin(), t.begin() + 4),
                ElementsAre("R1.Update", "R1b.Update", "R1a.Update", "R1a1.Update"));
}

TEST_F(Lifecycle, DestroyRunsDisableHooksThenDestroyHooksInPreOrder) {
    Traced* p = Make("P");
    Traced* c1 = Make("C1", p->Object());
    Make("C1x", c1->Object());
    Traced* c2 = Make("C2", p->Object());
    c2->Object()->SetActive(false);                       // woken, then inactive
    Traced* sleeper = Make("Never", p->Object(), false);  // never woken
    Traced* off = Make("Off", p->Object());
    off->SetEnabled(false);
    (void)sleeper;
    SceneObject* root = scene.CreateObject("Root");
    p->Object()->SetParent(root);
    loop.Tick(1.0 / 60);
    Take();
    // Starts at a value the hook cannot produce here, so a reading of 0 shows that the hook ran
    // and wrote it.
    size_t countsDuringHooks = 99;
    p->onDisable = [&](Traced&) { countsDuringHooks = root->ChildCount(); };
    size_t before = scene.ObjectCount();
    scene.Destroy(p->Object());
    // The whole tree is disabled before the first OnDestroy runs. C2 and Off were woken but are
    // already disabled, so they get OnDestroy alone; Never was not woken and gets no hook at all.
    EXPECT_THAT(Take(),
                ElementsAre("P.OnDisable", "C1.OnDisable", "C1x.OnDisable", "P.OnDestroy",
                            "C1.OnDestroy", "C1x.OnDestroy", "C2.OnDestroy", "Off.OnDestroy"));
    EXPECT_EQ(countsDuringHooks, 0u) << "the object has left its parent before the hooks";
    EXPECT_EQ(root->ChildCount(), 0u);
    // Six objects go: P, C1, C1x, C2, Never and Off. The sleeper counts although it logged
    // nothing.
    EXPECT_EQ(scene.ObjectCount(), before - 6);
}

TEST_F(Lifecycle, OperationsOnADyingObjectAreIgnoredAndHandlesDieAfterwards) {
    Traced* p = Make("P");
    Traced* c = Make("C", p->Object());
    base::Handle<SceneObject> handle = p->Object()->ObjectHandle();
    base::Handle<Component> component = c->ComponentHandle();
    SceneObject* other = scene.CreateObject("Other");
    bool handleAliveInHook = false;
    // Runs while P is being destroyed. Calls that would make or attach something must report
    // refusal through null or false, and the others must leave no trace in the log.
    p->onDestroy = [&](Traced& self) {
        SceneObject* o = self.Object();
        handleAliveInHook = handle.Alive();
        o->SetActive(true);
        o->SetActive(false);
        o->SetName("Renamed");
        EXPECT_EQ(o->Add<Traced>(&log, "Late"), nullptr);
        EXPECT_EQ(scene.CreateObject("Child", o), nullptr);
        EXPECT_FALSE(o->SetParent(other));
        EXPECT_FALSE(other->SetParent(o));
        scene.Destroy(o);  // again: ignored
        EXPECT_EQ(scene.FindByName("P"), nullptr) << "a dying object is not found";
    };
    Take();
    scene.Destroy(p->Object());
    // The exact list matters: a second OnDisable would mean that SetActive() still worked on the
    // dying object, and a "Late" entry that a component could still be added.
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
    EXPECT_TRUE(handleAliveInHook) << "hooks may still reach the object through handles";
    EXPECT_FALSE(handle.Alive());
    EXPECT_FALSE(component.Alive());
    EXPECT_EQ(other->ChildCount(), 0u);
}

// Destroying from inside the passes must neither skip the survivors, update the dead, nor touch
// freed memory (the sanitizers watch the last part).
TEST_F(Lifecycle, DestroyDuringIterationIsSafe) {
    std::vector<Traced*> t;
    for (int i = 0; i < 6; ++i) t.push_back(Make("T" + std::to_string(i)));
    Make("T3child", t[3]->Object());
    loop.Tick(1.0 / 60);
    Take();
    // One callback covers three positions in the running pass: an object behind it, one ahead of
    // it with a child, and the object being updated.
    t[1]->onUpdate = [&](Traced& self) {
        scene.Destroy(t[0]->Object());  // already updated this frame
        scene.Destroy(t[3]->Object());  // not yet updated: must not be
        scene.Destroy(self.Object());   // itself, mid-hook
        self.Object();                  // still readable until the pass ends
    };
    base::Handle<SceneObject> t5 = t[5]->Object()->ObjectHandle();
    t[4]->onLateUpdate = [&](Traced&) {
        // T5 has had its Update but not its LateUpdate, so it must drop out between the two
        // passes; T2 is already through both.
        scene.Destroy(t5.Get());
        scene.Destroy(scene.FindByName("T2"));
    };
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(),
                ElementsAre("T0.Update", "T1.Update", "T0.OnDisable", "T0.OnDestroy",
                            "T3.OnDisable", "T3child.OnDisable", "T3.OnDestroy",
                            "T3child.OnDestroy", "T1.OnDisable", "T1.OnDestroy", "T2.Update",
                            "T4.Update", "T5.Update", "T2.LateUpdate", "T4.LateUpdate",
                            "T5.OnDisable", "T5.OnDestroy", "T2.OnDisable", "T2.OnDestroy"));
    // T4 is the sole survivor. T3child is not left behind as a root, since it went down with T3.
    EXPECT_EQ(scene.RootCount(), 1u);
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("T4.Update", "T4.LateUpdate"));
}

TEST_F(Lifecycle, DestroyingEverythingFromADestroyHookIsSafe) {
    Traced* a = Make("A");
    Traced* b = Make("B");
    Make("Bchild", b->Object());
    // The two callbacks chain: B's Start destroys A, whose OnDestroy destroys B while B is still
    // inside its Start. Both trees must be gone after one tick.
    a->onDestroy = [&](Traced&) { scene.Destroy(b->Object()); };
    b->onStart = [&](Traced&) { scene.Destroy(a->Object()); };
    loop.Tick(1.0 / 60);
    EXPECT_EQ(scene.RootCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(SceneTeardown, RunsDestroyHooksAndRefusesNewObjects) {
    // Declared outside the inner block because the scene's destructor runs hooks that write here,
    // and the log is read after the scene has gone.
    TraceLog log;
    int spawned = 0;
    {
        Scene scene;
        SceneObject* a = scene.CreateObject("A");
        Traced* t = a->Add<Traced>(&log, "A");
        scene.CreateObject("B", a)->Add<Traced>(&log, "B");
        t->onDestroy = [&](Traced& self) {
            // A hook that respawns itself would keep the teardown going for ever.
            if (self.GetScene().CreateObject("Again")) ++spawned;
        };
        // Drops the wake entries, so the log holds just what the teardown adds when the block
        // ends.
        log.clear();
    }
    EXPECT_THAT(log, ElementsAre("A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"));
    EXPECT_EQ(spawned, 0);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Traced* a = Make("A");
    Traced* b = a->Object()->Add<Traced>(&log, "B");
    loop.Tick(1.0 / 60);
    Take();
    // B sits on the same object behind A, so it is destroyed after A's Update but before its own
    // turn: neither B.Update nor B.LateUpdate may appear.
    a->onUpdate = [&](Traced&) { scene.Destroy(b); };
    loop.Tick(1.0 / 60);
    EXPECT_THAT(Take(), ElementsAre("A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"));
    EXPECT_EQ(a->Object()->ComponentCount(), 1u);
    EXPECT_EQ(a->Object()->Find<Traced>(), a);
}

TEST_F(Lifecycle, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    Traced* a = Make("A");
    Make("B");
    a->onUpdate = [](Traced&) { throw std::runtime_error("boom"); };
    // Has to exist before the ticks, since it is asked afterwards for what was logged while they
    // ran.
    base::LogCapture capture;
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "boom"));
    // B comes after A in the pass, so two updates in two ticks show that the exception ended A's
    // hook and nothing else.
    EXPECT_EQ(scene.FindByName("B")->Find<Traced>()->updates, 2);
}

TEST_F(Lifecycle, PauseReachesActiveComponentsAndQuitRunsOnce) {
    Make("A");
    Make("Off", nullptr, false);
    scene.SetPaused(true);
    scene.SetPaused(false);
    scene.Quit();
    scene.Quit();
    // Off is inactive and gets none of the three calls, and the second Quit() adds no entry.
    EXPECT_THAT(Take(),
                ElementsAre("A.Awake", "A.OnEnable", "A.Pause(true)", "A.Pause(false)", "A.Quit"));
    EXPECT_TRUE(scene.HasQuit());
    scene.SetBackKeyHeld(true);
    EXPECT_TRUE(scene.BackKeyHeld());
}

// A copy holds references to its own parts, wakes as a whole, and keeps the template's state.
class Linker : public Cloneable<Linker> {
public:
    base::Handle<Traced> inside;        // a component in the same subtree
    base::Handle<SceneObject> outside;  // an object outside it
    SceneObject* insideObject = nullptr;
    bool sawChildAtWake = false;

    // The map leads from originals to their copies. References into the copied subtree are
    // replaced, while one to an object outside it has no entry and stays as it was.
    void RemapReferences(const CopyMap& map) override {
        map.RemapInPlace(inside);
        map.RemapInPlace(outside);
        map.RemapInPlace(insideObject);
    }

protected:
    void Awake() override {
        // True only if both steps of a copy are done before waking: the children are attached, and
        // inside has been remapped. A reference still pointing at the template's label would not
        // be a descendant of the copy.
        sawChildAtWake = inside && inside->Object()->IsDescendantOf(*Object());
    }
};

// Derives from Component without Cloneable, so a copy must leave it out and log a warning instead
// of failing as a whole.
class NotCopyable : public Component {};

TEST_F(Lifecycle, CopyOfATemplateRemapsReferencesAndWakesAfterTheWholeTreeExists) {
    SceneObject* outside = scene.CreateObject("Outside");
    SceneObject* parent = scene.CreateObject("List");
    SceneObject* tmpl = scene.CreateObject("Row", parent, false);
    tmpl->SetTag("KolvarContainer");
    tmpl->Rect().SetAnchors({0, 1}, {1, 1});
    tmpl->Rect().SetSizeDelta({0, 80});
    SceneObject* label = scene.CreateObject("Label", tmpl);
    SceneObject* hidden = scene.CreateObject("Hidden", tmpl, false);
    Traced* labelTrace = label->Add<Traced>(&log, "Label");
    Linker* linker = tmpl->Add<Linker>();
    linker->inside = base::MakeHandle(labelTrace);
    linker->outside = outside->ObjectHandle();
    linker->insideObject = hidden;
    tmpl->Add<NotCopyable>();
    EXPECT_TRUE(Take().empty()) << "the template is inactive and never wakes";

    // Wakes the template once and puts it back to sleep. Its copies must still start out unwoken,
    // which the Awake entry after copy->SetActive(true) shows.
    tmpl->SetActive(true);
    tmpl->SetActive(false);
    Take();
    base::LogCapture capture;
    SceneObject* copy = scene.Copy(*tmpl, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Take().empty()) << "a copy of an inactive template stays asleep";
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "cannot be copied"));
    EXPECT_EQ(copy->Name(), "Row");
    EXPECT_EQ(copy->Tag(), "KolvarContainer");
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Rect().AnchorMin(), Vector2(0, 1));
    EXPECT_EQ(copy->Rect().SizeDelta(), Vector2(0, 80));
    // The copy is appended to the parent's children: the template is at index 0, so the copy is at
    // 1.
    EXPECT_EQ(copy->SiblingIndex(), 1);
    ASSERT_EQ(copy->ChildCount(), 2u);
    EXPECT_FALSE(copy->Child(1)->ActiveSelf());
    EXPECT_EQ(copy->Find<NotCopyable>(), nullptr);

    Linker* copied = copy->Find<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, linker);
    // The copied children keep their order, so Child(0) is the copy of Label and Child(1) that of
    // Hidden.
    EXPECT_EQ(copied->inside.Get(), copy->Child(0)->Find<Traced>());
    EXPECT_EQ(copied->insideObject, copy->Child(1));
    EXPECT_EQ(copied->outside.Get(), outside);
    EXPECT_EQ(linker->inside.Get(), labelTrace) << "the template keeps its own references";

    copy->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Label.Awake", "Label.OnEnable"));
    EXPECT_TRUE(copied->sawChildAtWake);

    // An active copy wakes inside the Copy call, with its references already in place.
    SceneObject* second = scene.Copy(*copy, parent);
    EXPECT_THAT(Take(), ElementsAre("Label.Awake", "Label.OnEnable"));
    EXPECT_TRUE(second->Find<Linker>()->sawChildAtWake);
    EXPECT_EQ(second->Find<Linker>()->inside.Get(), second->Child(0)->Find<Traced>());
    loop.Tick(1.0 / 60);
    // The two entries of each kind come from copy and second, whose Traced components share the
    // label; the template is inactive and adds none.
    EXPECT_THAT(Take(), ElementsAre("Label.Start", "Label.Start", "Label.Update", "Label.Update",
                                    "Label.LateUpdate", "Label.LateUpdate"));
}

// A wake hook that destroys its own object must not leave the next sibling asleep.
class SelfDestroyingAtWake : public Cloneable<SelfDestroyingAtWake> {
protected:
    // Destroying the object takes it out of its parent at once, so B moves from index 1 to 0 while
    // the parent's children are still being woken. A walk by plain index would step over B.
    void Awake() override { GetScene().Destroy(Object()); }
};

TEST_F(Lifecycle, EverySiblingOfACopyWakesWhenOneDestroysItselfAtWake) {
    SceneObject* tmpl = scene.CreateObject("Row", nullptr, false);
    scene.CreateObject("A", tmpl)->Add<SelfDestroyingAtWake>();
    scene.CreateObject("B", tmpl)->Add<Traced>(&log, "B");
    scene.CreateObject("C", tmpl)->Add<Traced>(&log, "C");
    Take();
    SceneObject* copy = scene.Copy(*tmpl, nullptr);
    // The copy was made inactive and wakes here, so A's copy destroys itself in the middle of this
    // call.
    copy->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"));
    EXPECT_EQ(copy->ChildCount(), 2u);
    tmpl->SetActive(true);  // the template itself, woken outside a batch
    EXPECT_THAT(Take(), ElementsAre("B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"));
}

TEST_F(Lifecycle, CopyUnderItsOwnSubtreeCopiesTheTreeOnce) {
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B", a);
    // The copy lands inside the tree being copied. Its shape must be taken from the source as it
    // was before, or B's copy would contain the copy as well: the result is A, B and one copy of
    // each, four objects.
    SceneObject* copy = scene.Copy(*a, b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), b);
    ASSERT_EQ(copy->ChildCount(), 1u);
    EXPECT_EQ(copy->Child(0)->ChildCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), 4u);
}

}  // namespace
}  // namespace kolvar::engine
