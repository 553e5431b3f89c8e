// The salon room drawn headless at the client's reference size: the table list, the user list
// with staff, VIPs, a gold VIP and a player at a table, the salon chat collapsed and then open
// with its lines while typing; and the leaderboard screen. The pictures land in
// <build>/screenshots/lobby for people to look at; a few checks make sure the names are drawn.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lobby/IFriendList.h"
#include "lobby/LeaderboardViewMediator.h"
#include "lobby/RoomUserListViewMediator.h"
#include "platform/engine/ui/Image.h"
#include "platform/gameserver/Event.h"
#include "tests/lobby/LobbyScreenshots.h"
#include "tests/lobby/RoomFixture.h"

namespace kolvar::lobby::testing {
namespace {

using namespace render::testing;

class ListedFriends : public IFriendList {
public:
    std::vector<gameserver::SFSObjectPtr> GetFriends() const override { return friends; }
    std::vector<gameserver::SFSObjectPtr> friends;
};

class SalonScreenshotTest : public LobbyScreenshots<RoomFixture> {
public:
    void MoreScreenBindings(inject::CommandBinder& c, inject::InjectionBinder& i,
                            inject::MediationBinder& m) override {
        RoomFixture::MoreScreenBindings(c, i, m);
        i.BindValue<ILeaderboardService>(leaderboard, inject::Sharing::Shared);
        i.BindValue<IFriendList>(friendList, inject::Sharing::Shared);
        i.BindSingleton<SmartFoxLeaderboardUpdatedSignal>(inject::Sharing::Shared);
        m.Bind<LeaderboardView, LeaderboardViewMediator>();
        m.Bind<LeaderboardListItemView, LeaderboardListItemViewMediator>();
    }
    void SetUp() override {
        RoomFixture::SetUp();
        StartRenderer();
    }
    gameserver::UserPtr Member(std::int32_t id, const std::string& name, std::int16_t privilege,
                               std::int64_t chips) {
        auto user = std::make_shared<gameserver::User>(id, "u" + std::to_string(id));
        user->SetPrivilegeId(privilege);
        user->SetVariable(Variable::String("screenName", name));
        auto points = SFSObject::NewInstance();
        points->PutLong("p", chips);
        user->SetVariable(Variable::Object("b_p", points));
        salonRoom->AddUser(user);
        return user;
    }
    std::shared_ptr<LeaderboardService> leaderboard = std::make_shared<LeaderboardService>();
    std::shared_ptr<ListedFriends> friendList = std::make_shared<ListedFriends>();
};

gameserver::SFSObjectPtr TopPlayer(const std::string& id, const std::string& name,
                                   std::int64_t chips) {
    auto record = SFSObject::NewInstance();
    record->PutUtfString("userId", id);
    record->PutUtfString("screenName", name);
    auto points = SFSObject::NewInstance();
    points->PutLong("p", chips);
    record->PutSFSObject("b_p", points);
    return record;
}

TEST_F(SalonScreenshotTest, Leaderboard) {
    const char* names[] = {"Kral Ahmet", "Şahin", "Gülşen", "İlker", "Ömer", "Zeynep", "Cem"};
    std::vector<LeaderboardItemHelper> top;
    for (int k = 0; k < 7; ++k)
        top.emplace_back(TopPlayer("t" + std::to_string(k), names[k], 125000000 / (k + 1)));
    // One record without a name or chips, drawn with defaults.
    auto bare = SFSObject::NewInstance();
    bare->PutUtfString("userId", "bare");
    top.emplace_back(bare);
    leaderboard->SetLeaderboard(top);
    friendList->friends = {TopPlayer("f1", "Arkadaş Ece", 450000)};
    auto* board = views->Create<LeaderboardView>();
    ASSERT_NE(board, nullptr);
    loop.Advance(0.8);
    Shoot("Leaderboard");
    EXPECT_GT(TextDrawn(board->Top25ButtonText.Get()), 0.03);
    board->FriendsButton->Press();
    Shoot("Leaderboard-Friends");
    EXPECT_GT(TextDrawn(board->FriendsButtonText.Get()), 0.03);
}

TEST_F(SalonScreenshotTest, SalonWithUsersAndChat) {
    rooms->salon = salonRoom;
    auto t1 = AddTable(SalonTable(11, "M1"));
    Seat(t1, 1, "u2");
    AddTable(SalonTable(12, "M2", 2));
    AddTable(SalonTable(13, "M3", 4, true));
    Member(2, "Ayşe Yılmaz", 1, 2450000)->SetVariable(Variable::String("Gender", "f"));
    salonRoom->GetUserByName("u2")->SetVariable(Variable::String("roomName", "M1"));
    auto gold = Member(3, "Altın Kemal", 1, 98000000);
    gold->SetVariable(Variable::Bool("isVip", true));
    gold->SetVariable(Variable::Bool("isVipSuper", true));
    auto vip = Member(4, "İpek", 1, 650000);
    vip->SetVariable(Variable::Bool("isVip", true));
    vip->SetVariable(Variable::String("Gender", "f"));
    Member(5, "Yönetici", 3, 1000);
    Member(6, "ılgaz", 0, 15000);
    Member(7, "Operatör Can", 5, 300000);
    Member(8, "Berk", 1, 120000);

    auto* screen = OpenSalon();
    ASSERT_NE(screen, nullptr);
    loop.Advance(1.0);
    Shoot("SalonRoom-Users");
    auto* list = views->GetOnly<RoomUserListView>();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(TextDrawn(list->UserListText.Get()), 0.03);
    // A free seat is its "OTUR" on a plain disc: nothing of the seat's grey rim shows inside.
    auto* freeSeat = RowOf(screen, "2")->SeatTop.Get();
    ASSERT_NE(freeSeat, nullptr);
    EXPECT_LT(Share(renderer->Screen(), RegionOf(renderer->Screen(), *freeSeat->Object(), 28),
                    [](render::Rgba8 p) {
                        return Near(p, {0x8A, 0x94, 0xA0, 255}, 30);
                    }),
              0.002);

    // The chat open, a few lines in, typing.
    screen->ChatActivateInRoomViewButton->Press();
    loop.Advance(0.5);
    auto say = [&](const gameserver::UserPtr& from, const std::string& text,
                   const std::string& nick, const std::string& colour) {
        auto event = std::make_shared<gameserver::Event>();
        auto data = SFSObject::NewInstance();
        data->PutUtfString("nickColor", nick);
        data->PutUtfString("color", colour);
        event->Params["data"] = data;
        Get<connection::SmartFoxPublicMessageSignal>()->Dispatch(salonRoom, from, text, event);
    };
    Get<framework::SystemMessageToChatSignal>()->Dispatch("Salon sohbetine hoş geldiniz.");
    say(salonRoom->GetUserByName("u2"), "Selam herkese!", "#C38A14", "#000000");
    say(gold, "<b>hi</b> kalın olmamalı", "#FF0000><b", "#1F5C9C");
    say(salonRoom->GetUserByName("u8"), "M2 masasına gelen var mı?", "", "");
    screen->ChatActivateButton->Press();
    screen->ChatInput->SetText("Ben geliyorum");
    loop.Advance(0.5);
    Shoot("SalonRoom-ChatOpen");
    // Typing lifts the chat, which must stay below the header and its buttons.
    const auto panel = screen->ChatMessageContainer->WorldBounds();
    for (auto* button :
         {screen->BackButton.Get(), screen->RadioButton.Get(), screen->AdminButton.Get()}) {
        const auto b = button->Object()->Rect().WorldBounds();
        const bool apart = panel.y + panel.height <= b.y || b.x + b.width <= panel.x ||
                           panel.x + panel.width <= b.x;
        EXPECT_TRUE(apart) << button->Object()->Name();
    }
}

// Server pictures are square photos; in the round frames of the user list and the table seats
// they show round: nothing of a photo's corners is drawn outside its circle.
TEST_F(SalonScreenshotTest, SquarePhotosShowRoundInTheUserListAndTheSeats) {
    rooms->salon = salonRoom;
    auto t1 = AddTable(SalonTable(11, "M1"));
    Seat(t1, 1, "u2");
    Member(2, "Ayşe Yılmaz", 1, 2450000);
    salonRoom->GetUserByName("u2")->SetVariable(Variable::String("roomName", "M1"));
    Member(3, "Berk", 1, 120000);
    auto* screen = OpenSalon();
    ASSERT_NE(screen, nullptr);
    loop.Advance(1.0);
    const auto photo = engine::Texture::Filled(100, 100, 0xE01010FF);
    ASSERT_FALSE(pictures->promises.empty());
    for (auto& promise : pictures->promises) promise->Resolve(photo);
    loop.Advance(0.5);
    Shoot("SalonRoom-SquarePhotos");

    const auto& shot = renderer->Screen();
    std::vector<const engine::SceneObject*> shown;
    std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (auto* raw = o.Find<engine::RawImage>(); raw && raw->GetTexture() == photo)
            shown.push_back(&o);
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (const auto* child = o.Child(i)) visit(*child);
    };
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (const auto* root = scene.Root(i)) visit(*root);
    ASSERT_GE(shown.size(), 3u);  // two rows of the user list and the seat
    for (const auto* o : shown) {
        SCOPED_TRACE(o->Parent()->Parent()->Name());
        const auto r = RegionOf(shot, *o);
        ASSERT_GT(r.Width(), 30);
        ExpectRedPhotoRound(shot, r, r.Width() / 8);  // corners well outside the circle
    }
}

}  // namespace
}  // namespace kolvar::lobby::testing
