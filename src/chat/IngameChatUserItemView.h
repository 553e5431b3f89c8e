#pragma once
// One row of the in-game chat panel's table list: the user's name and, for the table's owner,
// the kick-vote button.

#include "platform/base/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/inject/Mediator.h"

namespace kolvar::chat {

class IngameChatUserItemView : public engine::Cloneable<IngameChatUserItemView, engine::View> {
public:
    base::Handle<engine::Button> ActionButton;
    base::Handle<engine::Text> UsernameText, ScoreText;
    base::Handle<engine::SceneObject> VIPIconMale, VIPIconFemale;

    void RemapReferences(const engine::CopyMap& map) override;
};

// The panel fills its rows itself.
class IngameChatUserItemViewMediator : public inject::MediatorOf<IngameChatUserItemView> {};

}  // namespace kolvar::chat
