// The game connection lost at every stage a player lives through, from the splash to the result
// panel, closed by the server or by the client itself, and lost again while the client comes
// back to its seat. Each time the screens go at once, one splash comes, the stored guest signs in
// again by itself and the home screen opens (or, with a hand held for the player, the table
// again), uncovered, with no view left over from before: both contexts' view managers hold what
// they held there before the loss. Then several seconds of frames run, so a delayed call that
// outlived its view would run into the sanitizers.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/standins/SplashView.h"
#include "cardgame/GameView.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/WaitingView.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertView.h"
#include "framework/ViewSignals.h"
#include "lobby/HomeView.h"
#include "lobby/RoomView.h"
#include "lobby/StartingView.h"
#include "table/GameFinishedView.h"
#include "table/GameStartingView.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/TableRoadFixture.h"

namespace kolvar::app::testing {
namespace {

class ConnectionLossE2ETest : public TableRoadFixture {
protected:
    // Counts losses and the splashes that follow the last one, in the current main context.
    void Watch() {
        Get<connection::SmartFoxConnectionLostSignal>()->AddListener(
            [this](const std::string& reason, const gameserver::EventPtr&) {
                reasons.push_back(reason);
                ++losses;
                splashesAfterLoss = 0;
                tornDown = false;
            });
        Get<framework::ViewCreatedSignal>()->AddListener([this](const framework::ViewRef& view) {
            if (view && dynamic_cast<SplashView*>(view.Get())) {
                ++splashesAfterLoss;
                // The screens before the loss are gone when its splash comes.
                if (losses > 0 && splashesAfterLoss == 1) {
                    atSplash = Listed(ShownViews(Get<framework::IViewManagerService>().get())) +
                               " / " + Listed(ShownViews(CardGameViews().get()));
                    tornDown = atSplash == startSplash;
                }
            }
        });
    }
    void Restart() {
        RestartTheClient();
        Watch();
    }
    void DropEveryone() {
        ASSERT_TRUE(Control({{"op", "set_fault"}, {"fault", "drop"}, {"all", true}})["ok"]);
    }
    // Advances the server's clock in small steps until `done`.
    bool ServerTimeUntil(std::function<bool()> done) {
        int frames = 0;
        return PumpUntil([&] {
            if (done()) return true;
            if (++frames % 10 == 0) AdvanceServer(250);
            return false;
        });
    }
    void SitDownWithARobot() {
        ASSERT_NO_FATAL_FAILURE(EnterTheSalon());
        ASSERT_NO_FATAL_FAILURE(TakeASeat());
        ASSERT_TRUE(Table({{"do", "robots"}})["ok"]);
    }
    void StartTheGame() {
        ASSERT_NO_FATAL_FAILURE(SitDownWithARobot());
        ASSERT_TRUE(ServerTimeUntil([&] { return Board() && Board()->Queue().Running(); }))
            << "no first deal";
    }
    // A few cards into the first hand, at my turn with the board idle.
    void PlayThreeCards() {
        ASSERT_NO_FATAL_FAILURE(StartTheGame());
        int plays = 0;
        ASSERT_TRUE(ServerTimeUntil([&] {
            if (!MyTurnOnAnIdleBoard()) return false;
            if (plays == 3) return true;
            auto hand = Board()->CardsAt(table::IngamePlayerPosition::Bottom);
            Board()->OnCardClicked(*hand.front(), false);
            Board()->OnCardClicked(*hand.front(), false);
            ++plays;
            return false;
        }));
    }
    // Mid-hand, what the player comes back to: the board and both contexts' views.
    void HoldTheSeat() {
        ASSERT_NO_FATAL_FAILURE(PlayThreeCards());
        // The revealed middle cards are shown once, when they are taken; a snapshot does not
        // hold them, so the player closes them as a person would before the loss.
        if (auto* hidden = CardGameViews()->GetOnly<cardgame::HiddenCardsView>())
            hidden->CloseButton->Press();
        loop.AdvanceFrames(10);
        board = ReadBoard();
        comeBackTo = ShownViews(Get<framework::IViewManagerService>().get());
        comeBackToInGame = ShownViews(CardGameViews().get());
    }
    // Dropped mid-hand, and dropped again once the way back has sent `request`.
    void LoseAgainAfter(const char* request) {
        ASSERT_NO_FATAL_FAILURE(HoldTheSeat());
        ASSERT_TRUE(Control({{"op", "set_fault"},
                             {"fault", "drop_after"},
                             {"after", "command"},
                             {"cmd", request},
                             {"count", 1}})["ok"]);
        DropEveryone();
    }
    // The connection closed from the client's side.
    void CloseFromTheClient() { Get<connection::ISmartFoxService>()->Client().Disconnect(); }
    std::string MyName() { return Get<connection::ISmartFoxService>()->Me()->Name(); }

    int losses = 0, splashesAfterLoss = 0;
    std::vector<std::string> reasons;
    bool tornDown = false;
    std::string atSplash, startSplash;
    // Where the player is taken back to, as HoldTheSeat saw it; home when empty.
    BoardPicture board;
    std::multiset<std::string> comeBackTo, comeBackToInGame;
};

struct Stage {
    const char* name;
    // Brings the signed-in client from home to the stage and loses the connection there.
    std::function<void()> reachAndLose;
    int losses = 1;
    bool backAtTheTable = false;  // a hand is held for the player, who sits down in it again
    const char* reason = "";      // how the first loss is reported begins so, when given
    const char* logLine = "";     // a line the client logs about it, when given
};

TEST_F(ConnectionLossE2ETest, AtEveryStageTheClientStartsOverAndReachesAnUncoveredHome) {
    const std::vector<Stage> stages = {
        {"splash",
         [this] {
             // The next start's connection is closed right after its handshake.
             ASSERT_TRUE(Control({{"op", "set_fault"},
                                  {"fault", "drop_after"},
                                  {"after", "handshake"},
                                  {"count", 1}})["ok"]);
             Restart();
             ASSERT_TRUE(PumpUntil([&] { return losses > 0; }));
         }},
        {"sign-in screen",
         [this] {
             // The stored guest's sign-in gets no answer; the loss comes while it waits.
             ASSERT_TRUE(
                 Control({{"op", "set_fault"}, {"fault", "silent_login"}, {"count", 1}})["ok"]);
             Restart();
             ASSERT_TRUE(
                 PumpUntil([&] { return Shown<LoginView>() && Shown<framework::LoadingView>(); }));
             loop.AdvanceFrames(30);
             DropEveryone();
             // On a busy machine the silent login may reach the server only after the drop;
             // the next start's login must be answered either way.
             ASSERT_TRUE(Control({{"op", "clear_fault"}, {"fault", "silent_login"}})["ok"]);
         }},
        {"home", [this] { DropEveryone(); }},
        {"salon room",
         [this] {
             ASSERT_NO_FATAL_FAILURE(EnterTheSalon());
             ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::RoomView>() != nullptr; }));
             DropEveryone();
         }},
        {"table waiting",
         [this] {
             ASSERT_NO_FATAL_FAILURE(EnterTheSalon());
             ASSERT_NO_FATAL_FAILURE(TakeASeat());
             ASSERT_TRUE(PumpUntil([&] { return Board() != nullptr; }));
             loop.AdvanceFrames(30);
             DropEveryone();
         }},
        {"countdown",
         [this] {
             ASSERT_NO_FATAL_FAILURE(SitDownWithARobot());
             ASSERT_TRUE(PumpUntil([&] {
                 auto* panel = Shown<table::GameStartingView>();
                 return panel && panel->Time() > 0;
             }));
             loop.AdvanceFrames(20);
             DropEveryone();
         }},
        {"first deal",
         [this] {
             ASSERT_NO_FATAL_FAILURE(StartTheGame());
             loop.AdvanceFrames(20);  // cards in flight
             DropEveryone();
             // The game ends while the player is away, so the next sign-in has nothing to
             // resume (coming back to a running hand is another test's).
             ASSERT_TRUE(Table({{"do", "finish"}, {"side", 2}})["ok"]);
         }},
        {"mid-hand",
         [this] {
             ASSERT_NO_FATAL_FAILURE(PlayThreeCards());
             DropEveryone();
             ASSERT_TRUE(Table({{"do", "finish"}, {"side", 2}})["ok"]);
         }},
        // The client ends the connection itself: its own disconnect, or its reader refusing a
        // packet longer than it takes (the transport closes the socket, as on a write error).
        {"closed by the client at home", [this] { CloseFromTheClient(); }, 1, false, "manual"},
        {"closed by the client mid-hand",
         [this] {
             ASSERT_NO_FATAL_FAILURE(HoldTheSeat());
             CloseFromTheClient();
         },
         1, true, "manual"},
        {"a packet the client refuses",
         [this] {
             ASSERT_TRUE(Control(
                 {{"op", "push"}, {"raw", "oversize"}, {"to", {{"user", MyName()}}}})["ok"]);
         },
         1, false, "unknown", "bad packet, closing"},
        // Lost again on the way back to the held seat: once the home screen has asked for the
        // seat's game type, and once the seat itself has been taken again.
        {"lost again while resuming, at the game type", [this] { LoseAgainAfter("$PGT"); }, 2,
         true},
        {"lost again while resuming, at the seat", [this] { LoseAgainAfter("$JR"); }, 2, true},
        {"result panel",
         [this] {
             ASSERT_NO_FATAL_FAILURE(StartTheGame());
             ASSERT_TRUE(ServerTimeUntil([&] { return MyTurnOnAnIdleBoard(); }));
             ASSERT_TRUE(Table({{"do", "finish"}, {"side", 1}})["ok"]);
             ASSERT_TRUE(PumpUntil([&] { return Shown<table::GameFinishedView>() != nullptr; }));
             loop.AdvanceFrames(60);
             DropEveryone();
         }},
    };

    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        TearDown();
        renderer.reset();  // the old one goes before the new one opens its fonts
        bootstrap = nullptr;
        SetUp();
        losses = splashesAfterLoss = 0;
        reasons.clear();
        Build();
        // What a start shows: the splash and the views that live as long as the client.
        startSplash = ShownNow();
        ASSERT_NO_FATAL_FAILURE(SignInAsNewGuest());
        Watch();
        loop.AdvanceFrames(60);
        const auto homeViews = ShownViews(Get<framework::IViewManagerService>().get());
        const auto homeGameViews = ShownViews(CardGameViews().get());

        comeBackTo = homeViews;
        comeBackToInGame = homeGameViews;
        ASSERT_NO_FATAL_FAILURE(stage.reachAndLose());
        if (stage.backAtTheTable) {
            ASSERT_TRUE(PumpUntil([&] {
                return losses >= stage.losses && Shown<table::IngameView>() &&
                       MyTurnOnAnIdleBoard() && ReadBoard().hand.size() == board.hand.size();
            })) << "not back at the table, "
                << losses << " losses: " << ReadBoard();
            loop.Advance(0.5);  // the turn comes while the dealt open card still slides in
            EXPECT_EQ(ReadBoard(), board) << "the board laid out again";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return losses > 0 && Shown<lobby::HomeView>(); }))
                << "not back home";
        }
        EXPECT_EQ(losses, stage.losses);
        ASSERT_FALSE(reasons.empty());
        EXPECT_TRUE(reasons.front().starts_with(stage.reason)) << reasons.front();
        EXPECT_TRUE(logs.Contains(stage.logLine)) << stage.logLine;
        EXPECT_EQ(splashesAfterLoss, 1) << "one splash after the loss";
        EXPECT_TRUE(tornDown) << "the screens before the loss stayed: " << atSplash;
        // Long enough for the delayed calls of the screens before (the resume cover's is 5 s).
        loop.Advance(6.0);
        EXPECT_FALSE(Covering(Shown<framework::LoadingView>())) << "the busy overlay stayed";
        EXPECT_FALSE(Covering(Shown<lobby::StartingView>())) << "the resume cover stayed";
        EXPECT_FALSE(Covering(CardGameViews()->GetOnly<cardgame::WaitingView>()))
            << "the waiting view stayed";
        EXPECT_EQ(ShownViews(Get<framework::IViewManagerService>().get()), comeBackTo);
        EXPECT_EQ(ShownViews(CardGameViews().get()), comeBackToInGame);
        if (stage.backAtTheTable) {
            EXPECT_EQ(ReadBoard(), board) << "the board a while later";
        }
        EXPECT_EQ(losses, stage.losses) << "lost again";
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kolvar::app::testing
