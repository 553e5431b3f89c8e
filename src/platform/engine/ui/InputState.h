#pragma once
// What the input phase sampled this frame, for code that polls: the pointer (went down this
// frame, held, released this frame, screen position with the origin at the bottom-left), the
// back key held, submit pressed this frame, the text typed and the editing keys pressed.

#include <string>
#include <vector>

#include "platform/engine/Vector.h"
#include "platform/engine/ui/InputQueue.h"

namespace kolvar::engine {

class InputState {
public:
    // The state the frame loop keeps.
    static InputState& Current();

    // Starts a frame: the per-frame flags clear, then the events apply in order. A press and
    // release inside one frame both count.
    void BeginFrame(const std::vector<InputEvent>& events);

    bool PointerDownThisFrame() const { return downThisFrame_; }
    bool PointerHeld() const { return held_; }
    bool PointerReleasedThisFrame() const { return releasedThisFrame_; }
    Vector2 PointerPosition() const { return position_; }

    bool BackHeld() const { return backHeld_; }
    bool SubmitPressedThisFrame() const { return submitThisFrame_; }
    bool KeyPressedThisFrame(Key key) const;
    const std::string& TypedText() const { return typed_; }
    // Key presses and typed text in their order within the frame (an input field replays them).
    const std::vector<InputEvent>& KeyEvents() const { return keyEvents_; }

    void Reset();

private:
    bool downThisFrame_ = false;
    bool held_ = false;
    bool releasedThisFrame_ = false;
    Vector2 position_;
    bool backHeld_ = false;
    bool submitThisFrame_ = false;
    std::vector<Key> pressed_;
    std::string typed_;
    std::vector<InputEvent> keyEvents_;
};

}  // namespace kolvar::engine
