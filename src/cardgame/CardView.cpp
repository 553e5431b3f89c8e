/*
 * Turns a card object's pointer callbacks into one signal that carries the event type, and shows
 * or hides the picture that marks the card disabled. That picture's active state is itself the
 * disabled flag, so there is no second copy to keep in step. A button that isn't interactable
 * silences all four events; the disabled mark silences only down and up.
 */
#include "cardgame/CardView.h"

#include "platform/engine/SceneObject.h"

namespace kolvar::cardgame {

bool CardView::IsDisabled() const {
    auto* image = DisabledImage.Get();
    return image && image->Object()->ActiveSelf();
}

// Without the picture nothing is stored, and IsDisabled keeps answering false.
void CardView::SetDisabled(bool status) {
    auto* image = DisabledImage.Get();
    if (image && status != IsDisabled()) image->Object()->SetActive(status);
}

// A card without a button still reports its pointer events.
bool CardView::Hoverable() const {
    auto* button = Button.Get();
    return !button || button->Interactable();
}

void CardView::OnPointerEnter(const engine::PointerEventData&) {
    if (Hoverable()) OnPointerSignal.Invoke(CardViewPointerEventType::Enter);
}

void CardView::OnPointerExit(const engine::PointerEventData&) {
    if (Hoverable()) OnPointerSignal.Invoke(CardViewPointerEventType::Exit);
}

void CardView::OnPointerDown(const engine::PointerEventData&) {
    if (Hoverable() && !IsDisabled()) OnPointerSignal.Invoke(CardViewPointerEventType::Down);
}

void CardView::OnPointerUp(const engine::PointerEventData&) {
    if (Hoverable() && !IsDisabled()) OnPointerSignal.Invoke(CardViewPointerEventType::Up);
}

void CardView::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(Button);
    map.RemapInPlace(ShadowLeftImage);
    map.RemapInPlace(ShadowRightImage);
    map.RemapInPlace(BackImage);
    map.RemapInPlace(CardImage);
    map.RemapInPlace(DisabledImage);
}

}  // namespace kolvar::cardgame
