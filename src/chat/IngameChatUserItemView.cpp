/*
 * When a row is cloned, passes its handles through the copy map, so they follow the copy's own
 * widgets.
 */
#include "chat/IngameChatUserItemView.h"

#include "platform/engine/CopyMap.h"

namespace kolvar::chat {

void IngameChatUserItemView::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(ActionButton);
    map.RemapInPlace(UsernameText);
    map.RemapInPlace(ScoreText);
    map.RemapInPlace(VIPIconMale);
    map.RemapInPlace(VIPIconFemale);
}

}  // namespace kolvar::chat
