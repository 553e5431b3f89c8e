// The zone's heap for 1,000 signed-in guests seated four to a table at 250 tables with their
// games dealt, against the same 1,000 guests in the lobby only, measured in the same run. The
// zone runs behind an outbox that drops what it is given, so this is the game state alone: the
// sockets' own buffers are in server_signin_bench's heap per guest.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "server/Zone.h"
#include "server/chat/GlobalChatArea.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/social/SocialArea.h"
#include "server/table/TableArea.h"

namespace {

using namespace kolvar;
using namespace kolvar::server;
using gameserver::Envelope;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

constexpr int kGuests = 1000;
constexpr int kSeats = 4;
// A multiple of kSeats, so a group of four never straddles two salons.
constexpr int kPerSalon = 144;  // 36 full tables
// Rounds up: (1000 + 143) / 144 = 7 salons. Six hold 144 guests and the last 136, which makes 6 *
// 36 + 34 = 250 tables.
constexpr int kSalons = (kGuests + kPerSalon - 1) / kPerSalon;

// Turns a 0-based index into a 1-based name, so 0 gives caylakvesk1. The scenario and the guests
// both use it, which keeps their names equal.
std::string SalonName(int i) {
    return "caylakvesk" + std::to_string(i + 1);
}

// Free memory is first handed back to the system, then the bytes in allocated blocks are read.
// Callers convert to double before subtracting, since an unsigned difference would wrap if the
// heap had shrunk.
size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Keeps only a count of the messages and stores none of them, so outgoing traffic adds nothing to
// the measured heap.
struct Dropping : IOutbound {
    size_t sent = 0;
    void Send(SessionId, const Envelope&) override { ++sent; }
    void Close(SessionId) override {}
};

Envelope System(std::int16_t action, SFSObjectPtr p) {
    Envelope e;
    e.controller = 0;
    e.action = action;
    e.params = std::move(p);
    return e;
}

// Wraps a command the way a client sends it: controller 1, action 13, the command name in "c" and
// its own parameters nested in "p".
Envelope Extension(const std::string& cmd, SFSObjectPtr params) {
    auto p = SFSObject::NewInstance();
    p->PutUtfString("c", cmd);
    p->PutInt("r", -1);
    p->PutSFSObject("p", std::move(params));
    Envelope e;
    e.controller = 1;
    e.action = 13;
    e.params = p;
    return e;
}

// The clock, random source, journal and outbox are declared before the zone that is built on them,
// so they are destroyed after it.
struct World {
    ServerClock clock;
    Random random{42};
    Journal journal;
    Dropping outbox;
    std::unique_ptr<Zone> zone;

    World() {
        // No game time passes while guests are seated; it moves only when the benchmark calls
        // Advance.
        clock.SetManual();
        journal.SetEnabled(false);  // as the program runs
        zone = std::make_unique<Zone>(clock, random, journal, outbox);
        // Salons of the usual size (150), enough of them for everyone.
        Json salons = Json::array();
        // Each salon admits 150, above the 144 guests sent to it, so the limit isn't reached.
        for (int i = 0; i < kSalons; ++i)
            salons.push_back({{"name", SalonName(i)},
                              {"indexNo", i + 1},
                              {"mIndexNo", i + 1},
                              {"min_entery", 1500},
                              {"title", "Çaylak Vesk"},
                              {"bet_range", "1000-10000"},
                              {"muc", 150}});
        zone->LoadScenario(Json{{"salons", salons}});
        zone->Settings().floodLimitPerSecond = 0;
        InstallLobbyExtensions(*zone);
        InstallTableArea(*zone, {});
        InstallGlobalChat(*zone);
        InstallSocialArea(*zone);
    }

    // Plays the client's part directly on the zone: connect, handshake (action 0), then guest
    // login (action 1). It returns the id it was given without checking that the login succeeded;
    // the seated count at the end shows whether guests arrived.
    SessionId SignIn(SessionId s) {
        zone->Connected(s, "127.0.0.1");
        auto hs = SFSObject::NewInstance();
        hs->PutUtfString("api", "1.8.6");
        zone->Received(s, System(0, hs));
        auto data = SFSObject::NewInstance();
        data->PutBool("isGuest", true);
        auto login = SFSObject::NewInstance();
        login->PutUtfString("zn", "Kolvar");
        login->PutUtfString("un", "asd");
        login->PutUtfString("pw", "");
        login->PutSFSObject("p", data);
        zone->Received(s, System(1, login));
        return s;
    }

    void EnterSalon(SessionId s, const std::string& salon) {
        auto sub = SFSObject::NewInstance();
        sub->PutUtfString("g", salon);
        zone->Received(s, System(15, sub));
        auto join = SFSObject::NewInstance();
        join->PutUtfString("n", salon);
        zone->Received(s, System(4, join));
    }

    // The first guest of a group opens a four-seat table; the others sit down at it.
    void Seat(SessionId s, int index, std::string& table) {
        // Indexes must come in ascending order, because table carries the name from the opener to
        // the next three guests: guest 4 opens a table, and guests 5, 6 and 7 join it.
        if (index % kSeats == 0) {
            auto create = SFSObject::NewInstance();
            create->PutInt("point", 1000);
            create->PutInt("type", 2);
            create->PutInt("timer", 15);
            create->PutInt("gs", 101);
            create->PutBool("isCanak", false);
            create->PutInt("sc", 0);
            create->PutSFSObject("boolArr", SFSObject::NewInstance());
            zone->Received(s, Extension("$CGR", create));
            User* u = zone->UserOfSession(s);
            table.clear();
            // The outbox drops the answer that would name the new table, so the name is looked up
            // among the opener's rooms. A missing user gives an empty list, and table then stays
            // empty.
            for (std::int32_t id : u ? u->rooms : std::vector<std::int32_t>{})
                if (Room* r = zone->FindRoom(id); r && r->isGame) table = r->name;
            return;
        }
        auto join = SFSObject::NewInstance();
        join->PutUtfString("roomId", table);
        join->PutBool("isSpectator", false);
        zone->Received(s, Extension("$JR", join));
    }

    // Counts from the zone's own rooms rather than from requests sent, so a guest who was refused
    // a seat is not included.
    size_t SeatedPlayers() const {
        size_t n = 0;
        for (const auto& [id, room] : zone->Rooms())
            if (room.isGame) n += static_cast<size_t>(room.UserCount());
        return n;
    }
};

void BM_GuestsAtTables(benchmark::State& state) {
    base::Log::SetMinimumLevel(base::LogLevel::Error);
    double lobbyPerGuest = 0, tablePerGuest = 0, total = 0;
    size_t seated = 0, tables = 0, running = 0;
    for (auto _ : state) {
        // The reference: the same guests, signed in and in the lobby.
        {
            // This block's world is destroyed at its closing brace, before the second baseline is
            // read; otherwise the lobby guests would still be on the heap beside the seated ones.
            const size_t before = HeapInUse();
            auto world = std::make_unique<World>();
            for (int i = 0; i < kGuests; ++i) world->SignIn(static_cast<SessionId>(i + 1));
            // Read while the world is alive. The zone's fixed cost is included and spread over the
            // guests, here and in the table figure alike.
            lobbyPerGuest = (static_cast<double>(HeapInUse()) - before) / kGuests;
        }
        const size_t before = HeapInUse();
        auto world = std::make_unique<World>();
        std::string table;
        // Guests 0 to 143 go to the first salon, 144 to 287 to the second, and so on. Each is
        // seated at once, which keeps the groups of four together.
        for (int i = 0; i < kGuests; ++i) {
            const auto s = world->SignIn(static_cast<SessionId>(i + 1));
            world->EnterSalon(s, SalonName(i / kPerSalon));
            world->Seat(s, i, table);
        }
        // Countdown, the ready grace, the start and the first deal at every table.
        world->clock.Advance(14000);
        const size_t after = HeapInUse();
        total = static_cast<double>(after) - before;
        tablePerGuest = total / kGuests;
        seated = world->SeatedPlayers();
        // Reset in each pass, so the counters describe the last world only.
        tables = running = 0;
        for (const auto& [id, room] : world->zone->Rooms())
            if (room.isGame) {
                ++tables;
                // A table without the "GA" variable, or with it not true, counts as a table but
                // not as a running game.
                const RoomVariable* ga = room.Var("GA");
                if (ga && ga->value == gameserver::SFSValue::Bool(true)) ++running;
            }
    }
    // These three show whether the heap figures describe full tables: with every guest seated and
    // every game started they read 1000, 250 and 250.
    state.counters["guests_seated"] = static_cast<double>(seated);
    state.counters["tables"] = static_cast<double>(tables);
    state.counters["games_running"] = static_cast<double>(running);
    state.counters["heap_total_MB"] = total / (1024.0 * 1024.0);
    state.counters["heap_per_guest_KB"] = tablePerGuest / 1024.0;
    state.counters["lobby_heap_per_guest_KB"] = lobbyPerGuest / 1024.0;
    // With 12 KB per seated guest and 4 KB in the lobby this is 3; it is 0 if the lobby figure
    // isn't positive.
    state.counters["ratio_to_lobby"] = lobbyPerGuest > 0 ? tablePerGuest / lobbyPerGuest : 0;
}
// One pass is enough, since the result is an amount of memory and not a time.
BENCHMARK(BM_GuestsAtTables)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
