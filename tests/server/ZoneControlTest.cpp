// The extension registry and the faults tests steer the zone with: silence, delay, override,
// drop after a command, and the flood limit.

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

// Registers one zone-wide and one room-bound command and signs in a guest to call them. The
// counter tells whether a handler ran, which the outbox alone cannot show when a request was
// stopped before its handler or its answer was held back.
class ExtensionTest : public ZoneTest {
protected:
    void SetUp() override {
        zone.Extensions().Register("$ECHO", ExtensionScope::Zone, [this](ExtensionRequest& r) {
            ++calls;
            // The answer is built on a clone, so adding "from" leaves the request's own parameters
            // untouched.
            auto answer = r.params.Clone();
            answer->PutUtfString("from", r.user.name);
            r.zone.SendExtension(r.user, "$ECHO", answer);
        });
        zone.Extensions().Register("$TABLE", ExtensionScope::Room, [this](ExtensionRequest& r) {
            ++calls;
            // r.room is used without a null check. The handler relies on the zone to call
            // room-scoped commands just for a room the sender is in, which
            // RoomCommandsNeedTheSenderInThatRoom verifies.
            r.zone.SendExtensionToRoom(*r.room, "$TABLE", SFSObject::NewInstance());
        });
        s = NewGuest();
        outbox.Clear();
    }
    // The number marks a request, so a test can tell which one an answer belongs to.
    SFSObjectPtr Params(int n) {
        auto p = SFSObject::NewInstance();
        p->PutInt("n", n);
        return p;
    }
    int calls = 0;
    SessionId s = 0;
};

TEST_F(ExtensionTest, ZoneCommandsAreRoutedByCommandString) {
    zone.Received(s, Extension("$ECHO", Params(7)));
    auto answers = outbox.Extension(s, "$ECHO");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->GetInt("n"), 7);
    EXPECT_EQ(answers[0]->GetUtfString("from"), UserOf(s).name);
    // This looks at the outer envelope, where a room id would be. The Extension() helper returns
    // just the inner "p" and would not show it.
    EXPECT_FALSE(outbox.To(s).at(0).params->ContainsKey("r")) << "zone answers carry no room";
}

TEST_F(ExtensionTest, UnknownCommandsAndRequestsBeforeLoginAreIgnored) {
    zone.Received(s, Extension("$NOPE"));
    const SessionId anonymous = Connect();
    // After the handshake alone the session is known but has no user. Its reply is cleared next so
    // that the outbox can be expected to be empty.
    Handshake(anonymous);
    outbox.Clear();
    zone.Received(anonymous, Extension("$ECHO", Params(1)));
    EXPECT_TRUE(outbox.sent.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logs.Contains("$NOPE"));
}

TEST_F(ExtensionTest, RoomCommandsNeedTheSenderInThatRoom) {
    // Neither -1 nor 9999 is a room the guest is in, so the handler must not run. The lobby is, as
    // signing in puts the guest there.
    zone.Received(s, Extension("$TABLE", nullptr, -1));
    zone.Received(s, Extension("$TABLE", nullptr, 9999));
    EXPECT_EQ(calls, 0);
    zone.Received(s, Extension("$TABLE", nullptr, zone.Lobby().id));
    EXPECT_EQ(calls, 1);
    auto sent = outbox.To(s);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params->GetInt("r"), zone.Lobby().id) << "room pushes carry the room id";
}

TEST_F(ExtensionTest, SilenceSwallowsTheChosenRequestsForTheirCount) {
    // The count applies to each listed command by itself: the first "$ECHO" and the first
    // "subscribe" both vanish, and the second of each is answered. With one shared count, the
    // first subscribe would already get through. System requests are listed by a word, extensions
    // by their command string.
    ASSERT_EQ(zone.SetFault(
                  Json{{"fault", "silent"}, {"commands", {"$ECHO", "subscribe"}}, {"count", 1}}),
              "");
    zone.Received(s, Extension("$ECHO", Params(1)));
    Subscribe(s, "caylakvesk");
    EXPECT_TRUE(outbox.sent.empty());
    zone.Received(s, Extension("$ECHO", Params(2)));
    Subscribe(s, "caylakvesk");
    EXPECT_EQ(outbox.Extension(s, "$ECHO").size(), 1u);
    EXPECT_EQ(outbox.System(s, 15).size(), 1u);
}

TEST_F(ExtensionTest, SilenceOnLogoutAndJoinsUntilCleared) {
    // With no count given, the silence lasts until ClearFault.
    ASSERT_EQ(zone.SetFault(Json{{"fault", "silent"}, {"commands", {"logout", "join"}}}), "");
    for (int i = 0; i < 3; ++i) {
        zone.Received(s, System(2));
        JoinByName(s, "lobby");
    }
    EXPECT_TRUE(outbox.sent.empty());
    // A silenced logout is not carried out either, so the user is still signed in after three
    // tries.
    EXPECT_NE(zone.UserOfSession(s), nullptr);
    zone.ClearFault("silent");
    zone.Received(s, System(2));
    EXPECT_EQ(outbox.System(s, 2).size(), 1u);
}

TEST_F(ExtensionTest, DelayAnswersAfterTheServerClockMoves) {
    ASSERT_EQ(zone.SetFault(Json{{"fault", "delay"}, {"commands", {"$ECHO"}}, {"ms", 500}}), "");
    zone.Received(s, Extension("$ECHO", Params(1)));
    zone.Received(s, Extension("$ECHO", Params(2)));
    // Both requests arrive at the same clock time and fall due together at 500 ms, so nothing may
    // leave at 499. Since their due times are equal, the order of the answers has to come from the
    // order of arrival.
    clock.Advance(499);
    EXPECT_TRUE(outbox.sent.empty());
    clock.Advance(1);
    auto answers = outbox.Extension(s, "$ECHO");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]->GetInt("n"), 1) << "delayed requests keep their order";
}

TEST_F(ExtensionTest, OverrideReplacesAnAnswerOnceOrAlways) {
    ASSERT_EQ(
        zone.SetFault(Json{
            {"fault", "override"}, {"cmd", "$ECHO"}, {"once", true}, {"params", {{"odd", "yes"}}}}),
        "");
    zone.Received(s, Extension("$ECHO", Params(1)));
    zone.Received(s, Extension("$ECHO", Params(2)));
    auto answers = outbox.Extension(s, "$ECHO");
    ASSERT_EQ(answers.size(), 2u);
    // The given params replace the whole answer instead of being merged into it: neither "n" nor
    // "from" is left.
    EXPECT_EQ(answers[0]->Keys(), std::vector<std::string>{"odd"});
    EXPECT_EQ(answers[1]->GetInt("n"), 2);

    // Without "once" the override stays in force. The "$type" form sets the wire type, so "n"
    // arrives as Long although the handler would echo the Int it was sent.
    ASSERT_EQ(zone.SetFault(Json{{"fault", "override"},
                                 {"cmd", "$ECHO"},
                                 {"params", {{"n", {{"$type", "long"}, {"value", 3}}}}}}),
              "");
    for (int i = 0; i < 2; ++i) zone.Received(s, Extension("$ECHO", Params(9)));
    answers = outbox.Extension(s, "$ECHO");
    ASSERT_EQ(answers.size(), 4u);
    // The outbox still holds the two answers from the first half, so the new ones start at index
    // 2.
    for (size_t i = 2; i < 4; ++i)
        EXPECT_EQ(answers[i]->GetType("n"), gameserver::SFSDataType::Long);
}

TEST_F(ExtensionTest, DropAfterANamedCommandAnswersThenCloses) {
    ASSERT_EQ(zone.SetFault(Json{
                  {"fault", "drop_after"}, {"after", "command"}, {"cmd", "$ECHO"}, {"reason", 0}}),
              "");
    zone.Received(s, Extension("$ECHO", Params(1)));
    // The answer must leave before the disconnect message, and the fault's "reason" comes out as
    // "dr" in that message.
    EXPECT_EQ(outbox.Trace(s), (std::vector<std::string>{"ext:$ECHO", "1005"}));
    EXPECT_EQ(outbox.System(s, 1005).at(0)->GetByte("dr"), 0);
    EXPECT_TRUE(outbox.closed.count(s));
    // A closing session takes no more requests.
    zone.Received(s, Extension("$ECHO", Params(2)));
    EXPECT_EQ(calls, 1);
}

TEST_F(ExtensionTest, MoreThanTheFloodLimitInASecondKicks) {
    // Handshake and login use up two of the seven, so five echoes just fit. The sixth is the
    // eighth request and closes the session before its handler runs, which is why calls stays at
    // 5. The manual clock never moves here, so everything falls into the same second.
    zone.Settings().floodLimitPerSecond = 7;  // the handshake and the login count too
    for (int i = 0; i < 5; ++i) zone.Received(s, Extension("$ECHO", Params(i)));
    EXPECT_FALSE(outbox.closed.count(s));
    zone.Received(s, Extension("$ECHO", Params(5)));
    EXPECT_TRUE(outbox.closed.count(s));
    EXPECT_EQ(outbox.System(s, 1005).at(0)->GetByte("dr"), 1);
    EXPECT_EQ(calls, 5);
}

TEST_F(ExtensionTest, ClientRequestsForServerOwnedStateAreRefused) {
    // A variable is sent as an array of name, type byte and value, and "vl" is the list of them.
    // The guest tries to overwrite its own "b_p".
    auto vl = SFSArray::NewInstance();
    auto var = SFSArray::NewInstance();
    var->AddUtfString("b_p");
    var->AddByte(2);
    var->AddInt(999999999);
    vl->AddSFSArray(var);
    auto p = SFSObject::NewInstance();
    p->PutSFSArray("vl", vl);
    zone.Received(s, System(12, p));  // set user variables
    auto create = SFSObject::NewInstance();
    create->PutUtfString("n", "mine");
    zone.Received(s, System(6, create));  // create room
    // Both requests are dropped without an error reply, so the checks below read the zone itself
    // to show that nothing changed.
    EXPECT_TRUE(outbox.sent.empty());
    EXPECT_EQ(zone.FindRoomByName("mine"), nullptr);
    EXPECT_EQ(UserOf(s).ObjectVar("b_p")->GetLong("p"), 10000);
}

TEST_F(ExtensionTest, PingIsAnsweredOnlyWhenAsked) {
    zone.Received(s, System(29));
    // The exact match also shows that the zone sent nothing else to the guest after the setup.
    EXPECT_EQ(outbox.Trace(s), std::vector<std::string>{"29"});
}

TEST_F(ExtensionTest, ReadGivesUsersRoomsAndSessions) {
    const Json users = zone.Read(Json{{"what", "users"}});
    // The guest from SetUp is the sole user. No scenario was loaded, so the rooms counted below
    // are ones the zone has by itself.
    ASSERT_EQ(users["users"].size(), 1u);
    EXPECT_EQ(users["users"][0]["rooms"][0], "lobby");
    EXPECT_EQ(users["users"][0]["vars"]["b_p"]["p"], 10000);
    const Json rooms = zone.Read(Json{{"what", "rooms"}});
    EXPECT_GE(rooms["rooms"].size(), 10u);
    EXPECT_TRUE(zone.Read(Json{{"what", "bogus"}}).contains("error"));
}

TEST_F(ExtensionTest, UnknownFaultsAreErrors) {
    // SetFault returns an error text, or an empty string on success. The three rejected inputs are
    // an unknown fault, a silence that names no commands, and an override whose value has an
    // unknown "$type".
    EXPECT_NE(zone.SetFault(Json{{"fault", "gremlins"}}), "");
    EXPECT_NE(zone.SetFault(Json{{"fault", "silent"}}), "");
    EXPECT_NE(zone.SetFault(Json{
                  {"fault", "override"}, {"cmd", "$X"}, {"params", {{"v", {{"$type", "nope"}}}}}}),
              "");
}

}  // namespace
}  // namespace kolvar::server::testing
