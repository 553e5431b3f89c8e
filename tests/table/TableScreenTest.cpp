// The table screen's frame: what it shows when it opens and in which order it tells the card
// game, how it follows the table's users and variables, its idle lock, its menu and its effects,
// and that nothing of it outlives the screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/CasualNumberHelper.h"
#include "platform/engine/ui/RichText.h"
#include "platform/gameserver/Request.h"
#include "tests/table/TableScreenFixture.h"

namespace kolvar::table::testing {
namespace {

using connection::Names;
using gameserver::User;

// Adds one standard table and a record of the ready marks to the shared fixture. GoogleTest makes
// a new object for each test, so the record starts empty, but a test that opens several screens
// and reads it must clear it between them.
class TableScreenTest : public TableScreenFixture {
protected:
    // Seats 1 and 2 are held by "a" and the local user, 3 and 4 stay free. The numbers are those
    // the opening test reads back: a bet of 1500, a move time of 20 s and a pot of 25000. Tests
    // that let a turn run out pass a shorter timer, such as 2.
    RoomPtr FourSeats(std::int32_t timer = 20) {
        auto table = MakeTable("T12", 4, 1500, timer, 25000);
        SeatIn(table, 1, "a");
        SeatIn(table, 2, "me");
        return table;
    }
    void SetUp() override {
        // The base goes first, since Get needs the injector it sets up. Listening from here on
        // also records what a screen sends while it opens.
        TableScreenFixture::SetUp();
        Get<StartGameSignal>()->AddListener([this](std::int32_t seat) { ready.push_back(seat); });
    }
    // The ready marks cleared or set, by seat.
    std::vector<std::int32_t> ready;
};

TEST_F(TableScreenTest, OpensWithTheSeatsLaidOutBeforeTheCardGameIsTold) {
    auto table = FourSeats();
    // The listener copies the model's state at the moment of the signal, because values read after
    // Open could have been set too late for the card game. The starting values -1 and false fail
    // the checks below if the signal does not come.
    struct AtInit {
        std::int32_t slot = -1;
        bool bottomIndicator = false;
        float moveTime = -1;
    } atInit;
    Get<InitGameSignal>()->AddListener([&](const RoomPtr& room) {
        EXPECT_EQ(room, table);
        atInit = {model->Slot(), model->GetPlayerIndicator(IngamePlayerPosition::Bottom) != nullptr,
                  model->MaxPlayTimeSecs()};
    });
    auto* view = Open(table);
    ASSERT_TRUE(view);
    EXPECT_EQ(atInit.slot, 2);
    EXPECT_TRUE(atInit.bottomIndicator);
    EXPECT_FLOAT_EQ(atInit.moveTime, 20.f);
    EXPECT_EQ(view->NoText->GetText(), "12");
    EXPECT_EQ(view->BetText->GetText(), framework::CasualNumberHelper::ToCasual(1500, false));
    EXPECT_EQ(view->PotText->GetText(), framework::CasualNumberHelper::ToCasual(25000, false));
    EXPECT_EQ(view->LazyViewText->GetText(),
              "Art arda 3 kez oynamadığınız için\nel bitimine kadar beklemeniz gerekiyor.");
    EXPECT_FALSE(Active(view->LazyView));
    EXPECT_EQ(framework::SOManager::joinedGameRoom, table);
    EXPECT_FALSE(view->RoomListButton->Object()->ActiveSelf());
    // Seat 2 at the bottom, 3 at the right, 4 at the top, 1 at the left.
    struct Place {
        base::Handle<IngamePlayerView> widget;
        std::int32_t slot;
        IngamePlayerPosition position;
    } places[] = {{view->PlayerBottom, 2, IngamePlayerPosition::Bottom},
                  {view->PlayerRight, 3, IngamePlayerPosition::Right},
                  {view->PlayerTop, 4, IngamePlayerPosition::Top},
                  {view->PlayerLeft, 1, IngamePlayerPosition::Left}};
    // The seats are turned so that the local user's own is at the bottom, and the others follow by
    // number with a wrap at the end: after 2 come 3 and 4, then 1. The model must give the same
    // rectangle for a seat number as the widget on that seat has.
    for (const auto& p : places) {
        ASSERT_TRUE(p.widget) << p.slot;
        EXPECT_EQ(p.widget->Slot, p.slot);
        EXPECT_EQ(p.widget->Position, p.position) << p.slot;
        EXPECT_EQ(model->GetPlayerIndicator(p.slot), p.widget->Object()->Rect().RectHandle());
    }
    EXPECT_TRUE(view->PlayerLeft->User()) << "seat 1's holder";
    EXPECT_FALSE(view->PlayerTop->User());
    EXPECT_EQ(view->PlayerTop->Action(), IngamePlayerView::ButtonAction::None)
        << "a seated player who does not own the table offers nothing";
}

TEST_F(TableScreenTest, TwoSeatsShowOnlyTheBottomAndTopAndATableWithoutTimerHasNoCountdown) {
    auto table = MakeTable("T3", 2, 100, 0, 0);
    SeatIn(table, 2, "me");
    auto* view = Open(table);
    ASSERT_TRUE(view);
    EXPECT_FALSE(Active(view->SeatLeft));
    EXPECT_FALSE(Active(view->SeatRight));
    EXPECT_TRUE(Active(view->SeatBottom));
    EXPECT_TRUE(Active(view->SeatTop));
    EXPECT_FLOAT_EQ(model->MaxPlayTimeSecs(), 0.f);
    int autoPlays = 0;
    Get<IngameAutoPlaySignal>()->AddListener([&] { ++autoPlays; });
    // The local user's own turn would start a countdown if the table had one. A limit of 0 has to
    // mean no limit, not one that ends at once, so 60 s pass without an automatic move.
    model->SetActiveSlot(2);
    Advance(60);
    EXPECT_EQ(autoPlays, 0);
}

TEST_F(TableScreenTest, AScreenWithoutARoomGoesAgainAndTellsNobody) {
    int inits = 0;
    Get<InitGameSignal>()->AddListener([&](const RoomPtr&) { ++inits; });
    // Creating the view directly, not through Open, leaves it without a table. It does not close
    // within its own creation: it is still there after one frame and gone after 0.2 s more.
    auto* view = views->Create<IngameView>();
    ASSERT_TRUE(view);
    loop.AdvanceFrames(1);
    EXPECT_TRUE(views->Has<IngameView>());
    Advance(0.2);
    EXPECT_FALSE(views->Has<IngameView>());
    EXPECT_EQ(inits, 0);
}

TEST_F(TableScreenTest, UsersLeaving) {
    struct Case {
        const char* what;
        bool me;
        bool fromTable;
        bool closes;
        bool clearsReadyMarks;
    } cases[] = {
        {"the local user leaves the table", true, true, true, false},
        {"the local user leaves the salon while seated", true, false, false, false},
        {"another player leaves the table", false, true, false, true},
    };
    for (const auto& c : cases) {
        auto table = FourSeats();
        auto* view = Open(table);
        ASSERT_TRUE(view) << c.what;
        // Drops what the opening of this screen or the case before it recorded, so that only this
        // exit counts.
        ready.clear();
        auto salon = MakeRoom(3, "caylakvesk", false, 150);
        auto user = c.me ? smartFox->me : std::make_shared<User>(9, "a");
        // An exit concerns the screen only when it names the screen's own table. The salon is
        // another room, so the local user's exit from it must change nothing.
        Get<connection::SmartFoxUserExitRoomSignal>()->Dispatch(c.fromTable ? table : salon, user,
                                                                nullptr);
        loop.AdvanceFrames(1);
        EXPECT_EQ(!views->Has<IngameView>(), c.closes) << c.what;
        Advance(0.3);
        EXPECT_TRUE(ready.empty()) << c.what << ": not before 0.4 s";
        // Together the two steps make 0.5 s, which is past the 0.4 s delay. A single signal for
        // seat 0 is the clearing. When the local user has left, the closed screen must not send it
        // any more.
        Advance(0.2);
        EXPECT_EQ(ready == std::vector<std::int32_t>{0}, c.clearsReadyMarks) << c.what;
        if (c.closes) {
            EXPECT_EQ(model->Slot(), 0) << c.what << ": the model between two tables";
        }
        // Ends the screen of a case that keeps it open, so the next case starts without one. The
        // frame after it lets the removal finish.
        views->Destroy<IngameView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(TableScreenTest, VariablesOfAPlayingTableClearTheReadyMarksLater) {
    for (std::int32_t state : {0, 2, 6}) {
        auto table = FourSeats();
        auto* view = Open(table);
        ASSERT_TRUE(view);
        ready.clear();
        table->SetVariable(Variable::Int("GameState", state));
        table->SetVariable(Variable::Int("CKP", 900));
        // Both variables have changed in the room, but the update names only CKP. The pot follows
        // at once, while the clearing depends on GameState, which the screen therefore has to read
        // from the room: 2 and 6 bring it on, 0 does not.
        Get<connection::SmartFoxRoomVariablesUpdateSignal>()->Dispatch(table, Names{"CKP"},
                                                                       nullptr);
        EXPECT_EQ(view->PotText->GetText(), framework::CasualNumberHelper::ToCasual(900, false));
        Advance(0.5);
        EXPECT_EQ(!ready.empty(), state != 0) << state;
        views->Destroy<IngameView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(TableScreenTest, RemovalTellsTheCardGameInOrderAndLeavesNothingBehind) {
    auto table = FourSeats();
    auto* view = Open(table);
    ASSERT_TRUE(view);
    std::vector<std::string> order;
    Get<DestroyGameSignal>()->AddListener([&] {
        order.push_back("destroy game");
        EXPECT_EQ(model->Slot(), 2) << "the model is reset afterwards";
    });
    Get<DestroyGameSettingsViewSignal>()->AddListener([&] { order.push_back("settings"); });
    // Starts the countdown on the local user's seat, so that a tween is running when the room is
    // removed and the count of 0 at the end proves something.
    model->SetActiveSlot(2);
    // A game starts just before the screen goes: its clean-up 0.2 s later finds nothing.
    Get<GameStartedSignal>()->Dispatch();
    Get<connection::SmartFoxRoomRemoveSignal>()->Dispatch(table, nullptr);
    loop.AdvanceFrames(1);
    EXPECT_FALSE(views->Has<IngameView>());
    EXPECT_EQ(order, (std::vector<std::string>{"destroy game", "settings"}));
    EXPECT_EQ(model->Slot(), 0);
    EXPECT_EQ(model->GetPlayerIndicator(IngamePlayerPosition::Bottom), nullptr);
    // Runs well past the 0.2 s of the delayed clean-up, so a call that outlived the screen would
    // have its chance to run here.
    Advance(1.0);
    EXPECT_EQ(tweens.DelayCount(), 0u);
    EXPECT_EQ(tweens.TweenCount(), 0u) << "the countdown went with the screen";
}

TEST_F(TableScreenTest, TheFourthMissedTurnReportsIdleOnceAndLocks) {
    auto table = FourSeats(2);
    auto* view = Open(table);
    ASSERT_TRUE(view);
    int autoPlays = 0;
    Get<IngameAutoPlaySignal>()->AddListener([&] { ++autoPlays; });
    // Counts the idle requests for this table in everything sent since the start, so a second
    // report would show as 2 and not be lost between two turns.
    auto idleReports = [&] {
        int n = 0;
        for (const auto& r : smartFox->sent)
            if (const auto* e = std::get_if<gameserver::ExtensionRequest>(&r))
                n += e->command == "$LP" && e->room == table;
        return n;
    };
    for (int turn = 1; turn <= 5; ++turn) {
        // Moving the turn away to seat 1 makes the return to seat 2 a change, which starts a new
        // countdown.
        model->SetActiveSlot(1);
        model->SetActiveSlot(2);
        // The limit is 2 s, so 2.05 s lets turns 1 to 4 run out. The fourth also locks the seat,
        // after which the fifth is played for the user within 0.55 s, without waiting for the
        // limit.
        Advance(turn <= 4 ? 2.05 : 0.55);
        EXPECT_EQ(autoPlays, turn) << turn;
        EXPECT_EQ(idleReports(), turn >= 4 ? 1 : 0) << turn;
        EXPECT_EQ(Active(view->LazyView), turn >= 4) << turn;
    }
    // The lock lasts until the end of the game: the fifth turn left it in place, and this signal
    // lifts it.
    Get<GameFinishedSignal>()->Dispatch(nullptr);
    EXPECT_FALSE(Active(view->LazyView));
}

TEST_F(TableScreenTest, QuitAndBreakFromTheMenu) {
    auto table = FourSeats();
    auto* view = Open(table);
    ASSERT_TRUE(view);
    // The server does not let the player go while the game runs.
    smartFox->me->SetVariable(Variable::Bool("cl", false));
    view->DropdownButton->Press();
    EXPECT_TRUE(view->Dropdown->ActiveSelf());
    view->QuitButton->Press();
    EXPECT_FALSE(view->Dropdown->ActiveSelf()) << "a menu entry closes the menu";
    EXPECT_TRUE(rooms->left.empty());
    // The refusal shows as an alert, and the room service is not asked to leave the table.
    ASSERT_EQ(alerts.size(), 1u);
    smartFox->me->SetVariable(Variable::Bool("cl", true));
    // The last entry closed the menu, so it is opened again before the next press.
    view->DropdownButton->Press();
    view->QuitButton->Press();
    EXPECT_EQ(rooms->left, std::vector<RoomPtr>{table});

    // Empties the list so that index 0 below is the question about the break.
    alerts.clear();
    view->DropdownButton->Press();
    view->BreakButton->Press();
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_TRUE(alerts[0]->Buttons && alerts[0]->Buttons->size() == 2u);
    // The menu entry only asks. Button 1 is the yes of that question, and pressing it sends the
    // request, recorded as true for a pause together with the table.
    alerts[0]->Buttons->at(1).OnClicked();  // "Evet"
    ASSERT_EQ(rooms->paused.size(), 1u);
    EXPECT_EQ(rooms->paused[0], std::make_pair(true, table));
    Get<PauseGameSignal>()->Dispatch(true);
    EXPECT_FALSE(view->BreakButton->Interactable()) << "grey until the next reset";
    // The end of the pause leaves the button grey; it takes the idle signal below to free it.
    Get<PauseGameSignal>()->Dispatch(false);
    EXPECT_FALSE(view->BreakButton->Interactable());
    Get<GameIdleSignal>()->Dispatch();
    EXPECT_TRUE(view->BreakButton->Interactable());
}

TEST_F(TableScreenTest, AnOnlookersBreakIsRefused) {
    auto table = MakeTable("T8", 4, 100, 20, 0);
    // The one taken seat is not the local user's, which makes him an onlooker. He gets a notice
    // with a single button instead of the question with two, so there is nothing to confirm and no
    // pause goes out.
    SeatIn(table, 1, "a");
    auto* view = Open(table);
    ASSERT_TRUE(view);
    view->DropdownButton->Press();
    view->BreakButton->Press();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Text, "İzleyiciler bu özelliği kullanamaz");
    EXPECT_EQ(alerts[0]->Buttons->size(), 1u);
    EXPECT_TRUE(rooms->paused.empty());
}

TEST_F(TableScreenTest, ArrivalPopUps) {
    // An administrator of privilege 3 whose settings hold isVisible 0. His arrival must leave no
    // trace, neither a pop-up nor a picture request.
    auto hiddenRoot = std::make_shared<User>(11, "root");
    hiddenRoot->SetPrivilegeId(3);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("isVisible", 0);
    hiddenRoot->SetVariable(Variable::Object("settings", settings));
    // None stands for an arrival without a pop-up, for which no picture is requested either. The
    // other two differ only in how the request ends.
    enum class Picture { Arrives, Fails, None };
    struct Case {
        const char* what;
        UserPtr user;
        Picture picture;
    } cases[] = {
        {"a player whose picture arrives", std::make_shared<User>(9, "b"), Picture::Arrives},
        {"a player whose picture fails", std::make_shared<User>(9, "b"), Picture::Fails},
        {"a robot", std::make_shared<User>(10, "b_R2"), Picture::None},
        {"a hidden root administrator", hiddenRoot, Picture::None},
    };
    for (const auto& c : cases) {
        auto table = FourSeats();
        auto* view = Open(table);
        ASSERT_TRUE(view);
        // Nothing in this test empties the list, so its length before the signal marks where the
        // requests of this arrival begin. It is signed because it serves as an iterator offset.
        const auto requests = static_cast<std::ptrdiff_t>(pictures->users.size());
        auto& container = view->NotificationContainer->Object();
        const size_t before = container.ChildCount();
        Get<connection::SmartFoxUserEnterRoomSignal>()->Dispatch(table, c.user, nullptr);
        if (c.picture == Picture::None) {
            EXPECT_EQ(container.ChildCount(), before) << c.what;
            EXPECT_EQ(std::count(pictures->users.begin() + requests, pictures->users.end(), c.user),
                      0)
                << c.what;
        } else {
            ASSERT_EQ(container.ChildCount(), before + 1) << c.what;
            auto* popUp = container.Child(container.ChildCount() - 1);
            EXPECT_FALSE(popUp->ActiveSelf())
                << c.what << ": hidden until its picture request ends";
            // The pop-up's request, among the seats' own.
            auto it = std::find(pictures->users.begin() + requests, pictures->users.end(), c.user);
            ASSERT_NE(it, pictures->users.end()) << c.what;
            // The search began at this arrival's requests, but the index counts from the start of
            // the list, because users and promises are matched by position over the whole test.
            auto& request = pictures->promises[it - pictures->users.begin()];
            auto picture = engine::Texture::Filled(8, 8, 0x2F80D1FF);
            if (c.picture == Picture::Arrives)
                request->Resolve(picture);
            else
                request->Fail("no picture");
            // Either outcome reveals the pop-up, so a failed picture does not keep an arrival
            // hidden. The texture below is what tells the two apart.
            EXPECT_TRUE(popUp->ActiveSelf()) << c.what;
            auto* item = popUp->Find<NotificationUserItemView>();
            ASSERT_TRUE(item && item->ProfilePicture) << c.what;
            EXPECT_EQ(item->ProfilePicture->GetTexture() == picture, c.picture == Picture::Arrives)
                << c.what;
            // The two steps lie on either side of the 5 s: at 4.9 s the pop-up must still be
            // there, at 5.4 s it must be gone.
            Advance(4.9);
            EXPECT_EQ(container.ChildCount(), before + 1) << c.what << ": shown for 5 s";
            Advance(0.5);
            EXPECT_EQ(container.ChildCount(), before) << c.what;
        }
        views->Destroy<IngameView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(TableScreenTest, ChatBadge) {
    struct Case {
        const char* count;
        bool shown;
    } cases[] = {{"0", false}, {"3", true}, {"<b>9</b>", true}};
    for (const auto& c : cases) {
        auto notifications = SFSObject::NewInstance();
        notifications->PutUtfString("umc", c.count);
        // Has to be in place before Open, since no update signal follows and the badge is checked
        // right after the opening.
        smartFox->me->SetVariable(Variable::Object("nc", notifications));
        auto* view = Open(FourSeats());
        ASSERT_TRUE(view);
        auto& badge = *view->BadgeChat;
        EXPECT_EQ(badge.ActiveSelf(), c.shown) << c.count;
        // The text is checked in the hidden case too, so it must be found even while the badge is
        // inactive.
        auto* text = badge.FindInChildren<engine::Text>(true);
        ASSERT_TRUE(text);
        // The server's text reads as it came, never as markup.
        EXPECT_EQ(engine::RichTextVisible(text->GetText()),
                  engine::RichTextVisible(engine::EscapeRichText(c.count)));
        // The check above compares what a player sees, this one the stored string. It must be the
        // escaped form, so that the tags of the third case show as plain characters.
        EXPECT_EQ(text->GetText(), engine::EscapeRichText(c.count)) << c.count;
        views->Destroy<IngameView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(TableScreenTest, LevelUpBannerShowsAndGoes) {
    auto* view = Open(FourSeats());
    ASSERT_TRUE(view);
    auto data = SFSObject::NewInstance();
    data->PutInt("l", 14);
    // The data carries the new level under "l". The banner has to appear within the dispatch
    // itself, as no frame runs before the checks.
    Get<LevelChangedSignal>()->Dispatch(data);
    EXPECT_TRUE(Active(view->LevelChangedView));
    EXPECT_EQ(view->LevelText->GetText(), "14");
    // Adds up to 3.6 s, by which time the banner must have come and gone.
    Advance(2.0 + 1.0 + 0.6);
    EXPECT_FALSE(Active(view->LevelChangedView));
}

}  // namespace
}  // namespace kolvar::table::testing

namespace kolvar::table::testing {
namespace {

TEST_F(TableScreenTest, TheCountdownRunsOnTheSeatWhoseTurnItIs) {
    auto* view = Open(FourSeats(2));
    ASSERT_TRUE(view);
    model->SetActiveSlot(3);  // at the right
    Advance(1.0);
    auto& right = *view->PlayerRight;
    EXPECT_TRUE(right.Active());
    EXPECT_FALSE(view->PlayerBottom->Active());
    // One of the 2 s has passed, so the fill is at one half. The tolerance of 0.05 equals 0.1 s of
    // the limit and leaves room for the steps of the frames.
    EXPECT_NEAR(right.TimerFill(), 0.5f, 0.05f);
    EXPECT_TRUE(right.TimerContainer->ActiveSelf());
    model->SetActiveSlot(4);
    EXPECT_FLOAT_EQ(right.TimerFill(), 0.f);
    EXPECT_FALSE(right.TimerContainer->ActiveSelf()) << "the last seat's countdown goes";
    EXPECT_TRUE(view->PlayerTop->TimerContainer->ActiveSelf());
    // -1 is no seat, so nobody has the turn and no widget may stay active.
    model->SetActiveSlot(-1);
    for (auto* seat : {&right, view->PlayerTop.Get(), view->PlayerLeft.Get()})
        EXPECT_FALSE(seat->Active());
}

TEST_F(TableScreenTest, GiftsFlyFromTheSenderToEveryReceiver) {
    auto table = FourSeats();
    // Seats 3 and 4 are filled before the screen opens, so both receivers of the gift have a
    // player.
    SeatIn(table, 3, "c");
    SeatIn(table, 4, "d");
    auto* view = Open(table);
    ASSERT_TRUE(view);
    // Builds the message as the screen receives it: "ss" is the sender's seat, "rs" the seats of
    // the receivers and "ii" the picture. Picture 3 is a gift, while 1 stands for none.
    auto gift = [&](std::int32_t image) {
        auto data = SFSObject::NewInstance();
        data->PutInt("ss", 2);
        data->PutIntArray("rs", {3, 4});
        data->PutInt("ii", image);
        Get<SendGiftUserToUserSignal>()->Dispatch(data);
    };
    gift(3);
    for (auto* receiver : {view->PlayerRight.Get(), view->PlayerTop.Get()}) {
        auto& button = receiver->GiftButton->Object()->Rect();
        // The button hangs under its own receiver's container even while it flies, so its anchored
        // position is the way still to go, and 0, 0 is home.
        EXPECT_EQ(button.Object().Parent(), &receiver->GiftContainer->Object());
        EXPECT_TRUE(receiver->StarView->ActiveSelf());
        // It starts where the sender sits, far from its own place.
        const auto start = button.AnchoredPosition();
        EXPECT_GT(std::abs(start.x) + std::abs(start.y), 50.f) << receiver->Slot;
    }
    // After 2.1 s the flight must be over, with the button home to within half a unit and the star
    // hidden again.
    Advance(2.1);
    for (auto* receiver : {view->PlayerRight.Get(), view->PlayerTop.Get()}) {
        const auto end = receiver->GiftButton->Object()->Rect().AnchoredPosition();
        EXPECT_NEAR(end.x, 0.f, 0.5f);
        EXPECT_NEAR(end.y, 0.f, 0.5f);
        EXPECT_FALSE(receiver->StarView->ActiveSelf());
    }
    // No gift: the buttons go home at once, without a flight.
    const auto running = tweens.TweenCount();
    // The tweens are counted just before this message, so a flight started by it would raise the
    // number.
    gift(1);
    EXPECT_EQ(tweens.TweenCount(), running);
    for (auto* receiver : {view->PlayerRight.Get(), view->PlayerTop.Get()}) {
        EXPECT_EQ(receiver->GiftButton->Object()->Parent(), &receiver->GiftContainer->Object());
        EXPECT_FALSE(receiver->StarView->ActiveSelf());
    }
}

}  // namespace
}  // namespace kolvar::table::testing
