// Whole frames of real screens at 1280 x 720, headless: the idle home screen, the sign-in screen's
// first frame, and a full card table with two cards in flight. References in the same run: the
// engine's idle frame (2,000 objects and 500 tweens, no drawing) and clearing plus copying one
// 1280 x 720 screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../tween/AllocationCounter.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::render {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
constexpr int kW = 1280, kH = 720;
constexpr int64_t kFrameMicros = 16'667;

// Reference: clearing a 1280 x 720 screen (a word per pixel) and copying one full screen into it,
// n times. Plain memory work, so that it does not move with the drawing code it measures.
void ClearAndCopy(std::vector<uint32_t>& screen, const std::vector<uint32_t>& frame) {
    std::fill(screen.begin(), screen.end(), 0xFF2D1E14u);
    std::memcpy(screen.data(), frame.data(), frame.size() * 4);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
}
double ClearCopy720(int64_t frames) {
    std::vector<uint32_t> screen(size_t(kW) * kH), frame(screen.size(), 0xC8C8C8C8u);
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) ClearAndCopy(screen, frame);
    return Seconds(Clock::now() - t0);
}

// Reference: the engine's idle frame, 2,000 objects in twenty panels and 500 looping tweens on
// their rectangles, nothing drawn.
double EngineIdle(int64_t frames) {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens driver{loop, tweens};
    std::vector<engine::SceneObject*> objects;
    for (int p = 0; p < 20; ++p) {
        engine::SceneObject* panel = scene.CreateObject("Panel" + std::to_string(p));
        objects.push_back(panel);
        for (int c = 1; c < 100; ++c) objects.push_back(scene.CreateObject("Item", panel));
    }
    for (int i = 0; i < 500; ++i) {
        engine::RectTransform& rect = objects[size_t(i * 4)]->Rect();
        tween::MoveAnchored(tweens, rect, {100, 50}, 1.0)
            .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
    }
    loop.AdvanceFrames(3);
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) loop.TickMicros(kFrameMicros);
    return Seconds(Clock::now() - t0);
}

// The views' own behaviour (their view components, their areas' value holders) lives above the
// platform: their layouts are drawn with only the components the platform knows.
void DropViewComponents(nlohmann::json& node) {
    if (auto c = node.find("components"); c != node.end() && c->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& component : *c)
            if (engine::ComponentRegistry::Global().Find(component.value("type", "")))
                kept.push_back(component);
        *c = std::move(kept);
    }
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (auto& child : *c) DropViewComponents(child);
}

engine::SceneObject* Element(engine::Scene& scene, engine::SceneObject* parent, float x, float y,
                             float w, float h) {
    engine::SceneObject* o = scene.CreateObject("E", parent);
    auto& r = o->Rect();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({x, y});
    r.SetSizeDelta({w, h});
    return o;
}

// A headless 1280 x 720 client screen: the game canvas with its scaler, as the app builds it.
struct Screen {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<Renderer> renderer;
    engine::SceneObject* canvas = nullptr;

    Screen() {
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
        renderer = Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                    {.headless = true, .width = kW, .height = kH});
        canvas = scene.CreateObject("GameCanvas");
        canvas->Add<engine::Canvas>();
        canvas->Add<engine::CanvasScaler>()->SetReferenceResolution({float(kW), float(kH)});
    }
    engine::SceneObject* View(const char* type) {
        std::ifstream in(std::string(KOLVAR_BENCH_RESOURCES) + "/Views/" + type + ".json");
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.contains("root")) DropViewComponents(doc["root"]);
        engine::LayoutLoader loader(scene);
        std::string error;
        engine::SceneObject* view =
            loader.FromText(doc.dump(), std::string("Views/") + type, canvas, &error);
        if (!view) fprintf(stderr, "cannot load %s: %s\n", type, error.c_str());
        return view;
    }
};

void Report(benchmark::State& state, double measured, uint64_t allocations, int64_t frames) {
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["x_clear_copy"] = measured / ClearCopy720(frames);
}

// Home as it stands after sign-in: the splash and sign-in screens still open under it.
void BM_HomeIdleFrame(benchmark::State& state) {
    Screen s;
    s.View("SplashView");
    s.View("LoginView");
    s.View("HomeView");
    s.loop.AdvanceFrames(5);
    int64_t frames = 0;
    const auto a0 = tween::bench::Allocations();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        s.loop.TickMicros(kFrameMicros);
        ++frames;
    }
    const double measured = Seconds(Clock::now() - t0);
    Report(state, measured, tween::bench::Allocations() - a0, frames);
    state.counters["x_engine_idle"] = measured / EngineIdle(frames);
}
BENCHMARK(BM_HomeIdleFrame)->Unit(benchmark::kMicrosecond);

// The sign-in screen's first frame over the splash: layout, text layout and glyphs, every
// sprite at its size for the first time.
void BM_SigninFirstFrame(benchmark::State& state) {
    double measured = 0;
    int64_t frames = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Screen s;
            s.View("SplashView");
            s.loop.AdvanceFrames(2);
            s.View("LoginView");
            const auto a0 = tween::bench::Allocations();
            const auto t0 = Clock::now();
            state.ResumeTiming();
            s.loop.TickMicros(kFrameMicros);
            state.PauseTiming();
            measured += Seconds(Clock::now() - t0);
            allocations += tween::bench::Allocations() - a0;
            ++frames;
        }
        state.ResumeTiming();
    }
    Report(state, measured, allocations, frames);
}
BENCHMARK(BM_SigninFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A full table: felt, four seats (panel, avatar, name and chips), a fanned hand of eleven, eight
// cards in the centre and two cards in flight from a seat to the centre.
struct Table : Screen {
    std::vector<engine::SceneObject*> flying;

    Table() {
        auto* felt = Element(scene, canvas, kW / 2.0f, kH / 2.0f, kW, kH)->Add<engine::Image>();
        felt->SetSpriteByName("TableFelt");
        const float seats[4][2] = {{640, 90}, {1150, 380}, {640, 650}, {130, 380}};
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* seat = Element(scene, canvas, seats[i][0], seats[i][1], 230, 96);
            auto* panel = seat->Add<engine::Image>();
            panel->SetSpriteByName("PanelBackground");
            panel->SetType(engine::Image::Type::Sliced);
            Element(scene, seat, -70, 0, 72, 72)
                ->Add<engine::Image>()
                ->SetSpriteByName("Avatar" + std::to_string(i + 1));
            auto* name = Element(scene, seat, 40, 16, 140, 30)->Add<engine::Text>();
            name->SetFontSize(20);
            name->SetText("Oyuncu " + std::to_string(i + 1));
            auto* chips = Element(scene, seat, 40, -18, 140, 30)->Add<engine::Text>();
            chips->SetFontSize(18);
            chips->SetColour({0.95f, 0.71f, 0.19f, 1});
            chips->SetText("12.500");
        }
        for (int i = 0; i < 11; ++i) {
            engine::SceneObject* card = Element(scene, canvas, 640 + (i - 5) * 46.0f,
                                                150 - std::abs(i - 5) * 4.0f, 105, 150);
            card->Rect().SetLocalRotation(float(5 - i) * 4.0f);
            card->Add<engine::Image>()->SetSpriteByName("Card_" + std::to_string(i + 1));
        }
        for (int i = 0; i < 8; ++i)
            Element(scene, canvas, 640 + (i % 4 - 1.5f) * 115.0f, 420 - (i / 4) * 160.0f, 105, 150)
                ->Add<engine::Image>()
                ->SetSpriteByName("Card_" + std::to_string(20 + i));
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject* card = Element(scene, canvas, 0, 0, 105, 150);
            card->Add<engine::Image>()->SetSpriteByName(i == 0 ? "CardBack" : "Card_40");
            flying.push_back(card);
        }
        Fly(0);
        loop.AdvanceFrames(5);
    }
    // The cards' places along their paths at frame n (a second from seat to centre, repeating).
    void Fly(int64_t n) {
        const float t = float(n % 60) / 60.0f;
        flying[0]->Rect().SetAnchoredPosition({1150 - 510 * t, 380 + 20 * t});
        flying[0]->Rect().SetLocalRotation(90 * (1 - t));
        flying[1]->Rect().SetAnchoredPosition({130 + 400 * t, 380 - 40 * t});
    }
};

void BM_TableFrame_TwoCardsInFlight(benchmark::State& state) {
    Table table;
    int64_t frames = 0;
    const auto a0 = tween::bench::Allocations();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        table.Fly(++frames);
        table.loop.TickMicros(kFrameMicros);
    }
    Report(state, Seconds(Clock::now() - t0), tween::bench::Allocations() - a0, frames);
}
BENCHMARK(BM_TableFrame_TwoCardsInFlight)->Unit(benchmark::kMicrosecond);

// The same frames with the whole screen repainted each time (a first frame, or every frame
// without the partial repaint).
void BM_TableFrame_WholeScreenRepainted(benchmark::State& state) {
    Table table;
    table.renderer->Painter().SetFullRedraw(true);
    int64_t frames = 0;
    const auto a0 = tween::bench::Allocations();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        table.Fly(++frames);
        table.loop.TickMicros(kFrameMicros);
    }
    Report(state, Seconds(Clock::now() - t0), tween::bench::Allocations() - a0, frames);
}
BENCHMARK(BM_TableFrame_WholeScreenRepainted)->Unit(benchmark::kMicrosecond);

void BM_Reference_ClearAndCopy720(benchmark::State& state) {
    std::vector<uint32_t> screen(size_t(kW) * kH), frame(screen.size(), 0xC8C8C8C8u);
    for (auto _ : state) ClearAndCopy(screen, frame);
}
BENCHMARK(BM_Reference_ClearAndCopy720)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::render
