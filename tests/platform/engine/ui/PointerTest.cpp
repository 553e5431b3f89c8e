/*
 * Sends simulated pointer and key input to a canvas and compares what the listeners recorded with
 * what the gesture should cause. Whole gestures go through the driver; where something is checked
 * or changed between press and release, events are pushed to the queue by hand and take effect at
 * the next RunFrames. Table-driven tests destroy their objects after each round, because a
 * leftover button could catch the next tap. Positions count from the parent's bottom-left corner,
 * y upwards.
 */
#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ScrollRect.h"

namespace kolvar::engine::testing {
namespace {

class PointerTest : public UiFixture {
protected:
    // The listener keeps a reference to the caller's vector and its own copy of the name, so the
    // vector must outlive the last click the button can receive.
    Button* MakeButton(SceneObject* parent, const std::string& name, float x, float y,
                       std::vector<std::string>& clicks) {
        SceneObject* o = Box(parent, name, x, y, 100, 100);
        Button* b = o->Add<Button>();
        b->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
        return b;
    }
};

TEST_F(PointerTest, ClickGoesToTheTopMostElementBySortingThenSiblingOrder) {
    // Each case builds two overlapping buttons A (first) and B, each under its own canvas object,
    // and says which one a tap in the overlap reaches.
    struct Case {
        const char* name;
        // An order counts only together with its override flag: 9 without the flag leaves A under
        // its later sibling B, while 5 with it lifts A above.
        int orderA, orderB;
        bool overrideA, overrideB;
        const char* expected;
    } cases[] = {
        {"same order: the later sibling is on top", 0, 0, false, false, "B"},
        {"an override with an equal order changes nothing", 0, 0, true, false, "B"},
        {"A sorts above", 5, 0, true, false, "A"},
        {"B sorts above", 0, 5, true, true, "B"},
        {"A sorts above B's override", 7, 3, true, true, "A"},
        {"negative order goes below", -1, 0, false, true, "B"},
        {"order without override is the parent's", 9, 0, false, false, "B"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> clicks;
        SceneObject* ga = Box(canvasObject, "GA", 0, 0, 1000, 1000, false);
        SceneObject* gb = Box(canvasObject, "GB", 0, 0, 1000, 1000, false);
        Canvas* ca = ga->Add<Canvas>();
        Canvas* cb = gb->Add<Canvas>();
        ca->SetSortingOrder(c.orderA);
        ca->SetOverrideSorting(c.overrideA);
        cb->SetSortingOrder(c.orderB);
        cb->SetOverrideSorting(c.overrideB);
        MakeButton(ga, "A", 100, 100, clicks);
        MakeButton(gb, "B", 150, 150, clicks);
        // A covers 100..200 and B 150..250 on both axes, so this point lies in both and only the
        // stacking decides.
        driver.TapAt({175, 175});
        EXPECT_EQ(clicks, std::vector<std::string>{c.expected}) << c.name;
        scene.Destroy(ga);
        scene.Destroy(gb);
    }
}

TEST_F(PointerTest, AChildImageDeliversTheButtonsClick) {
    std::vector<std::string> clicks;
    Button* b = MakeButton(canvasObject, "Button", 100, 100, clicks);
    // Covers 110..160 on screen, so the tap at 130 hits the label first and the click has to pass
    // up to the parent button.
    Box(b->Object(), "Label", 10, 10, 50, 50);  // on top of the button, no click handler
    driver.TapAt({130, 130});
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

TEST_F(PointerTest, NonInteractableTargetsAndRaycastFreeGroupsAreSkipped) {
    struct Case {
        const char* name;
        // The refusals differ: a target that isn't interactable still takes the hit and hides the
        // button below, while a group that doesn't block raycasts drops out of the hit test, so
        // the tap reaches what lies behind.
        bool interactable;
        bool groupInteractable;
        bool groupBlocks;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", true, true, true, {"Top"}},
        {"button not interactable: swallowed, nobody clicked", false, true, true, {}},
        {"group not interactable", true, false, true, {}},
        {"group lets rays through: the button below gets it", true, true, false, {"Below"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> clicks;
        // Made before the group so that Top, at the same place, covers it.
        MakeButton(canvasObject, "Below", 100, 100, clicks);
        SceneObject* group = Box(canvasObject, "Group", 0, 0, 1000, 1000, false);
        CanvasGroup* g = group->Add<CanvasGroup>();
        g->SetInteractable(c.groupInteractable);
        g->SetBlocksRaycasts(c.groupBlocks);
        Button* top = MakeButton(group, "Top", 100, 100, clicks);
        top->SetInteractable(c.interactable);
        driver.TapAt({150, 150});
        EXPECT_EQ(clicks, c.expected) << c.name;
        scene.Destroy(group);
        scene.Destroy(scene.FindByName("Below"));
    }
}

TEST_F(PointerTest, HitsFollowTheRotatedAndScaledRectangle) {
    struct Case {
        float rotation, scale;
        Vector2 point;
        bool hit;
    } cases[] = {
        {0, 1, {195, 195}, true},      // inside the corner of the plain square
        {45, 1, {195, 195}, false},    // the rotated square no longer covers its old corner
        {45, 1, {150, 215}, true},     // but reaches above its old top edge
        {0, 0.5f, {110, 110}, false},  // scaled about its centre: the old corner is outside
        {0, 0.5f, {170, 170}, true},  {0, 0, {150, 150}, false},  // flattened: nothing hits
    };
    for (const Case& c : cases) {
        std::vector<std::string> clicks;
        Button* b = MakeButton(canvasObject, "B", 100, 100, clicks);
        RectTransform& r = b->Object()->Rect();
        // A centre pivot at (150,150) keeps the square at 100..200 and makes it turn and shrink
        // about its middle. At 45 degrees its corners lie about 70.7 from the centre: (150,215) is
        // 65 away and inside, while (195,195) has offsets summing to 90 and is outside. At scale
        // 0.5 it covers 125..175.
        r.SetPivot({0.5f, 0.5f});
        r.SetAnchoredPosition({150, 150});
        r.SetLocalRotation(c.rotation);
        r.SetLocalScale(c.scale);
        driver.TapAt(c.point);
        EXPECT_EQ(clicks.size(), c.hit ? 1u : 0u)
            << c.rotation << " deg, scale " << c.scale << " at " << c.point.x << "," << c.point.y;
        scene.Destroy(b->Object());
    }
}

TEST_F(PointerTest, InteractableIsCheckedAtClickTime) {
    std::vector<std::string> clicks;
    Button* b = MakeButton(canvasObject, "B", 100, 100, clicks);
    queue.Push(InputEvent::Down(150, 150));
    driver.RunFrames(1);
    b->SetInteractable(false);  // after the press, before the release
    queue.Push(InputEvent::Up(150, 150));
    driver.RunFrames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, EventsComeInOrderAndADragCancelsTheClick) {
    std::vector<std::string> log;
    SceneObject* area = Box(canvasObject, "Area", 0, 0, 500, 500);
    auto* rec = area->Add<Recorder>();
    rec->log = &log;
    rec->tag = "A";
    // Three steps of 20 px: the first already passes the 10 px limit, so the drag begins at y 120
    // and the same move also reports a drag there.
    driver.DragBetween({100, 100}, {100, 160}, 3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"A:enter@100,100", "A:down@100,100", "A:begindrag@100,120",
                                        "A:drag@100,120", "A:drag@100,140", "A:drag@100,160",
                                        "A:up@100,160", "A:enddrag@100,160", "A:exit@100,160"}));
    log.clear();
    // Within 10 px there is no drag and the release clicks, after the pointer-up.
    driver.DragBetween({100, 100}, {107, 107}, 2);
    // 7 px on both axes is a distance of about 9.9, just under the limit. Exit follows the click
    // although the pointer still lies over the area.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter@100,100", "A:down@100,100", "A:up@107,107",
                                             "A:click@107,107", "A:exit@107,107"}));
}

TEST_F(PointerTest, ReleaseOverAnotherElementDoesNotClick) {
    std::vector<std::string> clicks;
    MakeButton(canvasObject, "A", 100, 100, clicks);
    MakeButton(canvasObject, "B", 300, 100, clicks);
    queue.Push(InputEvent::Down(150, 150));
    driver.RunFrames(1);
    // B gets the release without a press and A the press without a release; a click needs both on
    // the same button.
    queue.Push(InputEvent::Up(350, 150));
    driver.RunFrames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, DraggingARowOfAScrollViewScrollsAndCancelsTheRowsClick) {
    std::vector<std::string> clicks;
    SceneObject* view = Box(canvasObject, "View", 0, 0, 400, 400);
    auto* scroll = view->Add<ScrollRect>();
    SceneObject* content = Box(view, "Content", 0, -600, 400, 1000, false);
    scroll->SetContent(&content->Rect());
    scroll->SetHorizontal(false);
    // Without inertia the content stays where the release leaves it, which the exact position
    // check and the later tap rely on.
    scroll->SetInertia(false);
    MakeButton(content, "Row", 0, 800, clicks);  // at screen y 200..300
    // Steps of 25 px put the first move at y 275, where the drag begins, so the content moves 75
    // px, to -525. The row then covers 275..375 and is still under the pointer at 350 on release:
    // the drag itself cancels the click, not a release elsewhere.
    driver.DragBetween({50, 250}, {50, 350}, 4);
    EXPECT_TRUE(clicks.empty());
    // The content follows the pointer from where the drag began (the first move past 10 px).
    EXPECT_FLOAT_EQ(content->Rect().AnchoredPosition().y, -600 + (350 - 275));
    driver.TapAt({50, 330});
    EXPECT_EQ(clicks, std::vector<std::string>{"Row"});
}

TEST_F(PointerTest, PollingAndKeys) {
    queue.Push(InputEvent::Down(10, 20));
    driver.RunFrames(1);
    EXPECT_TRUE(InputState::Current().PointerDownThisFrame());
    EXPECT_TRUE(InputState::Current().PointerHeld());
    EXPECT_EQ(InputState::Current().PointerPosition(), (Vector2{10, 20}));
    // A frame without events clears the down flag, which marks just the frame of the press, but
    // leaves the held state.
    driver.RunFrames(1);
    EXPECT_FALSE(InputState::Current().PointerDownThisFrame());
    EXPECT_TRUE(InputState::Current().PointerHeld());
    queue.Push(InputEvent::Up(11, 21));
    queue.Push(InputEvent::KeyPress(Key::Escape));
    queue.Push(InputEvent::KeyPress(Key::KeypadEnter));
    driver.RunFrames(1);
    EXPECT_TRUE(InputState::Current().PointerReleasedThisFrame());
    EXPECT_FALSE(InputState::Current().PointerHeld());
    EXPECT_TRUE(InputState::Current().SubmitPressedThisFrame());
    EXPECT_TRUE(scene.BackKeyHeld());
    // No release was pushed for the keypad key, yet submit lasts a single frame; the back key is a
    // held state and needs its release.
    driver.RunFrames(1);
    EXPECT_TRUE(scene.BackKeyHeld());  // held until released
    EXPECT_FALSE(InputState::Current().SubmitPressedThisFrame());
    queue.Push(InputEvent::KeyRelease(Key::Escape));
    driver.RunFrames(1);
    EXPECT_FALSE(scene.BackKeyHeld());
}

}  // namespace
}  // namespace kolvar::engine::testing
