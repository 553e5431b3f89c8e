#pragma once
// The SDL2 backend plugged into the frame loop. It loads the project fonts, becomes the engine's
// picture decoder and text measurer, and draws the scene at the drawing step of every frame:
// into the window (desktop) or only into its off-screen canvas (headless, no display needed).
// Windowed, it pumps window events into the engine's input queue before the input phase and
// keeps the scene's screen size at the window's drawable size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/services/AudioSource.h"
#include "platform/engine/ui/IScreenCapture.h"
#include "platform/engine/ui/Texture.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/SceneRenderer.h"

namespace kolvar::engine {
class Scene;
class ResourceLocator;
class InputQueue;
}  // namespace kolvar::engine

namespace kolvar::render {

class Window;
class MixerDevice;
class TextureCompositor;

struct RendererOptions {
    bool headless = false;
    int width = 1280;  // window or headless screen size
    int height = 720;
    std::string title = "Kolvar";
    bool audio = true;  // open the audio device (windowed only; headless records)
};

class Renderer : public engine::IScreenCapture {
public:
    // Null (logged) when the fonts cannot be read or, windowed, no window opens.
    static std::unique_ptr<Renderer> Create(engine::Scene& scene, engine::FrameLoop& loop,
                                            const engine::ResourceLocator& resources,
                                            RendererOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Headless() const { return window_ == nullptr; }
    int ScreenWidth() const { return canvas_.Width(); }
    int ScreenHeight() const { return canvas_.Height(); }
    // Headless only: a new screen size, for the scene too.
    void SetScreenSize(int width, int height);

    // Draws the scene into the canvas now (the frame's drawing step does this).
    void DrawNow();
    // Headless: whether every frame's drawing step draws. Off, only a capture draws (a test that
    // runs a whole game and looks now and then).
    void SetDrawEachFrame(bool on) { drawEachFrame_ = on; }
    // The screen as last drawn: RGBA32, screen size, rows top to bottom. Draws first when
    // nothing has been drawn yet.
    std::shared_ptr<engine::Texture> Capture();
    std::shared_ptr<engine::Texture> CaptureScreen() override { return Capture(); }
    std::vector<uint8_t> CapturePng();
    // Writes the capture as a PNG file; false (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& path);

    // A new audio source: the mixer's when a device is open, else a silent recorder stamped
    // with the frame and time.
    std::unique_ptr<engine::IAudioSource> CreateAudioSource();

    bool QuitRequested() const;
    const PixelBuffer& Screen() const { return canvas_; }
    FontLibrary& Fonts() { return fonts_; }
    ImageCodec& Codec() { return codec_; }
    SceneRenderer& Painter() { return painter_; }

private:
    Renderer(engine::Scene& scene, engine::FrameLoop& loop);
    void PumpWindow(engine::InputQueue& input);
    void Composite();

    engine::Scene& scene_;
    engine::FrameLoop& loop_;
    FontLibrary fonts_;
    ImageCodec codec_;
    PixelBuffer canvas_{0, 0};
    SceneRenderer painter_{&fonts_};
    std::unique_ptr<Window> window_;
    std::unique_ptr<TextureCompositor> compositor_;  // an accelerated window's
    std::shared_ptr<MixerDevice> mixer_;
    std::vector<engine::FrameLoop::HookId> hooks_;
    bool drawn_ = false;
    bool drawEachFrame_ = true;
};

}  // namespace kolvar::render
