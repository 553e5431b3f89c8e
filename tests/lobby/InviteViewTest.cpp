/*
 * Opens the invite dialog and the waiting dialog over a salon, a table and a friend list filled by
 * each test. The salon tab reads the users of the salon room and invites through the room service;
 * the friends tab reads the friend records and sends its own request with the friend's id. Both
 * filter by the same two settings but treat missing ones differently. The waiting dialog can start
 * the game with robots or open the invite dialog above itself.
 */
#include <gtest/gtest.h>

#include "lobby/InviteViewMediator.h"
#include "table/IngameModel.h"
#include "tests/lobby/LobbyPanelsFixture.h"

namespace kolvar::lobby::testing {
namespace {

// An empty option leaves its key out of the record, which is not the same as 0: a friend without
// the keys is listed, one with a 0 is not.
SFSObjectPtr Friend(const std::string& id, const std::string& name, std::optional<int> visible,
                    std::optional<int> invitation, bool online) {
    auto f = SFSObject::NewInstance();
    f->PutUtfString("userId", id);
    f->PutUtfString("screenName", name);
    if (visible) f->PutInt("isVisible", *visible);
    if (invitation) f->PutInt("invitation", *invitation);
    f->PutBool("online", online);
    return f;
}

// The login name is the screen name plus "-id", so a test can tell that rows show the one and
// invitations use the other. The roomName variable is set only for a user at a table; without it
// the user counts as free.
gameserver::UserPtr SalonUser(std::int32_t id, const std::string& name, int visible, int invitation,
                              const std::string& atTable = "", std::int16_t privilege = 0) {
    auto user = std::make_shared<gameserver::User>(id, name + "-id");
    user->SetPrivilegeId(privilege);
    user->SetVariable(Variable::String("screenName", name));
    auto settings = SFSObject::NewInstance();
    settings->PutInt("isVisible", visible);
    settings->PutInt("invitation", invitation);
    user->SetVariable(Variable::Object("settings", settings));
    if (!atTable.empty()) user->SetVariable(Variable::String("roomName", atTable));
    return user;
}

class InviteDialog : public LobbyPanelsFixture {
public:
    void SetUp() override {
        LobbyPanelsFixture::SetUp();
        rooms->salon = MakeRoom(1, "Salon1", "g1", false);
        rooms->game = MakeRoom(10, "M10", "g1", true);
    }
    // Reads the screen names in child order, which is the order under test, and passes over
    // children that are not user rows.
    std::vector<std::string> Rows(const Handle<engine::ScrollRect>& list) const {
        std::vector<std::string> out;
        auto& content = list->Content()->Object();
        for (std::size_t i = 0; i < content.ChildCount(); ++i)
            if (auto* row = content.Child(i)->Find<InviteUserItemView>())
                out.push_back(row->UsernameText->GetText());
        return out;
    }
    // The index counts all children of the content, so it agrees with Rows only while each child
    // is a row.
    InviteUserItemView* Row(const Handle<engine::ScrollRect>& list, std::size_t i) const {
        return list->Content()->Object().Child(i)->Find<InviteUserItemView>();
    }
};

TEST_F(InviteDialog, SalonTabListsFreeUsersWhoTakeInvitationsStaffFirstThenTurkishOrder) {
    for (const auto& user :
         {SalonUser(1, "İsmail", 1, 1), SalonUser(2, "ılgaz", 1, 1), SalonUser(3, "Ilgın", 1, 1),
          SalonUser(4, "irem", 1, 1), SalonUser(5, "Kapalı", 1, 0), SalonUser(6, "Gizli", 0, 1),
          SalonUser(7, "Masada", 1, 1, "Salon1M12"), SalonUser(8, "Yönetici", 1, 1, "", 3),
          SalonUser(9, "Moderatör", 1, 1, "", 9)})
        rooms->salon->AddUser(user);
    // A salon user without the settings variable is left out, and so is the own user added after
    // it.
    auto noSettings = std::make_shared<gameserver::User>(11, "bare");
    rooms->salon->AddUser(noSettings);
    rooms->salon->AddUser(smartFox->me);
    auto* view = Open<InviteView>();
    ASSERT_NE(view, nullptr);
    // Five are dropped: Kapalı takes no invitations, Gizli is not visible, Masada sits at a table,
    // and the last two added. Privileges 3 and 9 lead the list, Yönetici ahead although M sorts
    // before Y. The rest follow Turkish order without regard to case: dotless ı before dotted i,
    // so "Ilgın" comes before "irem".
    EXPECT_EQ(Rows(view->Scroller), (std::vector<std::string>{"Yönetici", "Moderatör", "ılgaz",
                                                              "Ilgın", "irem", "İsmail"}));
    EXPECT_TRUE(view->Scroller->Object()->ActiveSelf());
    EXPECT_FALSE(view->ScrollerFriends->Object()->ActiveSelf());
    EXPECT_EQ(view->TitleText->GetText(), "Davet Et");

    // One invitation per press; the button stays off.
    auto* row = Row(view->Scroller, 2);
    row->InviteButton->Press();
    row->InviteButton->Press();
    EXPECT_EQ(rooms->invited, std::vector<std::string>{"M10 ılgaz-id"});
    EXPECT_FALSE(row->InviteButton->Interactable());
}

TEST_F(InviteDialog, FriendsTabListsFriendsWhoTakeInvitationsOnlineOrNot) {
    // Zeki is offline and Çağla has neither setting, yet both are listed; Hidden and NoInvites
    // each fail on one 0.
    friends->list = {Friend("z", "Zeki", 1, 1, false),
                     Friend("c", "Çağla", std::nullopt, std::nullopt, true),
                     Friend("h", "Hidden", 0, 1, true), Friend("n", "NoInvites", 1, 0, true)};
    auto* view = Open<InviteView>();
    ASSERT_NE(view, nullptr);
    // The salon has no users in this test, so the first tab is empty.
    EXPECT_TRUE(Rows(view->Scroller).empty());
    view->FriendsButton->Press();
    EXPECT_TRUE(view->ScrollerFriends->Object()->ActiveSelf());
    EXPECT_TRUE(view->FriendsSelected->ActiveSelf());
    EXPECT_FALSE(view->SaloonSelected->ActiveSelf());
    EXPECT_EQ(Rows(view->ScrollerFriends), (std::vector<std::string>{"Çağla", "Zeki"}));
    // Row 1 is Zeki after sorting, hence the id z in the request.
    auto* row = Row(view->ScrollerFriends, 1);
    row->InviteButton->Press();
    row->InviteButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$IMF {\"id\":\"z\"}"});
    view->CloseButton->Press();
    loop.AdvanceFrames(1);
    EXPECT_FALSE(views->Has<InviteView>());
}

// Starting with robots takes three things at once: a table, ownership of it and a seat instead of
// a watcher's place. Each later case lacks one of them; the dialog closes in every case, whether
// or not anything was sent.
TEST_F(InviteDialog, WaitingDialogStartsWithRobotsOnlyForTheSeatedOwner) {
    auto& model = seat;
    const struct {
        const char* name;
        bool spectator, owner, atTable;
        bool sent;
    } cases[] = {{"owner", false, true, true, true},
                 {"watcher", true, true, true, false},
                 {"seated, not the owner", false, false, true, false},
                 {"no table", false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->spectator = c.spectator;
        model->owner = c.owner;
        // No game room stands for a user at no table.
        rooms->game = c.atTable ? MakeRoom(10, "M10", "g1", true) : nullptr;
        smartFox->sent.clear();
        auto* view = Open<PlayWithBotsView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Text->GetText(), "Diğer Oyuncular Bekleniyor");
        view->StartButton->Press();
        loop.AdvanceFrames(1);
        EXPECT_FALSE(views->Has<PlayWithBotsView>());
        // The first entry is read next, so a wrong count must stop the test.
        ASSERT_EQ(smartFox->sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            const auto& request = std::get<gameserver::ExtensionRequest>(smartFox->sent[0]);
            EXPECT_EQ(request.command, "$SWR");
            EXPECT_EQ(request.room, rooms->game);
        }
    }
}

TEST_F(InviteDialog, WaitingDialogBlinksAndOpensTheInviteDialogAboveItself) {
    auto* view = Open<PlayWithBotsView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Blips.size(), 4u);
    // Every blip starts dim; the first lights up over 0.3 s while the later ones wait.
    EXPECT_LT(view->Blips[0]->GetColour().a, 0.35f);
    EXPECT_FLOAT_EQ(view->Blips[3]->GetColour().a, 0.2f);
    loop.Advance(0.31);
    // At 0.31 s the first blip has finished its 0.3 s rise, while the third has not begun and
    // keeps the dim 0.2.
    EXPECT_GT(view->Blips[0]->GetColour().a, 0.95f);
    EXPECT_FLOAT_EQ(view->Blips[2]->GetColour().a, 0.2f);
    // This button opens the invite dialog and leaves the waiting one in place beneath it.
    view->CloseButton->Press();
    loop.AdvanceFrames(1);
    EXPECT_TRUE(views->Has<InviteView>());
    EXPECT_TRUE(views->Has<PlayWithBotsView>());
    // Destroyed mid-blink: the sequence goes with it.
    views->Destroy(*view);
    // Three more seconds give a sequence that outlived its view the time to touch the destroyed
    // blips.
    loop.Advance(3);
}

}  // namespace
}  // namespace kolvar::lobby::testing
