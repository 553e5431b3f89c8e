// The salon room screen at 1280 x 720, headless, with its real view and mediator, listing 200
// tables (four seats each: players the client does not know, robots during a hand, free seats):
// one frame while the list scrolls 7 px a frame, rows leaving and entering and being recycled,
// against an idle frame of the same screen in the same run. Allocations per scrolled frame are
// counted once a first sweep has filled the pool of row views.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "../platform/tween/AllocationCounter.h"
#include "connection/IProfilePictureService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/FrameworkComponents.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerConfig.h"
#include "lobby/LobbyComponents.h"
#include "lobby/LobbySignals.h"
#include "lobby/RoomViewMediator.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/gameserver/ClientModel.h"
#include "platform/inject/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"
#include "table/GameInterfaceSignals.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::lobby {
namespace {

using Clock = std::chrono::steady_clock;
using gameserver::SFSObject;
using gameserver::Variable;
constexpr int kW = 1280, kH = 720;
constexpr int64_t kFrameMicros = 16'667;
constexpr int kTables = 200;
constexpr float kStep = 7;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Pictures never arrive: the seats keep their default pictures.
class NoPictures : public connection::IProfilePictureService {
public:
    std::shared_ptr<connection::TexturePromise> Load(const std::optional<std::string>&) override {
        return Pending();
    }
    std::shared_ptr<connection::TexturePromise> Load(const gameserver::UserPtr&, bool) override {
        return Pending();
    }
    std::shared_ptr<connection::TexturePromise> Load(const connection::WhoLookUser&,
                                                     bool) override {
        return Pending();
    }

private:
    std::shared_ptr<connection::TexturePromise> Pending() {
        return std::make_shared<connection::TexturePromise>();
    }
};

gameserver::RoomPtr Table(int index) {
    auto array = gameserver::SFSArray::NewInstance();
    array->AddInt(100 + index);
    array->AddUtfString("caylakvesk" + std::to_string(index + 1));
    array->AddUtfString("caylakvesk");
    array->AddBool(true);
    array->AddBool(false);
    array->AddBool(false);
    array->AddShort(2);
    array->AddShort(4);
    array->AddSFSArray(gameserver::SFSArray::NewInstance());
    array->AddShort(0);
    array->AddShort(0);
    auto room = gameserver::Room::FromArray(*array);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 1000 * (index % 9 + 1));
    settings->PutInt("type", index % 2 ? 2 : 1);
    settings->PutInt("gs", index % 3 ? 101 : 151);
    settings->PutBool("sa", index % 4 != 0);
    room->SetVariable(Variable::Object("settings", settings));
    room->SetVariable(Variable::Int("CKP", 2500 * index));
    room->SetVariable(Variable::Bool("GA", index % 2 == 0));
    for (int seat = 1; seat <= 4; ++seat) {
        auto object = SFSObject::NewInstance();
        object->PutInt("slotId", seat);
        if (seat == 1) object->PutUtfString("userName", "oyuncu" + std::to_string(index));
        if (seat == 2) object->PutUtfString("userName", "Robot" + std::to_string(seat) + "_R");
        object->PutUtfString("Gender", seat % 2 ? "m" : "f");
        object->PutInt("point", 10000);
        room->SetVariable(Variable::Object("slot" + std::to_string(seat), object));
    }
    return room;
}

// The salon room screen over fakes, as the app builds its canvas.
struct Salon {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    std::unique_ptr<render::Renderer> renderer;
    engine::SceneObject* root = nullptr;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<table::testing::CurrentTableRoomService> rooms =
        std::make_shared<table::testing::CurrentTableRoomService>();
    std::unique_ptr<inject::Context> context;
    RoomView* view = nullptr;
    float offset = 0, direction = 1;

    Salon() {
        inject::Context::ResetRootForTests();
        framework::RegisterFrameworkComponents();
        RegisterLobbyComponents();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_BENCH_RESOURCES));
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = kW, .height = kH});
        root = scene.CreateObject("Bootstrap");
        root->Add<engine::Canvas>();
        root->Add<engine::CanvasScaler>()->SetReferenceResolution({float(kW), float(kH)});
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
        auto& model = const_cast<gameserver::ClientModel&>(smartFox->client->Model());
        for (int i = 0; i < kTables; ++i) model.AddOrUpdateRoom(Table(i));
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &framework::LocalizationConfig::Configure,
                       &framework::RoutineRunnerServiceConfig::Configure,
                       &framework::ViewManagerConfig::Configure,
                       [this](inject::CommandBinder&, inject::InjectionBinder& i,
                              inject::MediationBinder& m) { Bind(i, m); }});
        auto views = context->Injection().Get<framework::IViewManagerService>();
        views->SetRoot(&root->Rect());
        view = views->Create<RoomView>();
        view->GroupName = "caylakvesk";
        loop.AdvanceFrames(5);
    }
    ~Salon() {
        context.reset();
        scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    void Bind(inject::InjectionBinder& i, inject::MediationBinder& m) {
        using S = inject::Sharing;
        i.BindValue<connection::ISmartFoxService>(smartFox, S::Shared);
        i.BindValue<connection::IRoomService>(rooms, S::Shared);
        i.BindValue<connection::IProfilePictureService>(std::make_shared<NoPictures>(), S::Shared);
        i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
        i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomAddSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomJoinErrorSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomGroupUnsubscribeSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<table::RequestCreateGameSignal>(S::Shared);
        i.BindSingleton<PlayNowSignal>(S::Shared);
        m.Bind<RoomView, RoomViewMediator>();
    }
    // One frame; the list moves first when scrolling, down to the end and back.
    void Frame(bool scrolling) {
        if (scrolling) {
            auto* content = view->STScroll->STContent.Get();
            const float end = content->Height() - view->STScroll->Rect().Height();
            offset += direction * kStep;
            if (offset > end || offset < 0) {
                direction = -direction;
                offset += 2 * direction * kStep;
            }
            content->SetAnchoredY(offset);
        }
        loop.TickMicros(kFrameMicros);
    }
    void Sweep() {
        const auto* content = view->STScroll->STContent.Get();
        const int frames = int(2 * content->Height() / kStep);
        for (int i = 0; i < frames; ++i) Frame(true);
    }
};

// Frames of the list scrolling, then as many idle frames of the same screen (the reference). The
// sweep over the whole list that fills the pool and the caches takes a few thousand frames, so
// the figures come from one run of a fixed number of frames.
constexpr int kMeasuredFrames = 600;

void BM_SalonTableListScrolling(benchmark::State& state) {
    Salon s;
    s.Sweep();  // fills the pool and the caches of texts and pictures
    const size_t rows = s.view->STScroll->usedItems.size() + s.view->STScroll->freeItems.size();
    int64_t frames = 0;
    const auto a0 = tween::bench::Allocations();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        s.Frame(true);
        ++frames;
    }
    const double measured = Seconds(Clock::now() - t0);
    const auto allocations = tween::bench::Allocations() - a0;
    const auto t1 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) s.Frame(false);
    const double idle = Seconds(Clock::now() - t1);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["us_per_frame"] = measured / double(frames) * 1e6;
    state.counters["idle_us_per_frame"] = idle / double(frames) * 1e6;
    state.counters["row_views"] = double(rows);
    state.counters["x_idle_frame"] = measured / idle;
}
BENCHMARK(BM_SalonTableListScrolling)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::lobby
