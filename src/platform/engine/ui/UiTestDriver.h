#pragma once
// Drives the UI in tests, headless under the manual clock: runs frames, taps and drags elements
// by path or by point and turns the wheel, all through the input queue (so they pass the same hit
// testing as a user), types into fields, reads the texts on screen, finds views and saves
// screenshots through the renderer's capture when one is attached.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/IScreenCapture.h"
#include "platform/engine/ui/InputQueue.h"

namespace kolvar::engine {

class UiTestDriver {
public:
    UiTestDriver(FrameLoop& loop, InputQueue& queue = InputQueue::Default());

    Scene& GetScene() const { return loop_.GetScene(); }
    void RunFrames(int frames = 1) { loop_.AdvanceFrames(frames); }
    void Advance(double seconds) { loop_.Advance(seconds); }

    // "Root/Child/Grandchild" from the roots, or the first active object of a plain name.
    SceneObject* Find(std::string_view path) const;
    // The first active component of type T in the scene, pre-order over the roots.
    template <typename T>
    T* FindView() const {
        for (size_t i = 0; i < GetScene().RootCount(); ++i)
            if (SceneObject* r = GetScene().Root(i))
                if (T* t = r->FindInChildren<T>()) return t;
        return nullptr;
    }

    // The centre of an object's rectangle on the screen.
    static Vector2 CentreOf(const SceneObject& object);

    // Press and release at a point (a frame each).
    void TapAt(Vector2 screen);
    // False when no active object has that path.
    bool Tap(std::string_view path);
    // Press at from, move in steps (a frame each) to to, release there.
    void DragBetween(Vector2 from, Vector2 to, int steps = 5);
    bool Drag(std::string_view path, Vector2 by, int steps = 5);
    // Turns the wheel over a point by notches (y away from the user), then runs a frame.
    void WheelAt(Vector2 screen, Vector2 notches);
    // Focuses the field by a tap, types the text in one frame, and presses Return when asked.
    bool Type(std::string_view path, std::string_view text, bool submit = false);
    void PressKey(Key key);

    // Visible texts of the active text elements, pre-order.
    std::vector<std::string> TextsOnScreen() const;
    bool IsTextOnScreen(std::string_view fragment) const;

    void SetCapture(IScreenCapture* capture, IImageEncoder* encoder) {
        capture_ = capture;
        encoder_ = encoder;
    }
    // False without a capture, or when writing fails.
    bool SaveScreenshot(const std::filesystem::path& file);

private:
    FrameLoop& loop_;
    InputQueue& queue_;
    IScreenCapture* capture_ = nullptr;
    IImageEncoder* encoder_ = nullptr;
};

}  // namespace kolvar::engine
