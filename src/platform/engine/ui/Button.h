#pragma once
// A click target: onClick runs on a click while the button is interactable at that moment.

#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
    // The same as a click by the pointer (keyboard and test use).
    void Press();
};

}  // namespace kolvar::engine
