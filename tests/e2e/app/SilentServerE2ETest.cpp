// A server that never answers: for every request after which a screen waits covered (the busy
// overlay) a watchdog gives the screen back. Each case signs a new guest in against the
// in-process server, goes to the screen the request starts from, tells the server to swallow
// that request, makes it the way a person does, and runs the manual clock: just before the
// watchdog's limit the overlay still covers the screen, at the limit it is gone and the screen is
// still there.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/standins/SplashView.h"
#include "app/standins/StandInSignin.h"
#include "cardgame/CreateGameView.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertView.h"
#include "lobby/BestUsersViewMediator.h"
#include "lobby/HomeView.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/JoinRoomStartedCommand.h"
#include "lobby/LobbyItemView.h"
#include "lobby/LobbyItemViewMediator.h"
#include "lobby/LobbyViews.h"
#include "lobby/RoomListViewItem.h"
#include "lobby/RoomView.h"
#include "lobby/RoomViewMediator.h"
#include "server/table/TableArea.h"
#include "table/IngameView.h"
#include "tests/e2e/app/SalonFixture.h"

namespace kolvar::app::testing {
namespace {

// Where the request is made from: the home screen's first page or its salon page, the leaderboard
// opened from home, a salon room, a salon room listing another player's table.
enum class From { Home, SalonPage, Leaderboard, Salon, SalonWithTable };

class SilentServerFixture : public SalonFixture {
public:
    // For the cases' steps.
    using InProcessClient::loop;
    using InProcessServerFixture::PumpUntil;
    using InProcessServerFixture::Shown;

    template <typename T>
    T* Find() {
        std::vector<T*> found;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(found, true);
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            game->FindAllInChildren(found, true);
        for (auto* view : found)
            if (view->Object()->ActiveInHierarchy()) return view;
        return nullptr;
    }
    lobby::RoomListViewItem* TableRow() { return Row(Shown<lobby::RoomView>(), table); }
    // Frames of a millisecond while the request is on its way, so that the watchdog's clock
    // has hardly moved when the server swallows it.
    bool UntilSwallowed(const std::string& request) {
        const std::string line = "request " + request + " swallowed";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!logs.Contains(line)) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.Tick(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames; ++i) loop.Tick(1.0 / 30);
        loop.Tick(seconds - frames / 30.0);
    }
    // The screen the request starts from, reached with the server answering everything.
    void GoTo(From start) {
        if (start == From::SalonWithTable) {
            ASSERT_TRUE(other.Connect(server->GamePort()));
            ASSERT_NE(other.LoginNewGuest(), nullptr);
            ASSERT_TRUE(other.EnterSalon(kSalon));
            table = OpenTable(other);
            ASSERT_FALSE(table.empty());
        }
        ASSERT_NO_FATAL_FAILURE(SignInAsGuest());
        ASSERT_NO_FATAL_FAILURE(FromHome(start));
    }
    // The same from the home screen.
    void FromHome(From start) {
        if (start == From::Home) return;
        if (start == From::Leaderboard) {
            Shown<lobby::HomeView>()->LeaderboardButton->Press();
            ASSERT_TRUE(PumpUntil([&] {
                return Active(Find<lobby::BestUsersView>()) && !Covered();
            })) << "no leaderboard";
            loop.AdvanceFrames(10);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(OpenTheSalonPage());
        if (start == From::SalonPage) return;
        ASSERT_NO_FATAL_FAILURE(TapTheSalonCard(table));
        if (start == From::SalonWithTable) {
            ASSERT_TRUE(PumpUntil([&] {
                auto* row = TableRow();
                return row && row->SeatBottom && row->SeatBottom->Tappable();
            })) << "no free seat at the other player's table";
        }
        loop.AdvanceFrames(10);
    }

    server::testing::TestPeer other;
    std::string table;
};

struct Case {
    const char* name;
    const char* request;  // the request name the server swallows
    From start;
    double limit;  // the watchdog's seconds
    std::function<void(SilentServerFixture&)> make;
};

class SilentServerE2ETest : public SilentServerFixture,
                            public ::testing::WithParamInterface<Case> {};

TEST_P(SilentServerE2ETest, TheWatchdogGivesTheScreenBack) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(GoTo(c.start));
    engine::View* screen = nullptr;
    if (c.start == From::Home || c.start == From::SalonPage)
        screen = Shown<lobby::HomeView>();
    else if (c.start == From::Leaderboard)
        screen = Find<lobby::BestUsersView>();
    else
        screen = Shown<lobby::RoomView>();
    ASSERT_FALSE(Covered());
    ASSERT_TRUE(server->SetFault({{"fault", "silent"}, {"commands", {c.request}}})["ok"]);

    ASSERT_NO_FATAL_FAILURE(c.make(*this));
    ASSERT_TRUE(UntilSwallowed(c.request)) << "the request never reached the server";
    EXPECT_TRUE(Covered()) << "nothing waits for the answer";
    Run(c.limit - 0.1);
    EXPECT_TRUE(Covered()) << "freed before the limit";
    Run(0.15);
    EXPECT_FALSE(Covered()) << "still covered after the limit";
    EXPECT_TRUE(Active(screen)) << "the screen the request started from is gone";
    // What the person has in front of them once the watchdog gave the screen back.
    loop.AdvanceFrames(2);
    SavePicture(std::string("silent-server-") + c.name + ".png");
}

void Press(const base::Handle<engine::Button>& button) {
    ASSERT_TRUE(button.Get());
    button->Press();
}

const Case kCases[] = {
    {"HomePlayNow", "$PNR", From::Home, lobby::HomeViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Shown<lobby::HomeView>()->SaloonButtonPlayNow); }},
    {"Leaderboard", "$GBU", From::Home, lobby::HomeViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Shown<lobby::HomeView>()->LeaderboardButton); }},
    {"Prizes", "$BI", From::Home, lobby::HomeViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Shown<lobby::HomeView>()->PrizeButton); }},
    // The leaderboard asks again for each category and type; the first answer opened it.
    {"LeaderboardCategory", "$GBU", From::Leaderboard, lobby::BestUsersViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Find<lobby::BestUsersView>()->categoryButton.at(1)); }},
    {"LeaderboardType", "$GBU", From::Leaderboard, lobby::BestUsersViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Find<lobby::BestUsersView>()->typeButton.at(1)); }},
    {"SalonCard", "subscribe", From::SalonPage, lobby::LobbyItemViewMediator::kJoinWatchdog,
     [](SilentServerFixture& t) {
         auto* card = t.SalonCard()->Object()->Find<engine::Button>();
         ASSERT_TRUE(t.PumpUntil([&] { return card->IsInteractable(); }));
         card->Press();
     }},
    {"SalonBack", "unsubscribe", From::Salon, lobby::RoomViewMediator::kBusyWatchdog,
     [](SilentServerFixture& t) { Press(t.Shown<lobby::RoomView>()->BackButton); }},
    {"SalonPlayNow", "$PN", From::Salon, lobby::JoinRoomStartedCommand::kTimeout,
     [](SilentServerFixture& t) { Press(t.Shown<lobby::RoomView>()->PlayNowButton); }},
    {"CreateTable", "$CGR", From::Salon, lobby::JoinRoomStartedCommand::kTimeout,
     [](SilentServerFixture& t) {
         Press(t.Shown<lobby::RoomView>()->CreateGameButton);
         ASSERT_TRUE(t.PumpUntil([&] { return t.Find<cardgame::CreateGameView>() != nullptr; }))
             << "no create-table dialog";
         t.loop.AdvanceFrames(10);
         Press(t.Find<cardgame::CreateGameView>()->AcceptButton);
     }},
    {"SeatJoin", "$JR", From::SalonWithTable, lobby::JoinRoomStartedCommand::kTimeout,
     [](SilentServerFixture& t) {
         t.TableRow()->SeatBottom->Object()->Find<engine::Button>()->Press();
     }},
};

INSTANTIATE_TEST_SUITE_P(Requests, SilentServerE2ETest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The play now of the home screen waits for the salon the server picks; when its answer never
// came, the next session (after a lost connection, or the application opened again) has asked
// for no play now: the salon the player opens from its card stays on the screen.
class SilentServerNextSessionE2ETest : public SilentServerFixture {};

TEST_F(SilentServerNextSessionE2ETest, AnUnansweredHomePlayNowIsForgotten) {
    const struct {
        const char* name;
        std::function<void(SilentServerFixture&)> startAgain;
    } cases[] = {
        {"the connection lost",
         [](SilentServerFixture& t) {
             auto gone = std::make_shared<bool>(false);
             t.Get<connection::SmartFoxConnectionLostSignal>()->AddListener(
                 [gone](const std::string&, const connection::EventPtr&) { *gone = true; });
             ASSERT_TRUE(t.server->SetFault({{"fault", "drop"}, {"all", true}})["ok"]);
             ASSERT_TRUE(t.PumpUntil([&] { return *gone && t.Shown<SplashView>(); }))
                 << "the connection stayed";
         }},
        {"the application opened again", [](SilentServerFixture& t) { t.RestartTheClient(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        renderer.reset();
        bootstrap = nullptr;
        SetUp();
        logs.Clear();
        ASSERT_NO_FATAL_FAILURE(GoTo(From::Home));
        ASSERT_TRUE(server->SetFault({{"fault", "silent"}, {"commands", {"$PNR"}}})["ok"]);
        Press(Shown<lobby::HomeView>()->SaloonButtonPlayNow);
        ASSERT_TRUE(UntilSwallowed("$PNR"));
        ASSERT_TRUE(server->Execute({{"op", "clear_fault"}, {"fault", "silent"}, {"id", 1}})["ok"]);

        // The stored guest signs in again on its own.
        ASSERT_NO_FATAL_FAILURE(c.startAgain(*this));
        ASSERT_NO_FATAL_FAILURE(AtHome());
        ASSERT_NO_FATAL_FAILURE(FromHome(From::Salon));
        EXPECT_TRUE(Active(Shown<lobby::RoomView>())) << "the salon room was hidden to play now";
        EXPECT_FALSE(Shown<table::IngameView>()) << "seated at a table nobody asked for";
    }
}

}  // namespace
}  // namespace kolvar::app::testing
