#pragma once
// One card on the table (deck, hand, centre or stack): its value, its pictures and the pointer
// events of its object. Made by copying the board's card template.

#include <cstdint>

#include "cardgame/Card.h"
#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::cardgame {

enum class CardViewPointerEventType : std::int32_t { Down = 0, Up = 1, Enter = 2, Exit = 3 };

class CardView : public engine::Cloneable<CardView>,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler {
public:
    cardgame::Card Card;
    base::Handle<engine::Button> Button;
    base::Handle<engine::Image> ShadowLeftImage;
    base::Handle<engine::Image> ShadowRightImage;
    base::Handle<engine::Image> BackImage;
    base::Handle<engine::Image> CardImage;
    base::Handle<engine::Image> DisabledImage;
    // A real card shown with its back (on the stacks, and while being dealt).
    bool IsHidden = false;
    // Lifted by a first tap.
    bool Clicked = false;
    engine::UiEvent<CardViewPointerEventType> OnPointerSignal;

    bool IsDisabled() const;
    void SetDisabled(bool status);

    void OnPointerEnter(const engine::PointerEventData& data) override;
    void OnPointerExit(const engine::PointerEventData& data) override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    void RemapReferences(const engine::CopyMap& map) override;

private:
    bool Hoverable() const;
};

}  // namespace kolvar::cardgame
