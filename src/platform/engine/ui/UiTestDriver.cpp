/*
 * Turns test steps into queued input events and advances the frame loop after each, so a call
 * returns once the frames for its events have run. The path-based actions look up the object,
 * require it to be active in the hierarchy and aim at its centre; the point-based ones push events
 * at the given coordinates. Reading texts and saving a screenshot run no frames, so they show the
 * state left by the last step.
 */
#include "platform/engine/ui/UiTestDriver.h"

#include <fstream>

#include "platform/base/Log.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::engine {

UiTestDriver::UiTestDriver(FrameLoop& loop, InputQueue& queue) : loop_(loop), queue_(queue) {}

SceneObject* UiTestDriver::Find(std::string_view path) const {
    if (path.find('/') != std::string_view::npos) return GetScene().FindByPath(path);
    return GetScene().FindByName(path);
}

Vector2 UiTestDriver::CentreOf(const SceneObject& object) {
    auto c = object.Rect().WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (10, 20) and (30,
    // 60) give (20, 40).
    return (c[0] + c[2]) * 0.5f;
}

void UiTestDriver::TapAt(Vector2 p) {
    queue_.Push(InputEvent::Down(p.x, p.y));
    // The press gets a frame of its own before the release is queued.
    RunFrames(1);
    queue_.Push(InputEvent::Up(p.x, p.y));
    RunFrames(1);
}

void UiTestDriver::WheelAt(Vector2 p, Vector2 notches) {
    queue_.Push(InputEvent::Wheel(p.x, p.y, notches));
    RunFrames(1);
}

bool UiTestDriver::Tap(std::string_view path) {
    SceneObject* o = Find(path);
    if (!o || !o->ActiveInHierarchy()) return false;
    TapAt(CentreOf(*o));
    return true;
}

void UiTestDriver::DragBetween(Vector2 from, Vector2 to, int steps) {
    // Keeps the division below from being by zero and guarantees at least one move.
    if (steps < 1) steps = 1;
    queue_.Push(InputEvent::Down(from.x, from.y));
    RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last move land on the target: from x = 0 to 100 in 5 steps
        // gives 20, 40, 60, 80, 100.
        Vector2 p = from + (to - from) * (float(i) / float(steps));
        queue_.Push(InputEvent::Move(p.x, p.y));
        RunFrames(1);
    }
    queue_.Push(InputEvent::Up(to.x, to.y));
    RunFrames(1);
}

bool UiTestDriver::Drag(std::string_view path, Vector2 by, int steps) {
    SceneObject* o = Find(path);
    if (!o || !o->ActiveInHierarchy()) return false;
    Vector2 from = CentreOf(*o);
    DragBetween(from, from + by, steps);
    return true;
}

bool UiTestDriver::Type(std::string_view path, std::string_view text, bool submit) {
    if (!Tap(path)) return false;
    // The event carries only text and no target; the tap above is what picks the field.
    queue_.Push(InputEvent::Typed(std::string(text)));
    RunFrames(1);
    if (submit) PressKey(Key::Return);
    return true;
}

void UiTestDriver::PressKey(Key key) {
    queue_.Push(InputEvent::KeyPress(key));
    RunFrames(1);
    queue_.Push(InputEvent::KeyRelease(key));
    RunFrames(1);
}

std::vector<std::string> UiTestDriver::TextsOnScreen() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < GetScene().RootCount(); ++i) {
        SceneObject* r = GetScene().Root(i);
        if (!r) continue;
        std::vector<Text*> texts;
        r->FindAllInChildren<Text>(texts);
        // Emptiness is judged on the full text, but the visible part is what gets returned.
        for (Text* t : texts)
            if (t->IsActiveAndEnabled() && !t->GetText().empty()) out.push_back(t->VisibleText());
    }
    return out;
}

bool UiTestDriver::IsTextOnScreen(std::string_view fragment) const {
    // The list is gathered anew on each call. An empty fragment matches as soon as one text is on
    // screen.
    for (const std::string& t : TextsOnScreen())
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

bool UiTestDriver::SaveScreenshot(const std::filesystem::path& file) {
    if (!capture_ || !encoder_) return false;
    auto image = capture_->CaptureScreen();
    if (!image) return false;
    std::vector<uint8_t> png = encoder_->EncodePng(*image);
    if (png.empty()) return false;
    std::error_code ec;
    // The error code keeps this from throwing; if the folder is still absent, opening the file
    // fails and the check below reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
        base::Log::Error("Screenshot: cannot write ", file.string());
        return false;
    }
    return true;
}

}  // namespace kolvar::engine
