/*
 * Tests drive the zone by passing requests to Received and then reading what it handed to Outbox,
 * which keeps every envelope in sending order with its session. ZoneTest owns the clock, random
 * source, journal and outbox that the zone works with, so advancing the clock or clearing the
 * outbox acts on the zone under test. A sign-in goes through Connect, then a handshake that yields
 * a token, then a login hashed with that token. The remaining helpers build common requests or set
 * up rooms directly through the zone.
 */
#pragma once
// A zone behind a recording outbox, on the manual clock: the protocol logic without sockets.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/gameserver/LoginHash.h"
#include "server/Zone.h"
#include "tests/server/support/Requests.h"

namespace kolvar::server::testing {

using gameserver::Envelope;
using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

struct Outbox : IOutbound {
    std::vector<std::pair<SessionId, Envelope>> sent;
    std::set<SessionId> closed;

    void Send(SessionId session, const Envelope& envelope) override {
        sent.emplace_back(session, envelope);
    }
    // Just records the id. Envelopes sent to that session afterwards are still stored, so a test
    // can see anything that follows a close.
    void Close(SessionId session) override { closed.insert(session); }

    // Everything sent to the session, in order.
    std::vector<Envelope> To(SessionId session) const {
        std::vector<Envelope> out;
        for (const auto& [s, e] : sent)
            if (s == session) out.push_back(e);
        return out;
    }
    // System messages with this action sent to the session.
    std::vector<SFSObjectPtr> System(SessionId session, std::int16_t action) const {
        // Controller 0 marks system messages and 1 marks extension messages. Action numbers are
        // compared within the system controller alone.
        std::vector<SFSObjectPtr> out;
        for (const auto& e : To(session))
            if (e.controller == 0 && e.action == action) out.push_back(e.params);
        return out;
    }
    // Extension messages with this command: their "p".
    std::vector<SFSObjectPtr> Extension(SessionId session, const std::string& cmd) const {
        std::vector<SFSObjectPtr> out;
        for (const auto& e : To(session))
            if (e.controller == 1 && e.params->GetUtfString("c") == cmd)
                out.push_back(e.params->GetSFSObject("p"));
        return out;
    }
    // Actions (extension commands as "ext:<cmd>") in order.
    std::vector<std::string> Trace(SessionId session) const {
        std::vector<std::string> out;
        for (const auto& e : To(session))
            out.push_back(e.controller == 1 ? "ext:" + e.params->GetUtfString("c")
                                            : std::to_string(e.action));
        return out;
    }
    // The closed set is kept on purpose of the checks that read it later; since Connect never
    // reuses an id, an old entry cannot be mistaken for a new session.
    void Clear() { sent.clear(); }
};

class ZoneTest : public ::testing::Test {
protected:
    ZoneTest() : zone(clock, random, journal, outbox) {
        // From here on time moves just when a test calls Advance, which makes intervals and delays
        // exact to the millisecond.
        clock.SetManual();
        journal.SetEnabled(true);
    }

    base::LogCapture logs;
    ServerClock clock;
    // The fixed seed makes random choices the same in every run.
    Random random{42};
    Journal journal;
    Outbox outbox;
    // Must stay declared after the four objects passed to it. Members are built in declaration
    // order and destroyed in reverse, so those objects exist for the zone's whole life.
    Zone zone;
    SessionId nextSession = 1;

    // A failed ASSERT returns from this function alone; the calling test or SetUp carries on,
    // already marked as failed.
    void Load(const Json& scenario) { ASSERT_EQ(zone.LoadScenario(scenario), ""); }

    SessionId Connect(const std::string& address = "127.0.0.1") {
        // Ids start at 1, which leaves 0 free to mean "not connected yet" in the test classes.
        const SessionId s = nextSession++;
        zone.Connected(s, address);
        return s;
    }
    std::string Handshake(SessionId s) {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("api", "1.8.6");
        p->PutUtfString("cl", "C++:test");
        zone.Received(s, System(0, p));
        auto replies = outbox.System(s, 0);
        // Takes the newest reply, as the outbox may hold earlier ones. With no reply the token is
        // empty.
        return replies.empty() ? std::string() : replies.back()->GetUtfString("tk");
    }
    // Sends the login; returns its reply (a=1).
    SFSObjectPtr Login(SessionId s, const std::string& un, const std::string& password,
                       SFSObjectPtr data = nullptr, const std::string& zoneName = "Kolvar") {
        // Every login does its own handshake first, because the password hash depends on the token
        // it returns.
        const std::string token = Handshake(s);
        auto p = SFSObject::NewInstance();
        p->PutUtfString("zn", zoneName);
        p->PutUtfString("un", un);
        // An empty password is sent as it is, without hashing; guests sign in this way.
        p->PutUtfString("pw", password.empty() ? std::string()
                                               : gameserver::LoginPasswordHash(token, password));
        if (data) p->PutSFSObject("p", data);
        zone.Received(s, System(1, p));
        auto replies = outbox.System(s, 1);
        return replies.empty() ? nullptr : replies.back();
    }
    static SFSObjectPtr GuestData() {
        auto d = SFSObject::NewInstance();
        d->PutBool("isGuest", true);
        return d;
    }
    // A fresh guest, logged in; returns its session.
    SessionId NewGuest() {
        const SessionId s = Connect();
        auto reply = Login(s, "asd", "", GuestData());
        EXPECT_TRUE(reply && !reply->ContainsKey("ec"));
        return s;
    }
    User& UserOf(SessionId s) {
        User* u = zone.UserOfSession(s);
        // A failed EXPECT does not stop the function and the pointer is dereferenced next, so call
        // this just for a session that is signed in.
        EXPECT_NE(u, nullptr);
        return *u;
    }
    // A room that shows its members to one another (the lobby does not), joined as the room
    // area would.
    Room& SharedRoom(std::initializer_list<SessionId> sessions) {
        // The room is created on the first call and reused later, so further sessions can be added
        // to the same one.
        Room* room = zone.FindRoomByName("kahve");
        if (!room) {
            RoomSpec spec;
            spec.name = "kahve";
            spec.group = "kahve";
            room = &zone.CreateRoom(spec);
        }
        for (auto s : sessions) zone.JoinRoom(UserOf(s), *room, 0);
        return *room;
    }
    void Subscribe(SessionId s, const std::string& group) {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("g", group);
        zone.Received(s, System(15, p));
    }
    void JoinByName(SessionId s, const std::string& room) {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("n", room);
        zone.Received(s, System(4, p));
    }
    // A table in the group with the user seated at seat 1 (as the table area will do it).
    Room& SeatAtNewTable(SessionId s, const std::string& group, const std::string& name) {
        RoomSpec spec;
        spec.name = name;
        spec.group = group;
        spec.isGame = true;
        spec.maxUsers = 2;
        spec.maxSpectators = 2;
        Room& table = zone.CreateRoom(spec);
        zone.JoinRoom(UserOf(s), table, 1);
        // The variable is set here by hand, after the join, so that the user's data names the
        // table as well.
        zone.SetUserVariables(UserOf(s),
                              {{"roomName", gameserver::SFSValue::UtfString(name), false}});
        return table;
    }
    static std::int16_t ErrorCode(const SFSObjectPtr& p) {
        // A null reply counts as 0, just like a reply without "ec". To prove that an answer came,
        // check the pointer too.
        return p && p->ContainsKey("ec") ? p->GetShort("ec") : 0;
    }
    // Names of the variables in a user array.
    static std::vector<std::string> VariableNames(const SFSArrayPtr& userArray) {
        std::vector<std::string> names;
        if (!userArray) return names;
        // Element 4 of a user array is the list of variables, each an array that starts with its
        // name. If the array or the list is missing, the result is empty.
        auto vars = userArray->GetSFSArray(4);
        for (size_t i = 0; vars && i < vars->Size(); ++i)
            names.push_back(vars->GetSFSArray(i)->GetUtfString(0));
        return names;
    }
};

}  // namespace kolvar::server::testing
