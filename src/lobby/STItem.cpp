/*
 * Keeps the entry bound to a row and switches on the row's object, which recycling had hidden.
 */
#include "lobby/STItem.h"

#include "framework/LoggingComponent.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::lobby {

void STItem::Init() {
    framework::LoggingComponent::dl("STItem : Init");
}

void STItem::UpdateData(const STItemDataPtr& itemData) {
    data = itemData;
    Object()->SetActive(true);
}

}  // namespace kolvar::lobby
