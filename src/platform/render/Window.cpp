/*
 * Opens an SDL window with a renderer, turns SDL events into engine input and shows finished
 * frames. PumpEvents drains SDL's queue through HandleEvent, which sets the quit, pause and
 * exposed flags and pushes pointer, key and text events. UpdateSize keeps both the window size and
 * the drawable size, and pointer positions are scaled by their ratio. Present uploads the changed
 * part of a canvas into one streaming texture and shows it, while PresentComposited shows what was
 * already drawn through the renderer. Mouse and touch share one pointer, arbitrated by finger_ and
 * pointerDown_.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/base/Log.h"

namespace kolvar::render {
namespace {

// The Android back button counts as Escape, and keypad Enter stays distinct from Return. Keys
// without a case are still reported, as Other.
engine::Key MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::Key::Escape;
        case SDLK_RETURN:
        case SDLK_RETURN2:
            return engine::Key::Return;
        case SDLK_KP_ENTER:
            return engine::Key::KeypadEnter;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        case SDLK_DELETE:
            return engine::Key::Delete;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_HOME:
            return engine::Key::Home;
        case SDLK_END:
            return engine::Key::End;
        case SDLK_TAB:
            return engine::Key::Tab;
        default:
            return engine::Key::Other;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        base::Log::Error("Window: no video: ", SDL_GetError());
        return nullptr;
    }
    // Created only once SDL has started, because the destructor always shuts the subsystems down
    // again. From here on, each failing return lets it release whatever was made so far.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        base::Log::Error("Window: cannot open: ", SDL_GetError());
        return nullptr;
    }
    // Landscape: never narrower than it is tall.
    SDL_SetWindowMinimumSize(w->window_, 480, 270);
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        base::Log::Error("Window: no renderer: ", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    // Asked of the renderer itself, since the software fallback may have been taken; a failed
    // query counts as not accelerated.
    w->accelerated_ = SDL_GetRendererInfo(w->renderer_, &info) == 0 &&
                      (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // Stops SDL from turning touches into mouse events; HandleEvent also drops any that carry the
    // touch mouse id.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_StartTextInput();
    // Fills the sizes before the caller can read Width() or feed an event.
    w->UpdateSize();
    return w;
}

// The order is the reverse of creation: a texture belongs to its renderer and the renderer to its
// window. Pointers may be null when Open stopped halfway.
Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // On a high-density display the output can be larger than the window, such as 2560 x 1440
    // pixels for 1280 x 720. If the query fails, both sizes are taken as equal.
    if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0) {
        width_ = windowW_;
        height_ = windowH_;
    }
}

bool Window::PumpEvents(engine::InputQueue& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, input);
    return !quit_;
}

void Window::HandleEvent(const SDL_Event& e, engine::InputQueue& input) {
    // Window coordinates (top-left origin) to canvas pixels (bottom-left origin).
    auto toCanvas = [this](float wx, float wy, float& x, float& y) {
        // With a 1280 x 720 window and 2560 x 1440 pixels, the point (100, 50) becomes x = 200 and
        // y = 1440 - 100 = 1340. A zero window size falls back to a scale of 1 instead of dividing
        // by zero.
        const float sx = windowW_ > 0 ? float(width_) / windowW_ : 1.0f;
        const float sy = windowH_ > 0 ? float(height_) / windowH_ : 1.0f;
        x = wx * sx;
        y = float(height_) - wy * sy;
    };
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // The sizes are refreshed at once, so that pointer events later in the queue are
            // mapped with the new scale.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) paused_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) paused_ = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            paused_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            paused_ = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press is ignored while a finger holds the pointer, so the queue does not get a
            // second Down.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                finger_ >= 0)
                break;
            toCanvas(float(e.button.x), float(e.button.y), x, y);
            pointerDown_ = true;
            input.Push(engine::InputEvent::Down(x, y));
            break;
        case SDL_MOUSEMOTION:
            // Motion is passed on with no button held too, so Move does not imply a press.
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
            toCanvas(float(e.motion.x), float(e.motion.y), x, y);
            input.Push(engine::InputEvent::Move(x, y));
            break;
        case SDL_MOUSEBUTTONUP:
            // An Up goes out only if its Down did: a press ignored because of a finger must not
            // produce a lone release.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !pointerDown_)
                break;
            toCanvas(float(e.button.x), float(e.button.y), x, y);
            pointerDown_ = false;
            input.Push(engine::InputEvent::Up(x, y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Notches away from the user and to the right, whatever way the system turns them.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            const engine::Vector2 notches{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            if (notches == engine::Vector2{}) break;
            toCanvas(float(e.wheel.mouseX), float(e.wheel.mouseY), x, y);
            input.Push(engine::InputEvent::Wheel(x, y, notches));
            break;
        }
        case SDL_FINGERDOWN:
            // The first finger takes the pointer unless the mouse button already holds it.
            if (finger_ >= 0 || pointerDown_) break;
            finger_ = (long long)e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // coordinates first: 0.5 of 1280 is 640.
            toCanvas(e.tfinger.x * windowW_, e.tfinger.y * windowH_, x, y);
            input.Push(engine::InputEvent::Down(x, y));
            break;
        case SDL_FINGERMOTION:
            if ((long long)e.tfinger.fingerId != finger_) break;
            toCanvas(e.tfinger.x * windowW_, e.tfinger.y * windowH_, x, y);
            input.Push(engine::InputEvent::Move(x, y));
            break;
        case SDL_FINGERUP:
            if ((long long)e.tfinger.fingerId != finger_) break;
            toCanvas(e.tfinger.x * windowW_, e.tfinger.y * windowH_, x, y);
            // Frees the pointer for the next finger that goes down; one already resting on the
            // screen does not take over.
            finger_ = -1;
            input.Push(engine::InputEvent::Up(x, y));
            break;
        case SDL_KEYDOWN:
            // Automatic repeats are dropped, so a held key gives one KeyPress.
            if (!e.key.repeat) input.Push(engine::InputEvent::KeyPress(MapKey(e.key.keysym.sym)));
            break;
        case SDL_KEYUP:
            input.Push(engine::InputEvent::KeyRelease(MapKey(e.key.keysym.sym)));
            break;
        case SDL_TEXTINPUT:
            // Characters arrive here, apart from the key events: typing a letter gives a KeyPress
            // of Other as well as this text.
            input.Push(engine::InputEvent::Typed(e.text.text));
            break;
        default:
            break;
    }
}

void Window::Present(const PixelBuffer& canvas, RectI changed) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
    if (!texture_ || textureW_ != canvas.Width() || textureH_ != canvas.Height()) {
        // The pointer is replaced straight away, with null on failure, so the next Present tries
        // again.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     canvas.Width(), canvas.Height());
        if (!texture_) {
            base::Log::Error("Window: cannot make the screen texture: ", SDL_GetError());
            return;
        }
        textureW_ = canvas.Width();
        textureH_ = canvas.Height();
        // A new texture has no defined content, so the whole canvas is uploaded whatever the
        // caller passed.
        changed = {0, 0, canvas.Width(), canvas.Height()};
    }
    // Keeps the source pointer and the copied rows inside the canvas.
    changed = changed.Intersect({0, 0, canvas.Width(), canvas.Height()});
    if (!changed.Empty()) {
        const SDL_Rect area{changed.x, changed.y, changed.w, changed.h};
        // For a canvas 1280 wide and a rectangle at (10, 2), the offset is (2 * 1280 + 10) * 4 =
        // 10280 bytes. The pitch below is that of a full canvas row, so each step lands on the
        // same column one row further.
        const uint8_t* first =
            canvas.Pixels().data() + (size_t(changed.y) * canvas.Width() + changed.x) * 4;
        SDL_UpdateTexture(texture_, &area, first, canvas.Width() * 4);
    }
    // The picture is redrawn even when nothing was uploaded, because SDL does not keep the back
    // buffer's content after a present.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Does not clear first, which would erase the frame already drawn on the renderer.
void Window::PresentComposited() {
    SDL_RenderPresent(renderer_);
}

}  // namespace kolvar::render
