// Public, private and administrator messages: relays, style checks and every refusal.

#include "ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// Both players start with 40 games, above the 30 that private messages demand, so a test has to
// lower the count to meet that refusal. The numeric userName is what messages carry as the sender
// id, while loginName is used just for signing in. root differs by its privilege of 3.
const Json kChatters = Json::parse(R"({
  "salons": [{"name": "caylakvesk", "min_entery": 0}],
  "accounts": [
    {"userName": "100001", "loginName": "ali", "password": "a", "screenName": "Ali", "playedGames": 40},
    {"userName": "100002", "loginName": "can", "password": "c", "screenName": "Can", "playedGames": 40},
    {"userName": "100003", "loginName": "root", "password": "r", "screenName": "Kök", "privilege": 3}
  ]
})");

// Every test starts with three signed-in sessions. The helpers build raw system requests with
// action 7, where "t" picks the kind (0 public, 1 private), hand them to the zone, and read the
// relays back from the outbox under the same action number.
class ChatTest : public ZoneTest {
protected:
    // The scenario must be loaded before the logins, since they use its accounts. Clearing the
    // outbox last leaves each test to count its own traffic. PrivateMessageRefusals calls this
    // again in mid-test, so it has to stay repeatable: each run overwrites the three ids with new
    // sessions.
    void SetUp() override {
        Load(kChatters);
        ali = Connect();
        can = Connect();
        root = Connect();
        ASSERT_EQ(ErrorCode(Login(ali, "ali", "a")), 0);
        ASSERT_EQ(ErrorCode(Login(can, "can", "c")), 0);
        ASSERT_EQ(ErrorCode(Login(root, "root", "r")), 0);
        outbox.Clear();
    }
    void Public(SessionId s, const std::string& text, SFSObjectPtr data = nullptr,
                std::int32_t room = 0) {
        auto p = SFSObject::NewInstance();
        p->PutByte("t", 0);
        // Room 0 stands for the shared chat room. Chatroom() runs just in that case and may create
        // the room and join all three users before the message goes out. Tests that name a room
        // never trigger those joins.
        p->PutInt("r", room ? room : Chatroom().id);
        p->PutInt("u", UserOf(s).id);
        p->PutUtfString("m", text);
        if (data) p->PutSFSObject("p", data);
        zone.Received(s, System(7, p));
    }
    void Private(SessionId s, std::int32_t to, const std::string& text) {
        auto p = SFSObject::NewInstance();
        p->PutByte("t", 1);
        p->PutInt("rc", to);
        p->PutUtfString("m", text);
        zone.Received(s, System(7, p));
    }
    // A room the three share (the lobby takes no public messages), joined at its first use.
    Room& Chatroom() {
        // Looking the room up by name on each call, instead of keeping a pointer, means that a
        // zone without the room gets it built again.
        if (!zone.FindRoomByName("kahve")) SharedRoom({ali, can, root});
        return *zone.FindRoomByName("kahve");
    }
    std::vector<SFSObjectPtr> Messages(SessionId s) { return outbox.System(s, 7); }
    // Gives the text of the newest "$SM" since the outbox was last cleared, or an empty string if
    // there was none. The refusal tables rely on this: an expected notice of "" means that the
    // sender was told nothing.
    std::string LastNotice(SessionId s) {
        auto n = outbox.Extension(s, "$SM");
        return n.empty() ? std::string() : n.back()->GetUtfString("message");
    }
    SessionId ali = 0, can = 0, root = 0;
};

TEST_F(ChatTest, PublicMessageReachesEveryoneInTheRoomTheSenderIncluded) {
    Public(ali, "merhaba");
    for (SessionId s : {ali, can, root}) {
        auto m = Messages(s);
        ASSERT_EQ(m.size(), 1u) << s;
        EXPECT_EQ(m[0]->GetUtfString("m"), "merhaba");
        // The account's userName "100001" comes back as an integer in "u".
        EXPECT_EQ(m[0]->GetInt("u"), 100001);
        EXPECT_EQ(m[0]->GetInt("r"), Chatroom().id);
        EXPECT_EQ(m[0]->GetSFSObject("p")->GetUtfString("roomType"), "static");
    }
}

// A colour passes with "#" and six or eight hex digits: "#FF0000" and "#FF000080" survive, while
// the four digits of "#FF00" and the non-hex "#GG0000" fall back to "#000000". The font depends on
// VIP status alone, so the "red" case still keeps "Comic". nickColor is never sent, yet the relay
// fills in its default.
TEST_F(ChatTest, StylesSurviveOnlyFromVipUsersAndOnlyWhenWellFormed) {
    struct Case {
        bool vip;
        const char* color;
        const char* expected;
    };
    const Case cases[] = {{false, "#FF0000", "#000000"},    {true, "#FF0000", "#FF0000"},
                          {true, "#FF000080", "#FF000080"}, {true, "red", "#000000"},
                          {true, "#GG0000", "#000000"},     {true, "#FF00", "#000000"}};
    for (const auto& c : cases) {
        zone.SetUserVariables(UserOf(ali), {{"isVip", SFSValue::Bool(c.vip), false}});
        // The 2000 ms step clears the 1500 ms gap required between one sender's messages. Without
        // it the second case would be dropped for speed and no style would be seen.
        clock.Advance(2000);
        outbox.Clear();
        auto data = SFSObject::NewInstance();
        data->PutUtfString("color", c.color);
        data->PutUtfString("fontType", "Comic");
        Public(ali, "renk", data);
        auto m = Messages(can);
        ASSERT_EQ(m.size(), 1u) << c.color;
        auto p = m[0]->GetSFSObject("p");
        EXPECT_EQ(p->GetUtfString("color"), c.expected) << c.color << " vip " << c.vip;
        EXPECT_EQ(p->GetUtfString("nickColor"), "#000000");
        EXPECT_EQ(p->GetUtfString("fontType"), c.vip ? "Comic" : "Myriad Web Pro");
    }
}

TEST_F(ChatTest, PublicMessageRefusals) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text;
        const char* notice;  // "" = dropped silently
    };
    // One character past the limit of 200; TwoHundredTurkishCharactersAreWithinTheLimit covers the
    // other side of the boundary.
    const std::string longText(201, 'x');
    const Case cases[] = {
        {"empty", [] {}, "", ""},
        {"201_characters", [] {}, longText, ""},
        {"muted",
         [&] {
             // The value 1 is enough to stop public messages. The private refusal test uses 2.
             zone.SetUserVariables(UserOf(ali), {{"isSilent", SFSValue::Int(1), false}});
         },
         "hi", "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir."},
        {"chat_closed",
         [&] {
             zone.SetRoomVariables(Chatroom(),
                                   {{"chatStatus", SFSValue::Bool(false), false, false}});
         },
         "hi", "Salon sohbeti adminler tarafından kapatılmıştır."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one zone, so both switches go back to their open state before the next
        // case is arranged. Otherwise the mute would still hold in "chat_closed" and its notice
        // could hide the one expected there.
        zone.SetUserVariables(UserOf(ali), {{"isSilent", SFSValue::Int(0), false}});
        zone.SetRoomVariables(Chatroom(), {{"chatStatus", SFSValue::Bool(true), false, false}});
        c.arrange();
        // Moving the clock rules out the message interval as the cause of a refusal, and clearing
        // after arrange() removes what the variable changes and the previous case sent.
        clock.Advance(2000);
        outbox.Clear();
        Public(ali, c.text);
        EXPECT_TRUE(Messages(can).empty());
        EXPECT_EQ(LastNotice(ali), c.notice);
    }
}

TEST_F(ChatTest, TwoHundredTurkishCharactersAreWithinTheLimit) {
    std::string text;
    // The text is 400 bytes long but 200 characters, so its delivery shows that the limit counts
    // characters. A byte count would refuse it.
    for (int i = 0; i < 200; ++i) text += "ş";  // two bytes each
    Public(ali, text);
    EXPECT_EQ(Messages(can).size(), 1u);
}

TEST_F(ChatTest, StaffMayWriteInAClosedSalonChat) {
    // This is the same switch that refuses ali in "chat_closed"; here the sender's privilege makes
    // the difference.
    zone.SetRoomVariables(Chatroom(), {{"chatStatus", SFSValue::Bool(false), false, false}});
    outbox.Clear();
    Public(root, "duyuru");
    EXPECT_EQ(Messages(can).size(), 1u);
}

// The sends fall at 0, 1400 and 1500 ms. The second is too early and the third is exactly on time.
// It also shows that a refused message does not restart the interval, for then just 100 ms would
// have passed and the third would be lost as well.
TEST_F(ChatTest, OneMessageInOnePointFiveSeconds) {
    Public(ali, "bir");
    clock.Advance(1400);
    Public(ali, "iki");
    clock.Advance(100);
    Public(ali, "üç");
    auto m = Messages(can);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->GetUtfString("m"), "bir");
    EXPECT_EQ(m[1]->GetUtfString("m"), "üç");
}

TEST_F(ChatTest, PublicMessageToARoomTheSenderIsNotInIsDropped) {
    Subscribe(can, "caylakvesk");
    // can has to be in the salon, since an empty outbox for someone outside it would prove
    // nothing.
    JoinByName(can, "caylakvesk");
    outbox.Clear();
    Public(ali, "sızma", nullptr, zone.FindRoomByName("caylakvesk")->id);
    EXPECT_TRUE(Messages(can).empty());
}

TEST_F(ChatTest, PublicMessagesToTheLobbyReachNoOne) {
    // The lobby holds everyone signed in: one message would go to the whole population.
    Public(ali, "herkese", nullptr, zone.Lobby().id);
    // root is tried too, because staff are exempt from a closed chat but not from this rule.
    Public(root, "duyuru", nullptr, zone.Lobby().id);
    for (SessionId s : {ali, can, root}) EXPECT_TRUE(Messages(s).empty()) << s;
}

TEST_F(ChatTest, TableChatFollowsTheTableSwitches) {
    Subscribe(ali, "caylakvesk");
    Room& table = SeatAtNewTable(ali, "caylakvesk", "T1");
    zone.JoinRoom(UserOf(can), table, -1);  // spectator
    // Stores a whole new settings object holding just the two flags, so nothing else in the
    // table's settings survives the call.
    auto setSwitches = [&](bool tableChat, bool spectatorChat) {
        auto flags = SFSObject::NewInstance();
        flags->PutBool("cb1", tableChat);
        flags->PutBool("cb2", spectatorChat);
        auto settings = SFSObject::NewInstance();
        settings->PutSFSObject("boolArr", flags);
        zone.SetRoomVariables(table, {{"settings", SFSValue::Object(settings), false, false}});
    };
    struct Case {
        bool tableChat, spectatorChat;
        SessionId sender;
        bool relayed;
    };
    // The player ali follows the first switch. The spectator can is refused with (true, false) and
    // relayed with (true, true), so the table switch alone does not let spectators write.
    const Case cases[] = {{true, false, ali, true},
                          {false, false, ali, false},
                          {true, false, can, false},
                          {true, true, can, true}};
    for (const auto& c : cases) {
        setSwitches(c.tableChat, c.spectatorChat);
        clock.Advance(2000);
        outbox.Clear();
        Public(c.sender, "masa", nullptr, table.id);
        // root is not at the table and must get nothing even when the message is relayed.
        EXPECT_EQ(Messages(root).size(), 0u);
        // Delivery is checked at the other person at the table: can when ali writes, ali when can
        // does.
        EXPECT_EQ(Messages(c.sender == ali ? can : ali).size(), c.relayed ? 1u : 0u)
            << c.tableChat << c.spectatorChat << (c.sender == ali ? " player" : " spectator");
        EXPECT_TRUE(outbox.Extension(c.sender, "$SM").empty()) << "table refusals are silent";
    }
}

TEST_F(ChatTest, PrivateMessageReachesTheRecipientOnly) {
    Private(ali, 100002, "gizli");
    auto m = Messages(can);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]->GetByte("t"), 1);
    EXPECT_EQ(m[0]->GetInt("u"), 100001);
    EXPECT_TRUE(m[0]->ContainsKey("sd")) << "the lobby shows no one to anyone";
    // Unlike a public message, a private one is not echoed to its sender.
    EXPECT_TRUE(Messages(ali).empty());
    EXPECT_TRUE(Messages(root).empty());
}

TEST_F(ChatTest, PrivateMessageToSomeoneWhoDoesNotKnowTheSenderCarriesTheSender) {
    auto p = SFSObject::NewInstance();
    p->PutInt("r", zone.Lobby().id);
    zone.Received(can, System(14, p));
    outbox.Clear();
    Private(ali, 100002, "selam");
    auto m = Messages(can);
    ASSERT_EQ(m.size(), 1u);
    ASSERT_TRUE(m[0]->ContainsKey("sd"));
    // The first element of "sd" is the sender's id, the same number that "u" carries.
    EXPECT_EQ(m[0]->GetSFSArray("sd")->GetInt(0), 100001);
}

TEST_F(ChatTest, PrivateMessageRefusals) {
    // A store of -1 means that the field is not checked. Any value from 0 up must match the
    // "store" number in the notice.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* notice;
        int store;
    };
    // Changes a clone and hands it back through SetUserVariables, which keeps the user's other
    // settings and lets the zone handle the change as an ordinary variable update.
    auto settings = [&](SessionId s, int privateChat) {
        auto obj = UserOf(s).ObjectVar("settings")->Clone();
        obj->PutInt("privateChat", privateChat);
        zone.SetUserVariables(UserOf(s), {{"settings", SFSValue::Object(obj), false}});
    };
    const Case cases[] = {
        {"muted_everywhere",
         [&] {
             zone.SetUserVariables(UserOf(ali), {{"isSilent", SFSValue::Int(2), false}});
         },
         "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.", -1},
        {"own_private_chat_off", [&] { settings(ali, 0); },
         "Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini açmalısınız.",
         -1},
        {"recipient_private_chat_off", [&] { settings(can, 0); }, "", -1},
        {"sender_blocked_recipient",
         [&] {
             // ali's own block list names can, so the notice asks ali to lift the block. The next
             // case turns the lists round and gets a different text.
             zone.SetState(Json{{"user", "100001"}, {"blocked", {"100002"}}});
         },
         "Sohbet edebilmeniz için kişinin engelini kaldırmalısınız.", -1},
        {"recipient_blocked_sender",
         [&] {
             zone.SetState(Json{{"user", "100002"}, {"blocked", {"100001"}}});
         },
         "Sizi engellediği için bu kişiyle sohbet edemezsiniz.", -1},
        {"same_table",
         [&] {
             // SeatAtNewTable puts ali on seat 1 and can takes seat 2, so both are players at one
             // table.
             Subscribe(ali, "caylakvesk");
             Room& t = SeatAtNewTable(ali, "caylakvesk", "T7");
             zone.JoinRoom(UserOf(can), t, 2);
         },
         "Bu oyuncu ile aynı masada bulunduğunuz için özel mesaj özelliğini kullanamazsınız!", -1},
        {"too_few_games",
         [&] {
             // 29 is the highest count still refused, as the limit is 30.
             zone.SetUserVariables(UserOf(ali), {{"playedGames", SFSValue::Int(29), false}});
         },
         "Oyun sayınız 30 altında olduğu için bu özelliği kullanamazsınız. VIP satın alarak bu "
         "limiti kaldırabilirsiniz.",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks, mutes and seats would otherwise carry over into later cases. The arrange lambdas
        // read ali and can when they are called, so they act on the sessions made here.
        SetUp();  // fresh zone for each case
        c.arrange();
        outbox.Clear();
        Private(ali, 100002, "psst");
        EXPECT_TRUE(Messages(can).empty());
        EXPECT_EQ(LastNotice(ali), c.notice);
        if (c.store >= 0) {
            EXPECT_EQ(outbox.Extension(ali, "$SM").back()->GetInt("store"), c.store);
        }
    }
}

TEST_F(ChatTest, FewGamesDoNotStopAVipSender) {
    // Zero games would be refused for an ordinary sender, as 29 already is. VIP status lifts the
    // limit.
    zone.SetUserVariables(UserOf(ali), {{"playedGames", SFSValue::Int(0), false},
                                        {"isVip", SFSValue::Bool(true), false}});
    Private(ali, 100002, "vip");
    EXPECT_EQ(Messages(can).size(), 1u);
}

TEST_F(ChatTest, AdministratorMessagesComeOnlyFromRoot) {
    auto admin = [&](SessionId s) {
        auto p = SFSObject::NewInstance();
        p->PutByte("t", 3);
        p->PutUtfString("m", "bakım");
        p->PutInt("rm", 3);
        zone.Received(s, System(7, p));
    };
    admin(ali);
    EXPECT_TRUE(Messages(can).empty());
    // 9 is a larger number than root's 3 and is still refused, so the right to send these messages
    // is not a matter of "privilege at least 3".
    zone.SetState(Json{{"user", "100001"}, {"privilege", 9}});
    admin(ali);
    EXPECT_TRUE(Messages(can).empty()) << "operators are not root";
    admin(root);
    // The outbox was not cleared after ali's two attempts, so exactly one message per session also
    // proves that neither of them got through. The request names no room, and the sender receives
    // a copy too.
    for (SessionId s : {ali, can, root}) {
        auto m = Messages(s);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0]->GetByte("t"), 3);
        EXPECT_EQ(m[0]->GetSFSArray("sd")->GetInt(0), 100003);
    }
}

TEST_F(ChatTest, ModeratorAndObjectMessagesAreRefused) {
    // root sends these because it passes the administrator check above. What gets them refused is
    // therefore the message type, not a lack of rights.
    for (std::uint8_t type : {2, 4, 5}) {
        auto p = SFSObject::NewInstance();
        p->PutByte("t", type);
        p->PutInt("r", zone.Lobby().id);
        p->PutUtfString("m", "x");
        p->PutInt("rm", 3);
        zone.Received(root, System(7, p));
    }
    EXPECT_TRUE(Messages(can).empty());
}

}  // namespace
}  // namespace kolvar::server::testing
