// Requests with every key the zone reads, in every wire type, in random order from several
// sessions: the zone must neither crash nor lose track of who is where.

#include <random>

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// Declared ahead because values and objects build each other: an object is filled with random
// values, and a value may itself be an object or an array.
SFSValue RandomValue(std::mt19937& rng, int depth);

// Gives 0 to 5 entries. Keys and types are drawn independently, so a key the zone reads as a
// number often arrives as a string, an array or null.
SFSObjectPtr RandomObject(std::mt19937& rng, int depth) {
    static const char* kKeys[] = {"r",       "n",          "i",       "g",      "t", "m",
                                  "rc",      "rm",         "iu",      "p",      "c", "rl",
                                  "sp",      "zn",         "un",      "pw",     "u", "roomName",
                                  "isGuest", "isFacebook", "isApple", "version"};
    auto o = SFSObject::NewInstance();
    const int count = static_cast<int>(rng() % 6);
    for (int i = 0; i < count; ++i)
        o->Put(kKeys[rng() % std::size(kKeys)], RandomValue(rng, depth + 1));
    return o;
}

SFSValue RandomValue(std::mt19937& rng, int depth) {
    // Past depth 2 the draw stops at 11, which rules out the two nested types and ends the
    // recursion. A request's own values have depth 1, those in an object inside it 2, and those
    // one level further 3, where nothing can nest.
    switch (rng() % (depth > 2 ? 12 : 14)) {
        case 0:
            return SFSValue::Null();
        case 1:
            return SFSValue::Bool(rng() % 2);
        case 2:
            return SFSValue::Byte(static_cast<std::uint8_t>(rng()));
        case 3:
            return SFSValue::Short(static_cast<std::int16_t>(rng() % 5 - 1));
        case 4:
            // From -1 to 10: small enough to hit real room ids at times, and to miss them at
            // others.
            return SFSValue::Int(static_cast<std::int32_t>(rng() % 12) - 1);
        case 5:
            // Four ids from 100001 up, the range in which new guests get theirs, so that some
            // requests name real users.
            return SFSValue::Int(static_cast<std::int32_t>(100001 + rng() % 4));
        case 6:
            return SFSValue::Long(static_cast<std::int64_t>(rng()));
        case 7:
            return SFSValue::Double(static_cast<double>(rng() % 100) / 7.0);
        case 8:
            return SFSValue::UtfString(rng() % 2 ? "lobby" : std::string(rng() % 300, 'x'));
        case 9:
            return SFSValue::UtfString(rng() % 2 ? "caylakvesk" : "T1");
        case 10:
            return SFSValue::IntArray({static_cast<std::int32_t>(100001 + rng() % 4)});
        case 11:
            return SFSValue::UtfStringArray({"a", "b"});
        case 12:
            return SFSValue::Object(RandomObject(rng, depth));
        default: {
            auto a = SFSArray::NewInstance();
            a->Add(RandomValue(rng, depth + 1));
            return SFSValue::Array(a);
        }
    }
}

// Sends 4000 random steps and checks after each request that rooms and users agree on who is
// where.
TEST_F(ZoneTest, RandomRequestsNeverBreakTheZone) {
    Load(Json::parse(R"({"salons": [{"name": "caylakvesk", "min_entery": 0}], "floodLimit": 0})"));
    // Echoes the parameters to the room, so random values also have to pass through the sending
    // side.
    zone.Extensions().Register("$ANY", ExtensionScope::Room, [](ExtensionRequest& r) {
        r.zone.SendExtensionToRoom(*r.room, "$ANY", r.params.Clone());
    });
    std::vector<SessionId> sessions;
    for (int i = 0; i < 4; ++i) sessions.push_back(NewGuest());
    Subscribe(sessions[0], "caylakvesk");
    SeatAtNewTable(sessions[0], "caylakvesk", "T1");
    // The list holds 2, the logout, so later requests can also come from a session that is open
    // but signed out.
    static const std::int16_t kActions[] = {0,  1,  2,  4,  6,  7,  11, 12,  14,  15,
                                            16, 24, 25, 26, 27, 28, 29, 300, 301, 999};
    // A fixed seed repeats the same run, and the step number in the failure messages then leads to
    // the request that broke the zone.
    std::mt19937 rng(20261225);
    for (int step = 0; step < 4000; ++step) {
        // A copy, not a reference into the vector: std::replace below compares against the old id
        // while it overwrites elements.
        const SessionId s = sessions[rng() % sessions.size()];
        // About one step in fifty loses a socket. A new guest takes its place, so there are still
        // four sessions, and the next request's checks cover the loss as well.
        if (rng() % 50 == 0) {
            zone.Disconnected(s);
            const SessionId fresh = NewGuest();
            std::replace(sessions.begin(), sessions.end(), s, fresh);
            continue;
        }
        auto params = RandomObject(rng, 0);
        if (rng() % 4 == 0) {
            params->PutUtfString("c", "$ANY");
            // The target room runs from -1 to 12, so it is sometimes a real room and sometimes
            // none.
            zone.Received(s, Extension("$ANY", params, static_cast<std::int32_t>(rng() % 14) - 1));
        } else {
            zone.Received(s, System(kActions[rng() % std::size(kActions)], params));
        }
        // Moves time in small jumps, so pending work with a time limit can run out between
        // requests.
        if (rng() % 10 == 0) clock.Advance(700);
        // Every occupant is an online user who knows it is in the room, and the other way round.
        for (const auto& [id, room] : zone.Rooms())
            for (const auto& o : room.occupants) {
                const User* u = zone.FindUser(o.userId);
                ASSERT_NE(u, nullptr) << "step " << step;
                ASSERT_TRUE(u->InRoom(room.id)) << "step " << step;
            }
        for (const auto& [id, user] : zone.Users())
            for (auto roomId : user.rooms) {
                const Room* room = zone.FindRoom(roomId);
                ASSERT_NE(room, nullptr) << "step " << step;
                ASSERT_NE(room->Find(id), nullptr) << "step " << step;
            }
        // Keeps memory bounded, as no check here reads the messages.
        if (outbox.sent.size() > 100000) outbox.Clear();
    }
}

}  // namespace
}  // namespace kolvar::server::testing
