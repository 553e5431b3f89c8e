/*
 * Runs the view manager and the navigation trail against real scene objects and checks which views
 * exist, which are shown, how they are stacked and which signals were raised. Listeners added
 * during set-up turn view signals into text in one shared list, so a test can compare the exact
 * order of events. Views made through the helper get a number there, which tells instances of one
 * type apart. Tests often clear the list after preparing their views, so that it holds just the
 * events of the call under test. The trail tests build on the same fixture and also collect the
 * trail lengths that its signal reports.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/BreadcrumbsService.h"
#include "platform/base/Log.h"

namespace kolvar::framework::testing {
namespace {

// Records the view signals as "<Signal>:<object name>#<instance>".
class ViewManagerTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // Builds one listener per signal. The label pointer is captured as it is, which works
        // because the callers pass string literals; an empty view reference is recorded as "none".
        auto record = [this](const char* what) {
            return [this, what](const ViewRef& v) {
                events.push_back(std::string(what) + ":" + (v ? Label(v.Get()) : "none"));
            };
        };
        Get<ViewCreatedSignal>()->AddListener(record("Created"));
        Get<ViewEnabledSignal>()->AddListener(record("Enabled"));
        Get<ViewDisabledSignal>()->AddListener(record("Disabled"));
        Get<ViewDestroyedSignal>()->AddListener(record("Destroyed"));
    }
    // A view not yet in the list of made views gets its bare name. That is the case during
    // creation, so Created and Enabled events carry no number, while later events do.
    std::string Label(engine::View* v) {
        for (size_t i = 0; i < made.size(); ++i)
            if (made[i] == v) return v->Object()->Name() + "#" + std::to_string(i);
        return v->Object()->Name();
    }
    // The view is added after Create has returned, so signals raised inside Create come too early
    // for it to have a number.
    template <typename T>
    T* Make() {
        T* v = views->Create<T>();
        made.push_back(v);
        return v;
    }
    // Views in creation order; the index is the number in the labels. The pointers own nothing and
    // stay here after a view is destroyed, so check that a view still lives before using its
    // entry.
    std::vector<engine::View*> made;
    std::vector<std::string> events;
};

TEST_F(ViewManagerTest, CreateTracksEveryInstanceAndGetReturnsTheOldest) {
    auto* first = Make<PanelA>();
    auto* second = Make<PanelA>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Create makes a new instance even when the type already has one, and both stay tracked. Get
    // then hands out the oldest instead of adding a third.
    EXPECT_EQ(views->Instances(typeid(PanelA)).size(), 2u);
    EXPECT_EQ(views->GetOnly<PanelA>(), first);
    EXPECT_EQ(views->Get<PanelA>(), first);
    EXPECT_EQ(first->Object()->Parent(), canvas);
    EXPECT_EQ(first->Object()->Name(), "PanelA");
    EXPECT_EQ(events, (std::vector<std::string>{"Created:PanelA", "Enabled:PanelA",
                                                "Created:PanelA", "Enabled:PanelA"}));
}

TEST_F(ViewManagerTest, DestroyRaisesDisabledThenDestroyedOldestFirst) {
    Make<PanelA>();
    Make<PanelA>();
    Make<PanelA>();
    views->Disable(*made[1]);  // a hidden one still says Disabled before it goes
    // Drops the creation events and the Disabled event from hiding #1, so the second
    // Disabled:PanelA#1 expected below can come from Destroy alone.
    events.clear();
    EXPECT_TRUE(views->Destroy<PanelA>());
    EXPECT_EQ(events, (std::vector<std::string>{"Disabled:PanelA#0", "Destroyed:PanelA#0",
                                                "Disabled:PanelA#1", "Destroyed:PanelA#1",
                                                "Disabled:PanelA#2", "Destroyed:PanelA#2"}));
    EXPECT_FALSE(views->Has<PanelA>());
    // The objects have left the canvas by the time Destroy returns; no frame has to pass first.
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

TEST_F(ViewManagerTest, LockedTypesAreOnlyHiddenAndComeBackOnGet) {
    // The lock belongs to the type, so it can be set before an instance exists. From then on both
    // DestroyAll and Destroy merely hide such views and keep them tracked.
    views->Lock<PanelLocked>();
    auto* overlay = Make<PanelLocked>();
    Make<PanelA>();
    Make<PanelB>();
    views->DestroyAll();
    EXPECT_FALSE(views->Has<PanelA>());
    EXPECT_FALSE(views->Has<PanelB>());
    ASSERT_TRUE(views->Has<PanelLocked>());
    EXPECT_EQ(views->GetOnly<PanelLocked>(), overlay);
    EXPECT_FALSE(overlay->Object()->ActiveSelf());
    // Shown twice, hidden once: hidden; the next Get shows that same instance in front.
    views->Get<PanelLocked>(true);
    views->Get<PanelLocked>(true);
    views->Destroy<PanelLocked>();
    EXPECT_FALSE(overlay->Object()->ActiveSelf());
    // Puts another view in front, so the stack check below shows that Get really moved the locked
    // one forward. Stack lists views from back to front.
    Make<PanelA>();
    EXPECT_EQ(views->Get<PanelLocked>(true), overlay);
    EXPECT_TRUE(overlay->Object()->ActiveSelf());
    EXPECT_EQ(Stack().back(), "PanelLocked");
}

TEST_F(ViewManagerTest, DestroyAllLeavesViewsOpenedDuringItAlone) {
    Make<PanelA>();
    Make<PanelA>();
    int opened = 0;
    Get<ViewDestroyedSignal>()->AddListener([&](const ViewRef&) {
        // Opens one PanelB on the first signal, while the second PanelA is still waiting to be
        // destroyed. The new view must survive, so DestroyAll may not pick up views added while it
        // runs.
        if (opened++ == 0) views->Create<PanelB>();
    });
    views->DestroyAll();
    EXPECT_FALSE(views->Has<PanelA>());
    EXPECT_TRUE(views->Has<PanelB>());
}

TEST_F(ViewManagerTest, DestroyAllSkipsTheExceptions) {
    Make<PanelA>();
    auto* b = Make<PanelB>();
    // Exceptions can be given by type, as here, or as concrete instances, as in the second half.
    views->DestroyAll({typeid(PanelB)});
    EXPECT_FALSE(views->Has<PanelA>());
    EXPECT_TRUE(views->Has<PanelB>());
    Make<PanelA>();
    views->DestroyAllExceptViews({b});
    EXPECT_FALSE(views->Has<PanelA>());
    EXPECT_EQ(views->GetOnly<PanelB>(), b);
}

TEST_F(ViewManagerTest, TypeOperationsOnTypesNeverCreated) {
    struct Case {
        const char* what;
        std::function<bool()> run;
        bool expected;
        size_t instancesAfter;
    };
    base::LogCapture capture;
    const std::vector<Case> cases = {
        {"Get without creating", [&] { return views->Get<PanelB>(false) != nullptr; }, false, 0},
        {"Disable", [&] { return views->Disable<PanelB>(); }, false, 0},
        {"Enable creates one", [&] { return views->Enable<PanelB>(); }, true, 1},
        {"Enable when creation fails", [&] { return views->Enable<NoComponentPanel>(); }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to start without a PanelB. The third case creates one, and if it stayed,
        // the count of 0 expected by the fourth would be 1.
        views->DestroyAll();
        views->RemoveFromList<PanelB>();
        EXPECT_EQ(c.run(), c.expected);
        EXPECT_EQ(views->Instances(typeid(PanelB)).size(), c.instancesAfter);
    }
}

TEST_F(ViewManagerTest, CreateFailsCleanly) {
    base::LogCapture capture;
    EXPECT_EQ(views->Create<NoComponentPanel>(), nullptr);
    EXPECT_EQ(views->Create(typeid(engine::View)), nullptr);  // no layout at all
    // A failed creation leaves no half-built object on the canvas and, as the last check shows,
    // raises no signal. Callers just have to handle the null result.
    EXPECT_EQ(canvas->ChildCount(), 0u);
    views->SetRoot(nullptr);
    EXPECT_EQ(views->Create<PanelA>(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(ViewManagerTest, SetRootRaisesOnlyOnChange) {
    int changes = 0;
    Get<ViewRootChangedSignal>()->AddListener(
        [&](const base::Handle<engine::RectTransform>&) { ++changes; });
    // The fixture already uses this canvas as root, so setting it again is no change and listeners
    // stay quiet.
    views->SetRoot(&canvas->Rect());
    EXPECT_EQ(changes, 0);
    engine::SceneObject* other = scene.CreateObject("Other", root);
    views->SetRoot(&other->Rect());
    EXPECT_EQ(changes, 1);
}

TEST_F(ViewManagerTest, AlwaysOnTopOrderAndGetInFrontUntilReapplied) {
    views->SetAlwaysOnTop<PanelLocked>(true);
    views->SetAlwaysOnTop<PanelB>(true);
    Make<PanelB>();
    Make<PanelLocked>();
    Make<PanelA>();
    // Types listed later stand further in front: PanelLocked was listed first and PanelB second,
    // so PanelB ends up front-most although it was created first.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"PanelA", "PanelLocked", "PanelB"}));
    // Get puts a shown view in front of the layered ones until the next re-application.
    views->Get<PanelA>();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"PanelLocked", "PanelB", "PanelA"}));
    Make<PanelA>();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"PanelA", "PanelA", "PanelLocked", "PanelB"}));
    // Listing a type again makes it the front-most layered type from the next re-application on.
    views->SetAlwaysOnTop<PanelLocked>(true);
    EXPECT_EQ(Stack().back(), "PanelB");
    // Entry 1 is the PanelLocked view. Hiding and showing it makes the manager apply the layer
    // order again, which is when the new listing takes effect.
    views->Disable(*made[1]);
    views->Enable(*made[1]);
    EXPECT_EQ(Stack().back(), "PanelLocked");
    // Taken out of the list: no view moves.
    views->SetAlwaysOnTop<PanelLocked>(false);
    EXPECT_EQ(Stack().back(), "PanelLocked");
}

TEST_F(ViewManagerTest, RemoveFromListLeavesTheViewOnScreen) {
    auto* a = Make<PanelA>();
    // The manager forgets the view but leaves its object alone. The Destroy by type that follows
    // finds nothing, so the view remains on the canvas until something else removes it.
    views->RemoveFromList<PanelA>();
    EXPECT_FALSE(views->Has<PanelA>());
    views->Destroy<PanelA>();
    EXPECT_TRUE(a->Object()->ActiveInHierarchy());
    EXPECT_EQ(canvas->ChildCount(), 1u);
}

// The navigation trail.
class TrailTest : public ViewManagerTest {
protected:
    void SetUp() override {
        ViewManagerTest::SetUp();
        trail = Get<IBreadcrumbsService>();
        Get<BreadcrumbsUpdatedSignal>()->AddListener([this](int32_t n) { lengths.push_back(n); });
        // Making a view does not add it to the trail: the three pages start out shown, and the
        // trail is still empty when a test begins.
        home = Make<PanelA>();
        room = Make<PanelB>();
        table = Make<PanelLocked>();
        events.clear();
    }
    std::shared_ptr<IBreadcrumbsService> trail;
    // Trail lengths in the order the update signal reported them, one entry per signal.
    std::vector<int32_t> lengths;
    engine::View* home = nullptr;
    engine::View* room = nullptr;
    engine::View* table = nullptr;
};

TEST_F(TrailTest, AddingHidesTheOthersAndPoppingShowsTheOneBelow) {
    base::LogCapture capture;
    trail->Add(*home);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "> PanelA"));
    trail->Add(*room);
    trail->Add(*table);
    EXPECT_EQ(lengths, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(home->Object()->ActiveSelf());
    EXPECT_FALSE(room->Object()->ActiveSelf());
    EXPECT_TRUE(table->Object()->ActiveSelf());
    EXPECT_EQ(trail->ToString(), "> PanelA > PanelB > PanelLocked");

    // Popping the top page returns it and shows the page below, so the trail goes from 3 entries
    // to 2 and the room is visible again.
    EXPECT_EQ(trail->Pop(table), table);
    EXPECT_TRUE(room->Object()->ActiveSelf());
    EXPECT_EQ(lengths.back(), 2);
}

TEST_F(TrailTest, PopRules) {
    trail->Add(*home);
    trail->Add(*room);
    lengths.clear();
    events.clear();
    // A page below the top leaves without anything shown or hidden.
    EXPECT_EQ(trail->Pop(home), home);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(lengths, (std::vector<int32_t>{1}));
    EXPECT_FALSE(home->Object()->ActiveSelf());
    // A page not in the trail comes back and nothing is raised.
    EXPECT_EQ(trail->Pop(table), table);
    EXPECT_EQ(lengths.size(), 1u);
    // Removing the top page pops it and answers false.
    trail->Add(*home);
    EXPECT_FALSE(trail->Remove(*home));
    EXPECT_TRUE(room->Object()->ActiveSelf());
    // The last page: empty trail, signal with 0, nothing logged.
    base::LogCapture capture;
    lengths.clear();
    EXPECT_EQ(trail->Pop(), room);
    EXPECT_EQ(lengths, (std::vector<int32_t>{0}));
    EXPECT_EQ(capture.Count(base::LogLevel::Warning), 0u);
    // Popping an empty trail is allowed and gives null.
    EXPECT_EQ(trail->Pop(), nullptr);
    EXPECT_EQ(trail->Length(), 0);
}

TEST_F(TrailTest, ResetPopsEveryPageThenSaysZeroOnce) {
    trail->Add(*home);
    trail->Add(*room);
    lengths.clear();
    trail->Reset();
    // Two pages are popped, reporting 1 and 0, and Reset then adds a closing 0 of its own. On an
    // empty trail it reports nothing, as the second call shows.
    EXPECT_EQ(lengths, (std::vector<int32_t>{1, 0, 0}));
    lengths.clear();
    trail->Reset();
    EXPECT_TRUE(lengths.empty());
}

TEST_F(TrailTest, DestroyedPagesLeaveTheTrail) {
    trail->Add(*home);
    trail->Add(*room);
    views->DestroyAll();
    // No Pop or Remove was called: destroying the views is enough to take their pages off the
    // trail, so it does not hold on to dead views.
    EXPECT_EQ(trail->Length(), 0);
    EXPECT_EQ(trail->GetLast(), nullptr);
}

}  // namespace
}  // namespace kolvar::framework::testing
