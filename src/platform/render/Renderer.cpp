/*
 * Ties one scene to its output by way of two frame-loop hooks. Early in a windowed frame, the
 * input hook brings in events, size and pause state; at the end of each frame, the draw hook
 * composites textures, paints the software canvas and presents it, or paints the canvas alone. The
 * draw hook, resizes and captures share the drawn_ flag, which says whether the canvas can be read
 * as it stands. Fonts and codec are lent to process-wide engine singletons from Create until
 * destruction.
 */
#include "platform/render/Renderer.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/TextLayout.h"
#include "platform/render/MixerAudio.h"
#include "platform/render/TextureCompositor.h"
#include "platform/render/Window.h"

namespace kolvar::render {

// Both are kept by reference and the destructor still uses the loop, so they must outlive the
// renderer.
Renderer::Renderer(engine::Scene& scene, engine::FrameLoop& loop) : scene_(scene), loop_(loop) {}

std::unique_ptr<Renderer> Renderer::Create(engine::Scene& scene, engine::FrameLoop& loop,
                                           const engine::ResourceLocator& resources,
                                           RendererOptions options) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<Renderer> r(new Renderer(scene, loop));
    if (!r->fonts_.Load(resources)) return nullptr;
    if (!options.headless) {
        r->window_ = Window::Open({options.title, options.width, options.height});
        if (!r->window_) return nullptr;
        if (options.audio) r->mixer_ = MixerDevice::Open(resources);
        r->canvas_.Resize(r->window_->Width(), r->window_->Height());
        if (r->window_->Accelerated())
            r->compositor_ = std::make_unique<TextureCompositor>(r->window_->Sdl());
    } else {
        // A requested size of 0 x -5 becomes 1 x 1, so the headless canvas has at least one pixel.
        r->canvas_.Resize(std::max(1, options.width), std::max(1, options.height));
    }
    scene.SetScreenSize(r->canvas_.Width(), r->canvas_.Height());

    engine::SpriteStore::Default().SetDecoder(&r->codec_);
    auto& layout = engine::TextLayoutEngine::Default();
    layout.SetMeasurer(&r->fonts_);
    layout.SetGlyphResolver([](std::string_view set, std::string_view glyph) {
        return engine::SpriteStore::Default().Glyph(set, glyph);
    });

    // The hooks capture the heap object's address, which stays the same when the returned
    // unique_ptr is moved.
    Renderer* self = r.get();
    if (r->window_) {
        // Ahead of the engine's own input work in the same phase.
        r->hooks_.push_back(loop.AddHook(
            engine::FramePhase::Input,
            [self](const engine::FrameInfo&) { self->PumpWindow(engine::InputQueue::Default()); },
            -1000));
    }
    r->hooks_.push_back(loop.AddHook(
        engine::FramePhase::EndOfFrame,
        [self](const engine::FrameInfo&) {
            if (self->compositor_) return self->Composite();
            if (!self->window_ && !self->drawEachFrame_) return;
            self->DrawNow();
            if (self->window_) self->window_->Present(self->canvas_, self->painter_.LastRepaint());
        },
        engine::FrameLoop::kDrawOrder));
    return r;
}

Renderer::~Renderer() {
    // The hooks hold a raw pointer to this object, so they go before any member is torn down.
    for (auto id : hooks_) loop_.RemoveHook(id);
    compositor_.reset();  // its textures before the window's renderer
    auto& layout = engine::TextLayoutEngine::Default();
    layout.SetMeasurer(nullptr);
    layout.SetGlyphResolver({});
    // Another decoder may have been installed since; only our own is withdrawn.
    if (engine::SpriteStore::Default().Decoder() == &codec_)
        engine::SpriteStore::Default().SetDecoder(nullptr);
}

void Renderer::PumpWindow(engine::InputQueue& input) {
    window_->PumpEvents(input);
    // Compared after pumping, since events can change the window's size. Resizing clears the
    // canvas, so the painter's record of the last picture must be dropped too.
    if (window_->Width() != canvas_.Width() || window_->Height() != canvas_.Height()) {
        canvas_.Resize(window_->Width(), window_->Height());
        painter_.Invalidate();
        scene_.SetScreenSize(canvas_.Width(), canvas_.Height());
    }
    if (window_->Paused() != scene_.Paused()) scene_.SetPaused(window_->Paused());
}

void Renderer::SetScreenSize(int width, int height) {
    if (window_ || width <= 0 || height <= 0) return;
    canvas_.Resize(width, height);
    painter_.Invalidate();
    scene_.SetScreenSize(width, height);
    drawn_ = false;
}

// An accelerated window: the pieces are drawn as textures, and only in a frame where they
// changed (or the window was uncovered). The software canvas is drawn only when captured.
void Renderer::Composite() {
    bool changed = false;
    const auto& pieces = painter_.Walk(scene_, canvas_.Width(), canvas_.Height(), changed);
    // TakeExposed stands first so that it is called every frame; after changed, short-circuiting
    // would skip it whenever the pieces differ.
    if (window_->TakeExposed() || changed) {
        compositor_->Draw(pieces, painter_.Background());
        window_->PresentComposited();
    }
    // The canvas was not touched here, so the next capture has to paint it.
    drawn_ = false;
}

void Renderer::DrawNow() {
    painter_.Draw(scene_, canvas_);
    drawn_ = true;
}

std::shared_ptr<engine::Texture> Renderer::Capture() {
    // With per-frame drawing off, the canvas may lag behind the scene, so every capture repaints
    // even if drawn_ is set.
    if (!drawn_ || !drawEachFrame_) DrawNow();
    return std::make_shared<engine::Texture>(canvas_.Width(), canvas_.Height(), canvas_.Pixels());
}

std::vector<uint8_t> Renderer::CapturePng() {
    if (!drawn_ || !drawEachFrame_) DrawNow();
    return ImageCodec::EncodePngPixels(canvas_.Pixels().data(), canvas_.Width(), canvas_.Height());
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    const std::vector<uint8_t> png = CapturePng();
    if (png.empty()) return false;
    // Written beside and renamed, so that a reader never sees half a file; the side file is this
    // writer's own, so that two writing the same picture at once both succeed (the last wins).
    static std::atomic<unsigned> writes{0};
    std::filesystem::path temp = path;
    // For shot.png, process 4321's first write goes to shot.png.part-4321-1.
    temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    {
        // The inner block closes the stream, flushing its buffer, before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            base::Log::Error("Screenshot: cannot write ", path.string());
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    // Passing an error code makes a failed rename return false instead of throwing.
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        base::Log::Error("Screenshot: cannot write ", path.string(), ": ", ec.message());
        return false;
    }
    return true;
}

std::unique_ptr<engine::IAudioSource> Renderer::CreateAudioSource() {
    if (mixer_) return std::make_unique<MixerAudioSource>(mixer_);
    engine::Scene* scene = &scene_;
    // Captures the scene rather than this renderer, so the recorder depends only on the scene
    // staying alive; the time is read at each call, not at creation.
    return std::make_unique<engine::RecordingAudioSource>([scene] {
        const auto& t = scene->GetTime();
        return engine::AudioStamp{uint64_t(t.FrameCount()), t.RealTimeSinceStart()};
    });
}

bool Renderer::QuitRequested() const {
    return window_ && window_->QuitRequested();
}

}  // namespace kolvar::render
