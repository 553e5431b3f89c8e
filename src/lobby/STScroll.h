#pragma once
// The lobby's fixed-height recycling list: a scrollable column, or a grid of several columns, that
// holds any number of entries but keeps item views only for the rows in view, plus one. Views that
// scroll out of sight go to a free pool and are bound to other entries as they scroll in; views
// are made lazily and never destroyed by the list. It sits on the scroll area's object beside an
// STView naming the content area; the scroll view moves the content, the list only watches its
// vertical offset (0 at the top of the list, growing as the user scrolls down). Row r sits at
// y = -r x STItemHeight from the content's top-left corner, so item views are anchored there.
// Derived lists bind payloads, order the entries and react to clicks through the three virtual
// operations. Main thread only.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lobby/STItem.h"
#include "lobby/STItemData.h"
#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::lobby {

class STScroll : public engine::Cloneable<STScroll> {
public:
    float STScrollHeight = 0;
    // The item view template.
    base::Handle<engine::SceneObject> STItem;
    // Columns; 1 or less is a single column.
    int STItemCount = 1;
    float STItemWidth = 0;
    float STItemHeight = 100;
    // In display order; SortItems may reorder or replace it.
    std::vector<STItemDataPtr> Data;
    base::Handle<engine::RectTransform> STContent;
    float OldContentY = 0;
    std::vector<base::Handle<lobby::STItem>> usedItems;
    std::vector<base::Handle<lobby::STItem>> freeItems;

    // Appends an entry (an id already held is ignored) and sizes the content; lays nothing out:
    // callers add a batch, then Refresh.
    void Add(STItemData itemData);
    // Takes the entry out and lays the list out again; an id not held is ignored.
    void Remove(std::string_view itemId);
    // Lays out the rows in view from the first visible one and hides every view left unplaced.
    void Refresh();
    void UpdateHeight();
    // A view for the next placement: the last freed one, else a new copy of the template.
    lobby::STItem* GetItem();

    const STItemData* Find(std::string_view itemId) const;
    // The scroll offset as the list reads it.
    float ContentOffset() const;

    void RemapReferences(const engine::CopyMap& map) override;

protected:
    virtual void OnItemClick(lobby::STItem& /*item*/) {}
    virtual void UpdateItemData(lobby::STItem& item);
    virtual void SortItems() {}

    void LateUpdate() override;

private:
    void Init();
    int Columns() const { return STItemCount > 1 ? STItemCount : 1; }
    int RowOf(int index) const { return index / Columns(); }
    void RefreshFrom(int index);
    void HideUnplaced();
    void HideOutOfView();
    void Hide(size_t usedIndex);
    lobby::STItem* UsedViewFor(const std::string& id) const;

    bool Inited = false;
    std::unordered_map<std::string, STItemDataPtr> DataDictionary;
};

}  // namespace kolvar::lobby
