#pragma once
// The desktop window: a resizable landscape SDL window (default 1280 x 720) that shows the
// software canvas each frame, and turns mouse, wheel, touch and keyboard events into the engine's
// input queue. One pointer only: the left mouse button or the first finger; other fingers and the
// mouse events SDL synthesises from touches are ignored. Positions are handed on in canvas
// pixels with the origin at the bottom-left.

#include <memory>
#include <string>

#include "platform/engine/ui/InputQueue.h"
#include "platform/render/PixelBuffer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace kolvar::render {

struct WindowOptions {
    std::string title = "Kolvar";
    int width = 1280;
    int height = 720;
};

class Window {
public:
    // Null (logged) when no display can be opened.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pixel size of the drawable area (what the canvas should be).
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Handles every waiting event; false once the user asked to quit.
    bool PumpEvents(engine::InputQueue& input);
    // Maps one event; public so that tests can feed synthetic events.
    void HandleEvent(const SDL_Event& event, engine::InputQueue& input);
    bool QuitRequested() const { return quit_; }
    // True while the application is in the background (minimised or suspended).
    bool Paused() const { return paused_; }

    // Shows the buffer; only the changed rectangle is uploaded (all of it on a new size).
    void Present(const PixelBuffer& canvas, RectI changed);
    // True when the window's SDL renderer is accelerated: the frame is then composited from
    // textures (TextureCompositor on Sdl()) and shown with PresentComposited().
    bool Accelerated() const { return accelerated_; }
    SDL_Renderer* Sdl() const { return renderer_; }
    void PresentComposited();
    // True once after the window was uncovered or resized (its picture must be drawn again).
    bool TakeExposed() {
        const bool exposed = exposed_;
        exposed_ = false;
        return exposed;
    }
    void Present(const PixelBuffer& canvas) {
        Present(canvas, {0, 0, canvas.Width(), canvas.Height()});
    }

private:
    Window() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    int width_ = 0, height_ = 0;     // drawable pixels
    int windowW_ = 0, windowH_ = 0;  // window coordinates of mouse events
    bool quit_ = false;
    bool paused_ = false;
    bool accelerated_ = false;
    bool exposed_ = true;
    bool pointerDown_ = false;
    long long finger_ = -1;  // the finger that owns the pointer, -1 for none
};

}  // namespace kolvar::render
