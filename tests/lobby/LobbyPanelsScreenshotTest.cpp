// The lobby's smaller panels drawn headless over the game background at the client's reference
// size; the pictures land in <build>/screenshots/lobby for people to look at, and a few checks make
// sure the texts a user must read are drawn.
#include <gtest/gtest.h>

#include "connection/UserHelper.h"
#include "tests/lobby/LobbyPanelsFixture.h"
#include "tests/lobby/LobbyScreenshots.h"

namespace kolvar::lobby::testing {
namespace {

using namespace render::testing;

// Joins the panels' wiring to the renderer. The inherited TearDown drops the renderer before the
// fixture takes the scene down.
class LobbyPanelsScreenshotTest : public LobbyScreenshots<LobbyPanelsFixture> {
public:
    void SetUp() override {
        LobbyPanelsFixture::SetUp();
        // The renderer needs the scene and loop made by the base SetUp. It also clears and reloads
        // the sprites, so the background's sprite is set after this call.
        StartRenderer();
        auto* back = scene.CreateObject("Back", canvas);
        // Anchors at opposite corners with no size difference stretch the background over the
        // whole canvas.
        back->Rect().SetAnchors({0, 0}, {1, 1});
        back->Rect().SetSizeDelta({0, 0});
        auto* image = back->Add<engine::Image>();
        image->SetType(engine::Image::Type::Sliced);
        image->SetSpriteByName("Game-Background");
    }
};

TEST_F(LobbyPanelsScreenshotTest, RadioPromptAndInvitations) {
    auto* radio = Open<RadioView>();
    ASSERT_NE(radio, nullptr);
    radio->Button->Press();
    loop.Advance(0.4);
    Shoot("Radio-Expanded");

    // The chips and screen name are set before the prompt opens, so its first frame already has
    // them to show.
    auto puv = SFSObject::NewInstance();
    puv->PutInt("p", 10000);
    smartFox->me->SetVariable(Variable::Object(connection::UserHelper::PRIVATE_VARIABLES, puv));
    smartFox->me->SetVariable(Variable::String(connection::UserHelper::SCREEN_NAME, "ali"));
    auto* prompt = Open<UserNotificationView>();
    ASSERT_NE(prompt, nullptr);
    Shoot("UserNotification");
    EXPECT_GT(TextDrawn(prompt->HiText.Get()), 0.03);
    EXPECT_GT(TextDrawn(prompt->Message.Get()), 0.03);
    // Removed to keep it out of the next picture; the radio panel stays open.
    views->Destroy(*prompt);

    // Created without running a frame, so that name, message and time are set before the popup
    // first uses them.
    auto* friendPopup = views->Create<InviteMyFriendRequestView>();
    ASSERT_NE(friendPopup, nullptr);
    friendPopup->ScreenName = "Ayşe Yılmaz";
    friendPopup->Message = "Sizi masasına davet ediyor.";
    friendPopup->Time = 10;
    // 4.3 of the 10 seconds pass, so the popup is pictured while its time is still running.
    loop.Advance(0.3 + 4);
    Shoot("InviteMyFriendRequest");
    EXPECT_GT(TextDrawn(friendPopup->UsernameText.Get()), 0.03);
    EXPECT_GT(TextDrawn(friendPopup->AcceptButtonText.Get()), 0.03);
}

TEST_F(LobbyPanelsScreenshotTest, InviteWaitingAndBestUsers) {
    // Salon and table are set before a panel opens, since the users to invite come from the room
    // service.
    rooms->salon = MakeRoom(1, "Salon1", "g1", false);
    rooms->game = MakeRoom(10, "M10", "g1", true);
    const char* names[] = {"Ayşe Yılmaz", "Berk", "Çağla", "Deniz"};
    for (int i = 0; i < 4; ++i) {
        auto user = std::make_shared<gameserver::User>(20 + i, "u" + std::to_string(i));
        user->SetVariable(Variable::String("screenName", names[i]));
        auto settings = SFSObject::NewInstance();
        settings->PutInt("isVisible", 1);
        settings->PutInt("invitation", 1);
        user->SetVariable(Variable::Object("settings", settings));
        auto chips = SFSObject::NewInstance();
        // Integer division gives four different amounts: 1250000, 625000, 416666 and 312500.
        chips->PutLong("p", 1250000 / (i + 1));
        user->SetVariable(Variable::Object("b_p", chips));
        rooms->salon->AddUser(user);
    }
    auto* bots = Open<PlayWithBotsView>();
    ASSERT_NE(bots, nullptr);
    loop.Advance(0.5);
    Shoot("PlayWithBots");
    EXPECT_GT(TextDrawn(bots->Text.Get()), 0.03);
    bots->CloseButton->Press();
    loop.AdvanceFrames(1);
    // The test does not create this view itself; it expects it to be open once the bots panel has
    // been closed and a frame has run.
    auto* invite = views->GetOnly<InviteView>();
    ASSERT_NE(invite, nullptr);
    Shoot("Invite");
    EXPECT_GT(TextDrawn(invite->TitleText.Get()), 0.03);
    // Clears the screen so that the best users are drawn without the invite panel.
    views->DestroyAll();
    loop.AdvanceFrames(1);

    auto answer = SFSObject::NewInstance();
    answer->PutInt("type", 1);
    auto ul = gameserver::SFSArray::NewInstance();
    // Seven rows in falling order: chips go from 9800000 down to 5300000 and levels from 40 down
    // to 22. Rows 0, 3 and 6 are VIP, so the picture shows both kinds of row.
    for (int i = 0; i < 7; ++i) {
        auto r = SFSObject::NewInstance();
        r->PutUtfString("userId", "u" + std::to_string(i));
        r->PutUtfString("screenName", std::string("Oyuncu ") + std::to_string(i + 1));
        auto bp = SFSObject::NewInstance();
        bp->PutLong("p", 9800000 - i * 750000);
        r->PutSFSObject("b_p", bp);
        auto level = SFSObject::NewInstance();
        level->PutInt("l", 40 - i * 3);
        r->PutSFSObject("level", level);
        r->PutBool("isVip", i % 3 == 0);
        ul->AddSFSObject(r);
    }
    answer->PutSFSArray("ul", ul);
    auto* best = views->Create<BestUsersView>();
    ASSERT_NE(best, nullptr);
    // The answer is handed over before the first frame, as the list is built from it.
    best->Data = answer;
    loop.Advance(0.3);
    Shoot("BestUsers");
    EXPECT_GT(TextDrawn(best->TitleText.Get()), 0.02);
    // The first item must exist by now, so this also fails if no rows were made.
    EXPECT_GT(TextDrawn(best->BestUserItems[0]->NameText.Get()), 0.02);
}

}  // namespace
}  // namespace kolvar::lobby::testing
