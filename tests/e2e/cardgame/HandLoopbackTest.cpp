// The card game's handlers against the local server's dealer over loopback: a guest opens a table
// with robots and plays a whole hand from what the server told it; every hand message the server
// sent reaches the card game's signals, and the scoreboard comes back after the hand.

#include <gtest/gtest.h>

#include "cardgame/IKolvarModel.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarSignals.h"
#include "connection/ConnectionRegistry.h"
#include "connection/RoomNavigation.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/LocalizationService.h"
#include "server/table/TableArea.h"
#include "table/GameInterfaceSignals.h"
#include "table/ScoreboardModel.h"
#include "tests/connection/ServerFixture.h"

namespace kolvar::cardgame::testing {
namespace {

using connection::test::ServerFixture;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

// Runs the card game's own context beside the fixture's connection and plays one two-seat hand
// through signals and requests alone, without touching a board view. SetUp installs the table area
// on the server and starts the bootstrap; the test then attaches its listeners before it opens a
// table, so that the first deal is not missed. The listeners keep the hand and the next seat in
// locals, and the pumped condition reads those to decide when to send a card. The scoreboard is
// asked for only after the last play.
struct CardGameLoopback : ServerFixture {
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"fastRobots": true, "countdownSeconds": 0}})");
    }
    void SetUp() override {
        ServerFixture::SetUp();
        server->Run([](server::Zone& zone) {
            server::InstallTableArea(zone, {true});
            return 0;
        });
        // Created inactive, so the bootstrap is already in place when the object becomes active.
        gameRoot = scene.CreateObject(KolvarBootstrap::kObjectName, nullptr, false);
        bootstrap = gameRoot->Add<KolvarBootstrap>();
        gameRoot->SetActive(true);
    }
    // Bound as shared so that the instances the card game's context uses are the ones the test
    // reaches through Signal.
    void MoreBindings(inject::CommandBinder&, inject::InjectionBinder& i) override {
        using inject::Sharing;
        i.BindSingleton<table::ScoreboardUpdatedSignal>(Sharing::Shared);
        i.BindSingleton<table::IScoreboardModel, table::ScoreboardModel>(Sharing::Shared);
        i.BindSingleton<framework::ShowAlertSignal>(Sharing::Shared);
        i.BindSingleton<table::GameStartedSignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardPrepareSignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardReadySignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardFailedSignal>(Sharing::Shared);
    }
    void TearDown() override {
        // The card game goes first, while the connection and the shared bindings it uses still
        // exist. The pointer is null if SetUp stopped early.
        if (gameRoot) scene.Destroy(gameRoot);
        ServerFixture::TearDown();
    }
    // Resolves from the card game's context, whereas Signal asks the fixture's. It needs the
    // bootstrap made in SetUp.
    template <typename T>
    std::shared_ptr<T> Game() {
        return bootstrap->Context()->Injection().Get<T>();
    }
    // Only sends the request: the caller keeps the hand, and the outcome comes back later as a
    // played card or a refusal.
    void Play(std::int32_t card) {
        auto pc = SFSObject::NewInstance();
        pc->PutInt("slotId", seat);
        pc->PutInt("cardNo", card);
        pc->PutBool("ap", false);
        service->Send(gameserver::ExtensionRequest{"$PC", pc, rooms->CurrentGame()},
                      connection::SmartFoxQueueType::NONE);
    }

    engine::SceneObject* gameRoot = nullptr;
    KolvarBootstrap* bootstrap = nullptr;
    // Assumed, not read from the server: whoever creates the table sits in slot 1. The turn check
    // below depends on it.
    std::int32_t seat = 1;
};

TEST_F(CardGameLoopback, AWholeHandAgainstTheDealerReachesTheCardGamesSignals) {
    ConnectAndLogin();
    connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
    connection::RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));

    std::vector<GameDetailsVOPtr> snapshots;
    std::vector<CardPlayedPtr> plays;
    std::vector<std::vector<std::int32_t>> laterDeals;
    int started = 0, refused = 0;
    std::vector<std::int32_t> hand;
    std::int32_t next = 0;
    Game<KolvarSetFirstCardsSignal>()->AddListener([&](const GameDetailsVOPtr& d) {
        snapshots.push_back(d);
        hand = d->OwnCards;
        next = d->NextSlot;
    });
    // A later deal replaces the hand instead of adding to it, as the earlier cards have been
    // played by then.
    Game<KolvarSetMyCardsSignal>()->AddListener(
        [&](const std::vector<std::int32_t>& cards, std::int32_t n) {
            laterDeals.push_back(cards);
            hand = cards;
            next = n;
        });
    Game<KolvarCardPlayedSignal>()->AddListener([&](const CardPlayedPtr& p) {
        plays.push_back(p);
        next = p->NextSlot;
    });
    Game<KolvarCardMoveNotAcceptedSignal>()->AddListener([&](const SFSObjectPtr&) { ++refused; });
    Signal<table::GameStartedSignal>()->AddListener([&] { ++started; });

    auto settings = SFSObject::NewInstance();
    // The lowest stake that the salon's bet_range of 100-1000 admits.
    settings->PutInt("point", 100);
    settings->PutInt("type", 1);
    settings->PutInt("timer", 0);
    settings->PutInt("gs", 151);
    // No pot: a jack on a jack would break it and end the game before the hand is scored.
    settings->PutBool("isCanak", false);
    auto options = SFSObject::NewInstance();
    options->PutBool("cb5", true);
    settings->PutSFSObject("boolArr", options);
    settings->PutInt("sc", 0);
    rooms->CreateGame(settings);
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    // Addressed to the table's room, so it has to wait until CurrentGame is set.
    service->Send(
        gameserver::ExtensionRequest{"$SWR", SFSObject::NewInstance(), rooms->CurrentGame()},
        connection::SmartFoxQueueType::NONE);
    ASSERT_TRUE(PumpUntil([&] { return !snapshots.empty(); })) << "the first deal";
    EXPECT_TRUE(snapshots[0]->FirstTime);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(snapshots[0]->OwnCards.size(), 4u);
    // Compares pointers: the model must hold the very object the signal carried.
    EXPECT_EQ(Game<IKolvarModel>()->GameDetails(), snapshots[0]);

    // Play the first card of the hand whenever the turn is the local seat's, until the deck and
    // every hand are empty: 48 cards at two seats, five later deals.
    bool awaiting = false;
    size_t reported = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Until the server reports a play, next still names this seat, so without the flag the
            // next pump would send a second card. With 10 plays seen, reported becomes 11 and the
            // flag drops when the 11th arrives, by which time the listener has also updated next.
            if (awaiting && plays.size() >= reported) awaiting = false;
            if (!awaiting && next == seat && !hand.empty()) {
                Play(hand.front());
                hand.erase(hand.begin());
                awaiting = true;  // until the server reports it
                reported = plays.size() + 1;
            }
            return plays.size() >= 48;
        },
        std::chrono::seconds(20)))
        << plays.size() << " plays";
    EXPECT_EQ(refused, 0);
    // 48 cards over two seats are 24 each, or six deals of four. The first came through the
    // first-cards signal, which leaves five here.
    EXPECT_EQ(laterDeals.size(), 5u);
    int sweeps = 0;
    for (const auto& p : plays) {
        EXPECT_GE(p->Card, 1);
        EXPECT_LE(p->Card, 52);
        sweeps += p->SweepCards;
    }
    EXPECT_GT(sweeps, 0);

    // After the hand the scoreboard holds it.
    int ready = 0, failed = 0;
    // Attached before the dispatch so that even an immediate answer is counted. Waiting for either
    // outcome lets a failure end the wait at once.
    Signal<table::ScoreboardReadySignal>()->AddListener([&] { ++ready; });
    Signal<table::ScoreboardFailedSignal>()->AddListener([&] { ++failed; });
    Signal<table::ScoreboardPrepareSignal>()->Dispatch();
    ASSERT_TRUE(PumpUntil([&] { return ready + failed > 0; }));
    EXPECT_EQ(ready, 1);
    // Checked first because front() on an empty list is undefined.
    ASSERT_TRUE(Signal<table::IScoreboardModel>()->IsAvailable());
    const auto first = Signal<table::IScoreboardModel>()->Get().front();
    EXPECT_EQ(first->size(), 2u) << "one score per seat";
}

}  // namespace
}  // namespace kolvar::cardgame::testing
