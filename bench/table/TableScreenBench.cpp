// One frame of the whole table screen at 1280 x 720, headless, with its real views and mediators:
// four seats with pictures, the move countdown running on a seat, the pot, the menu open and two
// chat bubbles. Reference in the same run: a frame of the same table at rest (the four seats with
// their pictures, nobody's turn, the menu closed, nobody talking), painted the same way.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/tween/AllocationCounter.h"
#include "bench/framework/ScreenBench.h"
#include "table/ITableNeighbours.h"
#include "table/IngamePlayerViewMediator.h"
#include "table/IngameServiceConfig.h"
#include "table/IngameViewMediator.h"
#include "table/TableComponents.h"
#include "tests/platform/gameserver/ServerRoom.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"
#include "tests/table/TableScreenSignals.h"

namespace kolvar::table {
namespace {

using bench::Clock;
using bench::kFrameMicros;
using bench::Seconds;
using gameserver::SFSObject;
using gameserver::Variable;

class NoNeighbours : public ITableNeighbours {
public:
    void OpenProfile(const gameserver::UserPtr&, bool) override {}
    void OpenInvite() override {}
    const std::vector<std::string>& GiftSprites() const override { return gifts_; }

private:
    std::vector<std::string> gifts_{"Gift-0", "Gift-1", "Gift-2", "Gift-3"};
};

// The game canvas with its scaler, as the app builds it, with the table's wiring over fakes; every
// seat's picture arrives at once.
struct Screen : bench::HeadlessScreen {
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<testing::CurrentTableRoomService> rooms =
        std::make_shared<testing::CurrentTableRoomService>();

    Screen() {
        RegisterTableComponents();
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
        smartFox->me->SetVariable(Variable::String("screenName", "Misafir123456"));
        Start({&IngameServiceConfig::Configure,
               [this](inject::CommandBinder&, inject::InjectionBinder& i,
                      inject::MediationBinder& m) { Bind(i, m); }});
    }
    void Bind(inject::InjectionBinder& i, inject::MediationBinder& m) {
        using S = inject::Sharing;
        i.BindValue<connection::ISmartFoxService>(smartFox, S::Shared);
        i.BindValue<connection::IRoomService>(rooms, S::Shared);
        i.BindValue<connection::IProfilePictureService>(
            std::make_shared<bench::BenchPictures>(true), S::Shared);
        i.BindValue<ITableNeighbours>(std::make_shared<NoNeighbours>(), S::Shared);
        testing::BindTableScreenSignals(i);
        m.Bind<IngameView, IngameViewMediator>();
        m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
    }
};

gameserver::RoomPtr FourSeatTable() {
    auto room = gameserver::testing::ServerRoom(40, "T12", "caylakvesk", true, 4, 4);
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

// Every seat taken; when busy, the turn at the right seat with its countdown, the menu open and
// two players talking.
struct Table : Screen {
    explicit Table(bool busy) {
        auto table = FourSeatTable();
        rooms->game = table;
        auto views = Get<framework::IViewManagerService>();
        auto* view = views->Create<IngameView>();
        view->Room = table;
        loop.AdvanceFrames(2);
        if (busy) {
            if (auto* b = view->DropdownButton.Get()) b->Press();
            Get<IIngameModel>()->SetActiveSlot(2);
            auto chat = Get<connection::SmartFoxPublicMessageSignal>();
            for (auto* seat : {view->PlayerTop.Get(), view->PlayerLeft.Get()})
                if (seat && seat->User())
                    chat->Dispatch(table, seat->User(), "Merhaba, iyi oyunlar!", nullptr);
        }
        loop.AdvanceFrames(10);
    }
};

// Seconds for n frames of the table at rest.
double RestingTable(int64_t frames, bool whole) {
    Table s(false);
    s.renderer->Painter().SetFullRedraw(whole);
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) s.loop.TickMicros(kFrameMicros);
    return Seconds(Clock::now() - t0);
}

void Run(benchmark::State& state, bool busy, bool whole) {
    int64_t frames = 0;
    double measured = 0;
    uint64_t allocations = 0;
    {
        Table s(busy);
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
    if (busy) state.counters["x_resting_table"] = measured / RestingTable(frames, whole);
}

void BM_TableScreenFrame_CountdownRunning(benchmark::State& state) {
    Run(state, true, false);
}
BENCHMARK(BM_TableScreenFrame_CountdownRunning)->Unit(benchmark::kMicrosecond);

void BM_TableScreenFrame_WholeScreenRepainted(benchmark::State& state) {
    Run(state, true, true);
}
BENCHMARK(BM_TableScreenFrame_WholeScreenRepainted)->Unit(benchmark::kMicrosecond);

void BM_Reference_RestingTable(benchmark::State& state) {
    Run(state, false, false);
}
BENCHMARK(BM_Reference_RestingTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kolvar::table
