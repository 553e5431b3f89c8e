#pragma once
// Base of the elements a user operates. Interactable means its own flag and every canvas group
// above it allow it, asked at the moment of use.

#include "platform/engine/Component.h"

namespace kolvar::engine {

class Selectable : public Component {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Its own flag, the canvas groups above, and active and enabled.
    bool IsInteractable() const;

protected:
    bool interactable_ = true;
};

}  // namespace kolvar::engine
