// The salon room screen at 1280 x 720, headless, with its real view and mediator, listing 200
// tables (four seats each: players the client does not know, robots during a hand, free seats):
// one frame while the list scrolls 7 px a frame, rows leaving and entering and being recycled,
// against an idle frame of the same screen in the same run. Allocations per scrolled frame are
// counted once a first sweep has filled the pool of row views.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../platform/tween/AllocationCounter.h"
#include "bench/framework/ScreenBench.h"
#include "chat/ChatService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/SystemSignals.h"
#include "lobby/LobbyComponents.h"
#include "lobby/LobbySignals.h"
#include "lobby/RoomViewMediator.h"
#include "platform/gameserver/ClientModel.h"
#include "table/GameInterfaceSignals.h"
#include "tests/platform/gameserver/ServerRoom.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::lobby {
namespace {

using bench::Clock;
using bench::kFrameMicros;
using bench::Seconds;
using gameserver::SFSObject;
using gameserver::Variable;
constexpr int kTables = 200;
constexpr float kStep = 7;

gameserver::RoomPtr Table(int index) {
    auto room = gameserver::testing::ServerRoom(
        100 + index, "caylakvesk" + std::to_string(index + 1), "caylakvesk", true, 4, 2);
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

// The salon room screen over fakes, as the app builds its canvas; pictures never arrive, so the
// seats keep their default pictures.
struct Salon : bench::HeadlessScreen {
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<table::testing::CurrentTableRoomService> rooms =
        std::make_shared<table::testing::CurrentTableRoomService>();
    RoomView* view = nullptr;
    bench::Bounce bounce;

    Salon() {
        RegisterLobbyComponents();
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
        auto& model = const_cast<gameserver::ClientModel&>(smartFox->client->Model());
        for (int i = 0; i < kTables; ++i) model.AddOrUpdateRoom(Table(i));
        Start({[this](inject::CommandBinder&, inject::InjectionBinder& i,
                      inject::MediationBinder& m) { Bind(i, m); }});
        view = Get<framework::IViewManagerService>()->Create<RoomView>();
        view->GroupName = "caylakvesk";
        loop.AdvanceFrames(5);
    }
    void Bind(inject::InjectionBinder& i, inject::MediationBinder& m) {
        using S = inject::Sharing;
        i.BindValue<connection::ISmartFoxService>(smartFox, S::Shared);
        i.BindValue<connection::IRoomService>(rooms, S::Shared);
        i.BindValue<connection::IProfilePictureService>(
            std::make_shared<bench::BenchPictures>(false), S::Shared);
        i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
        i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomAddSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomJoinErrorSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomGroupUnsubscribeSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
        // The salon's chat under the list, idle.
        i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxPublicMessageSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxConnectionLostSignal>(S::Shared);
        i.BindSingleton<connection::ShowChatResultMessageSignal>(S::Shared);
        i.BindSingleton<framework::SystemMessageSignal>(S::Shared);
        i.BindSingleton<framework::SystemMessageToChatSignal>(S::Shared);
        i.BindSingleton<connection::IChatService, chat::ChatService>(S::Shared);
        i.BindSingleton<table::RequestCreateGameSignal>(S::Shared);
        i.BindSingleton<PlayNowSignal>(S::Shared);
        m.Bind<RoomView, RoomViewMediator>();
    }
    // One frame; the list moves first when scrolling, down to the end and back.
    void Frame(bool scrolling) {
        if (scrolling) {
            auto* content = view->STScroll->STContent.Get();
            const float end = content->Height() - view->STScroll->Rect().Height();
            content->SetAnchoredY(bounce.Next(end, kStep));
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
