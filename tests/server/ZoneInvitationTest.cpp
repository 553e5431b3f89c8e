// Invitations to a table: checks, the invitation push, replies, acceptance seating and expiry.

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// Runs an invitation from one guest to another through the zone. SetUp puts both guests in the
// caylakvesk salon room and seats the inviter alone at T1; Invite sends system request 300 and
// Reply answers it with 301. Tests read the invitation id from the push in the outbox, pass it to
// Reply, and then look in table for the invitee's place. SetUp reassigns both sessions and the
// table pointer, so a test can call it again to start over.
class InvitationTest : public ZoneTest {
protected:
    void SetUp() override {
        Load(Json::parse(
            R"({"salons": [{"name": "caylakvesk", "min_entery": 0}, {"name": "hanvesk", "min_entery": 0}]})"));
        inviter = NewGuest();
        invitee = NewGuest();
        for (SessionId s : {inviter, invitee}) {
            Subscribe(s, "caylakvesk");
            JoinByName(s, "caylakvesk");
        }
        table = &SeatAtNewTable(inviter, "caylakvesk", "T1");
        // Logins, joins and seating have filled the outbox by now; without this, counts in the
        // tests would include those messages.
        outbox.Clear();
    }
    void Invite(std::vector<std::int32_t> ids, std::int16_t seconds = 10,
                const std::string& roomName = "T1") {
        auto params = SFSObject::NewInstance();
        params->PutUtfString("roomName", roomName);
        // Sent as false on purpose: a push that arrives with true shows that the server sets the
        // flag and does not echo the client's value.
        params->PutBool("isSuccess", false);
        auto p = SFSObject::NewInstance();
        p->PutIntArray("iu", std::move(ids));
        p->PutShort("t", seconds);
        p->PutSFSObject("p", params);
        zone.Received(inviter, System(300, p));
    }
    // The answer comes from the invitee's session. Reply 0 accepts and 1 refuses.
    void Reply(std::int32_t id, std::uint8_t reply) {
        auto p = SFSObject::NewInstance();
        p->PutInt("i", id);
        p->PutByte("r", reply);
        zone.Received(invitee, System(301, p));
    }
    std::int32_t InviteeId() { return UserOf(invitee).id; }
    SessionId inviter = 0, invitee = 0;
    Room* table = nullptr;
};

TEST_F(InvitationTest, TheInviteeGetsTheInvitationWithTheServersSuccessFlag) {
    Invite({InviteeId()}, 12);
    auto pushes = outbox.System(invitee, 300);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]->GetInt("ui"), UserOf(inviter).id) << "they share the salon room";
    EXPECT_EQ(pushes[0]->GetShort("t"), 12);
    EXPECT_GT(pushes[0]->GetInt("ii"), 0);
    auto params = pushes[0]->GetSFSObject("p");
    EXPECT_EQ(params->GetUtfString("roomName"), "T1");
    EXPECT_TRUE(params->GetBool("isSuccess"));
}

// Each case changes one thing in an otherwise valid invitation and expects no push. The 0 in ids
// is a placeholder, since every pass creates a new invitee whose id is not known when the table is
// built.
TEST_F(InvitationTest, InvitationsThatBreakARuleAreDropped) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::int32_t> ids;
        std::int16_t seconds;
        std::string room;
    };
    const SessionId third = NewGuest();
    const Case cases[] = {
        {"two_invitees", [] {}, {0, UserOf(third).id}, 10, "T1"},
        {"more_than_30_seconds", [] {}, {0}, 31, "T1"},
        {"a_table_the_inviter_is_not_at", [] {}, {0}, 10, "T2"},
        {"invitee_outside_the_salon_room",
         [&] {
             // The lambdas capture by reference, so they act on the sessions SetUp assigned in the
             // current pass, not on those that existed when the table was built.
             auto p = SFSObject::NewInstance();
             p->PutInt("r", zone.FindRoomByName("caylakvesk")->id);
             zone.Received(invitee, System(14, p));
         },
         {0},
         10,
         "T1"},
        {"invitee_at_a_table", [&] { SeatAtNewTable(invitee, "caylakvesk", "T2"); }, {0}, 10, "T1"},
        {"invitee_takes_no_invitations",
         [&] {
             // Variables are replaced as a whole, so the settings are cloned and one key is
             // changed; the other settings keep their values.
             auto s = UserOf(invitee).ObjectVar("settings")->Clone();
             s->PutInt("invitation", 0);
             zone.SetUserVariables(UserOf(invitee), {{"settings", SFSValue::Object(s), false}});
         },
         {0},
         10,
         "T1"},
        {"invitee_blocked_the_inviter",
         [&] {
             zone.SetState(
                 Json{{"user", UserOf(invitee).name}, {"blocked", {UserOf(inviter).name}}});
         },
         {0},
         10,
         "T1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again for every case, so that a block or a left room from one case cannot be the
        // reason the next one is dropped.
        SetUp();
        c.arrange();
        outbox.Clear();
        auto ids = c.ids;
        ids[0] = InviteeId();
        Invite(ids, c.seconds, c.room);
        EXPECT_TRUE(outbox.System(invitee, 300).empty());
    }
}

// The clock does not move and nobody replies between the two calls, so the first invitation is
// still pending when the second arrives.
TEST_F(InvitationTest, OnePendingInvitationPerPair) {
    Invite({InviteeId()});
    Invite({InviteeId()});
    EXPECT_EQ(outbox.System(invitee, 300).size(), 1u);
}

TEST_F(InvitationTest, AcceptingTellsTheInviterAndSeatsTheInvitee) {
    Invite({InviteeId()});
    const std::int32_t id = outbox.System(invitee, 300).at(0)->GetInt("ii");
    outbox.Clear();
    Reply(id, 0);
    auto replies = outbox.System(inviter, 301);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->GetByte("ri"), 0);
    const Occupant* seat = table->Find(InviteeId());
    ASSERT_NE(seat, nullptr);
    // The inviter holds the first seat, so the invitee gets the next player id.
    EXPECT_EQ(seat->playerId, 2);
    EXPECT_EQ(outbox.System(invitee, 4).size(), 1u);
    EXPECT_EQ(UserOf(invitee).StringVar("roomName"), "T1");
}

// First a third guest takes player id 2, so accepting gives the place with player id -1. Then
// maxSpectators is 0 as well, which leaves no place at all, and the join answer carries error 32.
TEST_F(InvitationTest, AcceptingAFullTableGivesASpectatorPlaceOrError32) {
    const SessionId other = NewGuest();
    zone.JoinRoom(UserOf(other), *table, 2);
    Invite({InviteeId()});
    Reply(outbox.System(invitee, 300).at(0)->GetInt("ii"), 0);
    ASSERT_NE(table->Find(InviteeId()), nullptr);
    EXPECT_EQ(table->Find(InviteeId())->playerId, -1);

    SetUp();
    table->maxSpectators = 0;
    zone.JoinRoom(UserOf(NewGuest()), *table, 2);
    Invite({InviteeId()});
    Reply(outbox.System(invitee, 300).at(0)->GetInt("ii"), 0);
    EXPECT_EQ(table->Find(InviteeId()), nullptr);
    EXPECT_EQ(ErrorCode(outbox.System(invitee, 4).at(0)), 32);
}

TEST_F(InvitationTest, RefusingTellsTheInviterAndSeatsNobody) {
    Invite({InviteeId()});
    Reply(outbox.System(invitee, 300).at(0)->GetInt("ii"), 1);
    EXPECT_EQ(outbox.System(inviter, 301).at(0)->GetByte("ri"), 1);
    EXPECT_EQ(table->Find(InviteeId()), nullptr);
}

TEST_F(InvitationTest, ExpirySendsNothingAndALateReplyGetsError42) {
    Invite({InviteeId()}, 5);
    const std::int32_t id = outbox.System(invitee, 300).at(0)->GetInt("ii");
    outbox.Clear();
    // The invitation lasts 5 seconds, which is 5000 on this millisecond clock: 4999 stops just
    // short and the next 1 reaches the limit. Both checks see silence, so it is the late reply
    // that proves the expiry.
    clock.Advance(4999);
    EXPECT_TRUE(outbox.sent.empty());
    clock.Advance(1);
    EXPECT_TRUE(outbox.sent.empty()) << "expiry is silent";
    Reply(id, 0);
    EXPECT_EQ(ErrorCode(outbox.System(invitee, 301).at(0)), 42);
    EXPECT_TRUE(outbox.System(inviter, 301).empty());
    EXPECT_EQ(table->Find(InviteeId()), nullptr);
}

// The id is valid but the sender is the inviter. The error must not use up the invitation, which
// the reply at the end confirms.
TEST_F(InvitationTest, AnotherUsersReplyToTheInvitationGetsError42) {
    Invite({InviteeId()});
    const std::int32_t id = outbox.System(invitee, 300).at(0)->GetInt("ii");
    auto p = SFSObject::NewInstance();
    p->PutInt("i", id);
    p->PutByte("r", 0);
    zone.Received(inviter, System(301, p));
    EXPECT_EQ(ErrorCode(outbox.System(inviter, 301).at(0)), 42);
    // The real invitee may still answer.
    Reply(id, 0);
    EXPECT_NE(table->Find(InviteeId()), nullptr);
}

TEST_F(InvitationTest, ATableAreaCanTakeOverTheSeating) {
    int calls = 0;
    // The handler only counts and checks its arguments. As it seats nobody, the missing occupant
    // at the end shows that the zone skipped its own seating.
    zone.Extensions().SetInvitationAcceptHandler([&](Zone&, User& user, Room& room) {
        ++calls;
        EXPECT_EQ(user.id, InviteeId());
        EXPECT_EQ(room.name, "T1");
    });
    Invite({InviteeId()});
    Reply(outbox.System(invitee, 300).at(0)->GetInt("ii"), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(table->Find(InviteeId()), nullptr);
}

}  // namespace
}  // namespace kolvar::server::testing
