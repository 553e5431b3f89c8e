#pragma once
// The one entry of pointer, wheel, key and text input. The renderer (window events) and the test
// driver push events; the frame's input phase drains them. Positions are screen pixels with the
// origin at the bottom-left. At most kMaxQueuedInput events wait; more are dropped (logged once).

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Vector.h"

namespace kolvar::engine {

enum class Key {
    Escape,
    Return,
    KeypadEnter,
    Submit,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Tab,
    Other
};

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Text };
    Type type = Type::PointerMove;
    float x = 0;
    float y = 0;
    Key key = Key::Other;
    std::string text;  // Text: UTF-8 typed text
    // Wheel: notches turned, x to the right, y away from the user; x, y is the pointer.
    Vector2 wheel{};

    static InputEvent Down(float x, float y) { return {Type::PointerDown, x, y, Key::Other, {}}; }
    static InputEvent Move(float x, float y) { return {Type::PointerMove, x, y, Key::Other, {}}; }
    static InputEvent Up(float x, float y) { return {Type::PointerUp, x, y, Key::Other, {}}; }
    static InputEvent KeyPress(Key k) { return {Type::KeyDown, 0, 0, k, {}}; }
    static InputEvent KeyRelease(Key k) { return {Type::KeyUp, 0, 0, k, {}}; }
    static InputEvent Typed(std::string utf8) {
        return {Type::Text, 0, 0, Key::Other, std::move(utf8)};
    }
    static InputEvent Wheel(float x, float y, Vector2 notches) {
        InputEvent e{Type::Wheel, x, y, Key::Other, {}};
        e.wheel = notches;
        return e;
    }
};

inline constexpr size_t kMaxQueuedInput = 10000;

class InputQueue {
public:
    // The queue the frame loop drains.
    static InputQueue& Default();

    // False when the queue is full (the event is dropped).
    bool Push(InputEvent event);
    // Everything queued so far, oldest first; the queue is empty afterwards.
    std::vector<InputEvent> Drain();
    size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
    bool warned_ = false;
};

}  // namespace kolvar::engine
