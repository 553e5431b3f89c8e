#pragma once
// A recycling list on a scroll view: a viewport 300 wide at the top of the canvas, its content
// hanging from the viewport's top edge, and an item template anchored to the content's top-left
// corner. Scrolling moves the content and runs a frame, as a drag does.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "lobby/STScroll.h"
#include "lobby/STView.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tests/platform/engine/ui/UiFixture.h"

namespace kolvar::lobby::testing {

class STScrollFixture : public engine::testing::UiFixture {
protected:
    template <typename List = STScroll>
    List* MakeList(float viewportHeight, int columns = 1) {
        view = Box(canvasObject, "List", 0, 1000 - viewportHeight, 300, viewportHeight);
        auto* scroll = view->Add<engine::ScrollRect>();
        scroll->SetHorizontal(false);
        scroll->SetInertia(false);
        scroll->SetMovementType(engine::ScrollRect::Movement::Unrestricted);
        content = scene.CreateObject("Content", view);
        engine::RectTransform& c = content->Rect();
        c.SetAnchors({0, 1}, {1, 1});
        c.SetPivot({0, 1});
        c.SetSizeDelta({0, 0});
        scroll->SetContent(&c);
        engine::SceneObject* row = Box(canvasObject, "Row", 0, 0, columns > 1 ? 100 : 300, 100);
        row->Rect().SetAnchors({0, 1}, {0, 1});
        row->Rect().SetPivot({0, 1});
        row->Add<engine::Button>();
        row->SetActive(false);
        auto* stView = view->Add<STView>();
        stView->STContent = base::MakeHandle(&c);
        List* list = view->Add<List>();
        stView->STScroll = base::MakeHandle<STScroll>(list);
        list->STItem = row->ObjectHandle();
        list->STItemCount = columns;
        list->STItemWidth = 100;
        list->STItemHeight = 100;
        return list;
    }
    static void AddEntries(STScroll& list, int count) {
        for (int i = 0; i < count; ++i) list.Add({std::to_string(i), {}});
    }
    void ScrollTo(float offset) {
        content->Rect().SetAnchoredY(offset);
        driver.RunFrames(1);
    }
    // Shown views by the id of their entry, with their place in the content; also checks that a
    // view is either in use or free, and that free views are hidden.
    static std::map<std::string, std::pair<float, float>> Shown(const STScroll& list) {
        std::map<std::string, std::pair<float, float>> out;
        for (const auto& h : list.freeItems) {
            EXPECT_FALSE(h->Object()->ActiveSelf());
            for (const auto& u : list.usedItems) EXPECT_NE(h.Get(), u.Get());
        }
        for (const auto& h : list.usedItems) {
            EXPECT_TRUE(h->Object()->ActiveSelf());
            engine::Vector2 p = h->Rect().AnchoredPosition();
            out[h->data->id] = {p.x, p.y};
        }
        return out;
    }

    engine::SceneObject* view = nullptr;
    engine::SceneObject* content = nullptr;
};

}  // namespace kolvar::lobby::testing
