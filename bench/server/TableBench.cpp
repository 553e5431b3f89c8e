// The card table's speed. Robot-only games in the fast mode on one thread (hands per second),
// against shuffling a deck in the same run; and one "$PC" round trip over loopback (the play, its
// checks and the push back) against a "$GL" round trip of the same session in the same run.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "server/Random.h"
#include "server/ServerClock.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/table/TableArea.h"
#include "server/table/TableMachine.h"
#include "tests/server/support/TestPeer.h"

namespace {

using namespace kolvar;
using namespace kolvar::server;
using gameserver::Envelope;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using server::testing::Extension;
using server::testing::System;

// Runs the table machine directly, with no server or sockets. The games are played inside
// clock.Advance on this thread, and the hooks report back what happened.
void RobotHands(benchmark::State& state, int seats) {
    ServerClock clock;
    // With a manual clock, time moves only through Advance, so the waits between moves and games
    // cost no real time.
    clock.SetManual();
    // A fixed seed gives each run the same sequence of random numbers, which keeps results
    // comparable.
    Random random(7);
    std::int64_t hands = 0;
    table::TableConfig config;
    config.game.seats = seats;
    config.fastRobots = true;
    table::TableMachine::Hooks hooks;
    int robots = 0;
    // A hand is counted when its first cards are dealt. The hooks refer to the locals hands and
    // robots, which are declared before the machine and so outlive it.
    hooks.onEvent = [&](const table::TableEvent& e) {
        if (std::holds_alternative<table::event::FirstCards>(e)) ++hands;
    };
    // The counter makes each name different: 900000001_R, then 900000002_R.
    hooks.newRobot = [&] { return std::to_string(900000001 + robots++) + "_R"; };
    // Every player has the same fixed balance, whatever the name, so hands won and lost don't
    // change what this hook answers.
    hooks.balanceOf = [](const std::string&) { return std::int64_t{1000000}; };
    table::TableMachine machine(config, clock, random, hooks);
    machine.FillWithRobots();
    const auto start = std::chrono::steady_clock::now();
    // One whole game per step: the restart 5 s later plays the next one within the same advance.
    for (auto _ : state) clock.Advance(5000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The reference in the same run: one seeded shuffle of the 52 cards.
    constexpr int kShuffles = 20000;
    const auto shuffleStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kShuffles; ++i) benchmark::DoNotOptimize(table::ShuffledDeck(random));
    const double shuffle =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - shuffleStart).count() /
        kShuffles;
    // The guards turn a run without hands into zeros instead of a division by zero. For example,
    // 10,000 hands in 2 s give 0.0002 s a hand: 5,000 hands per second, or 200 us each.
    const double perHand = hands > 0 ? seconds / static_cast<double>(hands) : 0;
    state.counters["hands_per_s"] = perHand > 0 ? 1.0 / perHand : 0;
    state.counters["hand_us"] = perHand * 1e6;
    state.counters["shuffle_us"] = shuffle * 1e6;
    state.counters["hand_to_shuffle"] = shuffle > 0 ? perHand / shuffle : 0;
}
void BM_RobotOnlyGamesTwoSeats(benchmark::State& state) {
    RobotHands(state, 2);
}
void BM_RobotOnlyGamesFourSeats(benchmark::State& state) {
    RobotHands(state, 4);
}
BENCHMARK(BM_RobotOnlyGamesTwoSeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RobotOnlyGamesFourSeats)->Unit(benchmark::kMillisecond);

// A guest at a table with a fast robot, seat 1, following its hand from the pushes.
struct TablePlayer {
    server::testing::TestPeer peer;
    std::int32_t tableId = -1;
    // The cards still held, replaced at each deal and shortened when the server pushes this seat's
    // own play.
    std::vector<std::int32_t> hand;
    // The seat whose turn it is, taken from the latest deal or play; 1 is this player.
    int next = 0;
    bool ok = false;

    // Reads one packet; false when none came.
    bool Absorb() {
        // Packets of other controllers, and those without a "p" object, count as read but leave
        // lastCommand and lastSlot as they were.
        auto e = peer.Next();
        if (!e) return false;
        if (e->controller != 1) return true;
        const std::string cmd = e->params->GetUtfString("c");
        auto p = e->params->GetSFSObject("p");
        if (!p) return true;
        // Both commands carry a complete hand, so it replaces the old one rather than adding to
        // it.
        if (cmd == "$SFC" || cmd == "$SMC") {
            hand = p->GetIntArray("myc");
            next = p->GetInt("nextPlayerId");
        } else if (cmd == "$PC") {
            next = p->GetInt("nextPlayerId");
            // The card leaves the hand on the server's push, not when it is sent, so the hand
            // follows plays the server has announced. Other seats' plays only move the turn.
            if (p->GetInt("slotId") == 1) {
                auto it = std::find(hand.begin(), hand.end(), p->GetInt("cardNo"));
                if (it != hand.end()) hand.erase(it);
            }
        }
        lastCommand = cmd;
        lastSlot = p->GetInt("slotId");
        return true;
    }
    // Command and slot of the last extension packet that had a "p" object. The waiting loops
    // compare them to recognise the answer they need.
    std::string lastCommand;
    int lastSlot = 0;
};

void BM_PlayRoundTripAgainstGroupList(benchmark::State& state) {
    base::Log::SetMinimumLevel(base::LogLevel::Error);
    server::ServerOptions options = server::ServerOptions::ForTests();
    options.httpEnabled = false;
    options.controlEnabled = false;
    options.logLevel = base::LogLevel::Error;
    GameServer gameServer(options);
    if (!gameServer.Start().empty()) return state.SkipWithError("no server");
    gameServer.Run([](Zone& zone) {
        // The loops below send requests far faster than a player would.
        zone.Settings().floodLimitPerSecond = 0;
        InstallLobbyExtensions(zone);
        InstallTableArea(zone, {true});
        return 0;
    });
    TablePlayer me;
    if (!me.peer.Connect(gameServer.GamePort()) || !me.peer.LoginNewGuest())
        return state.SkipWithError("no sign-in");
    if (!me.peer.EnterSalon("caylakvesk")) return state.SkipWithError("no salon");
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("timer", 0);
    create->PutInt("gs", 151);
    create->PutInt("sc", 0);
    create->PutBool("isCanak", false);
    me.peer.Send(Extension("$CGR", create));
    auto joined = me.peer.NextSystem(4);
    if (!joined) return state.SkipWithError("no table");
    // The join answer describes the room as an array: index 0 is the id that later table requests
    // carry, index 1 the name the control command needs.
    me.tableId = joined->GetSFSArray("r")->GetInt(0);
    const std::string tableName = joined->GetSFSArray("r")->GetUtfString(1);
    // A game that never ends within the run.
    gameServer.Execute(
        Json{{"op", "table"}, {"id", 1}, {"table", tableName}, {"do", "set"}, {"gs", 1000000000}});
    me.peer.Send(Extension("$SWR", nullptr, me.tableId));
    auto sg = SFSObject::NewInstance();
    // Seat 1 is what the measuring loop and Absorb test for, so the three must agree.
    sg->PutInt("slotId", 1);
    me.peer.Send(Extension("$SG", sg, me.tableId));

    double playSeconds = 0;
    std::int64_t plays = 0;
    for (auto _ : state) {
        // Other seats' turns and new deals are absorbed before the clock starts, so the robot's
        // thinking time is not charged to the play.
        while (me.next != 1 || me.hand.empty())
            if (!me.Absorb()) return state.SkipWithError("the table went silent");
        auto pc = SFSObject::NewInstance();
        pc->PutInt("slotId", 1);
        pc->PutInt("cardNo", me.hand.front());
        pc->PutBool("ap", false);
        const auto t0 = std::chrono::steady_clock::now();
        me.peer.Send(Extension("$PC", pc, me.tableId));
        // Other pushes may arrive first, so it reads on until a "$PC" for seat 1 comes back.
        do {
            if (!me.Absorb()) return state.SkipWithError("no answer to the play");
        } while (!(me.lastCommand == "$PC" && me.lastSlot == 1));
        playSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++plays;
    }
    // The reference in the same run and session: the salon list.
    constexpr int kLists = 500;
    double listSeconds = 0;
    for (int i = 0; i < kLists; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        me.peer.Send(Extension("$GL", nullptr));
        // Reading before testing matters: from the second list on, lastCommand may still say "$GL"
        // from the previous answer.
        do {
            if (!me.Absorb()) return state.SkipWithError("no salon list");
        } while (me.lastCommand != "$GL");
        listSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Means per round trip. With 90 us a play and 60 us a list, pc_to_gl is 1.5.
    const double pc = plays > 0 ? playSeconds / static_cast<double>(plays) : 0;
    const double gl = listSeconds / kLists;
    state.counters["pc_us"] = pc * 1e6;
    state.counters["gl_us"] = gl * 1e6;
    state.counters["pc_to_gl"] = gl > 0 ? pc / gl : 0;
    gameServer.Stop();
}
// The count is fixed at 1000 plays. The benchmark's own time per iteration includes waiting for
// the other seat, so pc_us is the figure to read.
BENCHMARK(BM_PlayRoundTripAgainstGroupList)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
