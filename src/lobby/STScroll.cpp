/*
 * Keeps a list's entries twice, in a vector for display order and in a map by id, and spreads a
 * small set of row views over the visible part. Add and Remove change the entries and the
 * content's height. LateUpdate compares the scroll offset with the last one seen and, on a change,
 * frees the views out of sight and refreshes. A refresh unmarks the used views, places rows from
 * the first visible one down, then frees those still unmarked. Scrolling has no effect until the
 * first Add has run Init.
 */
#include "lobby/STScroll.h"

#include <algorithm>
#include <cmath>

#include "lobby/STView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ScrollRect.h"

namespace kolvar::lobby {

void STScroll::Init() {
    STScrollHeight = Rect().Height();
    if (STView* view = Object()->Find<STView>()) STContent = view->STContent;
    Inited = true;
}

float STScroll::ContentOffset() const {
    if (auto* scroll = Object()->Find<engine::ScrollRect>()) return scroll->VerticalContentOffset();
    // Without a scroll view the content hangs from the top: its y is how far it was moved up.
    engine::RectTransform* content = STContent.Get();
    return content ? content->AnchoredPosition().y : 0.0f;
}

const STItemData* STScroll::Find(std::string_view itemId) const {
    auto it = DataDictionary.find(std::string(itemId));
    return it == DataDictionary.end() ? nullptr : it->second.get();
}

void STScroll::Add(STItemData itemData) {
    Init();
    if (DataDictionary.count(itemData.id)) return;
    // itemData is moved from here, so the id is read from the entry afterwards.
    auto entry = std::make_shared<const STItemData>(std::move(itemData));
    DataDictionary.emplace(entry->id, entry);
    Data.push_back(std::move(entry));
    UpdateHeight();
}

void STScroll::Remove(std::string_view itemId) {
    auto it = DataDictionary.find(std::string(itemId));
    if (it == DataDictionary.end()) return;
    DataDictionary.erase(it);
    // The vector must lose the entry as well as the map, or the layout would go on showing it.
    std::erase_if(Data, [&](const STItemDataPtr& d) { return d && d->id == itemId; });
    UpdateHeight();
    Refresh();
}

void STScroll::UpdateHeight() {
    engine::RectTransform* content = STContent.Get();
    if (!content) return;
    size_t entries = Data.size();
    size_t columns = size_t(Columns());
    // Rounds up so that a part-filled row counts: 7 entries in 3 columns give (7 + 2) / 3 = 3
    // rows.
    size_t rows = (entries + columns - 1) / columns;
    content->SetHeight(STItemHeight * float(rows));
}

void STScroll::Refresh() {
    RefreshFrom(-1);
    HideUnplaced();
}

void STScroll::UpdateItemData(lobby::STItem& item) {
    if (item.dataIndex >= 0 && size_t(item.dataIndex) < Data.size())
        item.UpdateData(Data[size_t(item.dataIndex)]);
}

// Lets an entry keep the view it already has when sorting or a removal changes its index.
lobby::STItem* STScroll::UsedViewFor(const std::string& id) const {
    for (const auto& h : usedItems) {
        lobby::STItem* view = h.Get();
        if (view && view->data && view->data->id == id) return view;
    }
    return nullptr;
}

void STScroll::RefreshFrom(int index) {
    STScrollHeight = Rect().Height();
    float offset = ContentOffset();
    // -1 asks for a full pass; sorting comes first because the indices below refer to the sorted
    // order.
    if (index == -1) {
        SortItems();
        for (const auto& h : usedItems)
            if (lobby::STItem* view = h.Get()) view->used = false;
        // The first entry of the first row at least partly in view; at an offset of exactly k
        // rows that is row k - 1, whose bottom edge touches the top.
        int firstRow = int(std::ceil(offset / STItemHeight)) - 1;
        // With rows 100 high and an offset of 250, ceil(2.5) - 1 = 2, so 3 columns start at index
        // 6. An offset of 0 gives row -1, raised to 0.
        index = std::max(0, firstRow * Columns());
    }
    // Up to and including the first entry whose top edge is at or below the bottom edge.
    for (; index >= 0 && size_t(index) < Data.size(); ++index) {
        const STItemDataPtr& entry = Data[size_t(index)];
        lobby::STItem* view = entry ? UsedViewFor(entry->id) : nullptr;
        if (!view) view = GetItem();
        if (!view) return;
        view->dataIndex = index;
        UpdateItemData(*view);
        view->used = true;
        int row = RowOf(index);
        int column = STItemCount > 1 ? index % STItemCount : 0;
        view->Rect().SetAnchoredPosition({float(column) * STItemWidth, -float(row) * STItemHeight});
        // Tested after placing, which yields the extra view: at offset 0 and height 250, a single
        // column places tops 0, 100, 200 and 300, then stops.
        if (!(float(row) * STItemHeight - offset < STScrollHeight)) return;
    }
}

void STScroll::Hide(size_t usedIndex) {
    // Copied out first, since erasing would invalidate a reference into the vector.
    base::Handle<lobby::STItem> h = usedItems[usedIndex];
    usedItems.erase(usedItems.begin() + std::ptrdiff_t(usedIndex));
    lobby::STItem* view = h.Get();
    // A view its screen destroyed is simply forgotten.
    if (!view) return;
    freeItems.push_back(std::move(h));
    view->Object()->SetActive(false);
}

void STScroll::HideUnplaced() {
    for (size_t i = 0; i < usedItems.size();) {
        lobby::STItem* view = usedItems[i].Get();
        // Hide erases position i, so the next view moves into it and i must not advance.
        if (!view || !view->used)
            Hide(i);
        else
            ++i;
    }
}

void STScroll::HideOutOfView() {
    float offset = ContentOffset();
    for (size_t i = 0; i < usedItems.size();) {
        lobby::STItem* view = usedItems[i].Get();
        bool gone = !view;
        if (view) {
            float top = float(RowOf(view->dataIndex)) * STItemHeight;
            // Rows 100 high, offset 250, list height 400: row 1 ends at 200 and goes, row 2 ends
            // at 300 and stays; row 6 starts 350 down and stays, row 7 at 450 goes.
            gone = view->Rect().Height() + top < offset || top - offset > STScrollHeight;
        }
        if (gone)
            Hide(i);
        else
            ++i;
    }
}

lobby::STItem* STScroll::GetItem() {
    while (!freeItems.empty()) {
        base::Handle<lobby::STItem> h = std::move(freeItems.back());
        freeItems.pop_back();
        // Views destroyed while they lay in the pool are dropped here.
        if (!h) continue;
        usedItems.push_back(h);
        return h.Get();
    }
    engine::SceneObject* templ = STItem.Get();
    engine::RectTransform* content = STContent.Get();
    if (!templ || !content) return nullptr;
    engine::SceneObject* copy = GetScene().Copy(*templ, &content->Object());
    if (!copy) return nullptr;
    // The template's row component is usually a derived one (a table row, a user row).
    lobby::STItem* view = nullptr;
    for (size_t i = 0; i < copy->ComponentCount() && !view; ++i)
        view = dynamic_cast<lobby::STItem*>(copy->ComponentAt(i));
    if (!view) view = copy->Add<lobby::STItem>();
    if (auto* button = copy->FindInChildren<engine::Button>(true)) {
        // Hooked once per copy and kept through recycling, so the click passes the view, whose
        // data names the entry bound at that moment.
        button->onClick.AddListener([self = base::MakeHandle(this), item = base::MakeHandle(view)] {
            if (self && item) self->OnItemClick(*item);
        });
    }
    view->Init();
    usedItems.push_back(base::MakeHandle(view));
    return view;
}

void STScroll::LateUpdate() {
    if (!Inited) return;
    float offset = ContentOffset();
    if (offset == OldContentY) return;
    OldContentY = offset;
    // Runs before Refresh so that the views just freed can serve the rows scrolling in, instead of
    // new copies.
    HideOutOfView();
    Refresh();
}

// Points a copied list at its own copies of the template, content and views; otherwise it would
// move the original's rows.
void STScroll::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(STItem);
    map.RemapInPlace(STContent);
    for (auto& h : usedItems) map.RemapInPlace(h);
    for (auto& h : freeItems) map.RemapInPlace(h);
}

}  // namespace kolvar::lobby
