/*
 * Turns clicks and direct presses into onClick, provided the component is active and enabled and
 * its canvas groups allow interaction.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && Object() &&
           CanvasGroup::EffectiveInteractable(*Object());
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    // Checked here so both routes obey it.
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace kolvar::engine
