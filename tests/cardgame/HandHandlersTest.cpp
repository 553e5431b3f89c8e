/*
 * Sends extension responses through the shared response signal and checks how the card game's
 * handlers turn payloads into signals and stored game details. The fixture listens to those
 * signals and keeps their arguments, with a short tag per signal in raised, so values and order
 * can both be checked. A probe bound behind the context's own handlers shows whether a response
 * ran to the end of the sequence. Tests set the current table first, since its seat count decides
 * how a snapshot is merged.
 */
#include <gtest/gtest.h>

#include "KolvarFixture.h"
#include "cardgame/IKolvarModel.h"
#include "cardgame/KolvarSignals.h"
#include "connection/ResponseCommand.h"

namespace kolvar::cardgame::testing {
namespace {

// Appended to the card game's sequence: sees only what no handler ended.
std::vector<std::string> reachedEnd;
// The command binder creates the probe from its type, so it has no way to the running test's
// fields and writes to the namespace-scope list instead.
class EndProbeCommand : public connection::ResponseCommand {
public:
    void Execute() override { reachedEnd.push_back(Command); }
};

class HandHandlers : public KolvarFixture {
protected:
    void SetUp() override {
        // The base call comes first because it builds the context that the binding and the
        // listeners below need. The probe list outlives a single test, so it is cleared here.
        KolvarFixture::SetUp();
        reachedEnd.clear();
        // Binding after the context has set itself up puts the probe behind the context's
        // handlers, so a handler that ends the sequence leaves reachedEnd unchanged.
        Game().Commands().Bind<connection::SmartFoxExtensionResponseSignal, EndProbeCommand>(
            inject::BindingKind::Sequence);
        Get<KolvarSetFirstCardsSignal>()->AddListener(
            [this](const GameDetailsVOPtr& d) { details.push_back(d), raised.push_back("SFC"); });
        Get<KolvarSetMyCardsSignal>()->AddListener(
            [this](const std::vector<std::int32_t>& cards, std::int32_t next) {
                myCards = cards, nextSlot = next, raised.push_back("SMC");
            });
        Get<KolvarCardPlayedSignal>()->AddListener(
            [this](const CardPlayedPtr& p) { played.push_back(p), raised.push_back("PC"); });
        Get<KolvarCardMoveNotAcceptedSignal>()->AddListener(
            [this](const SFSObjectPtr& d) { refused = d, raised.push_back("MNA"); });
        Get<KolvarLastCardWinnerSignal>()->AddListener(
            [this](std::int32_t seat) { lastWinner = seat, raised.push_back("LMC"); });
        Get<KolvarShowMiddleCardsSignal>()->AddListener(
            [this](const std::vector<std::int32_t>& cards) {
                middle = cards, raised.push_back("MC");
            });
        Shared<table::GameStartedSignal>()->AddListener([this] { raised.push_back("started"); });
    }

    std::vector<std::string> raised;
    std::vector<GameDetailsVOPtr> details;
    std::vector<CardPlayedPtr> played;
    std::vector<std::int32_t> myCards, middle;
    std::int32_t nextSlot = 0, lastWinner = 0;
    SFSObjectPtr refused;
};

// Packs one int array per seat into an SFSArray under owp; callers take that array out and put it
// in their own payload.
SFSObjectPtr IntArrays(const std::vector<std::vector<std::int32_t>>& entries) {
    auto array = gameserver::SFSArray::NewInstance();
    for (const auto& e : entries) array->AddIntArray(e);
    auto holder = SFSObject::NewInstance();
    holder->PutSFSArray("owp", array);
    return holder;
}

// A first-cards payload for tests to alter. It leaves out dps and the keys mwp, owp, mwc and owc,
// so a test that needs them adds them; first goes into FRS, which decides whether
// GameStartedSignal follows.
SFSObjectPtr Snapshot(bool first) {
    auto p = SFSObject::NewInstance();
    p->PutInt("nextPlayerId", 2);
    p->PutIntArray("myc", {1, 14, 27, 40});
    p->PutIntArray("mc", {0, 0, 0, 11});
    p->PutInt("lc", 52);
    p->PutBool("FRS", first);
    p->PutBool("MCA", true);
    p->PutInt("rc", 31);
    p->PutIntArray("sdb", {1, 3});
    p->PutInt("dr", 2);
    auto cup = SFSObject::NewInstance();
    cup->PutUtfString("s1", "1500");
    p->PutSFSObject("cup", cup);
    return p;
}

TEST_F(HandHandlers, NoHandlerActsWithoutATableAndTheSequenceGoesOn) {
    rooms->game = nullptr;
    // Seven commands go in and seven entries reach the probe, so a handler that finds no table
    // must also let the sequence run on.
    for (const char* command : {"$SFC", "$SMC", "$PC", "$MNA", "$LMC", "$MC", "$GST"})
        Respond(command, Snapshot(true));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(reachedEnd.size(), 7u);
    EXPECT_FALSE(Get<IKolvarModel>()->GameDetails());
}

TEST_F(HandHandlers, EachHandlerRaisesItsSignalAndEndsTheSequence) {
    rooms->game = TableRoom(2);
    auto hand = SFSObject::NewInstance();
    hand->PutIntArray("myc", {5, 6, 7, 8});
    hand->PutInt("nextPlayerId", 1);
    Respond("$SMC", hand);
    auto mna = SFSObject::NewInstance();
    mna->PutIntArray("myc", {5, 6, 7});
    Respond("$MNA", mna);
    auto lmc = SFSObject::NewInstance();
    lmc->PutInt("slotId", 2);
    Respond("$LMC", lmc);
    auto mc = SFSObject::NewInstance();
    mc->PutIntArray("mc", {3, 16, 29});
    Respond("$MC", mc);
    Respond("$NP", SFSObject::NewInstance());  // named by the protocol, handled by nobody

    EXPECT_EQ(raised, (std::vector<std::string>{"SMC", "MNA", "LMC", "MC"}));
    EXPECT_EQ(myCards, (std::vector<std::int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(nextSlot, 1);
    // Compares pointers, so a copy with equal contents would fail.
    EXPECT_EQ(refused, mna) << "the whole object goes to the board";
    EXPECT_EQ(lastWinner, 2);
    EXPECT_EQ(middle, (std::vector<std::int32_t>{3, 16, 29}));
    EXPECT_EQ(reachedEnd, (std::vector<std::string>{"$NP"}));
}

TEST_F(HandHandlers, PlayedCardStatusSetsTheCaptureFlags) {
    rooms->game = TableRoom(4);
    struct Case {
        const char* status;  // null: no "status"
        bool kolvar, sweep;
    };
    // The status kolvar sets both flags, get sets the sweep alone, and an empty, unknown or absent
    // status sets neither. The other keys stay the same in each case, so a status that disturbed
    // them would show.
    for (const Case& c :
         {Case{"kolvar", true, true}, Case{"get", false, true}, Case{"", false, false},
          Case{"other", false, false}, Case{nullptr, false, false}}) {
        auto p = SFSObject::NewInstance();
        p->PutInt("deal", 1);
        p->PutInt("slotId", 3);
        p->PutInt("cardNo", 11);
        p->PutInt("nextPlayerId", 4);
        if (c.status) p->PutUtfString("status", c.status);
        p->PutInt("lw", 2);
        p->PutInt("score", 40);
        Respond("$PC", p);
        ASSERT_FALSE(played.empty());
        const CardPlayedVO& r = *played.back();
        SCOPED_TRACE(c.status ? c.status : "(none)");
        EXPECT_EQ(r.IsKolvar, c.kolvar);
        EXPECT_EQ(r.SweepCards, c.sweep);
        EXPECT_EQ(r.Deal, 1);
        EXPECT_EQ(r.Slot, 3);
        EXPECT_EQ(r.Card, 11);
        EXPECT_EQ(r.NextSlot, 4);
        EXPECT_EQ(r.LastWinner, 2);
        EXPECT_EQ(r.Score, 40);
    }
    EXPECT_TRUE(reachedEnd.empty());
}

TEST_F(HandHandlers, SnapshotIsStoredAndOnlyAFirstDealStartsTheGame) {
    rooms->game = TableRoom(2);
    Respond("$SFC", Snapshot(false));
    EXPECT_EQ(raised, (std::vector<std::string>{"SFC"}));
    ASSERT_EQ(details.size(), 1u);
    const GameDetailsVO& d = *details[0];
    // The model and the listener get the same object, not equal copies.
    EXPECT_EQ(Get<IKolvarModel>()->GameDetails(), details[0]);
    EXPECT_EQ(d.NextSlot, 2);
    EXPECT_EQ(d.OwnCards, (std::vector<std::int32_t>{1, 14, 27, 40}));
    EXPECT_EQ(d.DeskCards, (std::vector<std::int32_t>{0, 0, 0, 11}));
    EXPECT_EQ(d.LastCard, 52);
    EXPECT_FALSE(d.FirstTime);
    EXPECT_FALSE(d.FirstCardsTaken) << "the negation of MCA";
    EXPECT_EQ(d.RemainingCards, 31);
    EXPECT_EQ(d.ShowDoubleButtonSlots, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(d.DoubleRate, 2);
    EXPECT_EQ(d.DealerPlayerSlot, 0) << "no dps";
    ASSERT_TRUE(d.currentUserPoints);
    EXPECT_EQ(d.currentUserPoints->GetUtfString("s1"), "1500");

    // Drops the first snapshot's tag so the second can be checked alone. With FRS true the details
    // go out first and the game start follows, in that order.
    raised.clear();
    auto first = Snapshot(true);
    first->PutInt("dps", 3);
    Respond("$SFC", first);
    EXPECT_EQ(raised, (std::vector<std::string>{"SFC", "started"}));
    EXPECT_EQ(details.back()->DealerPlayerSlot, 3);
    EXPECT_TRUE(reachedEnd.empty());
}

// The other seats' arrays are relative to the recipient: at two seats entry 0 is the opponent;
// at four, entries 0 and 2 are the opponents and entry 1 the partner.
TEST_F(HandHandlers, SnapshotMergesTheSidesForTwoAndFourSeats) {
    struct Case {
        const char* name;
        std::int16_t seats;
        std::vector<std::vector<std::int32_t>> owp;  // empty: no "owp"/"owc" at all
        std::vector<std::int32_t> owc;
        std::vector<std::int32_t> ownKolvar, opponentKolvar;
        std::int32_t ownCount, opponentCount;
    };
    // At four seats the partner's entry 1 joins the own side: {1, 14} plus {9}, and 10 + 8 = 18.
    // Entries 0 and 2 form the other side: {5} plus {10, 23}, and 7 + 9 = 16. A single entry at
    // four seats is too short to use, so even entry 0 is dropped and the opponents get an empty
    // list and 0.
    const Case cases[] = {
        {"two seats", 2, {{5, 18}}, {7}, {1, 14}, {5, 18}, 10, 7},
        {"two seats, extra entries ignored", 2, {{5}, {9}, {10}}, {7, 8, 9}, {1, 14}, {5}, 10, 7},
        {"four seats", 4, {{5}, {9}, {10, 23}}, {7, 8, 9}, {1, 14, 9}, {5, 10, 23}, 18, 16},
        {"four seats, short arrays count as empty", 4, {{5}}, {7}, {1, 14}, {}, 10, 0},
        {"no pairs", 4, {}, {}, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rooms->game = TableRoom(c.seats);
        auto p = Snapshot(false);
        if (!c.owp.empty()) {
            p->PutIntArray("mwp", {1, 14});
            p->PutSFSArray("owp", IntArrays(c.owp)->GetSFSArray("owp"));
            p->PutInt("mwc", 10);
            p->PutIntArray("owc", c.owc);
        }
        Respond("$SFC", p);
        const GameDetailsVO& d = *details.back();
        EXPECT_EQ(d.OwnKolvar, c.ownKolvar);
        EXPECT_EQ(d.OppenentKolvar, c.opponentKolvar);
        EXPECT_EQ(d.OwnCardsCount, c.ownCount);
        EXPECT_EQ(d.OppenentCardsCount, c.opponentCount);
    }
}

// Lists and counts are two separate pairs. mwp comes without owp, so both kolvar lists stay empty,
// even the own one; mwc and owc are both there, so the counts 4 and 6 are still read.
TEST_F(HandHandlers, OneKeyOfAPairLeavesThatPairEmpty) {
    rooms->game = TableRoom(2);
    auto p = Snapshot(false);
    p->PutIntArray("mwp", {1});
    p->PutInt("mwc", 4);
    p->PutIntArray("owc", {6});
    Respond("$SFC", p);
    const GameDetailsVO& d = *details.back();
    EXPECT_TRUE(d.OwnKolvar.empty());
    EXPECT_TRUE(d.OppenentKolvar.empty());
    EXPECT_EQ(d.OwnCardsCount, 4);
    EXPECT_EQ(d.OppenentCardsCount, 6);
}

// An empty object still counts as a snapshot and as a played card. MCA reads as false, so its
// negation FirstCardsTaken comes out true, and currentUserPoints stays null instead of becoming an
// empty object.
TEST_F(HandHandlers, MissingKeysReadAsDefaults) {
    rooms->game = TableRoom(4);
    Respond("$SFC", SFSObject::NewInstance());
    Respond("$PC", SFSObject::NewInstance());
    ASSERT_EQ(details.size(), 1u);
    EXPECT_TRUE(details[0]->OwnCards.empty());
    EXPECT_TRUE(details[0]->FirstCardsTaken);
    EXPECT_FALSE(details[0]->currentUserPoints);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->Card, 0);
}

// A list longer than the deck would build a card view per entry; it reads as empty instead.
TEST_F(HandHandlers, ListsLongerThanADeckReadAsEmpty) {
    rooms->game = TableRoom(2);
    // One list on the limit and one just past it: 52 entries are kept, while 53 give an empty
    // list, not the first 52.
    const std::vector<std::int32_t> deck(52, 1), tooMany(53, 1);
    auto first = Snapshot(false);
    first->PutIntArray("myc", tooMany);
    first->PutIntArray("mc", deck);
    first->PutIntArray("mwp", tooMany);
    // Both pairs are complete here, so the empty kolvar lists come from their length and not from
    // a missing key. The counts are unaffected: owc {3} still gives 3.
    first->PutInt("mwc", 0);
    first->PutIntArray("owc", {3});
    first->PutSFSArray("owp", IntArrays({tooMany})->GetSFSArray("owp"));
    Respond("$SFC", first);
    auto later = SFSObject::NewInstance();
    later->PutIntArray("myc", tooMany);
    Respond("$SMC", later);
    auto middleCards = SFSObject::NewInstance();
    middleCards->PutIntArray("mc", tooMany);
    Respond("$MC", middleCards);

    ASSERT_EQ(details.size(), 1u);
    EXPECT_TRUE(details[0]->OwnCards.empty());
    EXPECT_EQ(details[0]->DeskCards.size(), 52u);
    EXPECT_TRUE(details[0]->OwnKolvar.empty());
    EXPECT_TRUE(details[0]->OppenentKolvar.empty());
    EXPECT_EQ(details[0]->OppenentCardsCount, 3);
    EXPECT_TRUE(myCards.empty());
    EXPECT_TRUE(middle.empty());
    // An overlong list empties that field alone; the signal is still raised.
    EXPECT_EQ(raised, (std::vector<std::string>{"SFC", "SMC", "MC"}));
}

}  // namespace
}  // namespace kolvar::cardgame::testing
