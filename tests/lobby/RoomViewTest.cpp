// The salon room screen: its live table list, rows and seats drawn from the tables' variables,
// seat and watch taps, the buttons, the staff button and leaving the salon.
#include <gtest/gtest.h>

#include "framework/RadioToggle.h"
#include "platform/standins/RadioPlayer.h"
#include "tests/lobby/RoomFixture.h"

namespace kolvar::lobby::testing {
namespace {

class RoomViewTest : public RoomFixture {
protected:
    // A table's seat widgets in the order top, right, bottom, left.
    static std::vector<RoomListViewItemSeat*> Seats(RoomListViewItem* row) {
        return {row->SeatTop.Get(), row->SeatRight.Get(), row->SeatBottom.Get(),
                row->SeatLeft.Get()};
    }
    void ChangeVariables(const gameserver::RoomPtr& table) {
        Get<connection::SmartFoxRoomVariablesUpdateSignal>()->Dispatch(table, {}, nullptr);
    }
};

TEST_F(RoomViewTest, ListsTheSalonsTablesInTableOrderAndFollowsRoomsComingAndGoing) {
    AddTable(SalonTable(50, "caylakvesk12"));
    AddTable(SalonTable(51, "caylakvesk7"));
    AddTable(SalonTable(52, "caylakvesk3"));
    // Neither the salon's own room nor a room of the group that is no table is listed.
    AddTable(ServerRoom(53, "caylakveskSohbet", kSalon, false));
    auto* view = OpenSalon();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TitleText->GetText(), "Çaylak Salonu");
    EXPECT_EQ(Numbers(view), (std::vector<std::string>{"3", "7", "12"}));
    EXPECT_EQ(Mediator(view)->Tables().size(), 3u);

    auto added = Get<connection::SmartFoxRoomAddSignal>();
    auto removed = Get<connection::SmartFoxRoomRemoveSignal>();
    // Another salon's table changes nothing; a new one of this salon takes its place in order.
    added->Dispatch(AddTable(ServerRoom(60, "hanvesk5", "hanvesk", true)), nullptr);
    EXPECT_EQ(Numbers(view), (std::vector<std::string>{"3", "7", "12"}));
    added->Dispatch(AddTable(SalonTable(61, "caylakvesk9")), nullptr);
    EXPECT_EQ(Numbers(view), (std::vector<std::string>{"3", "7", "9", "12"}));

    // A table never listed is ignored; a listed one goes at once and the rows below move up.
    removed->Dispatch(ServerRoom(60, "hanvesk5", "hanvesk", true), nullptr);
    EXPECT_EQ(Numbers(view).size(), 4u);
    auto* nine = RowOf(view, "9");
    const float nineY = nine->Rect().AnchoredPosition().y;
    removed->Dispatch(ServerRoom(51, "caylakvesk7", kSalon, true), nullptr);
    EXPECT_EQ(Numbers(view), (std::vector<std::string>{"3", "9", "12"}));
    EXPECT_GT(RowOf(view, "9")->Rect().AnchoredPosition().y, nineY);
    EXPECT_EQ(Mediator(view)->Tables().size(), 3u);
}

TEST_F(RoomViewTest, RowsShowTheTablesDetailsAndSeatsByTableSize) {
    auto pairs = AddTable(SalonTable(50, "caylakvesk1", 4));
    auto three = AddTable(SalonTable(51, "caylakvesk2", 3));
    auto two = AddTable(SalonTable(52, "caylakvesk3", 2));
    auto closed = AddTable(SalonTable(53, "caylakvesk4", 2));
    closed->GetVariable("settings")->GetSFSObjectValue()->PutBool("sa", false);
    auto* view = OpenSalon();
    ASSERT_EQ(Numbers(view).size(), 4u);

    auto* row = RowOf(view, "1");
    EXPECT_EQ(row->CooperativeText->GetText(), "Eşli");
    EXPECT_EQ(row->ColorOrGameCount->GetText(), "101 Sayı");
    EXPECT_EQ(row->ChipsText->GetText(), "2.5K");
    EXPECT_EQ(row->PotText->GetText(), "1.50M");
    EXPECT_EQ(RowOf(view, "2")->CooperativeText->GetText(), "Tekli");

    struct Case {
        const char* number;
        std::vector<bool> shown;  // top, right, bottom, left
        std::vector<std::int32_t> slots;
    };
    const Case cases[] = {
        {"1", {true, true, true, true}, {1, 2, 3, 4}},
        {"2", {true, true, false, true}, {1, 2, 0, 3}},
        {"3", {true, false, true, false}, {1, 0, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto seats = Seats(RowOf(view, c.number));
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(seats[i]->Object()->ActiveSelf(), c.shown[i]) << i;
            if (c.shown[i]) {
                EXPECT_EQ(seats[i]->Seat->Id(), c.slots[i]) << i;
            }
        }
    }
    auto alpha = [&](const char* number) {
        return RowOf(view, number)->SpectateButton->Object()->Find<engine::Image>()->GetColour().a;
    };
    EXPECT_FLOAT_EQ(alpha("3"), 1.0f);
    EXPECT_FLOAT_EQ(alpha("4"), 0.3f);
}

TEST_F(RoomViewTest, SeatsFollowHandStateReservationAndOccupant) {
    smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
    auto known = Model().AddOrUpdateUser(gameserver::MakeUser(
        30, "ali", {Variable::String(connection::UserHelper::SCREEN_NAME, "Ali Bey")}));
    ASSERT_TRUE(known);
    auto table = AddTable(SalonTable(50, "caylakvesk1", 2));
    auto* view = OpenSalon();
    auto* seat = Seats(RowOf(view, "1"))[0];

    enum Shows { Free, Robot, Player };
    struct Case {
        bool hand;
        const char* reservedFor;
        const char* occupant;
        Shows shows;
        const char* name;
    };
    // Robots and free seats alike: free while no hand runs, during a hand only for a user it is
    // open to; a player is always shown and never tappable.
    const Case cases[] = {
        {false, "", "", Free, ""},
        {false, "me", "", Free, ""},
        {false, "other", "", Free, ""},
        {true, "", "", Free, ""},
        {true, "me", "", Free, ""},
        {true, "other", "", Robot, "Bot"},
        {false, "", "x_R1", Free, ""},
        {false, "other", "x_R1", Free, ""},
        {true, "", "x_R1", Free, ""},
        {true, "me", "x_R1", Free, ""},
        {true, "other", "x_R1", Robot, "Bot"},
        {false, "", "ali", Player, "Ali Bey"},
        {true, "other", "ali", Player, "Ali Bey"},
        {true, "", "veli", Player, "veli"},  // not known to the client: his game-server name
        {false, "me", "veli", Player, "veli"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hand ? "hand, " : "no hand, ") + "reserved for '" +
                     c.reservedFor + "', occupant '" + c.occupant + "'");
        table->SetVariable(Variable::Bool("GA", c.hand));
        auto cs = SFSObject::NewInstance();
        cs->PutUtfString("slot1", c.reservedFor);
        for (const char* key : {"slot2", "slot3", "slot4"}) cs->PutUtfString(key, "");
        table->SetVariable(Variable::Object("CS", cs));
        Seat(table, 1, c.occupant, "f");
        ChangeVariables(table);

        EXPECT_EQ(seat->Tappable(), c.shows == Free);
        EXPECT_EQ(seat->ShowsRobot(), c.shows == Robot);
        EXPECT_EQ(seat->NameText->Object()->ActiveSelf(), c.shows != Free);
        EXPECT_EQ(seat->ProfilePictureContainer->ActiveSelf(), c.shows != Free);
        if (c.shows != Free) {
            EXPECT_EQ(seat->NameText->GetText(), c.name);
        }
        EXPECT_EQ(seat->User() != nullptr, c.shows == Player);
    }
}

TEST_F(RoomViewTest, APictureIsAskedForOncePerOccupantAndALateOneIsNotShown) {
    auto table = AddTable(SalonTable(50, "caylakvesk1", 2));
    Seat(table, 1, "veli", "f");
    const size_t before = pictures->promises.size();
    auto* view = OpenSalon();
    auto* seat = Seats(RowOf(view, "1"))[0];
    // The home screen asks for the signed-in user's own picture; the seat's requests are his.
    auto requestsFor = [&](const std::string& name) {
        std::vector<size_t> out;
        for (size_t i = 0; i < pictures->users.size(); ++i)
            if (pictures->users[i] && pictures->users[i]->Name() == name) out.push_back(i);
        return out;
    };
    ASSERT_EQ(requestsFor("veli").size(), 1u);
    ASSERT_EQ(pictures->promises.size(), before + 1);
    const auto female = seat->ProfilePicture->GetTexture();
    ChangeVariables(table);
    EXPECT_EQ(requestsFor("veli").size(), 1u);

    // He leaves before his picture arrives: it must not show on the empty seat.
    Seat(table, 1, "");
    ChangeVariables(table);
    pictures->promises[before]->Resolve(engine::Texture::Filled(4, 4, 0xFF0000FF));
    EXPECT_EQ(seat->ProfilePicture->GetTexture(), female);
}

TEST_F(RoomViewTest, ASeatShowsItsNewOccupantNotTheOneTheListKeptBefore) {
    auto table = AddTable(SalonTable(50, "caylakvesk1", 2));
    Seat(table, 1, "veli", "m");
    auto* view = OpenSalon();
    auto* seat = Seats(RowOf(view, "1"))[0];
    const auto male = seat->ProfilePicture->GetTexture();
    auto red = engine::Texture::Filled(4, 4, 0xFF0000FF);
    pictures->promises.back()->Resolve(red);
    EXPECT_EQ(seat->ProfilePicture->GetTexture(), red);

    // Another player takes the seat: his name and his gender's default, then his own picture.
    Seat(table, 1, "ayse", "f");
    ChangeVariables(table);
    EXPECT_EQ(seat->NameText->GetText(), "ayse");
    EXPECT_EQ(seat->User()->Name(), "ayse");
    const auto female = seat->ProfilePicture->GetTexture();
    EXPECT_NE(female, red);
    EXPECT_NE(female, male);
    ASSERT_EQ(pictures->users.back()->Name(), "ayse");
    auto blue = engine::Texture::Filled(4, 4, 0xFFFF0000);
    pictures->promises.back()->Resolve(blue);
    EXPECT_EQ(seat->ProfilePicture->GetTexture(), blue);
    loop.AdvanceFrames(1);  // veli, seated nowhere now, is forgotten
    EXPECT_EQ(view->STScroll->OccupantCount(), 1u);

    // The client comes to know her: her screen name, and her picture asked for again for her
    // own user (which carries its address).
    const size_t requests = pictures->promises.size();
    Model().AddOrUpdateUser(gameserver::MakeUser(
        31, "ayse", {Variable::String(connection::UserHelper::SCREEN_NAME, "Ayşe Hanım")}));
    ChangeVariables(table);
    EXPECT_EQ(seat->NameText->GetText(), "Ayşe Hanım");
    EXPECT_EQ(seat->User()->Id(), 31);
    EXPECT_EQ(pictures->promises.size(), requests + 1);

    // veli comes back after being forgotten: asked for anew, his old picture not reused.
    Seat(table, 1, "veli", "m");
    ChangeVariables(table);
    EXPECT_EQ(seat->NameText->GetText(), "veli");
    EXPECT_EQ(seat->ProfilePicture->GetTexture(), male);
    EXPECT_EQ(pictures->promises.size(), requests + 2);

    // The table goes: its players are forgotten with it.
    Get<connection::SmartFoxRoomRemoveSignal>()->Dispatch(table, nullptr);
    loop.AdvanceFrames(1);
    EXPECT_EQ(view->STScroll->OccupantCount(), 0u);
}

TEST_F(RoomViewTest, FaultyEntriesAndTablesAreLoggedAndDrawnWithDefaults) {
    base::LogCapture logs;
    auto bare = ServerRoom(50, "caylakvesk8", kSalon, true, 2);  // no "GA", no settings
    AddTable(bare);
    auto* view = OpenSalon();
    auto* row = RowOf(view, "8");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CooperativeText->GetText(), "Tekli");
    EXPECT_EQ(row->ColorOrGameCount->GetText(), "0 Sayı");
    EXPECT_TRUE(logs.Contains("STError : RoomListViewItem->UpdateInfo : "));

    // An entry whose payload is no table: a checked failure, the row binds nothing.
    view->STScroll->Add({"999", std::make_shared<int>(5)});
    view->STScroll->Refresh();
    EXPECT_TRUE(logs.Contains("the entry 999 holds no table room"));
    EXPECT_EQ(Numbers(view).size(), 2u);
}

TEST_F(RoomViewTest, ASeatTapJoinsAndShowsTheOverlayOnlyWhenARequestGoesOut) {
    auto table = AddTable(SalonTable(50, "caylakvesk1", 2));
    auto* view = OpenSalon();
    loop.AdvanceFrames(1);                    // the seats wire their taps when they start
    auto* seat = Seats(RowOf(view, "1"))[2];  // the bottom seat: seat 2 of two
    seat->Object()->Find<engine::Button>()->Press();
    EXPECT_EQ(rooms->joins,
              (std::vector<std::pair<std::string, std::int32_t>>{{"caylakvesk1", 2}}));
    EXPECT_TRUE(Busy());
    loop.Advance(14.9);
    EXPECT_TRUE(Busy());
    loop.Advance(0.2);
    EXPECT_FALSE(Busy());

    // Already at a table: the room service sends nothing, so nothing waits for an answer.
    rooms->game = SalonTable(70, "caylakvesk5");
    seat->Object()->Find<engine::Button>()->Press();
    EXPECT_EQ(rooms->joins.size(), 1u);
    EXPECT_FALSE(Busy());
}

TEST_F(RoomViewTest, WatchingATableClosedToWatchersIsForStaffOnly) {
    auto closed = AddTable(SalonTable(50, "caylakvesk1", 2));
    closed->GetVariable("settings")->GetSFSObjectValue()->PutBool("sa", false);
    auto* view = OpenSalon();
    loop.AdvanceFrames(1);
    auto* watch = RowOf(view, "1")->SpectateButton.Get();
    watch->Press();
    EXPECT_TRUE(rooms->joins.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Text, "Bu masa izleyicilere kapalıdır.");

    smartFox->me->SetPrivilegeId(3);
    watch->Press();
    EXPECT_EQ(rooms->joins,
              (std::vector<std::pair<std::string, std::int32_t>>{{"caylakvesk1", -1}}));
}

TEST_F(RoomViewTest, TheAdminButtonShowsForRootAndOperatorsAboveLevelOne) {
    for (std::int16_t id : {0, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(id);
        smartFox->me->SetPrivilegeId(id);
        auto* view = OpenSalon();
        EXPECT_EQ(view->AdminButton->Object()->ActiveSelf(), id == 3 || id >= 5);
    }
}

TEST_F(RoomViewTest, TheBadgeShowsAnUnreadCountOtherThanZero) {
    for (const char* count : {"0", "3"}) {
        SCOPED_TRACE(count);
        auto nc = SFSObject::NewInstance();
        nc->PutUtfString("umc", count);
        smartFox->me->SetVariable(Variable::Object("nc", nc));
        auto* view = OpenSalon();
        EXPECT_EQ(view->BadgeChat->ActiveSelf(), std::string(count) != "0");
        EXPECT_EQ(view->BadgeChat->FindInChildren<engine::Text>(true)->GetText(), count);
    }
}

TEST_F(RoomViewTest, CreateAndPlayNowNameTheCurrentSalon) {
    rooms->salon = salonRoom;
    std::vector<std::string> created, played;
    Get<table::RequestCreateGameSignal>()->AddListener(
        [&](const std::string& name) { created.push_back(name); });
    Get<PlayNowSignal>()->AddListener([&](const std::string& name) { played.push_back(name); });
    auto* view = OpenSalon();
    view->CreateGameButton->Press();
    view->PlayNowButton->Press();
    EXPECT_EQ(created, std::vector<std::string>{kSalon});
    EXPECT_EQ(played, std::vector<std::string>{kSalon});
}

TEST_F(RoomViewTest, BackClosesTheScreenOnlyWhenTheServerConfirms) {
    struct Case {
        const char* what;
        std::function<void()> confirm;
    };
    const Case cases[] = {
        {"the unsubscription",
         [&] { Get<connection::SmartFoxRoomGroupUnsubscribeSignal>()->Dispatch(kSalon, nullptr); }},
        {"the departure from the salon's room",
         [&] {
             Get<connection::SmartFoxUserExitRoomSignal>()->Dispatch(salonRoom, smartFox->me,
                                                                     nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rooms->unsubscribed.clear();
        auto* view = OpenSalon();
        view->BackButton->Press();
        EXPECT_EQ(rooms->unsubscribed, std::vector<std::string>{kSalon});
        EXPECT_TRUE(Busy());
        // Another salon's answer, or someone else leaving, closes nothing.
        Get<connection::SmartFoxRoomGroupUnsubscribeSignal>()->Dispatch("hanvesk", nullptr);
        Get<connection::SmartFoxUserExitRoomSignal>()->Dispatch(
            salonRoom, gameserver::MakeUser(40, "other"), nullptr);
        loop.AdvanceFrames(1);
        EXPECT_EQ(views->GetOnly<RoomView>(), view);
        c.confirm();
        loop.AdvanceFrames(1);
        EXPECT_EQ(views->GetOnly<RoomView>(), nullptr);
        EXPECT_FALSE(Busy());
    }
}

TEST_F(RoomViewTest, TheBackOverlayGoesAfterFifteenSecondsOrOnAJoinError) {
    auto* view = OpenSalon();
    view->BackButton->Press();
    loop.Advance(14.9);
    EXPECT_TRUE(Busy());
    loop.Advance(0.2);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(views->GetOnly<RoomView>(), view) << "no answer: the screen stays";

    view->BackButton->Press();
    Get<connection::SmartFoxRoomJoinErrorSignal>()->Dispatch(20, "full", nullptr);
    EXPECT_FALSE(Busy());
}

// The salon's radio button: with a player it switches it on and off, remembers the choice and
// shows it with the salon's icons.
class SalonRadio : public RoomViewTest {
protected:
    void SetUp() override {
        RoomViewTest::SetUp();
        framework::SOManager::Player = radio;
        framework::SOManager::PlayerIsAudioPlaying = false;
    }
    void TearDown() override {
        framework::SOManager::Player.reset();
        framework::SOManager::PlayerIsAudioPlaying = false;
        RoomViewTest::TearDown();
    }
    std::shared_ptr<standins::LocalRadioPlayer> radio =
        std::make_shared<standins::LocalRadioPlayer>();
};

TEST_F(SalonRadio, ButtonTogglesThePlayerRemembersTheChoiceAndShowsIt) {
    auto* view = OpenSalon();
    ASSERT_NE(view, nullptr);
    auto* button = view->RadioButton->Object();
    auto icon = [&] { return button->FindChild("Icon")->Find<engine::Image>()->SpriteName(); };
    auto background = [&] { return button->Find<engine::Image>()->SpriteName(); };
    const std::string face = background();
    EXPECT_EQ(icon(), "RadioCloseIco");
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        view->RadioButton->Press();
        EXPECT_EQ(radio->IsPlaying(), on);
        EXPECT_EQ(framework::SOManager::PlayerIsAudioPlaying, on);
        EXPECT_EQ(preferences.GetInt(framework::RadioToggle::kPreference), on ? 1 : 0);
        EXPECT_EQ(icon(), on ? "RadioOpenIco" : "RadioCloseIco");
        EXPECT_EQ(background(), face) << "the button keeps its own face";
    }
    EXPECT_EQ(radio->plays, 2);
}

}  // namespace
}  // namespace kolvar::lobby::testing
