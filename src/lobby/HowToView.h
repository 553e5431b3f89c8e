#pragma once
// The rules of the game as swipeable pages with page dots, and, with the same layout, the terms
// of use a user must accept before playing.

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Colour.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::lobby {

class HowToView : public engine::View {
public:
    // The duel rules; set by the opener right after creating the view.
    bool IsDuello = false;
    base::Handle<engine::SceneObject> Container, AcceptContainer;
    base::Handle<engine::Button> TermOfUseButton, PrivacyButton, AcceptButton, OverlayButton,
        BackButton;
    base::Handle<engine::SceneObject> CloseContainer;
    base::Handle<engine::Button> CloseYesButton, CloseNoButton;
    base::Handle<engine::Text> CloseMessage, TitleText;
    base::Handle<engine::ScrollRect> Scroller;
    base::Handle<engine::RectTransform> DotsContainer;
    base::Handle<engine::SceneObject> TextItemTemplate, DotItemTemplate;
    engine::Colour DotColorActive = engine::Colour::FromBytes(247, 147, 30, 255);
    engine::Colour DotColorDeactive = engine::Colour::FromBytes(102, 102, 102, 255);
};

}  // namespace kolvar::lobby
