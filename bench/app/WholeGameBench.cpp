// Whole robot games at 2 seats through the headless client in the fast mode (robots play at once,
// the manual clock runs a 60 Hz frame per step): a new guest signs in, plays now, and the local
// player taps its cards to the end of each game, then starts the next one at the same table. The
// client's frames are timed with the app work (input, mediators, tweens, the board) and the
// drawing (the software renderer, every frame, as the window does) apart. The heap in use and the
// resident size are read at the start (signed in, before the first game), once the first game is
// over (the caches warm), after 10, 50 and 100 more, with the growth a game; the in-process server
// shares them (its journal of messages is off). Every 10 games a line tells the heap and what the
// text caches and the drawing keep. The run's error lines (client and server) are counted and the
// first few shown, so that a run that went wrong does not pass for a figure.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/engine/ui/TextLayout.h"
#include "tests/e2e/app/InProcessClient.h"
#include "tests/e2e/app/RobotGame.h"

namespace kolvar::app::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGames = 100;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
double HeapMB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class TimedClient : public InProcessClient {
public:
    server::Json Scenario() const override { return RobotGame::Scenario(); }
    void MoreAreas(server::Zone& zone) override { RobotGame::InstallTable(zone); }
    void Frame() override {
        const auto t0 = Clock::now();
        loop.Tick(1.0 / 60);
        const auto t1 = Clock::now();
        renderer->DrawNow();
        appWork += t1 - t0;
        drawing += Clock::now() - t1;
        ++frames;
    }
    void ResetTimes() {
        appWork = drawing = {};
        frames = 0;
    }
    Clock::duration appWork{}, drawing{};
    int64_t frames = 0;
};

// The error lines logged since the last look, the first few of them shown; the rest of
// the log is dropped.
int TakeErrors(base::LogCapture& log, int& shown) {
    int errors = 0;
    for (const auto& line : log.Lines()) {
        if (line.level != base::LogLevel::Error) continue;
        ++errors;
        if (shown < 10) {
            ++shown;
            std::fprintf(stderr, "[error] %s\n", line.text.c_str());
        }
    }
    log.Clear();
    return errors;
}

// The heap and what the client's caches keep, to tell a bounded cache filling from a leak.
void Report(TimedClient& client, int games) {
    auto& fonts = client.renderer->Fonts();
    std::fprintf(stderr,
                 "%3d games: heap %.2f MB, resident %.1f MB; text runs %zu (%zu KB), measures %zu, "
                 "layouts %zu, resampled images %zu\n",
                 games, HeapMB(), ResidentMB(), fonts.KeptRuns(), fonts.KeptRunBytes() / 1024,
                 fonts.KeptMeasures(), engine::TextLayoutEngine::Default().Size(),
                 client.renderer->Painter().KeptImages());
}

void BM_WholeRobotGames(benchmark::State& state) {
    base::LogCapture log;  // the client's log lines stay out of the figures' way
    int errors = 0, shown = 0;
    TimedClient client;
    if (auto error = client.Start(KOLVAR_BENCH_RESOURCES); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    client.renderer->SetDrawEachFrame(false);  // Frame draws, timed apart
    RobotGame game(client);
    // The server's journal of every message (on for tests, up to 16 MB) would fill the heap.
    game.Control({{"op", "journal"}, {"on", false}});
    int played = 0;
    for (auto _ : state) {
        if (auto error = game.SitDownWithRobots(2, 4); !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Signed in and seated, before the first game.
        const double heapSeated = HeapMB(), residentSeated = ResidentMB();
        // The first game fills the caches of pictures, texts and pools.
        if (!game.PlayToTheEnd() || !game.StartNextGame()) {
            state.SkipWithError("the first game did not end");
            break;
        }
        errors += TakeErrors(log, shown);
        const double heapStart = HeapMB(), residentStart = ResidentMB();
        client.ResetTimes();
        Report(client, 0);
        const int hands0 = game.hands;
        double heapAt10 = heapStart, residentAt10 = residentStart;
        double heapAt50 = heapStart, residentAt50 = residentStart;
        for (; played < kGames; ++played) {
            if (!game.PlayToTheEnd() || !game.StartNextGame()) break;
            errors += TakeErrors(log, shown);
            if ((played + 1) % 10 == 0) Report(client, played + 1);
            if (played + 1 == 10) heapAt10 = HeapMB(), residentAt10 = ResidentMB();
            if (played + 1 == 50) heapAt50 = HeapMB(), residentAt50 = ResidentMB();
        }
        const double app = Seconds(client.appWork), draw = Seconds(client.drawing);
        const double frames = double(client.frames);
        state.counters["games"] = played;
        state.counters["hands"] = game.hands - hands0;
        state.counters["log_errors"] = errors;
        state.counters["frames_per_game"] = frames / std::max(played, 1);
        state.counters["fps_whole_client"] = frames / (app + draw);
        state.counters["fps_app_work"] = frames / app;
        state.counters["fps_drawing"] = frames / draw;
        state.counters["app_us_per_frame"] = app / frames * 1e6;
        state.counters["draw_us_per_frame"] = draw / frames * 1e6;
        const double heapEnd = HeapMB();
        state.counters["heap_MB_seated"] = heapSeated;
        state.counters["heap_MB_start"] = heapStart;
        state.counters["heap_MB_after10"] = heapAt10;
        state.counters["heap_MB_after50"] = heapAt50;
        state.counters["heap_MB_after"] = heapEnd;
        state.counters["rss_MB_seated"] = residentSeated;
        state.counters["rss_MB_start"] = residentStart;
        state.counters["rss_MB_after10"] = residentAt10;
        state.counters["rss_MB_after50"] = residentAt50;
        state.counters["rss_MB_after"] = ResidentMB();
        // Growth a game: over all the games, from the 10th game on, once what fills early (the
        // headless sound recorder up to its kept calls, pictures of rarer moments) is in, and over
        // the last half, where a leak would show alone.
        state.counters["heap_KB_per_game"] = (heapEnd - heapStart) * 1024 / std::max(played, 1);
        if (played > 10)
            state.counters["heap_KB_per_game_after10"] =
                (heapEnd - heapAt10) * 1024 / (played - 10);
        if (played > 50)
            state.counters["heap_KB_per_game_after50"] =
                (heapEnd - heapAt50) * 1024 / (played - 50);
    }
    if (played < kGames) state.SkipWithError("a game did not end");
    client.Stop();
}
BENCHMARK(BM_WholeRobotGames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kolvar::app::testing
