// The card table inside a zone: two guests at a table created through the lobby, the pushes each
// recipient gets (hands relative to the recipient, spectators from the owner's seat), refusals
// that change nothing, a scripted game to the winning score with its settlement, a leaver held
// behind a robot who comes back with a snapshot, robots through "$SWR", and malformed requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "server/lobby/LobbyExtensions.h"
#include "server/table/TableArea.h"
#include "tests/server/ZoneFixture.h"
#include "tests/server/table/ScriptedDecks.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;
using table::SweepDeck;

// These tests run the table extension inside a whole zone, without sockets: requests go in through
// zone.Received, and the outbox keeps what each session was sent. A test usually calls
// TwoAtATable, which records the sessions and the table's id and name in the fixture, then Ready
// for both seats, then Play. What clients were told is compared with the table's own state, read
// through the "table" control. Time moves only when a test advances the clock, so countdowns,
// robot plays and bars run at exact moments. The outbox gathers packets until it is cleared, so
// tests compare counts or look at the newest packet.
class TableAreaTest : public ZoneTest {
protected:
    void SetUp() override {
        Load(Json::object());
        // Whole games go by in a blink of real time.
        zone.Settings().floodLimitPerSecond = 1000000;
        InstallLobbyExtensions(zone);
        InstallTableArea(zone, {});
    }

    Json Control(Json args) {
        const ControlHandler* h = zone.Extensions().FindControl("table");
        EXPECT_NE(h, nullptr);
        // EXPECT_NE does not stop the test, so a missing handler yields an empty Json here instead
        // of a call through a null pointer.
        return h ? (*h)(zone, args) : Json();
    }
    // Read gives the table's own view with real card numbers, whatever the clients are shown. The
    // tests take it as the truth that pushes are measured against.
    Json Read() { return Control({{"table", tableName}, {"do", "read"}}); }

    SessionId InSalon() {
        const SessionId s = NewGuest();
        Subscribe(s, "caylakvesk");
        JoinByName(s, "caylakvesk");
        return s;
    }
    void Ext(SessionId s, const std::string& cmd, SFSObjectPtr p = nullptr, bool table = false) {
        // Room id -1 addresses the zone, as lobby requests such as "$CGR" and "$JR" do. Commands
        // for the table itself carry its room id.
        zone.Received(s, Extension(cmd, p, table ? tableId : -1));
    }
    // A creates a 2-seat table; B sits down (through "$JR", or by accepting A's invitation).
    void TwoAtATable(bool openHands = false, int gs = 101, bool pot = false,
                     bool byInvitation = false) {
        // The assertions in this helper return from the helper only, so after a failure here the
        // calling test still goes on with a half-built table.
        a = InSalon();
        b = InSalon();
        auto create = SFSObject::NewInstance();
        create->PutInt("point", 1000);
        create->PutInt("type", 1);
        create->PutInt("timer", 15);
        create->PutInt("gs", gs);
        create->PutBool("isCanak", pot);
        create->PutInt("sc", 2);
        auto flags = SFSObject::NewInstance();
        for (const char* k : {"cb1", "cb2", "cb5"}) flags->PutBool(k, true);
        flags->PutBool("cb3", openHands);
        flags->PutBool("cb4", false);
        create->PutSFSObject("boolArr", flags);
        Ext(a, "$CGR", create);
        Room* table = nullptr;
        // The creator stays in other rooms too, so the table is picked out by isGame.
        for (std::int32_t id : UserOf(a).rooms)
            if (Room* r = zone.FindRoom(id); r && r->isGame) table = r;
        ASSERT_NE(table, nullptr);
        tableId = table->id;
        tableName = table->name;
        // Whoever creates the table sits in seat 1, which the other tests count on when they treat
        // a as the owner.
        ASSERT_EQ(table->Find(UserOf(a).id)->playerId, 1);
        if (byInvitation) {
            auto params = SFSObject::NewInstance();
            params->PutUtfString("roomName", tableName);
            auto invite = SFSObject::NewInstance();
            invite->PutIntArray("iu", {UserOf(b).id});
            invite->PutShort("t", 10);
            invite->PutSFSObject("p", params);
            zone.Received(a, System(300, invite));
            auto pushed = outbox.System(b, 300);
            ASSERT_EQ(pushed.size(), 1u);
            auto reply = SFSObject::NewInstance();
            // The answer must carry the id from the push ("ii"), since that ties it to this
            // invitation. Result 0 accepts.
            reply->PutInt("i", pushed[0]->GetInt("ii"));
            reply->PutByte("r", 0);
            zone.Received(b, System(301, reply));
        } else {
            auto join = SFSObject::NewInstance();
            join->PutUtfString("roomId", tableName);
            join->PutBool("isSpectator", false);
            Ext(b, "$JR", join);
        }
        ASSERT_NE(table->Find(UserOf(b).id), nullptr);
        // Both ways in lead to seat 2, so the tests can use b as seat 2 without asking how B came.
        ASSERT_EQ(table->Find(UserOf(b).id)->playerId, 2);
    }
    void Ready(SessionId s, int seat) {
        auto p = SFSObject::NewInstance();
        // The seat is the sender's claim, which the table checks against the seat the session
        // really has. Tests pass a wrong one on purpose.
        p->PutInt("slotId", seat);
        Ext(s, "$SG", p, true);
    }
    void Play(SessionId s, int seat, int card) {
        auto p = SFSObject::NewInstance();
        p->PutInt("slotId", seat);
        p->PutInt("cardNo", card);
        p->PutBool("ap", false);
        Ext(s, "$PC", p, true);
    }
    std::vector<int> Hand(int seat) {
        // Seats are numbered from 1 and the Json array from 0, hence seat - 1. The hand shrinks
        // with each play, so it has to be read again before the next one.
        return Read()["seats"][seat - 1]["hand"].get<std::vector<int>>();
    }
    Room& Table() { return *zone.FindRoom(tableId); }
    static std::vector<int> Ints(const std::vector<std::int32_t>& v) {
        return std::vector<int>(v.begin(), v.end());
    }

    SessionId a = 0, b = 0;
    std::int32_t tableId = -1;
    std::string tableName;
};

// A new table's settings are checked one by one: any value outside the allowed ones leaves the
// creator in the salon with a notice (a 21-point game is only for the control port), and a pairs
// table holds four seats.
TEST_F(TableAreaTest, CreateTableChecksEachSetting) {
    struct Case {
        const char* key;
        int value;
        bool made;
    };
    const Case cases[] = {
        {"type", 2, true},     {"gs", 51, true},        {"gs", 151, true},   {"gs", 21, false},
        {"gs", 100, false},    {"timer", 0, true},      {"timer", 60, true}, {"timer", 10, false},
        {"point", 999, false}, {"point", 10001, false}, {"sc", 10, true},    {"sc", 11, false},
        {"sc", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // A new guest for each case keeps the outcomes apart: the notices are looked up by
        // session, so an earlier refusal can't show up here.
        const SessionId s = InSalon();
        auto create = SFSObject::NewInstance();
        create->PutInt("point", 1000);
        create->PutInt("type", 2);
        create->PutInt("timer", 15);
        create->PutInt("gs", 101);
        create->PutBool("isCanak", false);
        create->PutInt("sc", 0);
        // The request is valid up to this line, and one key is then overwritten. A refusal can
        // therefore come from that one value only.
        create->PutInt(c.key, c.value);
        Ext(s, "$CGR", create);
        Room* table = nullptr;
        for (std::int32_t id : UserOf(s).rooms)
            if (Room* r = zone.FindRoom(id); r && r->isGame) table = r;
        EXPECT_EQ(table != nullptr, c.made);
        // The two checks tie the outcomes together: a made table brings no notice, and a refused
        // one brings at least one.
        EXPECT_EQ(outbox.Extension(s, "$SM").empty(), c.made) << "a notice for a refusal";
        if (table) {
            // This holds in the case with "sc" 10 too, so that setting does not add to the four
            // seats.
            EXPECT_EQ(table->maxUsers, 4);
        }
    }
}

// A salon table shows its owner the start-with-robots button ("swrb") exactly when it admits
// robots ("cb5", on when the request names no options), and the button's request fills it.
TEST_F(TableAreaTest, ATableOffersRobotsWhereItAdmitsThem) {
    struct Case {
        const char* name;
        // Three states are needed, because leaving "boolArr" out is not the same as sending "cb5"
        // as false: the first admits robots, the second does not.
        std::optional<bool> robots;  // "cb5"; none: no "boolArr" in the request
        bool offered;
    };
    const Case cases[] = {{"robots on", true, true},
                          {"robots off", false, false},
                          {"no options", std::nullopt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionId s = InSalon();
        auto create = SFSObject::NewInstance();
        create->PutInt("point", 1000);
        create->PutInt("type", 1);
        create->PutInt("timer", 15);
        create->PutInt("gs", 101);
        create->PutInt("sc", 0);
        if (c.robots) {
            auto flags = SFSObject::NewInstance();
            flags->PutBool("cb1", true);
            flags->PutBool("cb5", *c.robots);
            create->PutSFSObject("boolArr", flags);
        }
        Ext(s, "$CGR", create);
        // Reset for each case, so that a failed creation stops at the assertion below instead of
        // going on with the table of the case before.
        tableId = -1;
        for (std::int32_t id : UserOf(s).rooms)
            if (Room* r = zone.FindRoom(id); r && r->isGame) tableId = id, tableName = r->name;
        ASSERT_GE(tableId, 0);
        // As returns a pointer to the stored object pointer, and null when the variable has
        // another type. That is why it is tested before the double dereference.
        auto settings = Table().Var("settings")->value.As<SFSObjectPtr>();
        ASSERT_TRUE(settings);
        EXPECT_EQ((*settings)->GetBool("swrb"), c.offered);
        Ext(s, "$SWR", nullptr, true);
        // On this two-seat table the robot takes the free seat 2. Where robots are not admitted
        // the request leaves the list empty, even though the sender is the owner.
        EXPECT_EQ(Table().Var("rl")->value,
                  c.offered ? SFSValue::IntArray({2}) : SFSValue::IntArray({}));
    }
}

TEST_F(TableAreaTest, CountdownReadyAndTheFirstDealPerRecipient) {
    TwoAtATable();
    auto sgt = outbox.Extension(b, "$SGT");
    ASSERT_FALSE(sgt.empty());
    // Ten seconds is the countdown when the scenario sets none; it starts as soon as the second
    // seat is taken.
    EXPECT_EQ(sgt.back()->GetInt("t"), 10);
    EXPECT_TRUE(sgt.back()->GetBool("cl"));
    Ready(a, 2);  // not A's seat: refused, no echo
    EXPECT_TRUE(outbox.Extension(b, "$SG").empty());
    Ready(a, 1);
    ASSERT_EQ(outbox.Extension(b, "$SG").size(), 1u);
    EXPECT_EQ(outbox.Extension(b, "$SG")[0]->GetInt("slotId"), 1);
    Ready(b, 2);
    // Once both seats are ready the game starts, and the last "$SG" carries seat 0 instead of a
    // player's seat.
    EXPECT_EQ(outbox.Extension(a, "$SG").back()->GetInt("slotId"), 0);
    EXPECT_EQ(Table().Var("GameState")->value, SFSValue::Int(6));
    EXPECT_EQ(Table().Var("GA")->value, SFSValue::Bool(true));
    // The same push goes to both players with different hands, so each one is compared with the
    // hand of its own seat.
    for (auto [s, seat] : {std::pair{a, 1}, std::pair{b, 2}}) {
        auto sfc = outbox.Extension(s, "$SFC");
        ASSERT_EQ(sfc.size(), 1u);
        EXPECT_TRUE(sfc[0]->GetBool("FRS"));
        EXPECT_TRUE(sfc[0]->GetBool("MCA"));
        EXPECT_EQ(Ints(sfc[0]->GetIntArray("myc")), Hand(seat));
        // Seat 1 deals first, so seat 2 leads, and both recipients are told the same seat number,
        // not one relative to themselves.
        EXPECT_EQ(sfc[0]->GetInt("nextPlayerId"), 2);
        // 52 cards less two hands of four and the four in the centre leave 40.
        EXPECT_EQ(sfc[0]->GetInt("rc"), 40);
        EXPECT_EQ(sfc[0]->GetInt("dps"), 1);
        // Just the open card is listed. The three face-down ones are not sent with the deal.
        EXPECT_EQ(sfc[0]->GetIntArray("mc").size(), 1u);
        auto owp = sfc[0]->GetSFSArray("owp");
        ASSERT_TRUE(owp);
        // The side arrays have one entry for each other seat, so one at a table of two.
        EXPECT_EQ(owp->Size(), 1u);
        EXPECT_EQ(sfc[0]->GetIntArray("owc").size(), 1u);
        // The guest's 10000 chips are sent as text, with a dot between the thousands.
        EXPECT_EQ(sfc[0]->GetSFSObject("cup")->GetUtfString("s1"), "10.000");
        // The variable "cl" is not true while the game runs; the scripted game below finds it true
        // again after the end.
        EXPECT_FALSE(UserOf(s).Var("cl")->value == SFSValue::Bool(true));
    }
}

TEST_F(TableAreaTest, AnAcceptedInvitationSeatsLikeAJoin) {
    TwoAtATable(false, 101, false, true);
    // The seat's variable names the invitee, and the full table counts down.
    const RoomVariable* slot = Table().Var("slot2");
    // A full check step by step, since a missing variable and a variable of the wrong type would
    // both give a null pointer further on.
    ASSERT_NE(slot, nullptr);
    const SFSObjectPtr* record = slot->value.As<SFSObjectPtr>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((*record)->GetUtfString("userName"), UserOf(b).name);
    EXPECT_EQ(UserOf(b).StringVar("roomName"), tableName);
    auto sgt = outbox.Extension(b, "$SGT");
    ASSERT_FALSE(sgt.empty());
    EXPECT_EQ(sgt.back()->GetInt("t"), 10);
}

TEST_F(TableAreaTest, RefusedPlaysAnswerMnaAndChangeNothing) {
    TwoAtATable();
    Ready(a, 1);
    Ready(b, 2);
    // The whole table is kept for comparison, so any change made by a refused play shows up,
    // whichever field it touches.
    const auto before = Read();
    Play(a, 1, Hand(1).front());  // not A's turn
    Play(b, 1, Hand(2).front());  // B claims seat 1
    auto wrongTypes = SFSObject::NewInstance();
    // The card number comes as text and the seat is left out. The requests after it have no
    // parameters at all, or an array of 100000 numbers in place of the card.
    wrongTypes->PutUtfString("cardNo", "7");
    Ext(b, "$PC", wrongTypes, true);
    Ext(b, "$PC", nullptr, true);
    auto huge = SFSObject::NewInstance();
    huge->PutIntArray("cardNo", std::vector<std::int32_t>(100000, 1));
    Ext(b, "$PC", huge, true);
    EXPECT_EQ(outbox.Extension(a, "$MNA").size(), 1u);
    // Four bad requests from B, four answers: the wrong seat, the wrong type, the missing
    // parameters and the huge array. A's one play out of turn is answered to A alone.
    ASSERT_EQ(outbox.Extension(b, "$MNA").size(), 4u);
    // The refusal brings the sender's true hand, so a client that has already moved the card can
    // put it back.
    EXPECT_EQ(Ints(outbox.Extension(b, "$MNA")[0]->GetIntArray("myc")), Hand(2));
    EXPECT_TRUE(outbox.Extension(a, "$PC").empty());
    EXPECT_EQ(Read(), before);
    // A room command for a table the sender is not in is refused by the zone.
    const SessionId c = InSalon();
    zone.Received(c, Extension("$PC", nullptr, tableId));
    EXPECT_EQ(Read(), before);
    // The right play goes to both.
    Play(b, 2, Hand(2).front());
    ASSERT_EQ(outbox.Extension(a, "$PC").size(), 1u);
    EXPECT_EQ(outbox.Extension(a, "$PC")[0]->GetInt("slotId"), 2);
    EXPECT_EQ(outbox.Extension(b, "$PC")[0]->GetInt("nextPlayerId"), 1);
}

TEST_F(TableAreaTest, AScriptedGameEndsWithGfAndSettlement) {
    TwoAtATable(false, 51);
    // One deck is queued for each hand. Seat 2 takes 36 points, then seat 1 takes 36, both short
    // of 51, and the third hand brings seat 2 to 72.
    for (int i = 0; i < 3; ++i) {
        const Json r = Control({{"table", tableName}, {"do", "deck"}, {"deck", SweepDeck()}});
        ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    }
    // A deck without the 52 cards is turned down and must not join the queue, or the hands after
    // it would leave the script.
    EXPECT_FALSE(
        Control({{"table", tableName}, {"do", "deck"}, {"deck", {1, 2}}})["ok"].get<bool>());
    Ready(a, 1);
    Ready(b, 2);
    int plays = 0;
    // The clock stands still in this loop, so the next hand is dealt within the play that ends the
    // one before. The limit of 200 keeps a game that does not end from looping forever.
    while (Read()["running"].get<bool>() && plays < 200) {
        const int seat = Read()["active"].get<int>();
        Play(seat == 1 ? a : b, seat, Hand(seat).front());
        ++plays;
    }
    // Three hands of 48 plays.
    EXPECT_EQ(plays, 144) << Read().dump();
    // The first capture shows the hidden cards to the capturer only.
    ASSERT_FALSE(outbox.Extension(b, "$MC").empty());
    EXPECT_EQ(Ints(outbox.Extension(b, "$MC")[0]->GetIntArray("mc")), (std::vector<int>{2, 3, 4}));
    auto pcs = outbox.Extension(a, "$PC");
    ASSERT_EQ(pcs.size(), 144u);
    EXPECT_EQ(pcs[0]->GetUtfString("status"), "get");
    // The plays alternate from seat 2, so index 2 is its second card, the jack that captures a
    // lone jack.
    EXPECT_EQ(pcs[2]->GetUtfString("status"), "kolvar");
    // Index 47 is the last play of the first hand. Seat 1 makes it, but "lw" names seat 2, the
    // last to have captured.
    EXPECT_EQ(pcs[47]->GetInt("lw"), 2);
    EXPECT_EQ(pcs[47]->GetInt("deal"), 6);
    EXPECT_EQ(pcs[46]->GetInt("score"), 24);  // seat 2: four jacks and the jack kolvar
    EXPECT_EQ(pcs[47]->GetInt("score"), 0);   // seat 1 played last and took nothing
    // Each hand has one first deal and five later ones, which gives 15 "$SMC" and 3 "$SFC" over
    // three hands.
    EXPECT_EQ(outbox.Extension(a, "$SMC").size(), 15u);
    EXPECT_EQ(outbox.Extension(a, "$SFC").size(), 3u);

    // The score table can still be asked for after the game has ended.
    Ext(a, "$GST", nullptr, true);
    auto scores = outbox.Extension(a, "$GST");
    ASSERT_EQ(scores.size(), 1u);
    auto gs = scores[0]->GetSFSArray("GS");
    ASSERT_TRUE(gs);
    ASSERT_EQ(gs->Size(), 3u);
    const std::vector<std::vector<int>> expected = {{0, 36}, {36, 0}, {0, 36}};
    for (size_t i = 0; i < 3; ++i) {
        const auto* row = gs->At(i)->As<std::vector<std::int32_t>>();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Ints(*row), expected[i]);
    }

    auto gf = outbox.Extension(a, "$GF");
    ASSERT_EQ(gf.size(), 1u);
    // The winner is announced by screen name, while accounts are found by the user's own name.
    EXPECT_EQ(gf[0]->GetUtfString("userName"), UserOf(b).StringVar("screenName"));
    EXPECT_EQ(gf[0]->GetInt("score"), 72);
    EXPECT_EQ(gf[0]->GetInt("tp"), 1000);
    EXPECT_FALSE(gf[0]->ContainsKey("canak"));
    // The stake of 1000 moves from A to B: 10000 becomes 9000 on one side and 11000 on the other.
    EXPECT_EQ(zone.FindAccount(UserOf(a).name)->chips, 9000);
    EXPECT_EQ(zone.FindAccount(UserOf(b).name)->chips, 11000);
    EXPECT_EQ(zone.FindAccount(UserOf(b).name)->playedGames, 1);
    auto uvu = outbox.Extension(a, "$UVU");
    ASSERT_FALSE(uvu.empty());
    bool sawChips = false;
    // Each update with a profile overwrites the flag, so it is the last profile sent to A that has
    // to show 9000.
    for (const auto& u : uvu)
        if (auto bp = u->GetSFSObject("b_p")) sawChips = bp->GetLong("p") == 9000;
    EXPECT_TRUE(sawChips);
    EXPECT_EQ(Table().Var("GameState")->value, SFSValue::Int(3));
    EXPECT_EQ(UserOf(a).Var("cl")->value, SFSValue::Bool(true));
    // Still full: the next countdown after 5 s.
    const size_t countdowns = outbox.Extension(a, "$SGT").size();
    clock.Advance(5000);
    // The count was taken before the clock moved, so this proves one new countdown and not an old
    // one found again.
    ASSERT_EQ(outbox.Extension(a, "$SGT").size(), countdowns + 1);
    EXPECT_EQ(outbox.Extension(a, "$SGT").back()->GetInt("t"), 10);
}

TEST_F(TableAreaTest, ALeaverIsHeldBehindARobotAndReturnsWithASnapshot) {
    TwoAtATable();
    Ready(a, 1);
    Ready(b, 2);
    const std::string bName = UserOf(b).name;
    auto leave = SFSObject::NewInstance();
    leave->PutInt("r", tableId);
    // B leaves the room by the ordinary system request while still connected, so B's session can
    // be used again below.
    zone.Received(b, System(14, leave));
    // "rl" lists the seats that robots play, while "CS" keeps the name of the person the seat is
    // held for. Both are needed: the first for the play, the second for the return.
    EXPECT_EQ(Table().Var("rl")->value, SFSValue::IntArray({2}));
    auto cs = Table().Var("CS")->value.As<SFSObjectPtr>();
    ASSERT_TRUE(cs);
    EXPECT_EQ((*cs)->GetUtfString("slot2"), bName);
    auto ugv = UserOf(b).ObjectVar("ugv");
    ASSERT_TRUE(ugv);
    // The leaver's own "ugv" holds the way back: the table's name and the seat number.
    EXPECT_EQ(ugv->GetUtfString("nrn"), tableName);
    EXPECT_EQ(ugv->GetInt("nrs"), 2);
    const Json seat2 = Read()["seats"][1];
    EXPECT_TRUE(seat2["robot"].get<bool>());
    // The robot plays seat 2 within 2 s.
    clock.Advance(2000);
    // Seat 2 leads, so the robot is the first to act. After its one card the turn is A's, and A's
    // 15-second timer has not run out.
    ASSERT_EQ(outbox.Extension(a, "$PC").size(), 1u);
    EXPECT_EQ(outbox.Extension(a, "$PC")[0]->GetInt("slotId"), 2);
    // Back through "$JR": the same seat, the robot gone, and a snapshot.
    auto join = SFSObject::NewInstance();
    join->PutUtfString("roomId", tableName);
    join->PutBool("isSpectator", false);
    // B already has the "$SFC" of the first deal, so the snapshot is recognised by the growth of
    // the count.
    const size_t sfcBefore = outbox.Extension(b, "$SFC").size();
    Ext(b, "$JR", join);
    ASSERT_NE(Table().Find(UserOf(b).id), nullptr);
    EXPECT_EQ(Table().Find(UserOf(b).id)->playerId, 2);
    EXPECT_EQ(Table().Var("rl")->value, SFSValue::IntArray({}));
    auto sfc = outbox.Extension(b, "$SFC");
    ASSERT_EQ(sfc.size(), sfcBefore + 1);
    // "FRS" is true for a fresh deal and false for a snapshot of a hand in progress.
    EXPECT_FALSE(sfc.back()->GetBool("FRS"));
    EXPECT_EQ(Ints(sfc.back()->GetIntArray("myc")), Hand(2));
    EXPECT_EQ(sfc.back()->GetInt("rc"), Read()["remaining"].get<int>());
    // The note about the held seat is emptied on return, or the client would be sent back to a
    // table it is already at.
    EXPECT_TRUE(UserOf(b).ObjectVar("ugv")->IsEmpty());
    EXPECT_EQ(Read()["seats"][1]["user"], bName);
    for (const auto& [id, u] : zone.Users()) EXPECT_NE(u.session, 0u) << u.name;
}

// The home screen acts on the first "ugv" it sees: a player whose socket dropped mid-game finds
// the held seat in the variables that come with the login, not in a later update.
TEST_F(TableAreaTest, ADroppedPlayerSigningInAgainGetsTheHeldSeatWithItsFirstVariables) {
    TwoAtATable();
    Ready(a, 1);
    Ready(b, 2);
    const std::string screenName = UserOf(b).StringVar("screenName");
    zone.Disconnected(b);
    ASSERT_TRUE(Read()["seats"][1]["robot"].get<bool>());

    const SessionId again = Connect();
    // The player signs in by screen name on a new connection, and a reply without "ec" means that
    // the login was accepted.
    auto reply = Login(again, screenName, "", GuestData());
    ASSERT_TRUE(reply && !reply->ContainsKey("ec"));
    std::vector<SFSObjectPtr> targets;
    // All variable updates sent to the new session are searched, not just the first, because a
    // second "ugv" arriving later is the thing to be ruled out.
    for (const auto& update : outbox.System(again, gameserver::Action::kSetUserVariables)) {
        auto list = update->GetSFSArray("vl");
        for (std::size_t i = 0; list && i < list->Size(); ++i) {
            auto var = list->GetSFSArray(i);
            // A variable is itself an array, with its name at index 0 and its value at index 2.
            if (var && var->GetUtfString(0) == "ugv") targets.push_back(var->GetSFSObject(2));
        }
    }
    ASSERT_EQ(targets.size(), 1u) << "one \"ugv\", the one that comes with the user";
    ASSERT_TRUE(targets[0]);
    EXPECT_EQ(targets[0]->GetInt("ngt"), 5);
    EXPECT_EQ(targets[0]->GetUtfString("nrn"), tableName);
    EXPECT_EQ(targets[0]->GetInt("nrs"), 2);
}

TEST_F(TableAreaTest, ASpectatorSeesTheOwnersSeat) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        // Each round expects exactly one packet of a kind, so the first round's packets have to go
        // before the second begins.
        outbox.Clear();
        TwoAtATable(open);
        Ready(a, 1);
        Ready(b, 2);
        const SessionId c = InSalon();
        auto join = SFSObject::NewInstance();
        join->PutUtfString("roomId", tableName);
        join->PutBool("isSpectator", true);
        Ext(c, "$JR", join);
        ASSERT_NE(Table().Find(UserOf(c).id), nullptr);
        auto sfc = outbox.Extension(c, "$SFC");
        ASSERT_EQ(sfc.size(), 1u);
        EXPECT_FALSE(sfc[0]->GetBool("FRS"));
        // Read before the next play. That play is made from seat 2, so the owner's hand stays as
        // the spectator was shown it.
        const std::vector<int> owner = Hand(1);
        // With closed hands the spectator gets a zero for each of the owner's cards; with open
        // hands, the cards themselves.
        EXPECT_EQ(Ints(sfc[0]->GetIntArray("myc")),
                  open ? owner : std::vector<int>(owner.size(), 0));
        Play(b, 2, Hand(2).front());
        EXPECT_EQ(outbox.Extension(c, "$PC").size(), 1u);
        // Leave everything for the next round.
        for (SessionId s : {a, b, c}) zone.Disconnected(s);
        // Moving the clock by nothing still runs the work that is due now.
        clock.Advance(0);
    }
}

TEST_F(TableAreaTest, StartWithRobotsOnlyForTheOwner) {
    a = InSalon();
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("timer", 15);
    create->PutInt("gs", 51);
    create->PutInt("sc", 2);
    // The request names neither a type nor any options. The table then has two seats and admits
    // robots, as the lines below show.
    Ext(a, "$CGR", create);
    for (const auto& [id, r] : zone.Rooms())
        if (r.isGame) tableId = id, tableName = r.name;
    const SessionId c = InSalon();
    auto join = SFSObject::NewInstance();
    join->PutUtfString("roomId", tableName);
    join->PutBool("isSpectator", true);
    Ext(c, "$JR", join);
    Ext(c, "$SWR", nullptr, true);  // a spectator
    // The spectator is in the room, so the zone lets the command through, and it is the table that
    // turns it down.
    EXPECT_EQ(Table().Var("rl")->value, SFSValue::IntArray({}));
    EXPECT_FALSE(Control({{"table", tableName}, {"do", "set"}, {"robotDelayMs", -1}})["ok"]);
    // The delay is set before the game starts, so that it already holds for the robot's first
    // play.
    ASSERT_TRUE(Control({{"table", tableName}, {"do", "set"}, {"robotDelayMs", 7000}})["ok"]);
    Ext(a, "$SWR", nullptr, true);
    EXPECT_EQ(Table().Var("rl")->value, SFSValue::IntArray({2}));
    EXPECT_EQ(outbox.Extension(a, "$SGT").back()->GetInt("t"), 10);
    EXPECT_EQ(outbox.Extension(a, "$SG").back()->GetInt("slotId"), 2);  // the robot is ready
    // The robot counts as ready from the moment it sits down, so the owner's own ready starts the
    // game without waiting for the countdown.
    Ready(a, 1);
    EXPECT_EQ(Table().Var("GameState")->value, SFSValue::Int(6));
    // The robot (seat 2 plays first) waits the delay the control set.
    clock.Advance(6999);
    EXPECT_TRUE(outbox.Extension(a, "$PC").empty());
    clock.Advance(1);
    EXPECT_EQ(outbox.Extension(a, "$PC").size(), 1u);
    // A robot-only rest of the game: the owner leaves, the table plays on and ends.
    zone.Disconnected(a);
    // The limit on the rounds stops a game that hangs from holding up the whole run. The spectator
    // c stays connected, so there is someone to receive the final "$GF".
    for (int i = 0; i < 2000 && Read()["running"].get<bool>(); ++i) clock.Advance(1000);
    EXPECT_FALSE(outbox.Extension(c, "$GF").empty());
}

TEST_F(TableAreaTest, KickVotes) {
    TwoAtATable();
    const std::string aName = UserOf(a).name, bName = UserOf(b).name;
    auto kick = [&](SessionId s, const std::string& who) {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("userName", who);
        // The kick goes to the zone and names no table, so the table has to be worked out from the
        // sender.
        Ext(s, "$KUFG", p);
    };
    kick(b, aName);  // not the owner
    EXPECT_NE(Table().Find(UserOf(a).id), nullptr);
    // A table of two is decided at once: B is out and barred for 10 minutes.
    kick(a, bName);
    EXPECT_EQ(Table().Find(UserOf(b).id), nullptr);
    auto lri = outbox.Extension(b, "$LRI");
    ASSERT_FALSE(lri.empty());
    EXPECT_TRUE(lri.back()->GetBool("ig"));
    EXPECT_EQ(lri.back()->GetUtfString("rn"), tableName);
    // The seat is truly free after a kick: no name is kept for it, unlike the seat of a player who
    // leaves during a game.
    EXPECT_EQ(Read()["seats"][1]["user"], "");
    auto join = SFSObject::NewInstance();
    join->PutUtfString("roomId", tableName);
    join->PutBool("isSpectator", false);
    Ext(b, "$JR", join);
    EXPECT_EQ(Table().Find(UserOf(b).id), nullptr);
    // The join is refused with error 28 while the bar lasts. The code is read from the newest
    // reply, which therefore has to exist.
    EXPECT_EQ(ErrorCode(outbox.System(b, 4).back()), 28);
    // Ten minutes in milliseconds, 600000. The same join request succeeds once they have passed.
    clock.Advance(10 * 60 * 1000);
    Ext(b, "$JR", join);
    EXPECT_NE(Table().Find(UserOf(b).id), nullptr);
    // Not while a game runs.
    Ready(a, 1);
    Ready(b, 2);
    // A vote among two would succeed at once, as it did above, so B still being here shows that
    // the running game blocks it.
    kick(a, bName);
    EXPECT_NE(Table().Find(UserOf(b).id), nullptr);
}

TEST_F(TableAreaTest, AKickVoteAtFourSeatsNeedsAMajority) {
    a = InSalon();
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("type", 2);
    create->PutInt("timer", 15);
    create->PutInt("gs", 101);
    create->PutInt("sc", 0);
    Ext(a, "$CGR", create);
    for (std::int32_t id : UserOf(a).rooms)
        if (Room* r = zone.FindRoom(id); r && r->isGame) tableId = id, tableName = r->name;
    std::vector<SessionId> others;
    for (int i = 0; i < 3; ++i) {
        const SessionId s = InSalon();
        auto join = SFSObject::NewInstance();
        join->PutUtfString("roomId", tableName);
        join->PutBool("isSpectator", false);
        Ext(s, "$JR", join);
        ASSERT_NE(Table().Find(UserOf(s).id), nullptr);
        others.push_back(s);
    }
    // The name is kept now because the votes below refer to the player by name.
    const std::string kicked = UserOf(others[0]).name;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("userName", kicked);
    Ext(a, "$KUFG", p);
    // The voters are the other seated humans, not the kicked one.
    EXPECT_TRUE(outbox.Extension(others[0], "$KU").empty());
    // The question goes to the two seated players who are neither the owner nor the one to be
    // kicked. The owner's request already counts as a yes.
    ASSERT_EQ(outbox.Extension(others[1], "$KU").size(), 1u);
    EXPECT_EQ(outbox.Extension(others[1], "$KU")[0]->GetUtfString("kicked"), kicked);
    EXPECT_EQ(outbox.Extension(others[1], "$KU")[0]->GetUtfString("kicker"), UserOf(a).name);
    auto vote = [&](SessionId s, bool yes) {
        auto v = SFSObject::NewInstance();
        v->PutBool("response", yes);
        v->PutUtfString("userName", kicked);
        // "$KU" is both the question to the voters and their answer.
        Ext(s, "$KU", v);
    };
    vote(others[0], true);  // not a voter
    vote(others[1], false);
    vote(others[1], true);  // one vote each
    // So far the owner's yes stands against one no. Had the kicked player's vote or the second
    // vote of others[1] counted, there would be two yes votes and the player would be gone.
    EXPECT_NE(Table().Find(UserOf(others[0]).id), nullptr);
    // The owner and others[2] now make two of the three who may vote, so the last answer decides.
    vote(others[2], true);  // 2 of 3
    EXPECT_EQ(Table().Find(UserOf(others[0]).id), nullptr);
}

TEST_F(TableAreaTest, DuelMatchmakingTicksThenSeatsARobotOrAnOpponent) {
    auto duelist = [&] {
        const SessionId s = NewGuest();
        Subscribe(s, "duello6");
        JoinByName(s, "duello6");
        // Joining the room is not enough: this request starts the search and puts the player at a
        // table.
        Ext(s, "$PN");
        return s;
    };
    a = duelist();
    for (std::int32_t id : UserOf(a).rooms)
        if (Room* r = zone.FindRoom(id); r && r->isGame) tableId = id, tableName = r->name;
    ASSERT_GE(tableId, 0);
    auto settings = Table().Var("settings")->value.As<SFSObjectPtr>();
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)->GetInt("gs"), 51);
    EXPECT_FALSE((*settings)->GetBool("isCanak"));
    EXPECT_TRUE((*settings)->GetBool("duello"));
    EXPECT_FALSE((*settings)->GetBool("swrb")) << "a duel brings its own robot";
    clock.Advance(5000);
    auto umwo = outbox.Extension(a, "$UMWO");
    // The first tick comes after 5 seconds and gives 15 more to wait, which puts the robot at 20
    // seconds.
    ASSERT_EQ(umwo.size(), 1u);
    EXPECT_EQ(umwo[0]->GetInt("time"), 15);
    clock.Advance(15000);
    umwo = outbox.Extension(a, "$UMWO");
    // Ticks at 5, 10, 15 and 20 seconds make four, and the last one reports the opponent instead
    // of a time.
    ASSERT_EQ(umwo.size(), 4u);
    EXPECT_TRUE(umwo.back()->GetBool("found"));
    // rfind with position 0 can match at the start only, so this asks whether the name begins with
    // "Robot".
    EXPECT_EQ(umwo.back()->GetUtfString("screenName").rfind("Robot", 0), 0u);
    // A duel counts down from 5 once the opponent is found, not from 10 like a salon table.
    EXPECT_EQ(outbox.Extension(a, "$SGT").back()->GetInt("t"), 5);
    EXPECT_EQ(Table().Var("rl")->value, SFSValue::IntArray({2}));

    // Another duelist meets a waiting human instead.
    outbox.Clear();
    // The first duel's table is full by now, so this player gets a new one and waits there.
    const SessionId c = duelist();
    std::int32_t waitingTable = -1;
    for (std::int32_t id : UserOf(c).rooms)
        if (Room* r = zone.FindRoom(id); r && r->isGame) waitingTable = id;
    // Well inside the 20 seconds, so d finds a person waiting and not a robot.
    clock.Advance(5000);
    const SessionId d = duelist();
    EXPECT_NE(zone.FindRoom(waitingTable)->Find(UserOf(d).id), nullptr);
    auto toC = outbox.Extension(c, "$UMWO");
    ASSERT_FALSE(toC.empty());
    EXPECT_TRUE(toC.back()->GetBool("found"));
    // Each of the two is told the other's screen name.
    EXPECT_EQ(toC.back()->GetUtfString("screenName"), UserOf(d).StringVar("screenName"));
    ASSERT_FALSE(outbox.Extension(d, "$UMWO").empty());
    EXPECT_EQ(outbox.Extension(d, "$UMWO").back()->GetUtfString("screenName"),
              UserOf(c).StringVar("screenName"));
    // Far beyond the moment at which the robot would have come for c, so the pending search must
    // have ended when d sat down.
    clock.Advance(30000);  // no robot comes to a full table
    EXPECT_EQ(zone.FindRoom(waitingTable)->Var("rl")->value, SFSValue::IntArray({}));
}

TEST_F(TableAreaTest, APotBreakEndsTheGameAndPaysThePot) {
    TwoAtATable(false, 101, true);
    // One deck is enough, since the game ends within the first hand.
    ASSERT_TRUE(Control({{"table", tableName}, {"do", "deck"}, {"deck", SweepDeck()}})["ok"]);
    Ready(a, 1);
    Ready(b, 2);
    EXPECT_EQ(Table().Var("CKP")->value, SFSValue::Int(200));  // 10% of the stake from each
    // The third play is the jack on a lone jack, which breaks the pot.
    for (int i = 0; i < 3; ++i) {
        const int seat = Read()["active"].get<int>();
        Play(seat == 1 ? a : b, seat, Hand(seat).front());
    }
    auto gf = outbox.Extension(a, "$GF");
    ASSERT_EQ(gf.size(), 1u);
    EXPECT_TRUE(gf[0]->GetBool("canak"));
    EXPECT_TRUE(gf[0]->GetBool("r"));
    // The game stops in the middle of a hand, before any hand has been scored, so the winner's
    // score is 0.
    EXPECT_EQ(gf[0]->GetInt("score"), 0);
    EXPECT_EQ(gf[0]->GetUtfStringArray("cid"), (std::vector<std::string>{UserOf(b).name}));
    // The 1000 staked by the loser plus the 200 in the pot.
    EXPECT_EQ(gf[0]->GetInt("tp"), 1200);
    // B ends with 11100 and A with 8900, together the 20000 they brought, so no chips appear or
    // vanish.
    EXPECT_EQ(zone.FindAccount(UserOf(b).name)->chips, 10000 - 100 + 1200);
    EXPECT_EQ(zone.FindAccount(UserOf(a).name)->chips, 10000 - 100 - 1000);
    EXPECT_EQ(Table().Var("CKP")->value, SFSValue::Int(0));
}

TEST_F(TableAreaTest, SnapshotsAtFourSeatsFromASeatAndASpectatorMatchTheTable) {
    a = InSalon();
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("type", 2);
    create->PutInt("timer", 15);
    create->PutInt("gs", 151);
    create->PutInt("sc", 2);
    create->PutBool("isCanak", false);
    auto flags = SFSObject::NewInstance();
    // "cb3" opens the hands, so the spectator at the end sees real cards and not zeros.
    flags->PutBool("cb3", true);
    create->PutSFSObject("boolArr", flags);
    Ext(a, "$CGR", create);
    for (std::int32_t id : UserOf(a).rooms)
        if (Room* r = zone.FindRoom(id); r && r->isGame) tableId = id, tableName = r->name;
    // The 0 fills index 0, so that seat[n] is the session in seat n.
    std::vector<SessionId> seat{0, a};
    for (int i = 0; i < 3; ++i) {
        const SessionId s = InSalon();
        auto join = SFSObject::NewInstance();
        join->PutUtfString("roomId", tableName);
        join->PutBool("isSpectator", false);
        Ext(s, "$JR", join);
        seat.push_back(s);
    }
    for (int s = 1; s <= 4; ++s) Ready(seat[s], s);
    ASSERT_TRUE(Read()["running"].get<bool>());
    // The first deal to four seats lasts 16 plays. Fourteen stop two short of it, so the hands
    // differ in length and no second deal has evened them out.
    for (int i = 0; i < 14; ++i) {
        const int active = Read()["active"].get<int>();
        Play(seat[active], active, Hand(active).front());
    }
    auto check = [&](const SFSObjectPtr& sfc, int from, bool open) {
        // Read at the moment of the check. It matches the snapshot because nothing is played and
        // the clock does not move between the two.
        const Json table = Read();
        SCOPED_TRACE(from);
        EXPECT_FALSE(sfc->GetBool("FRS"));
        const auto hand = Hand(from);
        EXPECT_EQ(Ints(sfc->GetIntArray("myc")), open ? hand : std::vector<int>(hand.size(), 0));
        EXPECT_EQ(Ints(sfc->GetIntArray("mc")), table["centre"].get<std::vector<int>>());
        EXPECT_EQ(sfc->GetInt("rc"), table["remaining"].get<int>());
        EXPECT_EQ(sfc->GetInt("nextPlayerId"), table["active"].get<int>());
        EXPECT_EQ(sfc->GetInt("mwc"), table["seats"][from - 1]["captured"].get<int>());
        const auto owc = sfc->GetIntArray("owc");
        ASSERT_EQ(owc.size(), 3u);
        ASSERT_EQ(sfc->GetSFSArray("owp")->Size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(owc[k], table["seats"][(from + k) % 4]["captured"].get<int>()) << k;
    };
    // Seat 3 drops and comes back.
    const size_t before = outbox.Extension(seat[3], "$SFC").size();
    // Seat 3 leaves by the system request, and the clock stands still until it returns, so no
    // robot plays a card in its place.
    zone.Received(seat[3], System(14, [&] {
                      auto p = SFSObject::NewInstance();
                      p->PutInt("r", tableId);
                      return p;
                  }()));
    auto join = SFSObject::NewInstance();
    join->PutUtfString("roomId", tableName);
    join->PutBool("isSpectator", false);
    Ext(seat[3], "$JR", join);
    auto back = outbox.Extension(seat[3], "$SFC");
    // One more than before: the return brings a single snapshot on top of the packets from the
    // deal.
    ASSERT_EQ(back.size(), before + 1);
    // Seen from seat 3, the side arrays run through seats 4, 1 and 2, which check reads at indices
    // 3, 0 and 1.
    check(back.back(), 3, true);
    // A spectator sees the owner's seat 1, hands open with cb3.
    const SessionId watcher = InSalon();
    auto watch = SFSObject::NewInstance();
    watch->PutUtfString("roomId", tableName);
    watch->PutBool("isSpectator", true);
    Ext(watcher, "$JR", watch);
    auto seen = outbox.Extension(watcher, "$SFC");
    ASSERT_EQ(seen.size(), 1u);
    check(seen[0], 1, true);
}

// The scenario's "table" switches reach every table: robots' screen names in turn (never a
// player's), the countdown, fast robots, "$LMC" instead of "lw", the hidden cards to everyone; a
// wrong switch stops the load. The control interface's waits follow the same table.
TEST_F(TableAreaTest, ScenarioSwitchesAndTheWaitsOfTheControlInterface) {
    // A bad switch is reported in the returned text: first an unknown word, then a negative delay.
    EXPECT_NE(zone.LoadScenario(Json{{"table", {{"middleCards", "half"}}}}), "");
    EXPECT_NE(zone.LoadScenario(Json{{"table", {{"robotDelayMs", -5}}}}), "");
    // The account's screen name is "veli" in small letters, which puts the robot name "Veli" to
    // the test: names that differ only in case must clash as well.
    Load(Json{{"accounts", Json::array({{{"userName", "100900"}, {"screenName", "veli"}}})},
              {"table",
               {{"robotNames", {"Ayşe", "Veli"}},
                {"countdownSeconds", 4},
                {"fastRobots", true},
                {"lastCardMessage", true},
                {"middleCards", "everyone"},
                {"robotsAcceptDoubles", "always"}}}});
    // Set again after the second load, so that the load can't undo the value from SetUp.
    zone.Settings().floodLimitPerSecond = 1000000;
    a = InSalon();
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("type", 2);
    create->PutInt("timer", 15);
    create->PutInt("gs", 51);
    create->PutInt("sc", 2);
    auto flags = SFSObject::NewInstance();
    flags->PutBool("cb5", true);
    create->PutSFSObject("boolArr", flags);
    Ext(a, "$CGR", create);
    for (const auto& [id, r] : zone.Rooms())
        if (r.isGame) tableId = id, tableName = r.name;
    auto wait = [&](const char* cond, Json args) {
        // args is a copy, so adding the table's name leaves the caller's object as it was.
        args["table"] = tableName;
        const auto* c = zone.Extensions().FindCondition(cond);
        EXPECT_NE(c, nullptr) << cond;
        return c && (*c)(zone, args);
    };
    const std::string screenName = UserOf(a).StringVar("screenName");
    // A player can be named by screen name or by user name, and without a seat any seat will do.
    EXPECT_TRUE(wait("at_table", {{"user", screenName}}));
    EXPECT_TRUE(wait("at_table", {{"user", UserOf(a).name}, {"seat", 1}}));
    EXPECT_FALSE(wait("at_table", {{"user", UserOf(a).name}, {"seat", 2}}));
    EXPECT_FALSE(wait("at_table", {{"user", "nobody"}}));

    const SessionId c = InSalon();
    auto watch = SFSObject::NewInstance();
    watch->PutUtfString("roomId", tableName);
    watch->PutBool("isSpectator", true);
    Ext(c, "$JR", watch);
    EXPECT_TRUE(wait("at_table", {{"user", UserOf(c).name}, {"seat", -1}}));
    // Spectators match only when seat -1 is asked for; without a seat the condition looks for
    // seated players.
    EXPECT_FALSE(wait("at_table", {{"user", UserOf(c).name}}));

    Ext(a, "$SWR", nullptr, true);
    std::vector<std::string> names;
    for (int seat = 2; seat <= 4; ++seat)
        names.push_back(
            zone.FindUserByName(Read()["seats"][seat - 1]["user"])->StringVar("screenName"));
    // "Veli" is a player's screen name already.
    EXPECT_EQ(names, (std::vector<std::string>{"Ayşe", "Veli2", "Ayşe2"}));
    EXPECT_EQ(outbox.Extension(a, "$SGT").back()->GetInt("t"), 4);
    const Json rules = Read()["rules"];
    EXPECT_TRUE(rules["fast"].get<bool>());
    EXPECT_EQ(rules["robotsAcceptDoubles"], "always");
    // No hand has been played yet, so neither an ended hand nor a turn may be reported, although
    // all seats are filled.
    EXPECT_FALSE(wait("hand_ended", Json::object()));
    EXPECT_FALSE(wait("turn", {{"seat", 2}}));

    Ready(a, 1);
    ASSERT_TRUE(Read()["running"].get<bool>());
    // Robots play at once in the fast mode: seat 2 leads, and the turn comes round to seat 1.
    clock.Advance(0);
    EXPECT_TRUE(wait("turn", {{"seat", 1}}));
    zone.Disconnected(a);  // a stand-in plays on
    for (int i = 0; i < 2000 && !wait("game_ended", Json::object()); ++i) clock.Advance(1000);
    EXPECT_TRUE(wait("hand_ended", Json::object()));
    // "$LMC" for each hand whose last card did not capture.
    const size_t lastCards = outbox.Extension(c, "$LMC").size();
    EXPECT_GE(lastCards, 1u);
    // A last card that captures brings no message, so there can be fewer messages than hands but
    // not more.
    EXPECT_LE(lastCards, Read()["handsEnded"].get<size_t>());
    // c only watches and captures nothing. By default such a session would not be shown these
    // cards.
    EXPECT_FALSE(outbox.Extension(c, "$MC").empty()) << "the hidden cards go to everyone";
    // With the message switched on, "lw" must stay 0 in the plays, or clients would be told about
    // the final sweep twice.
    for (const auto& pc : outbox.Extension(c, "$PC")) EXPECT_EQ(pc->GetInt("lw"), 0);
    EXPECT_FALSE(outbox.Extension(c, "$GF").empty());
}

}  // namespace
}  // namespace kolvar::server::testing
