// One frame of the whole table screen at 1280 x 720, headless, with its real views and mediators:
// four seats with pictures, the move countdown running on a seat, the pot, the menu open and two
// chat bubbles. Reference in the same run: a frame of the home screen alone (its layout on the
// same canvas), steady and repainted whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../platform/tween/AllocationCounter.h"
#include "connection/IProfilePictureService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/FrameworkComponents.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/inject/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"
#include "table/ITableNeighbours.h"
#include "table/IngamePlayerViewMediator.h"
#include "table/IngameServiceConfig.h"
#include "table/IngameViewMediator.h"
#include "table/TableComponents.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::table {
namespace {

using Clock = std::chrono::steady_clock;
using gameserver::SFSObject;
using gameserver::Variable;
constexpr int kW = 1280, kH = 720;
constexpr int64_t kFrameMicros = 16'667;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Every seat's picture arrives at once.
class ReadyPictures : public connection::IProfilePictureService {
public:
    std::shared_ptr<connection::TexturePromise> Load(const std::optional<std::string>&) override {
        return Ready();
    }
    std::shared_ptr<connection::TexturePromise> Load(const gameserver::UserPtr&, bool) override {
        return Ready();
    }
    std::shared_ptr<connection::TexturePromise> Load(const connection::WhoLookUser&,
                                                     bool) override {
        return Ready();
    }

private:
    std::shared_ptr<connection::TexturePromise> Ready() {
        auto promise = std::make_shared<connection::TexturePromise>();
        promise->Resolve(engine::Texture::Filled(96, 96, 0x2F80D1FF));
        return promise;
    }
};

class NoNeighbours : public ITableNeighbours {
public:
    void OpenProfile(const gameserver::UserPtr&, bool) override {}
    void OpenInvite() override {}
    const std::vector<std::string>& GiftSprites() const override { return gifts_; }

private:
    std::vector<std::string> gifts_{"Gift-0", "Gift-1", "Gift-2", "Gift-3"};
};

// The game canvas with its scaler, as the app builds it, with the table's wiring over fakes.
struct Screen {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    std::unique_ptr<render::Renderer> renderer;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<testing::CurrentTableRoomService> rooms =
        std::make_shared<testing::CurrentTableRoomService>();
    std::unique_ptr<inject::Context> context;

    Screen() {
        inject::Context::ResetRootForTests();
        framework::RegisterFrameworkComponents();
        RegisterTableComponents();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = kW, .height = kH});
        root = scene.CreateObject("Bootstrap");
        canvas = root;
        canvas->Add<engine::Canvas>();
        canvas->Add<engine::CanvasScaler>()->SetReferenceResolution({float(kW), float(kH)});
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
        smartFox->me->SetVariable(Variable::String("screenName", "Misafir123456"));
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &framework::LocalizationConfig::Configure,
                       &framework::RoutineRunnerServiceConfig::Configure,
                       &framework::ViewManagerConfig::Configure, &IngameServiceConfig::Configure,
                       [this](inject::CommandBinder&, inject::InjectionBinder& i,
                              inject::MediationBinder& m) { Bind(i, m); }});
        auto views = context->Injection().Get<framework::IViewManagerService>();
        views->SetRoot(&canvas->Rect());
    }
    ~Screen() {
        context.reset();
        scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    void Bind(inject::InjectionBinder& i, inject::MediationBinder& m) {
        using S = inject::Sharing;
        i.BindValue<connection::ISmartFoxService>(smartFox, S::Shared);
        i.BindValue<connection::IRoomService>(rooms, S::Shared);
        i.BindValue<connection::IProfilePictureService>(std::make_shared<ReadyPictures>(),
                                                        S::Shared);
        i.BindValue<ITableNeighbours>(std::make_shared<NoNeighbours>(), S::Shared);
        i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
        i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxPublicMessageSignal>(S::Shared);
        i.BindSingleton<InitGameSignal>(S::Shared);
        i.BindSingleton<DestroyGameSignal>(S::Shared);
        i.BindSingleton<CreateDoubleSignal>(S::Shared);
        i.BindSingleton<CreateVSSignal>(S::Shared);
        i.BindSingleton<CloseIngameChatPanelSignal>(S::Shared);
        i.BindSingleton<ShowGameSettingsViewSignal>(S::Shared);
        i.BindSingleton<DestroyGameSettingsViewSignal>(S::Shared);
        i.BindSingleton<PauseGameSignal>(S::Shared);
        i.BindSingleton<GameFinishedSignal>(S::Shared);
        i.BindSingleton<GameStartingSignal>(S::Shared);
        i.BindSingleton<GameStartedSignal>(S::Shared);
        i.BindSingleton<ScoreboardPrepareSignal>(S::Shared);
        i.BindSingleton<ScoreboardReadySignal>(S::Shared);
        i.BindSingleton<ScoreboardFailedSignal>(S::Shared);
        i.BindSingleton<GameIdleSignal>(S::Shared);
        i.BindSingleton<IngameActiveSlotChangedSignal>(S::Shared);
        i.BindSingleton<IngameAutoPlaySignal>(S::Shared);
        i.BindSingleton<IngameCleanAutoPlayCountSignal>(S::Shared);
        i.BindSingleton<StartGameSignal>(S::Shared);
        i.BindSingleton<SendGiftUserToUserSignal>(S::Shared);
        i.BindSingleton<LevelChangedSignal>(S::Shared);
        i.BindSingleton<ExitRoomSignal>(S::Shared);
        m.Bind<IngameView, IngameViewMediator>();
        m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }
};

gameserver::RoomPtr FourSeatTable() {
    auto array = gameserver::SFSArray::NewInstance();
    array->AddInt(40);
    array->AddUtfString("T12");
    array->AddUtfString("caylakvesk");
    array->AddBool(true);
    array->AddBool(false);
    array->AddBool(false);
    array->AddShort(4);
    array->AddShort(4);
    array->AddSFSArray(gameserver::SFSArray::NewInstance());
    array->AddShort(0);
    array->AddShort(0);
    auto room = gameserver::Room::FromArray(*array);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 5000);
    settings->PutInt("timer", 30);
    room->SetVariable(Variable::Object("settings", settings));
    room->SetVariable(Variable::Int("CKP", 125000));
    room->SetVariable(Variable::Int("rosi", 1));
    const char* names[] = {"me", "ayse", "mehmet", "zeynep"};
    for (int seat = 1; seat <= 4; ++seat) {
        auto object = SFSObject::NewInstance();
        object->PutInt("slotId", seat);
        object->PutUtfString("userName", names[seat - 1]);
        object->PutInt("point", 12500 * seat);
        room->SetVariable(Variable::Object("slot" + std::to_string(seat), object));
    }
    return room;
}

// The full table: every seat taken, the turn at the right seat with its countdown, the menu open,
// two players talking.
struct Table : Screen {
    Table() {
        auto table = FourSeatTable();
        rooms->game = table;
        auto views = Get<framework::IViewManagerService>();
        auto* view = views->Create<IngameView>();
        view->Room = table;
        loop.AdvanceFrames(2);
        if (auto* b = view->DropdownButton.Get()) b->Press();
        Get<IIngameModel>()->SetActiveSlot(2);
        auto chat = Get<connection::SmartFoxPublicMessageSignal>();
        for (auto* seat : {view->PlayerTop.Get(), view->PlayerLeft.Get()})
            if (seat && seat->User())
                chat->Dispatch(table, seat->User(), "Merhaba, iyi oyunlar!", nullptr);
        loop.AdvanceFrames(10);
    }
};

// Home alone on the same canvas (the reference).
struct Home : Screen {
    Home() {
        engine::LayoutLoader loader(scene);
        loader.Load("Views/HomeView", canvas);
        loop.AdvanceFrames(5);
    }
};

template <typename S>
double Frames(int64_t frames, bool whole) {
    S s;
    s.renderer->Painter().SetFullRedraw(whole);
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) s.loop.TickMicros(kFrameMicros);
    return Seconds(Clock::now() - t0);
}

template <typename S>
void Run(benchmark::State& state, bool whole) {
    int64_t frames = 0;
    double measured = 0;
    uint64_t allocations = 0;
    {
        S s;
        s.renderer->Painter().SetFullRedraw(whole);
        const auto a0 = tween::bench::Allocations();
        const auto t0 = Clock::now();
        for (auto _ : state) {
            s.loop.TickMicros(kFrameMicros);
            ++frames;
        }
        measured = Seconds(Clock::now() - t0);
        allocations = tween::bench::Allocations() - a0;
    }
    // One renderer at a time: the reference runs once the measured screen is gone.
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["us_per_frame"] = measured / double(frames) * 1e6;
    state.counters["x_home_frame"] = measured / Frames<Home>(frames, whole);
}

void BM_TableScreenFrame_CountdownRunning(benchmark::State& state) {
    Run<Table>(state, false);
}
BENCHMARK(BM_TableScreenFrame_CountdownRunning)->Unit(benchmark::kMicrosecond);

void BM_TableScreenFrame_WholeScreenRepainted(benchmark::State& state) {
    Run<Table>(state, true);
}
BENCHMARK(BM_TableScreenFrame_WholeScreenRepainted)->Unit(benchmark::kMicrosecond);

void BM_Reference_HomeFrame(benchmark::State& state) {
    Run<Home>(state, false);
}
BENCHMARK(BM_Reference_HomeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::table
