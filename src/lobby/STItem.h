#pragma once
// The component on each view of a recycling list; the lists' row views derive from it and bind
// their entry's payload in UpdateData.

#include "lobby/STItemData.h"
#include "platform/engine/Component.h"

namespace kolvar::lobby {

class STItem : public engine::Cloneable<STItem> {
public:
    // Placed during the refresh under way.
    bool used = false;
    // The entry bound last, and its index in the list's Data when it was bound.
    STItemDataPtr data;
    int dataIndex = -1;

    // Once, when the list makes the view.
    virtual void Init();
    // Overrides call this first: it keeps the entry and shows the view.
    virtual void UpdateData(const STItemDataPtr& itemData);
};

}  // namespace kolvar::lobby
