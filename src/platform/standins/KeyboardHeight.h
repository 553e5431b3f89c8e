#pragma once
// The share of the screen that the on-screen keyboard covers, 0 to 1. The chat panels read it
// every late update, so sources compute it at most once a frame.

namespace kolvar::standins {

class IKeyboardHeightSource {
public:
    virtual ~IKeyboardHeightSource() = default;
    virtual float GetKeyboardHeightRatio() = 0;
};

// (screen height − visible display frame height) / screen height, clamped to 0..1; 0 when the
// screen height is not positive.
float KeyboardHeightRatio(int screenHeight, int visibleFrameHeight);

// The desktop has no on-screen keyboard.
class DesktopKeyboardHeightSource final : public IKeyboardHeightSource {
public:
    float GetKeyboardHeightRatio() override { return 0.0f; }
};

// Returns what the test set (clamped), and counts the reads.
class TestKeyboardHeightSource final : public IKeyboardHeightSource {
public:
    float GetKeyboardHeightRatio() override;

    float ratio = 0.0f;
    int reads = 0;
};

}  // namespace kolvar::standins
