// One frame of the card table board mid-hand at four seats: a four-card fan, eight cards in the
// centre, two capture stacks and two cards in flight, headless. The app's work of the frame (the
// frame loop without drawing) and the frame with drawing are reported apart, each as a ratio
// against the empty table (the felt alone) measured in the same run: its frame for the app's
// work, and its frame repainted whole for the drawing (a resting felt repaints nothing, so its
// own frame would tell nothing about painting).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../platform/tween/AllocationCounter.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/render/Renderer.h"
#include "platform/tween/SceneTweens.h"
#include "tests/cardgame/BoardScene.h"

namespace kolvar::cardgame::testing {
namespace {

using Clock = std::chrono::steady_clock;

class BenchScene : public BoardScene {
public:
    explicit BenchScene(bool draw, bool withBoard) {
        base::Log::SetMinimumLevel(base::LogLevel::Error);
        SetUp();
        if (draw) MakeRenderer();
        Build(4, 1);
        engine::SceneObject* felt = scene.CreateObject("Felt", canvas);
        felt->Rect().SetAnchors({0, 0}, {1, 1});
        felt->Rect().SetSizeDelta({0, 0});
        felt->Add<engine::Image>()->SetSpriteByName("TableFelt");
        felt->MoveToFirst();
        if (withBoard) MidHand();
        loop.AdvanceFrames(2);
    }
    ~BenchScene() {
        TearDown();
        renderer.reset();
    }

    // Four cards in my hand, eight in the centre, captures on two stacks, and two cards that
    // keep flying between two seats and the centre.
    void MidHand() {
        OpenBoard();
        auto s = std::make_shared<GameDetailsVO>();
        s->OwnCards = {1, 15, 29, 43};
        s->DeskCards = {2, 3, 16, 17, 30, 31, 44, 45};
        s->RemainingCards = 24;
        s->LastCard = 52;
        s->OwnCardsCount = 6;
        s->OppenentCardsCount = 4;
        s->OppenentKolvar = {11};
        s->NextSlot = 2;
        Get<KolvarSetFirstCardsSignal>()->Dispatch(s);
        loop.Advance(1.0);
        GameViewMediator& board = *Board();
        for (std::int32_t value : {20, 33}) {
            CardView* card = board.CreateCard(value);
            card->Object()->SetParent(&board.View->CenterCardContainer->Object(), false);
            tween::MoveAnchored(tweens, card->Rect(), {value == 20 ? -300.0f : 300.0f, 0}, 0.3)
                .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
            tween::Rotate(tweens, card->Rect(), 170, 0.3)
                .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
        }
    }

    // Seconds for n frames.
    double Frames(std::int64_t n) {
        const auto t0 = Clock::now();
        loop.AdvanceFrames(static_cast<int>(n));
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

void RunFrames(benchmark::State& state, bool draw) {
    double boardSeconds = 0, emptySeconds = 0;
    std::int64_t frames = 0;
    std::uint64_t allocations = 0;
    {
        BenchScene board(draw, true);
        for (auto _ : state) {
            const auto before = tween::bench::Allocations();
            boardSeconds += board.Frames(1);
            allocations += tween::bench::Allocations() - before;
            ++frames;
        }
    }
    // The reference after the board's scene is gone: one scene at a time owns the platform.
    {
        BenchScene empty(draw, false);
        if (draw) empty.renderer->Painter().SetFullRedraw(true);
        emptySeconds = empty.Frames(frames);
    }
    state.counters["us_per_frame"] = 1e6 * boardSeconds / static_cast<double>(frames);
    state.counters[draw ? "ratio_to_felt_repainted" : "ratio_to_empty_table"] =
        boardSeconds / emptySeconds;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_BoardFrameAppWork(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_BoardFrameWithDrawing(benchmark::State& state) {
    RunFrames(state, true);
}

BENCHMARK(BM_BoardFrameAppWork)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrameWithDrawing)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::cardgame::testing
