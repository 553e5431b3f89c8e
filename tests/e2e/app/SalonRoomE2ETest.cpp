// The salon room end to end: the client's scene against the in-process local server with its card
// table. Another player (a raw protocol peer) opens a table in the salon; a new guest signs in,
// taps the salon's card on the home screen, sees the salon room with that table, taps the free
// seat, sits at the table, leaves it for the salon room and goes back home. Then two players in
// one salon see each other in its user list and chat, and a player at a table invites the guest,
// whose pop-up takes him to that table. Pictures of the salon room are saved for people to look
// at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/UserHelper.h"
#include "lobby/LobbyViews.h"
#include "lobby/RoomUserListView.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollRect.h"
#include "table/IngamePlayerView.h"
#include "table/IngameView.h"
#include "tests/e2e/app/SalonFixture.h"

namespace kolvar::app::testing {
namespace {

class SalonRoomE2ETest : public SalonFixture {
protected:
    // The screen names the salon's user list holds, in its order.
    std::vector<std::string> ListedUsers() {
        std::vector<std::string> out;
        auto* list = Shown<lobby::RoomUserListView>();
        if (!list || !list->STScroll) return out;
        for (const auto& entry : list->STScroll->Data)
            if (auto user = entry->getData<gameserver::User>(); user && *user)
                out.push_back(connection::UserHelper::ScreenName(*user).value_or(""));
        return out;
    }
    static std::vector<std::string> ChatLines(lobby::RoomView* view) {
        std::vector<std::string> out;
        auto* scroll = view->ChatScroller->Object().Find<engine::ScrollRect>();
        auto& content = scroll->Content()->Object();
        for (size_t k = 0; k < content.ChildCount(); ++k)
            if (auto* text = content.Child(k)->FindInChildren<engine::Text>(true))
                out.push_back(text->GetText());
        return out;
    }
    // Whether a seat of the table screen shows that user.
    bool SeatedOnScreen(const std::string& userName) {
        std::vector<table::IngamePlayerView*> seats;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(seats, true);
        for (auto* seat : seats)
            if (seat->User() && seat->User()->Name() == userName) return true;
        return false;
    }
};

TEST_F(SalonRoomE2ETest, FromHomeIntoTheSalonToATableAndBackHome) {
    // Another player opens a table in the salon and sits at its first seat.
    server::testing::TestPeer other;
    ASSERT_TRUE(other.Connect(server->GamePort()));
    auto login = other.LoginNewGuest();
    ASSERT_NE(login, nullptr);
    const std::string otherName = login->GetUtfString("un");
    ASSERT_TRUE(other.EnterSalon("caylakvesk"));
    const std::string table = OpenTable(other);
    ASSERT_FALSE(table.empty());

    // The home screen's salon page, the salon's card on it, and the salon room with the table.
    auto* salon = GuestIntoSalon(table);
    ASSERT_NE(salon, nullptr) << "no salon room with the table";
    EXPECT_EQ(salon->TitleText->GetText(), "Çaylak");
    EXPECT_FALSE(Active(Shown<lobby::HomeView>())) << "the trail hides home";
    auto* row = Row(salon, table);
    ASSERT_TRUE(PumpUntil([&] {
        auto* top = row->SeatTop.Get();
        return top && top->User() && top->User()->Name() == otherName;
    })) << "the other player's seat";
    loop.AdvanceFrames(10);
    EXPECT_EQ(row->SeatBottom->SitText->GetText(), "OTUR");
    EXPECT_TRUE(row->SeatBottom->Tappable());
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));
    SavePicture("salon-room.png");

    // The free seat: the table screen opens with the guest at seat 2.
    row->SeatBottom->Object()->Find<engine::Button>()->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));
    // The table screen borrows the salon's user list.
    ASSERT_TRUE(PumpUntil([&] {
        auto* list = Shown<lobby::RoomUserListView>();
        return list && list->Object()->Parent() ==
                           &Shown<table::IngameView>()->RoomUserListContainer->Object();
    })) << "the user list is not in the table screen";

    // Leaving the table shows the salon room again, still listing the table.
    Get<connection::IRoomService>()->LeaveGame();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() == nullptr && Active(salon); }))
        << "not back in the salon room";
    EXPECT_NE(Row(salon, table), nullptr);
    ASSERT_NE(Shown<lobby::RoomUserListView>(), nullptr);
    EXPECT_EQ(Shown<lobby::RoomUserListView>()->Object()->Parent(),
              &salon->UserListContainer->Object())
        << "the user list is back in the salon room";

    // Back: the screen closes once the server confirms, and home shows again.
    salon->BackButton->Press();
    ASSERT_TRUE(PumpUntil([&] {
        return Shown<lobby::RoomView>() == nullptr && Active(Shown<lobby::HomeView>());
    })) << "not back home";
    EXPECT_FALSE(Active(Shown<framework::LoadingView>()));
}

TEST_F(SalonRoomE2ETest, TwoPlayersInOneSalonSeeEachOtherAndChat) {
    server::testing::TestPeer seated, chatter;
    ASSERT_TRUE(seated.Connect(server->GamePort()));
    ASSERT_NE(seated.LoginNewGuest(), nullptr);
    ASSERT_TRUE(seated.EnterSalon("caylakvesk"));
    const std::string table = OpenTable(seated);
    ASSERT_FALSE(table.empty());
    ASSERT_TRUE(chatter.Connect(server->GamePort()));
    auto login = chatter.LoginNewGuest();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(chatter.EnterSalon("caylakvesk"));

    auto* salon = GuestIntoSalon(table);
    ASSERT_NE(salon, nullptr) << "no salon room with the table";
    auto me = Get<connection::ISmartFoxService>()->Me();
    ASSERT_NE(me, nullptr);
    const std::string myName = connection::UserHelper::ScreenName(me).value_or("");
    auto salonRoom = Get<connection::IRoomService>()->CurrentRoom();
    ASSERT_NE(salonRoom, nullptr);
    const std::string chatterName = [&] {
        auto user = salonRoom->GetUserByName(login->GetUtfString("un"));
        return user ? connection::UserHelper::ScreenName(user).value_or("") : std::string();
    }();
    ASSERT_FALSE(chatterName.empty()) << "the other player is not in the salon's room";
    ASSERT_TRUE(PumpUntil([&] {
        const auto users = ListedUsers();
        return std::find(users.begin(), users.end(), chatterName) != users.end() &&
               std::find(users.begin(), users.end(), myName) != users.end();
    })) << "the user list lacks one of the two";

    // The other player writes with markup in it; the line shows it literally.
    auto message = gameserver::SFSObject::NewInstance();
    message->PutByte("t", 0);
    message->PutInt("r", salonRoom->Id());
    message->PutInt("u", login->GetInt("id"));
    message->PutUtfString("m", "<b>selam</b>");
    chatter.Send(server::testing::System(7, message));
    ASSERT_TRUE(PumpUntil([&] {
        const auto lines = ChatLines(salon);
        return !lines.empty() &&
               engine::RichTextVisible(lines.back()) == chatterName + ": <b>selam</b>";
    })) << "no line from the other player";

    // The guest answers through the chat; the other player gets it.
    salon->ChatActivateInRoomViewButton->Press();
    loop.Advance(0.5);
    salon->ChatActivateButton->Press();
    salon->ChatInput->SetText("merhaba");
    salon->ChatSendButton->Press();
    gameserver::SFSObjectPtr heard;
    for (int i = 0; i < 20 && !heard; ++i) {
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));
        if (auto m = chatter.NextSystem(7, std::chrono::milliseconds(50));
            m && m->GetUtfString("m") == "merhaba")
            heard = m;
    }
    ASSERT_NE(heard, nullptr) << "the other player did not get the guest's line";
    ASSERT_TRUE(PumpUntil([&] {
        const auto lines = ChatLines(salon);
        return !lines.empty() && engine::RichTextVisible(lines.back()) == myName + ": merhaba";
    })) << "the server's echo of the guest's own line";
    loop.Advance(0.5);
    SavePicture("salon-users-chat.png");
}

TEST_F(SalonRoomE2ETest, APlayerAtATableInvitesTheGuestWhoAcceptsAndSitsDown) {
    server::testing::TestPeer inviter;
    ASSERT_TRUE(inviter.Connect(server->GamePort()));
    ASSERT_NE(inviter.LoginNewGuest(), nullptr);
    ASSERT_TRUE(inviter.EnterSalon("caylakvesk"));
    const std::string table = OpenTable(inviter);
    ASSERT_FALSE(table.empty());

    auto* salon = GuestIntoSalon(table);
    ASSERT_NE(salon, nullptr) << "no salon room with the table";
    ASSERT_TRUE(PumpUntil([&] {
        auto* row = Row(salon, table);
        return row && row->SeatTop->User() != nullptr;
    })) << "the inviter's seat";
    auto me = Get<connection::ISmartFoxService>()->Me();
    ASSERT_NE(me, nullptr);

    // The inviter asks the guest to his table.
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("roomName", table);
    auto invite = gameserver::SFSObject::NewInstance();
    invite->PutIntArray("iu", {me->Id()});
    invite->PutShort("t", 15);
    invite->PutSFSObject("p", params);
    inviter.Send(server::testing::System(300, invite));
    ASSERT_TRUE(PumpUntil([&] { return Active(Shown<lobby::InviteRequestView>()); }))
        << "no invitation pop-up";
    auto* popup = Shown<lobby::InviteRequestView>();
    loop.Advance(0.5);
    EXPECT_FALSE(popup->UsernameText->GetText().empty());
    SavePicture("salon-invitation.png");

    popup->AcceptButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen after accepting";
    auto game = Get<connection::IRoomService>()->CurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Name(), table);
    EXPECT_TRUE(PumpUntil([&] { return SeatedOnScreen(me->Name()); })) << "not in a seat";
    // The inviter hears the acceptance.
    EXPECT_NE(inviter.NextSystem(301), nullptr);
}

TEST_F(SalonRoomE2ETest, TheGuestAtATableInvitesAPlayerOfTheSalonWhoSitsDown) {
    server::testing::TestPeer invitee;
    ASSERT_TRUE(invitee.Connect(server->GamePort()));
    auto login = invitee.LoginNewGuest();
    ASSERT_NE(login, nullptr);
    const std::string inviteeName = login->GetUtfString("un");
    ASSERT_TRUE(invitee.EnterSalon("caylakvesk"));

    // The guest plays now in the empty salon: a new table of his own.
    auto* salon = GuestIntoSalon("");
    ASSERT_NE(salon, nullptr) << "no salon room";
    auto salonRoom = Get<connection::IRoomService>()->CurrentRoom();
    ASSERT_NE(salonRoom, nullptr);
    auto inviteeUser = salonRoom->GetUserByName(inviteeName);
    ASSERT_NE(inviteeUser, nullptr);
    const std::string inviteeScreenName =
        connection::UserHelper::ScreenName(inviteeUser).value_or("");
    salon->PlayNowButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";

    // An empty seat opens the invite dialog; the other player of the salon is on it.
    auto seats = [&] {
        std::vector<table::IngamePlayerView*> out;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(out, true);
        return out;
    };
    table::IngamePlayerView* empty = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (auto* seat : seats())
            if (seat->Action() == table::IngamePlayerView::ButtonAction::Invite &&
                seat->Object()->ActiveInHierarchy())
                empty = seat;
        return empty != nullptr;
    })) << "no seat to invite to";
    empty->SeatButton()->Press();
    lobby::InviteUserItemView* inviteRow = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        auto* dialog = Shown<lobby::InviteView>();
        if (!dialog || !dialog->Scroller) return false;
        std::vector<lobby::InviteUserItemView*> rows;
        dialog->Scroller->Content()->Object().FindAllInChildren(rows, false);
        for (auto* r : rows)
            if (r->UsernameText->GetText() == inviteeScreenName) inviteRow = r;
        return inviteRow != nullptr;
    })) << "the other player is not on the invite dialog";
    loop.Advance(0.5);
    SavePicture("table-invite.png");
    inviteRow->InviteButton->Press();

    // The other player gets the invitation to this table and accepts it.
    auto invitation = invitee.NextSystem(300);
    ASSERT_NE(invitation, nullptr) << "no invitation reached the other player";
    ASSERT_NE(invitation->GetSFSObject("p"), nullptr);
    auto game = Get<connection::IRoomService>()->CurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(invitation->GetSFSObject("p")->GetUtfString("roomName"), game->Name());
    auto reply = gameserver::SFSObject::NewInstance();
    reply->PutInt("i", invitation->GetInt("ii"));
    reply->PutByte("r", 0);
    invitee.Send(server::testing::System(301, reply));
    EXPECT_NE(invitee.NextSystem(4), nullptr) << "the server did not seat the invited player";
    ASSERT_TRUE(PumpUntil([&] { return SeatedOnScreen(inviteeName); }))
        << "the invited player does not sit at the table";
}

}  // namespace
}  // namespace kolvar::app::testing
