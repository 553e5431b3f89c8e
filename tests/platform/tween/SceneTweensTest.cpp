/*
 * Runs the tween shortcuts on objects of a real scene. The fixture links a TweenManager to the
 * frame loop through FrameTweens, so the tests advance the loop and never update the manager
 * themselves. A table takes the shortcuts one by one to their end values; the other tests deal
 * with lifetime, such as objects destroyed or tweens killed halfway, and with a shake that can be
 * repeated from a seed. Tweens and delays are tied to an object or a component, which is why
 * destroying the object ends them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::tween {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Member order matters: the loop is built from the scene and the driver from the loop and the
// tweens. Destruction runs in reverse, so the driver goes before the objects it refers to.
struct SceneFixture : ::testing::Test {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    TweenManager tweens;
    FrameTweens driver{loop, tweens};
    SceneObject* card = scene.CreateObject("Card");
};

TEST_F(SceneFixture, RunsInTheTweensPhaseOnRealTimeWhateverTheTimeScale) {
    // A time scale of 0 stops scaled time, so any progress after this has to come from real time.
    scene.GetTime().SetTimeScale(0);
    int fired = 0;
    tweens.Delay(card->ObjectHandle(), 1.0, [&] { ++fired; });
    MoveAnchoredX(tweens, card->Rect(), 50, 0.5);
    loop.Advance(0.5);
    EXPECT_EQ(card->Rect().AnchoredPosition().x, 50);
    EXPECT_EQ(fired, 0);
    loop.Advance(0.5);
    EXPECT_EQ(fired, 1);
}

// `make` starts the tween and adds the component it needs, if any; `atEnd` gets only the object
// and looks that component up again.
struct ShortcutCase {
    const char* name;
    std::function<Tween(TweenManager&, SceneObject&)> make;
    std::function<bool(SceneObject&)> atEnd;
};

TEST_F(SceneFixture, EachShortcutDrivesItsPropertyToItsEnd) {
    // Local and world positions and the world rotation are compared with this small tolerance, the
    // other end values exactly.
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    const ShortcutCase cases[] = {
        {"anchored",
         [](TweenManager& m, SceneObject& o) {
             return MoveAnchored(m, o.Rect(), {10, -20}, 0.3);
         },
         [](SceneObject& o) {
             return o.Rect().AnchoredPosition() == Vector2{10, -20};
         }},
        {"anchored y",
         [](TweenManager& m, SceneObject& o) { return MoveAnchoredY(m, o.Rect(), 7, 0.3); },
         [](SceneObject& o) {
             // The x of 0 is checked too: a tween of one axis must leave the other as it was.
             return o.Rect().AnchoredPosition() == Vector2{0, 7};
         }},
        {"local",
         [](TweenManager& m, SceneObject& o) {
             return MoveLocal(m, o.Rect(), {1, 2, 0}, 0.3);
         },
         [&](SceneObject& o) {
             return near(o.Rect().LocalPosition().x, 1) && near(o.Rect().LocalPosition().y, 2);
         }},
        {"local x", [](TweenManager& m, SceneObject& o) { return MoveLocalX(m, o.Rect(), 4, 0.3); },
         [&](SceneObject& o) { return near(o.Rect().LocalPosition().x, 4); }},
        {"local y", [](TweenManager& m, SceneObject& o) { return MoveLocalY(m, o.Rect(), 5, 0.3); },
         [&](SceneObject& o) { return near(o.Rect().LocalPosition().y, 5); }},
        {"world",
         [](TweenManager& m, SceneObject& o) {
             return MoveWorld(m, o.Rect(), {30, 40, 0}, 0.3);
         },
         [&](SceneObject& o) {
             return near(o.Rect().WorldPosition().x, 30) && near(o.Rect().WorldPosition().y, 40);
         }},
        {"rotate", [](TweenManager& m, SceneObject& o) { return Rotate(m, o.Rect(), 370, 0.3); },
         [](SceneObject& o) { return o.Rect().LocalRotation() == 10; }},
        {"spin",
         [](TweenManager& m, SceneObject& o) {
             // 45 - 1800 = -1755 is five full turns backwards plus 45 degrees. WholeDistance keeps
             // that total, whereas the plain rotation above it goes to 370 and ends at 10.
             return Rotate(m, o.Rect(), 45 - 1800, 6.0, RotateMode::WholeDistance);
         },
         [](SceneObject& o) { return o.Rect().LocalRotation() == -1755; }},
        {"world rotation",
         [](TweenManager& m, SceneObject& o) { return RotateWorld(m, o.Rect(), 90, 0.3); },
         [&](SceneObject& o) { return near(o.Rect().WorldRotation(), 90); }},
        {"scale", [](TweenManager& m, SceneObject& o) { return ScaleTo(m, o.Rect(), 0.8f, 0.3); },
         [](SceneObject& o) {
             return o.Rect().LocalScale() == Vector3{0.8f, 0.8f, 1};
         }},
        {"scale vector",
         [](TweenManager& m, SceneObject& o) {
             return ScaleTo(m, o.Rect(), {1.2f, 1.2f, 1}, 0.2);
         },
         [](SceneObject& o) {
             return o.Rect().LocalScale() == Vector3{1.2f, 1.2f, 1};
         }},
        {"size",
         [](TweenManager& m, SceneObject& o) {
             return SizeTo(m, o.Rect(), {30, 60}, 0.3);
         },
         [](SceneObject& o) {
             return o.Rect().SizeDelta() == Vector2{30, 60};
         }},
        {"width", [](TweenManager& m, SceneObject& o) { return SizeWidthTo(m, o.Rect(), 30, 0.3); },
         [](SceneObject& o) {
             // The height of 100 is the size a new object starts with, so only the width has
             // changed.
             return o.Rect().SizeDelta() == Vector2{30, 100};
         }},
        {"height",
         [](TweenManager& m, SceneObject& o) { return SizeHeightTo(m, o.Rect(), 60, 0.3); },
         [](SceneObject& o) {
             return o.Rect().SizeDelta() == Vector2{100, 60};
         }},
        {"min size",
         [](TweenManager& m, SceneObject& o) {
             auto* e = o.Add<engine::LayoutElement>();
             // The minimum size starts above zero so that reaching zero is a real change.
             e->SetMinWidth(40);
             e->SetMinHeight(20);
             return MinSizeTo(m, *e, {0, 0}, 0.2);
         },
         [](SceneObject& o) {
             auto* e = o.Find<engine::LayoutElement>();
             return e->MinWidth() == 0 && e->MinHeight() == 0;
         }},
        {"fade",
         [](TweenManager& m, SceneObject& o) {
             return FadeGroup(m, *o.Add<engine::CanvasGroup>(), 0.25f, 0.3);
         },
         [](SceneObject& o) { return o.Find<engine::CanvasGroup>()->Alpha() == 0.25f; }},
    };
    for (const auto& c : cases) {
        SceneObject* parent = scene.CreateObject(std::string("Parent ") + c.name);
        // The parent is moved off the origin so that local and world positions differ; with a
        // parent at zero, mixing them up would not show.
        parent->Rect().SetAnchoredPosition({100, 50});
        SceneObject* o = scene.CreateObject(c.name, parent);
        int completed = 0;
        auto t = c.make(tweens, *o).OnComplete([&] { ++completed; });
        // A step of 0.1 s is shorter than the shortest tween, 0.2 s, so each must still be running
        // here. Another 6 s then gets past the longest, the 6 s spin.
        loop.Advance(0.1);
        EXPECT_TRUE(t.IsActive()) << c.name;
        loop.Advance(6.0);
        EXPECT_TRUE(c.atEnd(*o)) << c.name;
        EXPECT_EQ(completed, 1) << c.name;
        // Destroying the parent takes the object with it, so each case starts afresh.
        scene.Destroy(parent);
    }
}

TEST_F(SceneFixture, DestroyingAViewDuringItsAnimationsAndTimersRunsNoCallback) {
    SceneObject* view = scene.CreateObject("View");
    SceneObject* child = scene.CreateObject("Child", view);
    auto* group = view->Add<engine::CanvasGroup>();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    // OnUpdate checks the child from inside the tween, so a step taken while the child is being
    // destroyed would fail the test.
    MoveAnchored(tweens, child->Rect(), {100, 100}, 1).OnComplete(count).OnUpdate([&] {
        EXPECT_FALSE(child->IsDestroying());
    });
    FadeGroup(tweens, *group, 0, 1).OnComplete(count);
    // An endless shake never completes by itself, so only the death of its object can remove it
    // from the count below.
    ShakeRotation(tweens, view->Rect(), {0, 0, 30}, {.duration = 1, .vibrato = 1})
        .SetLoops(-1)
        .OnComplete(count);
    tweens.Value(view->ObjectHandle(), 0, 1, 1).OnComplete(count);
    // The delay is owned by the component, not the object, so the component's end has to stop it
    // as well.
    tweens.Delay(group->ComponentHandle(), 0.5, count);
    tweens.RepeatForever(view->ObjectHandle(), 0.1, count);
    auto seq = tweens.MakeSequence(view->ObjectHandle());
    seq.AppendInterval(0.5).AppendCallback(count);
    // 0.05 s is less than the earliest callback, the repeat at 0.1 s, so everything is still
    // pending when the view goes. The 2 s afterwards would reach them all except the end of the
    // endless shake.
    loop.Advance(0.05);
    EXPECT_EQ(callbacks, 0);
    scene.Destroy(view);
    loop.Advance(2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens.TweenCount(), 0u);
    EXPECT_EQ(tweens.DelayCount(), 0u);
}

TEST_F(SceneFixture, ATweenCallbackMayDestroyItsOwnObject) {
    int completed = 0;
    MoveAnchoredX(tweens, card->Rect(), 10, 0.2)
        .OnUpdate([&] {
            // The pointer is tested first and cleared right after Destroy, so a later update
            // cannot touch the destroyed card.
            if (card && card->Rect().AnchoredPosition().x > 5) {
                scene.Destroy(card);
                card = nullptr;
            }
        })
        .OnComplete([&] { ++completed; });
    loop.Advance(1);
    EXPECT_EQ(card, nullptr);
    // Once the callback has destroyed the card, the tween must not report completion.
    EXPECT_EQ(completed, 0);
}

TEST_F(SceneFixture, KillTweensOnCompletesWhatRunsOnTheObjectAndItsComponents) {
    auto* group = card->Add<engine::CanvasGroup>();
    MoveAnchored(tweens, card->Rect(), {5, 5}, 1);
    Rotate(tweens, card->Rect(), 90, 1);
    FadeGroup(tweens, *group, 0, 1);
    tweens.Value(card->ObjectHandle(), 0, 1, 1);
    SceneObject* other = scene.CreateObject("Other");
    // A tween on another object shows that the kill stays within the card.
    auto untouched = MoveAnchored(tweens, other->Rect(), {5, 5}, 1);
    loop.Advance(0.1);
    // The four are two on the rect, one on the group and one on the object itself. The move and
    // the rotation share a target but drive different properties, so neither replaced the other.
    // The true argument makes them jump to their end values, as the next checks show.
    EXPECT_EQ(KillTweensOn(tweens, *card, true), 4);
    EXPECT_EQ(card->Rect().AnchoredPosition(), (Vector2{5, 5}));
    EXPECT_EQ(card->Rect().LocalRotation(), 90);
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_TRUE(untouched.IsActive());
}

TEST_F(SceneFixture, AnchoredShakeUsesTheSharedRandomAndEndsAtItsOrigin) {
    engine::Random seeded(99);
    engine::Random::SetShared(&seeded);
    card->Rect().SetAnchoredPosition({20, 30});
    auto run = [&] {
        // Seeding again before each run gives both shakes the same random numbers, which is what
        // makes the paths comparable.
        seeded.Seed(99);
        std::vector<Vector2> path;
        ShakeAnchored(tweens, card->Rect(), {100, 100},
                      {.duration = 0.5, .vibrato = 10, .randomness = 90});
        // Thirty frames at 60 a second cover the whole 0.5 s, so the second run starts from the
        // origin again.
        for (int i = 0; i < 30; ++i) {
            loop.AdvanceFrames(1);
            path.push_back(card->Rect().AnchoredPosition());
        }
        return path;
    };
    const auto first = run();
    const auto second = run();
    // The shared pointer refers to a local object, so it is cleared before that object goes out of
    // scope, and before any assert can leave the test early.
    engine::Random::SetShared(nullptr);
    EXPECT_EQ(card->Rect().AnchoredPosition(), (Vector2{20, 30}));
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    // Two paths that never moved would also be equal; this shows that the card was away from its
    // origin partway through.
    EXPECT_NE(first[10], (Vector2{20, 30}));
}

}  // namespace
}  // namespace kolvar::tween
