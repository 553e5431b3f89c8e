/*
 * Checks how the lobby reacts to server answers about salons: the salon list, a refused
 * subscription and the answers to a play-now request. Answers are fed in by command name through
 * Respond, and the results are read from the recording room service, the open views, the captured
 * log and the alerts. The home play-now road runs over several steps that share the static state
 * of SOManager: the flag homePlayNow, the joined group and the next group, moved on by next().
 * Those values outlive a single step, so the tests set them by hand before the step that reads
 * them.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {
namespace {

using framework::SOManager;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

// "muc" is left out, not written as zero, when no maximum is given, so the default used for the
// list shows through: 150 in the first test.
SFSObjectPtr Salon(std::int32_t users, std::optional<std::int32_t> maxUsers = std::nullopt) {
    auto e = SFSObject::NewInstance();
    e->PutInt("userCount", users);
    e->PutUtfString("title", "t");
    if (maxUsers) e->PutInt("muc", *maxUsers);
    return e;
}

SFSObjectPtr Named(const std::string& salon) {
    auto p = SFSObject::NewInstance();
    p->PutUtfString("rn", salon);
    return p;
}

class SalonList : public HomeFixture {
protected:
    void MoreBindings(inject::CommandBinder& c) override { BindLobbyCommands(c); }
};
using PlayNow = SalonList;

// The expected total is 3 + 2 + 10 = 15. The entry under the empty name would make it 55, and the
// integer under "beyvesk" is no record, so neither may reach the list or the count.
TEST_F(SalonList, CountsEveryEntryAndSkipsEntriesWithoutAName) {
    base::LogCapture logs;
    auto list = SFSObject::NewInstance();
    list->PutSFSObject("lobby", Salon(3));
    list->PutSFSObject("adminVesk", Salon(2));
    list->PutSFSObject("caylakvesk", Salon(10));
    list->PutSFSObject("", Salon(40));
    list->PutInt("beyvesk", 5);  // not a record

    // Before any home screen: the list is kept, the count has nowhere to go.
    Respond("$GL", list);
    ASSERT_EQ(rooms->list.size(), 3u);
    EXPECT_TRUE(logs.Contains(base::LogLevel::Warning, "no name"));
    EXPECT_TRUE(logs.Contains(base::LogLevel::Warning, "'beyvesk' skipped"));

    auto* view = Open();
    // The same answer again, now with a view to write to. 15 rather than 30 shows that a repeated
    // answer does not add to the count of the one before.
    Respond("$GL", list);
    EXPECT_EQ(view->UserCount->GetText(), "15 Çevrimiçi Oyuncu ");
    EXPECT_EQ(view->AdminVeskUserCount->GetText(), "2");
    auto salon = rooms->GetRoom("caylakvesk");
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->MaxUserCount, 150) << "no \"muc\"";
    EXPECT_EQ(salon->UserCount, 10);
}

TEST_F(SalonList, RefusedSubscriptionHidesTheBusyOverlay) {
    auto* view = Open();
    view->SaloonButton->Press();
    ASSERT_TRUE(Busy());
    auto params = SFSObject::NewInstance();
    // The key means nothing to the lobby: the overlay has to go whatever the refusal carries.
    params->PutUtfString("anything", "x");
    Respond("$RSF", params);
    loop.AdvanceFrames(1);
    EXPECT_FALSE(Busy());
}

TEST_F(PlayNow, HomePlayNowLeavesTheSubscribedSalonFirst) {
    auto* view = Open();
    auto* mediator = Mediator(view);
    ASSERT_NE(mediator, nullptr);
    std::vector<std::string> playNow;
    Get<PlayNowSignal>()->AddListener([&](const std::string& salon) { playNow.push_back(salon); });
    // A salon is already joined, which forces the longer road: leave hanvesk, and subscribe to the
    // new salon only when that is confirmed.
    SOManager::joinedGroup = "hanvesk";

    // The salon play-now button: the game-type answer asks the server for a salon.
    view->SaloonButtonPlayNow->Press();
    auto type = SFSObject::NewInstance();
    type->PutInt("gt", 5);
    Respond("$PGT", type);
    ASSERT_TRUE(SOManager::homePlayNow);

    Respond("$PNR", Named("caylakvesk"));
    EXPECT_EQ(rooms->unsubscribed, std::vector<std::string>{"hanvesk"});
    EXPECT_TRUE(rooms->subscribed.empty()) << "not before the old salon is left";
    EXPECT_EQ(SOManager::nextRoomGroup, "caylakvesk");

    // The server confirms the unsubscription, then reports the left salon ("$LRI").
    SOManager::joinedGroup.clear();
    // With no group joined, next() takes up the group remembered in nextRoomGroup and subscribes
    // to it.
    SOManager::next();
    EXPECT_EQ(rooms->subscribed, std::vector<std::string>{"caylakvesk"});

    // The salon's room is joined and its screen opened: the join's step reaches the home screen,
    // which hides that screen again and plays now in the salon.
    const auto* roomType = engine::ComponentRegistry::Global().Find("RoomView");
    // The skip comes after the leave and subscribe checks, so those still count when the salon
    // screen is not registered.
    if (!roomType) GTEST_SKIP() << "no salon room screen registered yet";
    auto* roomView = views->Create(roomType->type);
    ASSERT_NE(roomView, nullptr);
    auto salon = std::make_shared<connection::RoomVO>();
    salon->Name = "caylakvesk";
    // The road ends in PlayNowSignal, which plays only in a salon found in this list; the last
    // test covers a name that is missing from it.
    rooms->list = {salon};
    rooms->salon = std::make_shared<gameserver::Room>(3, "caylakvesk", "caylakvesk");
    SOManager::joinedGroup = "caylakvesk";
    SOManager::next();
    EXPECT_FALSE(SOManager::homePlayNow);
    EXPECT_FALSE(roomView->Object()->ActiveSelf());
    EXPECT_EQ(playNow, std::vector<std::string>{"caylakvesk"});
    // The flag of the pair tells the two roads apart: true for a play through PlayNowSignal, false
    // for one made directly from a "$PNR" answer, as in the quick play test.
    EXPECT_EQ(rooms->playNow, (std::vector<std::pair<std::string, bool>>{{"caylakvesk", true}}));
    // Spent: a later salon join plays nothing.
    SOManager::next();
    EXPECT_EQ(playNow.size(), 1u);
}

// The flag is used up by the join even though there is no salon screen to play in. If it stayed
// up, some later salon join would start a game nobody asked for.
TEST_F(PlayNow, WithoutASalonRoomScreenNothingIsPlayed) {
    Open();
    std::vector<std::string> playNow;
    Get<PlayNowSignal>()->AddListener([&](const std::string& salon) { playNow.push_back(salon); });
    rooms->salon = std::make_shared<gameserver::Room>(3, "caylakvesk", "caylakvesk");
    SOManager::homePlayNow = true;
    SOManager::joinedGroup = "caylakvesk";
    SOManager::next();
    EXPECT_FALSE(SOManager::homePlayNow);
    EXPECT_TRUE(playNow.empty());
}

// Both answers must play at once in the named salon although hanvesk is joined: seriSalon even
// while homePlayNow is up, caylakvesk while it is down. The earlier test has the remaining
// pairing, the flag up with caylakvesk, which leaves the old salon first.
TEST_F(PlayNow, QuickPlaySalonNeverTakesTheNavigationRoad) {
    struct Case {
        const char* name;
        bool homePlayNow;
        std::string salon;
    };
    const Case cases[] = {
        {"quick play during a home play now", true, "seriSalon"},
        {"a salon without a home play now", false, "caylakvesk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *rooms = RecordingRoomService{};
        // These values belong to SOManager, not to the recording service, so replacing *rooms does
        // not reset them between the cases.
        SOManager::homePlayNow = c.homePlayNow;
        SOManager::joinedGroup = "hanvesk";
        SOManager::nextRoomGroup.clear();
        Respond("$PNR", Named(c.salon));
        EXPECT_EQ(rooms->playNow, (std::vector<std::pair<std::string, bool>>{{c.salon, false}}));
        EXPECT_TRUE(rooms->unsubscribed.empty());
        EXPECT_TRUE(rooms->subscribed.empty());
        EXPECT_TRUE(SOManager::nextRoomGroup.empty());
        // So the next salon joined plays now.
        EXPECT_EQ(SOManager::homePlayNow, c.homePlayNow);
    }
}

TEST_F(PlayNow, InANamedSalonOrTheAlertAtATable) {
    auto salon = std::make_shared<connection::RoomVO>();
    salon->Name = "caylakvesk";
    rooms->list = {salon};
    // The alert is built from this room's name and the current salon: "caylakvesk12" in caylakvesk
    // reads "caylakvesk 12", and without a current salon just "12".
    auto table = std::make_shared<gameserver::Room>(40, "caylakvesk12", "caylakvesk");
    auto salonRoom = std::make_shared<gameserver::Room>(4, "caylakvesk", "caylakvesk");
    const std::string busy = " masasındasınız. Yeni bir masa açmak için bu masayı kapatmalısınız.";
    struct Case {
        const char* name;
        std::string salon;
        gameserver::RoomPtr game, current;
        std::vector<std::pair<std::string, bool>> played;
        std::string alert;
    };
    const Case cases[] = {
        {"a listed salon", "caylakvesk", nullptr, nullptr, {{"caylakvesk", true}}, ""},
        {"a salon not in the list", "yokvesk", nullptr, nullptr, {}, ""},
        {"at a table of a salon",
         "caylakvesk",
         table,
         salonRoom,
         {},
         "Şuan zaten caylakvesk 12" + busy},
        {"at a table without a salon", "caylakvesk", table, nullptr, {}, "Şuan zaten 12" + busy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rooms->playNow.clear();
        rooms->game = c.game;
        rooms->salon = c.current;
        alerts.clear();
        Get<PlayNowSignal>()->Dispatch(c.salon);
        EXPECT_EQ(rooms->playNow, c.played);
        // The busy overlay must appear exactly when a play request went out; after an alert or an
        // unlisted salon no answer would come to take it away.
        EXPECT_EQ(Busy(), !c.played.empty());
        ASSERT_EQ(alerts.size(), c.alert.empty() ? 0u : 1u);
        if (!c.alert.empty()) {
            EXPECT_EQ(alerts[0]->Text, c.alert);
        }
        // An overlay left from this case would make Busy() true in the next one, so it is
        // destroyed and given a frame to go.
        views->Destroy<framework::LoadingView>();
        loop.AdvanceFrames(1);
    }
}

}  // namespace
}  // namespace kolvar::lobby::testing
