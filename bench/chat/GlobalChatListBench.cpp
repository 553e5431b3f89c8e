// The global chat panel at 1280 x 720, headless, with its real view, mediator and layout, its
// public list full (500 messages of mixed lengths, from the user and from others, some wrapping
// over several lines): a frame in which one pushed message arrives (the oldest falls off), and a
// frame while the list scrolls 7 px a frame, each against an idle frame of the same panel in the
// same run. Allocations per scrolled frame are counted once a first sweep has measured every row
// and filled the pool of row views.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../platform/tween/AllocationCounter.h"
#include "bench/framework/ScreenBench.h"
#include "platform/render/Renderer.h"
#include "tests/chat/ChatPanelFixture.h"

namespace kolvar::chat {
namespace {

using bench::Clock;
using bench::kFrameMicros;
using bench::Seconds;
using testing::Message;
using testing::PublicBatch;
constexpr int kMessages = 500;
constexpr float kStep = 7;

std::string Text(int i) {
    static const char* const kTexts[] = {
        "selam",
        "Bu akşam turnuva var mı? Saat kaçta başlıyor, bilen var mı acaba?",
        "iyi oyunlar",
        "Uzun bir mesaj: kolvar oynarken en çok sevdiğim an, son elde ortadaki kartları tek "
        "hamlede toplamak. Herkese iyi oyunlar ve bol şans dilerim, akşama görüşürüz!",
        "masa 3 boş, gelen var mı?",
    };
    return std::string(kTexts[i % 5]) + " #" + std::to_string(i);
}

gameserver::SFSObjectPtr Record(int id) {
    return Message(id, id % 3 == 0 ? "1007" : std::to_string(2000 + id % 7), Text(id),
                   id % 11 == 0);
}

// The panel over the chat tests' recording fakes, as the app builds it.
struct Panel : framework::testing::HeadlessPlatform {
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::SceneObject* root = nullptr;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::unique_ptr<inject::Context> context;
    ChatPanelView* view = nullptr;
    int next = kMessages + 1;
    bench::Bounce bounce;

    Panel() {
        StartPlatform(KOLVAR_BENCH_RESOURCES);
        framework::SOManager::chatPanelViewMediator = {};
        MakeRenderer();
        framework::LibraryManager::loadAssets();
        framework::RegisterFrameworkComponents();
        RegisterChatComponents();
        events.Attach(loop, queue);
        root = scene.CreateObject("Bootstrap");
        root->Add<engine::Canvas>();
        smartFox->me = std::make_shared<gameserver::User>(7, "1007", true);
        context = std::make_unique<inject::Context>(
            *root,
            std::vector<inject::ConfigureFn>{
                &framework::LocalizationConfig::Configure,
                &framework::RoutineRunnerServiceConfig::Configure,
                &framework::ViewManagerConfig::Configure,
                [this](inject::CommandBinder&, inject::InjectionBinder& i,
                       inject::MediationBinder& m) {
                    i.BindValue<connection::ISmartFoxService>(smartFox);
                    i.BindValue<connection::IRoomService>(std::make_shared<testing::SalonRooms>());
                    i.BindValue<IChatNeighbours>(std::make_shared<testing::RecordingNeighbours>());
                    i.BindSingleton<framework::PlayAudioSignal>();
                    i.BindSingleton<framework::ShowAlertSignal>();
                    i.BindSingleton<framework::SystemMessageSignal>();
                    i.BindSingleton<table::GlobalChatMessageSignal>();
                    i.BindSingleton<UserBlockedSignal>();
                    m.Bind<ChatPanelView, ChatPanelViewMediator>();
                }});
        auto views = context->Injection().Get<framework::IViewManagerService>();
        views->SetRoot(&root->Rect());
        view = views->Create<ChatPanelView>();
        loop.Advance(0.6);
        std::vector<gameserver::SFSObjectPtr> batch;
        for (int i = 1; i <= kMessages; ++i) batch.push_back(Record(i));
        Receive(PublicBatch("center", batch));
        loop.Advance(1);
    }
    ~Panel() {
        context.reset();
        scene.Destroy(root);
        loop.AdvanceFrames(1);
        renderer.reset();
        framework::SOManager::chatPanelViewMediator = {};
        StopPlatform();
    }
    void Receive(const gameserver::SFSObjectPtr& data) {
        GlobalChatMessageCommand command;
        command.GlobalChatMessage = context->Injection().Get<table::GlobalChatMessageSignal>();
        command.SetValues("$GCM", data, nullptr);
        command.Execute();
    }
    engine::RecyclingList& List() const { return *view->PublicChatPanelScroll->List(); }
    void Frame() { loop.TickMicros(kFrameMicros); }
    // One frame with a pushed message.
    void Append() {
        Receive(PublicBatch("bottom", {Record(next++)}));
        Frame();
    }
    // One frame; the list moves first, down to the end and back.
    void Scroll(float step = kStep) {
        auto* content =
            view->PublicChatPanelScroll->Object()->Find<engine::ScrollRect>()->Content();
        const float end =
            List().ContentHeight() - view->PublicChatPanelScroll->Object()->Rect().Height();
        content->SetAnchoredY(bounce.Next(end, step));
        Frame();
    }
    // Down and back in bigger steps, so that every row is measured and the pool filled.
    void Sweep() {
        constexpr float kSweepStep = 60;
        const int frames = int(2 * List().ContentHeight() / kSweepStep);
        for (int i = 0; i < frames; ++i) Scroll(kSweepStep);
    }
};

double IdleFrames(int64_t frames) {
    Panel p;
    p.Sweep();
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) p.Frame();
    return Seconds(Clock::now() - t0);
}

void BM_GlobalChatAppendOneMessage(benchmark::State& state) {
    int64_t frames = 0;
    double measured = 0;
    {
        Panel p;
        const auto t0 = Clock::now();
        for (auto _ : state) {
            p.Append();
            ++frames;
        }
        measured = Seconds(Clock::now() - t0);
        state.counters["records"] = double(p.List().Count());
    }
    // One renderer at a time: the reference runs once the measured panel is gone.
    state.counters["us_per_frame"] = measured / double(frames) * 1e6;
    state.counters["x_idle_frame"] = measured / IdleFrames(frames);
}
BENCHMARK(BM_GlobalChatAppendOneMessage)->Unit(benchmark::kMicrosecond);

void BM_GlobalChatListScrolling(benchmark::State& state) {
    int64_t frames = 0;
    double measured = 0;
    uint64_t allocations = 0;
    size_t rows = 0;
    {
        Panel p;
        p.Sweep();  // measures every row and fills the pool
        rows = p.List().ShownRows().size();
        const auto a0 = tween::bench::Allocations();
        const auto t0 = Clock::now();
        for (auto _ : state) {
            p.Scroll();
            ++frames;
        }
        measured = Seconds(Clock::now() - t0);
        allocations = tween::bench::Allocations() - a0;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["us_per_frame"] = measured / double(frames) * 1e6;
    state.counters["rows_shown"] = double(rows);
    state.counters["x_idle_frame"] = measured / IdleFrames(frames);
}
BENCHMARK(BM_GlobalChatListScrolling)->Unit(benchmark::kMicrosecond);

void BM_Reference_GlobalChatIdleFrame(benchmark::State& state) {
    Panel p;
    p.Sweep();
    for (auto _ : state) p.Frame();
}
BENCHMARK(BM_Reference_GlobalChatIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::chat
