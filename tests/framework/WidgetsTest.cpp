// Components that layouts carry and later screens lean on: the carousel that enlarges its middle
// item, the image filled from the sprite library once, and pointer events handed to callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/LibraryManager.h"
#include "framework/Platform.h"
#include "framework/Widgets.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Texture.h"
#include "platform/tween/TweenManager.h"
#include "tests/platform/engine/ui/UiFixture.h"

namespace kolvar::framework::testing {
namespace {

// A 300 px wide scroll view at the origin whose content holds `count` items 100 px wide, 120 px
// apart, the first at the content's origin.
struct Carousel {
    explicit Carousel(int count) {
        Platform::Current().tweens = &tweens;
        view = scene.CreateObject("Scroll");
        view->Rect().SetSizeDelta({300, 100});
        auto* scroll = view->Add<engine::ScrollRect>();
        content = scene.CreateObject("Content", view);
        scroll->SetContent(&content->Rect());
        for (int i = 0; i < count; ++i) {
            auto* item = scene.CreateObject("Item" + std::to_string(i), content);
            item->Rect().SetSizeDelta({100, 100});
            item->Rect().SetAnchoredPosition({120.0f * float(i), 0});
        }
        snap = view->Add<ScrollRectHorizontalSnap>();
    }
    ~Carousel() { Platform::Current().tweens = nullptr; }
    void ScrollTo(float x) {
        content->Rect().SetAnchoredX(x);
        snap->Update();
    }
    float Scale(int i) const { return content->Child(size_t(i))->Rect().LocalScale().x; }

    engine::Scene scene;
    tween::TweenManager tweens;
    engine::SceneObject* view = nullptr;
    engine::SceneObject* content = nullptr;
    ScrollRectHorizontalSnap* snap = nullptr;
};

TEST(FrameworkWidgets, CarouselPicksTheFirstItemNearTheMiddle) {
    // Item i sits at x = offset + 120 i in the view; it is picked from -50 to 100 (both ends).
    struct Case {
        float offset;
        int selected;
    } cases[] = {
        {0, 0},       // item 0 at the middle
        {-50, 0},     // item 0 at -50: still in
        {-50.5f, 1},  // item 0 just out, item 1 at 69.5
        {-120, 1},    // item 1 at the middle
        {-140, 1},    // item 1 at -20
        {-171, 2},    // item 1 at -51: out; item 2 at 69
        {-400, 0},    // every item far to the left: the first
        {500, 0},     // every item far to the right: the first
        {100, 0},     // item 0 at exactly 100: in
        {-20, 0},     // two candidates (item 0 at -20, item 1 at 100): the first in order
    };
    for (const auto& c : cases) {
        Carousel carousel(3);
        carousel.ScrollTo(c.offset);
        EXPECT_EQ(carousel.snap->Selected(), c.selected) << "offset " << c.offset;
    }
}

TEST(FrameworkWidgets, CarouselScalesOnlyWhenTheSelectionChanges) {
    Carousel carousel(3);
    carousel.ScrollTo(0);
    carousel.tweens.Update(0.1);
    EXPECT_FLOAT_EQ(carousel.Scale(0), 1.0f);  // already at its size
    EXPECT_LT(carousel.Scale(1), 1.0f);
    EXPECT_GT(carousel.Scale(1), 0.8f);
    carousel.tweens.Update(0.11);
    EXPECT_FLOAT_EQ(carousel.Scale(1), 0.8f);
    EXPECT_FLOAT_EQ(carousel.Scale(2), 0.8f);

    carousel.ScrollTo(-120);
    carousel.tweens.Update(0.1);
    const float halfway = carousel.Scale(1);
    EXPECT_GT(halfway, 0.8f);
    EXPECT_LT(halfway, 1.0f);
    // Frames with the same selection leave the running tweens alone: they end on time.
    for (int i = 0; i < 3; ++i) carousel.snap->Update();
    carousel.tweens.Update(0.11);
    EXPECT_FLOAT_EQ(carousel.Scale(0), 0.8f);
    EXPECT_FLOAT_EQ(carousel.Scale(1), 1.0f);
    EXPECT_EQ(carousel.tweens.TweenCount(), 0u);
}

TEST(FrameworkWidgets, CarouselWithoutItemsOrContentDoesNothing) {
    Carousel empty(0);
    empty.ScrollTo(0);
    EXPECT_EQ(empty.snap->Selected(), -1);
    engine::Scene scene;
    auto* bare = scene.CreateObject("Bare")->Add<ScrollRectHorizontalSnap>();
    bare->Update();  // no scroll view at all
    EXPECT_EQ(bare->Selected(), -1);
}

struct SpriteLibrary {
    SpriteLibrary() {
        engine::SpriteStore::Default().Clear();
        for (const char* name : {"First", "Second"})
            engine::SpriteStore::Default().Put(
                name, engine::Sprite::Whole(name, engine::Texture::Filled(4, 4, 0xff0000ff)));
    }
    ~SpriteLibrary() { engine::SpriteStore::Default().Clear(); }
};

TEST(FrameworkWidgets, SpriteManagerLoadsOnceOnTheImageOrRawImage) {
    SpriteLibrary library;
    engine::Scene scene;
    auto* object = scene.CreateObject("Picture", nullptr, false);
    auto* image = object->Add<engine::Image>();
    auto* raw = object->Add<engine::RawImage>();
    auto* manager = object->Add<SpriteManager>();
    manager->AssetName = "First";
    object->SetActive(true);  // wakes: loads
    ASSERT_TRUE(manager->Loaded());
    ASSERT_TRUE(image->GetSprite());
    EXPECT_EQ(image->GetSprite()->Name(), "First");
    EXPECT_EQ(raw->GetTexture(), image->GetSprite()->TextureRef());

    manager->AssetName = "Second";  // a later call changes nothing
    manager->Load();
    EXPECT_EQ(image->GetSprite()->Name(), "First");
}

TEST(FrameworkWidgets, SpriteManagerWithoutANameWaitsAndAMissingSpriteIsAskedForOnce) {
    SpriteLibrary library;
    base::LogCapture logs;
    engine::Scene scene;
    auto* object = scene.CreateObject("Picture", nullptr, false);
    auto* image = object->Add<engine::Image>();
    auto* manager = object->Add<SpriteManager>();
    object->SetActive(true);
    EXPECT_FALSE(manager->Loaded());  // nothing to load yet

    manager->AssetName = "Missing";
    manager->Load();
    manager->Load();
    EXPECT_TRUE(manager->Loaded());
    EXPECT_FALSE(image->GetSprite());
    size_t asked = 0;
    for (const auto& line : logs.Lines())
        asked += line.text.find("Asset : Missing Not Found") != std::string::npos;
    EXPECT_EQ(asked, 1u);
}

TEST(FrameworkWidgets, PointerHandlersCallTheirOwnCallbackWithTheEventData) {
    using Fire = void (UIPointerHandlers::*)(const engine::PointerEventData&);
    const Fire events[] = {&UIPointerHandlers::OnPointerDown, &UIPointerHandlers::OnPointerUp,
                           &UIPointerHandlers::OnPointerClick, &UIPointerHandlers::OnPointerEnter,
                           &UIPointerHandlers::OnPointerExit};
    engine::Scene scene;
    auto* handlers = scene.CreateObject("Row")->Add<UIPointerHandlers>();
    for (size_t fired = 0; fired < std::size(events); ++fired) {
        std::vector<int> calls(std::size(events), 0);
        engine::Vector2 seen{};
        auto record = [&](int i) {
            return [&, i](const engine::PointerEventData& d) {
                ++calls[size_t(i)];
                seen = d.position;
            };
        };
        handlers->PointerDown = record(0);
        handlers->PointerUp = record(1);
        handlers->PointerClick = record(2);
        handlers->PointerEnter = record(3);
        handlers->PointerExit = record(4);
        engine::PointerEventData data;
        data.position = {12, 34};
        (handlers->*events[fired])(data);
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(calls[i], i == fired ? 1 : 0) << "event " << fired << ", callback " << i;
        EXPECT_FLOAT_EQ(seen.x, 12);
        EXPECT_FLOAT_EQ(seen.y, 34);
    }
    // A callback a screen cleared is skipped, not called.
    handlers->PointerClick = nullptr;
    handlers->OnPointerClick({});
}

class PointerHandlersOnScreen : public engine::testing::UiFixture {};

// The engine finds the handlers as it finds any pointer receiver: a tap on a user-list row runs
// enter, down, up and click, and leaving the row runs exit.
TEST_F(PointerHandlersOnScreen, TapAndLeaveReachTheCallbacksInOrder) {
    auto* row = Box(canvasObject, "Row", 100, 100, 200, 50);
    auto* handlers = row->Add<UIPointerHandlers>();
    std::vector<std::string> seen;
    auto record = [&](const char* kind) {
        return [&seen, kind](const engine::PointerEventData&) { seen.push_back(kind); };
    };
    handlers->PointerEnter = record("enter");
    handlers->PointerDown = record("down");
    handlers->PointerUp = record("up");
    handlers->PointerClick = record("click");
    handlers->PointerExit = record("exit");
    driver.TapAt({150, 120});
    driver.RunFrames(2);
    queue.Push(engine::InputEvent::Move(600, 600));
    driver.RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

}  // namespace
}  // namespace kolvar::framework::testing
