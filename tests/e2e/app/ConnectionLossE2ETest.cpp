// The game connection lost at every stage a player lives through, from the splash to the result
// panel. Each time the screens go at once, one splash comes, the stored guest signs in again by
// itself and the home screen opens, uncovered, with no view left over from before: both contexts'
// view managers hold what they held at home before the loss. Then several seconds of frames run,
// so a delayed call that outlived its view would run into the sanitizers.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/standins/SplashView.h"
#include "cardgame/GameView.h"
#include "cardgame/WaitingView.h"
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
            [this](const std::string&, const gameserver::EventPtr&) {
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

    int losses = 0, splashesAfterLoss = 0;
    bool tornDown = false;
    std::string atSplash, startSplash;
};

struct Stage {
    const char* name;
    // Brings the signed-in client from home to the stage and loses the connection there.
    std::function<void()> reachAndLose;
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
             DropEveryone();
             ASSERT_TRUE(Table({{"do", "finish"}, {"side", 2}})["ok"]);
         }},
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
        Build();
        // What a start shows: the splash and the views that live as long as the client.
        startSplash = ShownNow();
        ASSERT_NO_FATAL_FAILURE(SignInAsNewGuest());
        Watch();
        loop.AdvanceFrames(60);
        const auto homeViews = ShownViews(Get<framework::IViewManagerService>().get());
        const auto homeGameViews = ShownViews(CardGameViews().get());

        ASSERT_NO_FATAL_FAILURE(stage.reachAndLose());
        ASSERT_TRUE(PumpUntil([&] { return losses > 0 && Shown<lobby::HomeView>(); }))
            << "not back home";
        EXPECT_EQ(losses, 1);
        EXPECT_EQ(splashesAfterLoss, 1) << "one splash after the loss";
        EXPECT_TRUE(tornDown) << "the screens before the loss stayed: " << atSplash;
        // Long enough for the delayed calls of the screens before (the resume cover's is 5 s).
        loop.Advance(6.0);
        EXPECT_FALSE(Covering(Shown<framework::LoadingView>())) << "the busy overlay stayed";
        EXPECT_FALSE(Covering(Shown<lobby::StartingView>())) << "the resume cover stayed";
        EXPECT_FALSE(Covering(CardGameViews()->GetOnly<cardgame::WaitingView>()))
            << "the waiting view stayed";
        EXPECT_EQ(ShownViews(Get<framework::IViewManagerService>().get()), homeViews);
        EXPECT_EQ(ShownViews(CardGameViews().get()), homeGameViews);
        EXPECT_EQ(losses, 1) << "lost again";
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kolvar::app::testing
