#pragma once
// What the screen benchmarks share: a frame's length and the seconds of a clock span, a headless
// screen at the client's reference size over the built resources (the framework's components,
// tweens and routines on the frame loop's manual clock, a canvas on the context's root), the
// pictures of its users arriving at once or never, and a list offset that runs to the end and
// back.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "framework/FrameworkComponents.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/inject/Context.h"
#include "tests/framework/HeadlessPlatform.h"

namespace kolvar::bench {

using Clock = std::chrono::steady_clock;
constexpr int kW = framework::testing::HeadlessPlatform::kWidth;
constexpr int kH = framework::testing::HeadlessPlatform::kHeight;
constexpr int64_t kFrameMicros = 16'667;

inline double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Every picture a screen asks for arrives at once (a filled square), or none ever does.
class BenchPictures : public connection::IProfilePictureService {
public:
    explicit BenchPictures(bool arrive) : arrive_(arrive) {}
    std::shared_ptr<connection::TexturePromise> Load(const std::optional<std::string>&) override {
        return Answer();
    }
    std::shared_ptr<connection::TexturePromise> Load(const gameserver::UserPtr&, bool) override {
        return Answer();
    }
    std::shared_ptr<connection::TexturePromise> Load(const connection::WhoLookUser&,
                                                     bool) override {
        return Answer();
    }

private:
    std::shared_ptr<connection::TexturePromise> Answer() {
        auto promise = std::make_shared<connection::TexturePromise>();
        if (arrive_) promise->Resolve(engine::Texture::Filled(96, 96, 0x2F80D1FF));
        return promise;
    }
    bool arrive_;
};

// A scrolled list's offset: step by step down to the end, then back up to the top.
struct Bounce {
    float offset = 0, direction = 1;
    float Next(float end, float step) {
        offset += direction * step;
        if (offset > end || offset < 0) {
            direction = -direction;
            offset += 2 * direction * step;
        }
        return offset;
    }
};

// The screen over the built resources at the client's reference size, drawn headless on the game
// canvas with its scaler (on the context's root, as the app builds it). A screen registers its
// area's components and starts its context with its own bindings.
struct HeadlessScreen : framework::testing::HeadlessPlatform {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::unique_ptr<inject::Context> context;

    HeadlessScreen() {
        StartPlatform(KOLVAR_BENCH_RESOURCES);
        framework::RegisterFrameworkComponents();
        MakeRenderer();
        root = scene.CreateObject("Bootstrap");
        canvas = root;
        canvas->Add<engine::Canvas>();
        canvas->Add<engine::CanvasScaler>()->SetReferenceResolution({float(kW), float(kH)});
    }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;
    ~HeadlessScreen() {
        context.reset();
        scene.Destroy(root);
        StopPlatform();
    }
    // The context over the localization, routines and view manager, then the screen's own
    // configure functions; its views go under the canvas.
    void Start(std::vector<inject::ConfigureFn> more) {
        std::vector<inject::ConfigureFn> configure{
            &framework::LocalizationConfig::Configure,
            &framework::RoutineRunnerServiceConfig::Configure,
            &framework::ViewManagerConfig::Configure};
        configure.insert(configure.end(), more.begin(), more.end());
        context = std::make_unique<inject::Context>(*root, std::move(configure));
        Get<framework::IViewManagerService>()->SetRoot(&canvas->Rect());
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }
};

}  // namespace kolvar::bench
