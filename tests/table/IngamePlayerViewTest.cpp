/*
 * Checks the seat widget together with its mediator: drawing, pictures, clicks, gifts, ready marks
 * and chat bubbles. Seat puts a widget on the screen; a test then changes it through its setters
 * or dispatches a signal the mediator listens to, and reads the result from the widget's parts.
 * Picture requests end in promises that the tests resolve themselves, which lets them decide
 * whether a picture arrives in time, too late or after the seat is gone. Whether a user is matched
 * by object or by name differs between features, so it matters which user object a test passes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/LibraryManager.h"
#include "table/IngamePlayerView.h"
#include "table/IngamePlayerViewMediator.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::table::testing {
namespace {

using Action = IngamePlayerView::ButtonAction;

class IngamePlayerViewTest : public TableViewsFixture {
protected:
    void Bind(inject::CommandBinder&, inject::InjectionBinder&,
              inject::MediationBinder& m) override {
        m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
    }

    // A seat widget on the screen, showing seat `seat`.
    IngamePlayerView* Seat(std::int32_t seat = 1) {
        auto* view = views->Create<IngamePlayerView>();
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null is returned by hand.
        EXPECT_TRUE(view);
        if (!view) return nullptr;
        // Set before the first frame runs, so the widget starts out with its seat number.
        view->Slot = seat;
        Frames();
        return view;
    }

    static bool Shown(const Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
    static std::string Sprite(engine::Image* image) { return image ? image->SpriteName() : ""; }
    static std::string Text(const Handle<engine::Text>& t) { return t ? t->GetText() : ""; }
    // Compares textures, because the profile picture has no sprite name to ask for. A sprite that
    // cannot be found counts as a mismatch, so a missing asset fails the test.
    static bool PictureIs(IngamePlayerView& v, const std::string& sprite) {
        auto s = framework::SpriteHelper::ToSprite(sprite);
        return s && v.ProfilePicture && v.ProfilePicture->GetTexture() == s->TextureRef();
    }
    // Without a room the message is said at the current table; the test for foreign rooms passes
    // its own.
    void Say(const UserPtr& sender, const std::string& message, RoomPtr room = nullptr) {
        Get<connection::SmartFoxPublicMessageSignal>()->Dispatch(room ? room : table, sender,
                                                                 message, nullptr);
    }
};

// Each call gives a new object with the same id and name. Tests use this to tell matching by
// object from matching by name. The 1520000 chips are shown as "1.52M".
UserPtr Player(bool vip = false) {
    auto user = std::make_shared<User>(21, "1021", false);
    user->SetVariable(Variable::String("screenName", "Ayşe"));
    auto chips = SFSObject::NewInstance();
    chips->PutLong("p", 1520000);
    user->SetVariable(Variable::Object("b_p", chips));
    // Ordinary players have no isVip variable at all, which must read the same as not being a VIP.
    if (vip) user->SetVariable(Variable::Bool("isVip", true));
    return user;
}

// What each state of a seat draws.
TEST_F(IngamePlayerViewTest, RedrawsEveryStateOfTheSeat) {
    // An empty border or background skips that check, while the name and chips texts are always
    // compared, even when empty.
    struct Case {
        const char* name;
        std::function<void(IngamePlayerView&)> set;
        const char* container;  // the one container shown
        bool clickable;
        std::string name_text, chips_text;
        const char* border;  // "" when not checked
        const char* background;
        bool giftAndChatMark;
    };
    // Border and background are chosen separately. The turn and the VIP status both affect the
    // border and have a combined sprite, whereas the background depends on the turn and on whether
    // the seat number is even. The turn's background is the same for a VIP.
    const std::vector<Case> cases = {
        {"empty, waiting", [](auto&) {}, "EmptyContainer", false, "", "", "", "", false},
        {"empty, invite", [](auto& v) { v.SetAction(Action::Invite); }, "InviteContainer", true, "",
         "", "", "", false},
        {"empty, sit down", [](auto& v) { v.SetAction(Action::Play); }, "PlayContainer", true, "",
         "", "", "", false},
        {"robot from the robot list", [](auto& v) { v.SetIsBot(true); }, "UserInfoContainer", true,
         "Bot", "Bot", "Ingame-ProfileImageBorder", "Ingame-SeatBackground", false},
        // Named as the result sentence names it; the chips line says what it is.
        {"robot by its name", [](auto& v) { v.SetUser(MakeUser(30, "R7_R", "Robot Yedi")); },
         "UserInfoContainer", true, "Robot Yedi", "Bot", "Ingame-ProfileImageBorder",
         "Ingame-SeatBackground", false},
        {"player", [](auto& v) { v.SetUser(Player()); }, "UserInfoContainer", true, "Ayşe", "1.52M",
         "Ingame-ProfileImageBorder", "Ingame-SeatBackground", true},
        {"player on an even seat",
         [](auto& v) {
             // Changed before SetUser, so the redraw that follows already sees an even seat.
             v.Slot = 2;
             v.SetUser(Player());
         },
         "UserInfoContainer", true, "Ayşe", "1.52M", "Ingame-ProfileImageBorder",
         "Ingame-SeatBackground2", true},
        {"player's turn",
         [](auto& v) {
             v.SetUser(Player());
             v.SetActive(true);
         },
         "UserInfoContainer", true, "Ayşe", "1.52M", "Ingame-ProfileImageBorderReady",
         "Ingame-SeatBackgroundActive", true},
        {"VIP", [](auto& v) { v.SetUser(Player(true)); }, "UserInfoContainer", true, "Ayşe",
         "1.52M", "Ingame-ProfileImageBorderVip", "Ingame-SeatBackground", true},
        {"VIP's turn",
         [](auto& v) {
             v.SetUser(Player(true));
             v.SetActive(true);
         },
         "UserInfoContainer", true, "Ayşe", "1.52M", "Ingame-ProfileImageBorderReadyVip",
         "Ingame-SeatBackgroundActive", true},
        {"player who left",
         [](auto& v) {
             // A VIP sits here first, so the plain border afterwards shows that leaving clears the
             // VIP look.
             v.SetUser(Player(true));
             v.SetUser(nullptr);
         },
         "EmptyContainer", false, "", "", "Ingame-ProfileImageBorder", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = Seat(1);
        ASSERT_TRUE(v);
        c.set(*v);
        const std::vector<std::pair<const char*, Handle<engine::SceneObject>>> containers = {
            {"EmptyContainer", v->EmptyContainer},
            {"InviteContainer", v->InviteContainer},
            {"PlayContainer", v->PlayContainer},
            {"UserInfoContainer", v->UserInfoContainer}};
        // Each container is compared, so showing the right one does not hide a second left visible
        // by mistake.
        for (const auto& [name, object] : containers)
            EXPECT_EQ(Shown(object), std::string(name) == c.container) << name;
        EXPECT_EQ(v->SeatButton()->Interactable(), c.clickable);
        EXPECT_EQ(Text(v->UsernameText), c.name_text);
        EXPECT_EQ(Text(v->ChipsText), c.chips_text);
        if (*c.border) {
            EXPECT_EQ(Sprite(v->BorderImage.Get()), c.border);
        }
        if (*c.background) {
            EXPECT_EQ(Sprite(v->UserInfoContainer->Find<engine::Image>()), c.background);
        }
        // The gift button and chat mark are checked only while user information is shown. Robots
        // use that container too, but have neither.
        if (std::string(c.container) == "UserInfoContainer") {
            EXPECT_EQ(Shown(v->ChatClosedContainer), c.giftAndChatMark);
            EXPECT_EQ(v->GiftButton->Object()->ActiveSelf(), c.giftAndChatMark);
        }
        views->Destroy(*v);
        Frames();
    }
}

TEST_F(IngamePlayerViewTest, PicturesAreTheRobotsTheDefaultsAndThenTheThumbnail) {
    auto* v = Seat(1);
    EXPECT_TRUE(PictureIs(*v, "Game-Male")) << "an empty seat";
    v->SetIsBot(true);
    EXPECT_TRUE(PictureIs(*v, "Game-Bot"));
    v->SetIsBot(false);

    auto woman = Player();
    woman->SetVariable(Variable::String("Gender", "F"));
    v->SetUser(woman);
    EXPECT_TRUE(PictureIs(*v, "Game-Female"));
    ASSERT_FALSE(pictures->promises.empty());
    EXPECT_EQ(pictures->users.back(), woman);
    // One opaque white pixel: four bytes of 255. The checks compare the texture object, not its
    // content.
    auto thumb = std::make_shared<engine::Texture>(1, 1, std::vector<unsigned char>(4, 255));
    pictures->promises.back()->Resolve(thumb);
    EXPECT_EQ(v->ProfilePicture->GetTexture(), thumb);

    // A picture still on its way for the earlier player does not land on the next one.
    v->SetUser(MakeUser(22, "1022", "Can"));
    auto stale = pictures->promises.back();
    v->SetUser(Player());
    EXPECT_TRUE(PictureIs(*v, "Game-Male"));
    // The newer player's own picture is still outstanding, so the default must remain. Anything
    // else would be the earlier player's picture.
    stale->Resolve(std::make_shared<engine::Texture>(1, 1, std::vector<unsigned char>(4, 255)));
    EXPECT_TRUE(PictureIs(*v, "Game-Male"));
}

TEST_F(IngamePlayerViewTest, PictureArrivingAfterTheSeatIsGoneIsDropped) {
    auto* v = Seat(1);
    v->SetUser(Player());
    ASSERT_FALSE(pictures->promises.empty());
    // Holding the promise here keeps it alive after the seat is destroyed, so it can still be
    // resolved.
    auto pending = pictures->promises.back();
    views->Destroy(*v);
    Frames(2);
    pending->Resolve(std::make_shared<engine::Texture>(
        1, 1, std::vector<unsigned char>(4, 255)));  // must touch nothing (sanitizers)
    EXPECT_EQ(pending->HandlerCount(), 0u);
}

TEST_F(IngamePlayerViewTest, ClicksOpenTheProfileTheInvitationOrTheSeat) {
    auto* v = Seat(3);
    v->SetIsBot(true);
    v->SeatButton()->Press();
    EXPECT_EQ(clicks, 0) << "a robot's seat does nothing, not even a click";
    v->SetUser(MakeUser(30, "R7_R", "Robot Yedi"));
    v->SeatButton()->Press();
    EXPECT_EQ(clicks, 0) << "nor when it shows the robot's name";
    EXPECT_TRUE(neighbours->profiles.empty());
    v->SetUser(nullptr);

    v->SetIsBot(false);
    auto player = Player();
    v->SetUser(player);
    v->SeatButton()->Press();
    ASSERT_EQ(neighbours->profiles.size(), 1u);
    // The second value tells whether the profile opens at the gifts: false for a click on the
    // seat, true from the gift button.
    EXPECT_EQ(neighbours->profiles[0], std::make_pair(player, false));

    // A user with id 0 has no profile to open, so the count stays at 1, though the press is still
    // heard.
    v->SetUser(MakeUser(0, "1099", "1099"));  // known only from the seat
    v->SeatButton()->Press();
    EXPECT_EQ(neighbours->profiles.size(), 1u);

    v->SetUser(nullptr);
    v->SetAction(Action::Invite);
    v->SeatButton()->Press();
    EXPECT_EQ(neighbours->invites, 1);
    v->SetAction(Action::Play);
    v->SeatButton()->Press();
    EXPECT_EQ(rooms->seated, std::vector<std::int32_t>{3});
    // Player, user without an id, invitation and free seat: one click each. The two presses on
    // robots added none.
    EXPECT_EQ(clicks, 4);
}

TEST_F(IngamePlayerViewTest, GiftButtonOpensTheGiftsOnlyForASeatedPlayer) {
    auto* v = Seat(2);
    auto player = Player();
    v->SetUser(player);
    // The local player's seat decides, not the seat whose gift is pressed: with slot 0 the press
    // does nothing, with slot 1 it opens the gifts of the player on seat 2.
    model->SetSlot(0);  // a spectator
    v->GiftButton->Press();
    EXPECT_TRUE(neighbours->profiles.empty());
    model->SetSlot(1);
    v->GiftButton->Press();
    ASSERT_EQ(neighbours->profiles.size(), 1u);
    EXPECT_EQ(neighbours->profiles[0], std::make_pair(player, true));
}

// Gift 1 is the default and counts as no gift, so 1/4 falls through to the permanent gift 4. An
// unknown temporary id does not fall through: 9/4 and -2/4 both show gift 1, not 4.
TEST_F(IngamePlayerViewTest, GiftShownIsTheTemporaryOneElseThePermanentOneElseTheDefault) {
    struct Case {
        std::int32_t temporary, permanent;
        const char* sprite;
    } cases[] = {
        {3, 4, "Gift-3"}, {1, 4, "Gift-4"}, {1, 1, "Gift-1"}, {9, 4, "Gift-1"}, {-2, 4, "Gift-1"}};
    auto* v = Seat(1);
    for (const auto& c : cases) {
        auto user = Player();
        auto gift = SFSObject::NewInstance();
        gift->PutInt("t", c.temporary);
        gift->PutInt("p", c.permanent);
        auto details = SFSObject::NewInstance();
        details->PutSFSObject("gift", gift);
        user->SetVariable(Variable::Object("details", details));
        v->SetUser(user);
        EXPECT_EQ(Sprite(v->GiftButton->Object()->Find<engine::Image>()), c.sprite)
            << c.temporary << "/" << c.permanent;
    }
}

TEST_F(IngamePlayerViewTest, ReadyMarksFollowTheReadyMessagesOutsideAGame) {
    auto* mine = Seat(1);
    auto* vip = Seat(2);
    mine->SetUser(Player());
    vip->SetUser(Player(true));
    auto start = Get<StartGameSignal>();

    start->Dispatch(2);
    EXPECT_FALSE(Shown(mine->PlayerReady));
    ASSERT_TRUE(Shown(vip->PlayerReady));
    EXPECT_EQ(Sprite(vip->PlayerReady->Find<engine::Image>()), "Ingame-ProfileImageBorderReadyVip");
    start->Dispatch(1);
    EXPECT_TRUE(Shown(mine->PlayerReady));
    EXPECT_TRUE(Shown(vip->PlayerReady)) << "another seat's mark keeps its own";
    // No widget shows seat 4, so both marks must stay as they are. Seat 0 after it clears them
    // all.
    start->Dispatch(4);
    EXPECT_TRUE(Shown(mine->PlayerReady) && Shown(vip->PlayerReady));
    start->Dispatch(0);
    EXPECT_FALSE(Shown(mine->PlayerReady) || Shown(vip->PlayerReady));

    for (std::int32_t running : {2, 6}) {
        // The mark is put on while no game is running, so the check proves that it is taken off
        // and not merely never shown.
        start->Dispatch(1);
        SetGameState(running);
        start->Dispatch(1);
        EXPECT_FALSE(Shown(mine->PlayerReady)) << "game state " << running;
        SetGameState(0);
    }
}

// The 60 letters are cut into 25, 25 and 10, and the tagged message makes a fourth bubble, so four
// times five seconds are needed.
TEST_F(IngamePlayerViewTest, ChatBubblesShowPiecesOfTwentyFiveUnitsFiveSecondsEach) {
    auto* v = Seat(1);
    auto player = Player();
    v->SetUser(player);
    std::string message;
    for (int i = 0; i < 6; ++i) message += "abcdefghij";
    // Same name and id as the seated player, but another object: chat is matched by the user
    // object itself.
    Say(Player(), message);                                     // another user object
    Say(player, message, std::make_shared<Room>(11, "Salon"));  // another room
    Frames();
    EXPECT_FALSE(Shown(v->ChatBubbleContainer));

    Say(player, message);
    Say(player, "<b>hi</b>");  // queued behind, shown as typed
    // Each bubble as it was shown, and for how long.
    std::vector<std::pair<std::string, double>> shown;
    std::string current;
    double since = 0, now = 0;
    // Watches for 25 s although the bubbles take 20, because a bubble is only recorded once it has
    // been replaced or has gone.
    for (int frame = 0; frame < 60 * 25; ++frame) {
        std::string text = Shown(v->ChatBubbleContainer) ? Text(v->ChatBubbleText) : "";
        // Bubbles are told apart by their text alone, so neighbouring pieces must differ. The
        // first starts with "a" and the second with "f".
        if (text != current) {
            if (!current.empty()) shown.emplace_back(current, now - since);
            current = text;
            since = now;
        }
        Frames();
        now += 1.0 / 60;
    }
    const std::vector<std::string> pieces = {message.substr(0, 25), message.substr(25, 25),
                                             message.substr(50), "<b>hi</b>"};
    ASSERT_EQ(shown.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(shown[i].first, pieces[i]);
        // Sampling once a frame can miss each edge by a frame, hence the tolerance of two.
        EXPECT_NEAR(shown[i].second, 5.0, 2.0 / 60) << i;
    }
    EXPECT_FALSE(Shown(v->ChatBubbleContainer));
    // With rich text on, the typed tags would be applied instead of shown.
    EXPECT_FALSE(v->ChatBubbleText->RichText());
}

// The limit of 25 counts UTF-16 units, and a character that would cross it moves whole to the next
// piece. After 24 letters a 2-unit emoji would end at 26, so the first piece stops at 24. Two
// emoji linked by a joiner count as one: 22 + 5 is 27, so all five units move on. The first
// Turkish piece is 30 bytes in UTF-8 but exactly 25 units.
TEST_F(IngamePlayerViewTest, ChatMessagesAreCutBetweenCharacters) {
    const std::string smile = "\xF0\x9F\x98\x80";                               // 2 units
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // 5 units
    struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"exactly 25", std::string(25, 'x'), {std::string(25, 'x')}},
        {"26", std::string(26, 'x'), {std::string(25, 'x'), "x"}},
        {"emoji across the cut",
         std::string(24, 'x') + smile + "y",
         {std::string(24, 'x'), smile + "y"}},
        {"joined emoji across the cut",
         std::string(22, 'x') + family,
         {std::string(22, 'x'), family}},
        {"Turkish letters count one each",
         std::string("ğüşiöç") + std::string(19, 'x') + "ı",
         {std::string("ğüşiöç") + std::string(19, 'x'), "ı"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IngamePlayerViewMediator::SplitChatMessage(c.message), c.pieces) << c.name;
}

TEST_F(IngamePlayerViewTest, ChatOffMarkFollowsTheSeatedPlayersSetting) {
    auto* v = Seat(1);
    auto player = Player();
    auto settings = SFSObject::NewInstance();
    settings->PutInt("tableChat", 1);
    player->SetVariable(Variable::Object("settings", settings));
    v->SetUser(player);
    EXPECT_FALSE(Shown(v->ChatClosed));

    auto update = Get<connection::SmartFoxUserVariablesUpdateSignal>();
    // The seated player's variable holds this same object, so the setting changes at once, but the
    // mark is only redrawn when the update signal arrives.
    settings->PutInt("tableChat", 0);
    // Here a matching name is enough, unlike chat messages, which need the same user object.
    update->Dispatch(Player(), {"settings"}, nullptr);  // same name, another object
    EXPECT_TRUE(Shown(v->ChatClosed));
    v->SetUser(nullptr);
    // The seat is empty now, so an update for the player who left must not bring the mark back.
    update->Dispatch(player, {"settings"}, nullptr);
    EXPECT_FALSE(Shown(v->ChatClosed));
}

TEST_F(IngamePlayerViewTest, TimerAndPointBadge) {
    auto* v = Seat(1);
    v->ShowTimer(true);
    v->SetTimerFill(0.25f);
    EXPECT_TRUE(Shown(v->TimerContainer));
    // The bar is drawn by moving its right anchor, so a quarter fill puts the anchor at 0.25.
    EXPECT_FLOAT_EQ(v->Timer->Object()->Rect().AnchorMax().x, 0.25f);
    // Values above 1 are clamped, which keeps the bar inside its container.
    v->SetTimerFill(3);
    EXPECT_FLOAT_EQ(v->TimerFill(), 1.0f);
    v->SetPoint("12");
    EXPECT_TRUE(Shown(v->Point));
    EXPECT_EQ(v->Point->FindInChildren<engine::Text>(true)->GetText(), "12");
    // An empty text hides the badge altogether instead of showing it blank.
    v->SetPoint("");
    EXPECT_FALSE(Shown(v->Point));
}

}  // namespace
}  // namespace kolvar::table::testing
