/*
 * Reduces a frame's events to values that can be polled. BeginFrame clears what belongs to a
 * single frame, then applies the events in order. The pointer position and the two held flags
 * carry over between frames, since they change only when an event says so.
 */
#include "platform/engine/ui/InputState.h"

#include <algorithm>

namespace kolvar::engine {

InputState& InputState::Current() {
    static InputState state;
    return state;
}

void InputState::Reset() {
    *this = InputState();
}

bool InputState::KeyPressedThisFrame(Key key) const {
    return std::find(pressed_.begin(), pressed_.end(), key) != pressed_.end();
}

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
    downThisFrame_ = releasedThisFrame_ = submitThisFrame_ = false;
    pressed_.clear();
    typed_.clear();
    keyEvents_.clear();
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                position_ = {e.x, e.y};
                // A second down without an up in between is not a new press. Down then up in one
                // batch leaves both frame flags true and held_ false.
                if (!held_) downThisFrame_ = true;
                held_ = true;
                break;
            case InputEvent::Type::PointerMove:
                position_ = {e.x, e.y};
                break;
            case InputEvent::Type::PointerUp:
                position_ = {e.x, e.y};
                if (held_) releasedThisFrame_ = true;
                held_ = false;
                break;
            case InputEvent::Type::Wheel:
                break;  // for the event system's scroll handlers only
            case InputEvent::Type::KeyDown:
                pressed_.push_back(e.key);
                // Key downs and text share one list so their order survives: "a", Backspace, "b"
                // must end as "b", which typed_ alone cannot tell.
                keyEvents_.push_back(e);
                if (e.key == Key::Escape) backHeld_ = true;
                if (e.key == Key::Return || e.key == Key::KeypadEnter || e.key == Key::Submit)
                    submitThisFrame_ = true;
                break;
            case InputEvent::Type::KeyUp:
                if (e.key == Key::Escape) backHeld_ = false;
                break;
            case InputEvent::Type::Text:
                typed_ += e.text;
                keyEvents_.push_back(e);
                break;
        }
    }
}

}  // namespace kolvar::engine
