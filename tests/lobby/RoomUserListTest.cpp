// The salon's user list: its order, who is listed, what a row shows, arrivals and departures, the
// tap to the profile card, the drag and its place in the salon room screen.

#include <gtest/gtest.h>

#include "connection/UserSettingsHelper.h"
#include "framework/CasualNumberHelper.h"
#include "lobby/RoomUserListViewMediator.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiTestDriver.h"
#include "tests/lobby/RoomFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::UserPtr;

// Shows an object again while it is being destroyed, as the navigation trail shows the salon
// screen while the table screen on top of it goes.
class ShowOnDestroy : public engine::Cloneable<ShowOnDestroy> {
public:
    // A handle and not a pointer, since the target may be destroyed before this object; Get() then
    // yields null and nothing is shown.
    base::Handle<engine::SceneObject> target;

protected:
    void OnDestroy() override {
        if (auto* t = target.Get()) t->SetActive(true);
    }
};

// Works on the salon's user list alone, opened by OpenList without the salon screen, except in the
// last tests, which go through OpenSalon. Users are put into salonRoom before the list opens, or
// announced afterwards with Enter and Leave.
class RoomUserListTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The list takes its users from the current salon, so this must be set before it opens;
        // without it the list stays empty.
        rooms->salon = salonRoom;
        events.Attach(loop, queue);
    }
    void TearDown() override {
        // The event system is detached while the loop it was attached to is still whole, the
        // reverse of SetUp.
        events.Detach();
        RoomFixture::TearDown();
    }
    // The login name is "u" and the id, so user 7 is "u7"; Users(), RowOf and the entry ids all go
    // by that name, while the order goes by the screen name. Pass add as false for a user that
    // Enter will bring in later, otherwise the list finds him as soon as it opens.
    UserPtr SalonUser(std::int32_t id, const std::string& screenName, std::int16_t privilege = 1,
                      bool add = true) {
        auto user = std::make_shared<gameserver::User>(id, "u" + std::to_string(id));
        user->SetPrivilegeId(privilege);
        user->SetVariable(Variable::String("screenName", screenName));
        auto points = SFSObject::NewInstance();
        points->PutLong("p", 12500);
        user->SetVariable(Variable::Object("b_p", points));
        if (add) salonRoom->AddUser(user);
        return user;
    }
    // The picture requests for a user, oldest first.
    std::vector<std::shared_ptr<connection::TexturePromise>> PicturesOf(const UserPtr& user) {
        // The two vectors of the picture service run in parallel: the promise at an index belongs
        // to the user at the same index. A user asked for twice appears twice.
        std::vector<std::shared_ptr<connection::TexturePromise>> out;
        for (size_t i = 0; i < pictures->users.size(); ++i)
            if (pictures->users[i] == user) out.push_back(pictures->promises[i]);
        return out;
    }
    // Call this before the list first sees the user, as the tests do, so that the setting is there
    // when it decides whom to show.
    static void Hide(const UserPtr& user) {
        auto settings = SFSObject::NewInstance();
        settings->PutInt(connection::UserSettingsHelper::IS_VISIBLE, 0);
        user->SetVariable(Variable::Object("settings", settings));
    }
    RoomUserListView* OpenList() {
        auto* view = views->Create<RoomUserListView>();
        loop.AdvanceFrames(1);
        return view;
    }
    RoomUserListViewMediator* ListMediator(RoomUserListView* view) {
        return view ? dynamic_cast<RoomUserListViewMediator*>(view->ViewMediator()) : nullptr;
    }
    // The screen names in the list's order.
    static std::vector<std::string> Order(RoomUserListView* view) {
        // Read from the list's data and not from its rows, so users without a row at the moment
        // are included. A user without a screen name shows up as "?" and fails the comparison
        // instead of breaking the helper.
        std::vector<std::string> out;
        for (const auto& entry : view->STScroll->Data)
            out.push_back(connection::UserHelper::ScreenName(*entry->getData<gameserver::User>())
                              .value_or("?"));
        return out;
    }
    RoomUserListViewItem* RowOf(RoomUserListView* view, const std::string& userName) {
        // A pooled row may have no user bound, so User() is tested before its name is read.
        for (const auto& h : view->STScroll->usedItems)
            if (auto* row = dynamic_cast<RoomUserListViewItem*>(h.Get());
                row && row->User() && row->User()->Name() == userName)
                return row;
        return nullptr;
    }
    // The room gets the user first and the signal follows, so a listener that looks into the room
    // already finds him there. A null room means the salon.
    void Enter(const UserPtr& user, const gameserver::RoomPtr& room = nullptr) {
        (room ? room : salonRoom)->AddUser(user);
        Get<connection::SmartFoxUserEnterRoomSignal>()->Dispatch(room ? room : salonRoom, user,
                                                                 nullptr);
    }
    // The user is taken out of the room before the signal, so a listener can rely only on the user
    // handed to it and no longer on the room's list.
    void Leave(const UserPtr& user, const gameserver::RoomPtr& room = nullptr) {
        (room ? room : salonRoom)->RemoveUser(user->Id());
        Get<connection::SmartFoxUserExitRoomSignal>()->Dispatch(room ? room : salonRoom, user,
                                                                nullptr);
    }
    // Declared before the driver, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
};

// Privilege 3 leads whatever the other numbers are, and the rest of the staff follow from high to
// low: 9, 5, 2. Ids 0 and 1 are both ordinary and sorted together by name, which is why Zeki with
// 0 comes last and iklim with 0 stands between users with 1.
TEST_F(RoomUserListTest, StaffComeFirstByRankThenNamesInTurkishOrder) {
    // Privilege ids 0, 9, 3, 5 and 2 with names whose alphabetical order is another one; then
    // the dotted and dotless i in both cases among the ordinary users.
    SalonUser(1, "Zeki", 0);
    SalonUser(2, "Ayla", 9);
    SalonUser(3, "Yusuf", 3);
    SalonUser(4, "Can", 5);
    SalonUser(5, "Burak", 2);
    SalonUser(6, "İnci", 1);
    SalonUser(7, "ılgaz", 1);
    SalonUser(8, "iklim", 0);
    SalonUser(9, "Irmak", 1);
    SalonUser(10, "hakan", 1);
    SalonUser(11, "Jale", 1);
    auto* view = OpenList();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Order(view),
              (std::vector<std::string>{"Yusuf", "Ayla", "Can", "Burak", "hakan", "ılgaz", "Irmak",
                                        "iklim", "İnci", "Jale", "Zeki"}));
    // The order holds when users arrive in another order.
    Enter(SalonUser(12, "Ilık", 1, false));
    Enter(SalonUser(13, "Emre", 4, false));
    EXPECT_EQ(Order(view),
              (std::vector<std::string>{"Yusuf", "Ayla", "Can", "Emre", "Burak", "hakan", "ılgaz",
                                        "Ilık", "Irmak", "iklim", "İnci", "Jale", "Zeki"}));
}

// The three names differ only in case. The expected order u20, u30, u10 follows the text: "DENİZ"
// and "Deniz" share the capital D and then E goes before e, while "deniz" begins in lower case and
// comes last. It is neither the order of the numbers nor that in which the users were added.
TEST_F(RoomUserListTest, EqualNamesKeepTheirIdOrderAcrossRefreshes) {
    SalonUser(30, "Deniz");
    SalonUser(10, "deniz");
    SalonUser(20, "DENİZ");
    auto* view = OpenList();
    std::vector<std::string> ids;
    for (const auto& entry : view->STScroll->Data) ids.push_back(entry->id);
    // Ties are broken by the exact text (upper case first), never by arrival.
    EXPECT_EQ(ids, (std::vector<std::string>{"u20", "u30", "u10"}));
    // A refresh must not shuffle equal names, or rows would change places under the user's finger.
    view->STScroll->Refresh();
    std::vector<std::string> again;
    for (const auto& entry : view->STScroll->Data) again.push_back(entry->id);
    EXPECT_EQ(again, ids);
}

TEST_F(RoomUserListTest, HiddenUsersAreListedOnlyForThoseAllowedToSeeThem) {
    struct Case {
        std::int16_t hidden;  // the hidden user's privilege id
        std::int16_t viewer;
        bool listed;
    };
    // The viewer must stand strictly above the hidden user in the order used for sorting, where 3
    // is the top. So 5 is seen by 6, 9 and 3 but not by 4 or by another 5; 9 is seen by 3 but not
    // by 8; and a hidden 3 is not seen even by another 3.
    const Case cases[] = {
        {0, 0, false}, {0, 4, true},  {0, 3, true},  {3, 0, false}, {3, 3, false},
        {3, 9, false}, {5, 4, false}, {5, 5, false}, {5, 6, true},  {5, 9, true},
        {5, 3, true},  {9, 3, true},  {9, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hidden " << c.hidden << ", viewer " << c.viewer);
        // The same room serves all the cases, so the users of the previous case have to go first.
        salonRoom->ClearUsers();
        auto hidden = SalonUser(40, "Gizli", c.hidden);
        Hide(hidden);
        // A visible user in every case, which proves that the list was filled when the hidden one
        // is missing.
        SalonUser(41, "Açık", 0);
        // Set before the list opens, because the users are filtered against the viewer's privilege
        // while it fills.
        smartFox->me->SetPrivilegeId(c.viewer);
        auto* view = OpenList();
        auto* mediator = ListMediator(view);
        ASSERT_NE(mediator, nullptr);
        EXPECT_EQ(mediator->Users().count("u40"), c.listed ? 1u : 0u);
        EXPECT_EQ(mediator->Users().count("u41"), 1u);
        views->Destroy(*view);
        loop.AdvanceFrames(1);
    }
}

TEST_F(RoomUserListTest, ArrivalsInTheSalonAreAddedAndDeparturesRemoved) {
    SalonUser(1, "Ali");
    auto* view = OpenList();
    auto* mediator = ListMediator(view);
    ASSERT_NE(mediator, nullptr);

    Enter(SalonUser(2, "Berk", 1, false));
    // The filter for hidden users has to work on arrivals too, not only when the list is first
    // filled.
    auto hidden = SalonUser(3, "Gizli", 0, false);
    Hide(hidden);
    Enter(hidden);
    // An arrival at a table of the salon is not the salon's.
    auto table = AddTable(SalonTable(20, "M1"));
    // The table carries the salon's group, so comparing groups would let this user in; it is the
    // room itself that must be the salon.
    Enter(SalonUser(4, "Masada", 1, false), table);
    EXPECT_EQ(Order(view), (std::vector<std::string>{"Ali", "Berk"}));

    Leave(salonRoom->GetUserByName("u1"));
    Leave(hidden);  // never listed
    EXPECT_EQ(Order(view), (std::vector<std::string>{"Berk"}));
    // The mediator's map and the scroll's data are separate, and a departure has to clear both as
    // well as the row.
    EXPECT_EQ(mediator->Users().size(), 1u);
    EXPECT_EQ(RowOf(view, "u1"), nullptr);
}

// Ali is in salonRoom, so an empty list shows that the users come from rooms->salon and from
// nowhere else.
TEST_F(RoomUserListTest, NoCurrentSalonLeavesTheListEmpty) {
    SalonUser(1, "Ali");
    rooms->salon = nullptr;
    auto* view = OpenList();
    EXPECT_TRUE(view->STScroll->Data.empty());
}

// Each user covers one kind of row: a plain one, one seated at a table, one with a gold name, and
// a VIP who is also staff. The gender is given once as "F" and once as "f", and both must pick the
// female background; with no gender the male or neutral one is used.
TEST_F(RoomUserListTest, RowsShowNameChipsTableIconAndGoldName) {
    auto plain = SalonUser(1, "Ada");
    plain->SetVariable(Variable::String("Gender", "F"));
    auto seated = SalonUser(2, "Bora");
    seated->SetVariable(Variable::String("roomName", "M12"));
    auto gold = SalonUser(3, "Cem");
    gold->SetVariable(Variable::Bool("isVip", true));
    gold->SetVariable(Variable::Bool("isVipSuper", true));
    auto staffVip = SalonUser(4, "Dora", 3);
    staffVip->SetVariable(Variable::Bool("isVip", true));
    staffVip->SetVariable(Variable::String("Gender", "f"));
    auto* view = OpenList();

    auto* ada = RowOf(view, "u1");
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->UsernameText->GetText(), "Ada");
    EXPECT_EQ(ada->ChipsText->GetText(), framework::CasualNumberHelper::ToCasual(12500, false));
    EXPECT_FALSE(Shown(ada->GameContainer));
    EXPECT_EQ(ada->Container->SpriteName(), ada->UserFemaleNormal);
    EXPECT_FALSE(ada->Icon->Object()->ActiveSelf());
    EXPECT_FALSE(ada->goldNickStarted);
    // The name gets its full width only when no icon stands beside it; Cem's row below checks the
    // narrower width.
    EXPECT_FLOAT_EQ(ada->UsernameText->Rect().Width(), RoomUserListViewItem::kNameWidth);

    auto* bora = RowOf(view, "u2");
    ASSERT_NE(bora, nullptr);
    EXPECT_TRUE(Shown(bora->GameContainer));
    // Only the number of the table is shown, so "M12" becomes "12".
    EXPECT_EQ(bora->GameNumberText->GetText(), "12");
    EXPECT_EQ(bora->Container->SpriteName(), bora->UserNormal);

    auto* cem = RowOf(view, "u3");
    ASSERT_NE(cem, nullptr);
    EXPECT_TRUE(cem->goldNickStarted);
    EXPECT_TRUE(cem->UsernameTextGold->Object()->ActiveSelf());
    EXPECT_TRUE(cem->UsernameTextGoldLight->Object()->ActiveSelf());
    EXPECT_FALSE(cem->UsernameText->Object()->ActiveSelf());
    // The gold variant is found by name: the male VIP icon's sprite name with "Gold" added.
    EXPECT_EQ(cem->IconSprite(), cem->UserVipMaleIcon + "Gold");
    EXPECT_EQ(cem->Container->SpriteName(), cem->UserVipMale);
    EXPECT_FLOAT_EQ(cem->UsernameText->Rect().Width(), RoomUserListViewItem::kNameWidthWithIcon);
    // The light sweeps across the name and starts again.
    const float start = cem->Light->LocalPosition().x;
    loop.Advance(5.0);
    EXPECT_GT(cem->Light->LocalPosition().x, start);
    // By now 21 seconds have passed in all. A light still short of kLightToX is not resting at the
    // end of a finished sweep.
    loop.Advance(16.0);
    EXPECT_LT(cem->Light->LocalPosition().x, RoomUserListViewItem::kLightToX);
    EXPECT_TRUE(cem->goldNickStarted);

    // Staff marks take the VIP icon's place.
    auto* dora = RowOf(view, "u4");
    ASSERT_NE(dora, nullptr);
    // The icon comes from the privilege, but the background is still the VIP one, so the two are
    // chosen separately. The check for an empty name after this keeps the comparison from passing
    // on two missing sprites.
    EXPECT_EQ(dora->IconSprite(), dora->PrivilegeIcons[3]);
    EXPECT_FALSE(dora->IconSprite().empty());
    EXPECT_EQ(dora->Container->SpriteName(), dora->UserVipFemale);
}

TEST_F(RoomUserListTest, GoldNameStopsWhenARowIsReboundToAnotherUser) {
    auto gold = SalonUser(1, "Cem");
    gold->SetVariable(Variable::Bool("isVip", true));
    gold->SetVariable(Variable::Bool("isVipSuper", true));
    auto* view = OpenList();
    auto* row = RowOf(view, "u1");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->goldNickStarted);
    // With the only user gone the row returns to the pool, and the next arrival is given the same
    // object. Whatever the binding does not reset would carry over to Ece.
    Leave(gold);
    Enter(SalonUser(2, "Ece"));
    ASSERT_EQ(RowOf(view, "u2"), row);  // the pooled row comes back
    EXPECT_FALSE(row->goldNickStarted);
    EXPECT_FALSE(row->UsernameTextGold->Object()->ActiveSelf());
    EXPECT_TRUE(row->UsernameText->Object()->ActiveSelf());
    // Hiding the gold texts is not enough: the light must stand still for the next 3 seconds,
    // which shows that its animation was stopped too.
    const float at = row->Light->LocalPosition().x;
    loop.Advance(3.0);
    EXPECT_FLOAT_EQ(row->Light->LocalPosition().x, at);
}

TEST_F(RoomUserListTest, APictureAskedForAnEarlierUserDoesNotLandOnTheRow) {
    auto first = SalonUser(1, "Ada");
    auto* view = OpenList();
    auto* row = RowOf(view, "u1");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(PicturesOf(first).size(), 1u);
    auto pending = PicturesOf(first).back();
    // Taken while the first request is still open, so this is the picture a row shows until its
    // own arrives.
    const auto defaultPicture = row->ProfilePictureRawImage->GetTexture();
    Leave(first);
    auto second = SalonUser(2, "Bora", 1, false);
    Enter(second);
    ASSERT_EQ(RowOf(view, "u2"), row);
    ASSERT_EQ(PicturesOf(second).size(), 1u);
    // Answers Ada's request after the row has gone to Bora. The row must drop it, or Bora would be
    // shown with Ada's picture. The textures are one pixel of four bytes and look alike; they are
    // told apart by pointer.
    pending->Resolve(std::make_shared<engine::Texture>(1, 1, std::vector<uint8_t>(4, 255)));
    EXPECT_EQ(row->ProfilePictureRawImage->GetTexture(), defaultPicture);
    auto mine = std::make_shared<engine::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    // The row still takes the answer to its own request, so late answers are dropped by request
    // and not all refused.
    PicturesOf(second).back()->Resolve(mine);
    EXPECT_EQ(row->ProfilePictureRawImage->GetTexture(), mine);
}

TEST_F(RoomUserListTest, TappingARowOpensThatUsersProfileCard) {
    auto ada = SalonUser(1, "Ada");
    auto* view = OpenList();
    auto* row = RowOf(view, "u1");
    ASSERT_NE(row, nullptr);
    // The tap goes through the input queue and the event system, so it also proves that nothing in
    // the row lies over the container and swallows it.
    driver.TapAt(engine::UiTestDriver::CentreOf(*row->Container->Object()));
    ASSERT_EQ(neighbours->profiles.size(), 1u);
    EXPECT_EQ(neighbours->profiles[0].first, ada);
    EXPECT_FALSE(neighbours->profiles[0].second);
}

TEST_F(RoomUserListTest, TheListIsDraggedByItsMoverOnlyWhenMovable) {
    SalonUser(1, "Ada");
    auto* view = OpenList();
    ASSERT_NE(view, nullptr);
    auto* mover = view->MoverButton->Object();
    // Made active by hand so that the first drag does land on the mover: what holds the list still
    // is then the Movable flag and not a hidden button.
    mover->SetActive(true);
    const auto before = view->Object()->Rect().LocalPosition();
    driver.DragBetween(engine::UiTestDriver::CentreOf(*mover),
                       engine::UiTestDriver::CentreOf(*mover) + engine::Vector2{-80, -40});
    EXPECT_EQ(view->Object()->Rect().LocalPosition().x, before.x);
    EXPECT_EQ(view->Object()->Rect().LocalPosition().y, before.y);

    // Changed on an open list, so the flag has to be read when the drag happens and not once at
    // registration.
    view->Movable = true;
    driver.DragBetween(engine::UiTestDriver::CentreOf(*mover),
                       engine::UiTestDriver::CentreOf(*mover) + engine::Vector2{-80, -40});
    auto* mediator = ListMediator(view);
    // A drag still marked as running after the release would keep the list tied to the pointer.
    EXPECT_FALSE(mediator->Dragging());
    // The list moves by the pointer's own offset of -80 and -40, with half a unit allowed for
    // rounding.
    EXPECT_NEAR(view->Object()->Rect().LocalPosition().x, before.x - 80, 0.5);
    EXPECT_NEAR(view->Object()->Rect().LocalPosition().y, before.y - 40, 0.5);
    // Released: moving the pointer no longer moves the list.
    const auto after = view->Object()->Rect().LocalPosition();
    driver.RunFrames(2);
    EXPECT_EQ(view->Object()->Rect().LocalPosition().x, after.x);
}

TEST_F(RoomUserListTest, TheSalonScreenHoldsTheListAndTakesItAwayWhenItCloses) {
    SalonUser(1, "Ada");
    auto* room = OpenSalon();
    ASSERT_NE(room, nullptr);
    // Nobody called OpenList here: the salon screen brings the list along and puts it into its own
    // container.
    auto* list = views->GetOnly<RoomUserListView>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Object()->Parent(), &room->UserListContainer->Object());
    EXPECT_EQ(Order(list), (std::vector<std::string>{"Ada"}));
    views->Destroy(*room);
    loop.AdvanceFrames(1);
    // The list is a view of its own, so it has to be gone as well and not stay registered after
    // its holder.
    EXPECT_EQ(views->GetOnly<RoomUserListView>(), nullptr);
}

TEST_F(RoomUserListTest, TheSalonScreenGetsAListBackFromAScreenThatBorrowedItAndGoes) {
    SalonUser(1, "Ada");
    auto* room = OpenSalon();
    ASSERT_NE(room, nullptr);
    auto* list = views->GetOnly<RoomUserListView>();
    ASSERT_NE(list, nullptr);
    // Another screen borrows the list and hides the salon screen; its destruction shows it again.
    auto* borrower = scene.CreateObject("Borrower", canvas);
    // As a child of the borrower the list is destroyed along with it, and the salon screen is left
    // without one.
    list->Object()->SetParent(borrower, false);
    room->Object()->SetActive(false);
    // The salon screen is switched on in the middle of that destruction, when the old list can
    // still be found although it is on its way out. Taking it back then would leave the screen
    // empty a frame later.
    borrower->Add<ShowOnDestroy>()->target = room->Object()->ObjectHandle();
    scene.Destroy(borrower);
    // Two frames let the destruction finish and any replacement settle before the result is read.
    loop.AdvanceFrames(2);
    ASSERT_TRUE(room->Object()->ActiveSelf());
    auto* again = views->GetOnly<RoomUserListView>();
    ASSERT_NE(again, nullptr) << "the salon screen has no user list";
    // A list that is merely found is not enough; it must be a living one, in the salon's container
    // and filled with the salon's users.
    EXPECT_FALSE(again->Object()->IsDestroying());
    EXPECT_EQ(again->Object()->Parent(), &room->UserListContainer->Object());
    EXPECT_EQ(Order(again), (std::vector<std::string>{"Ada"}));
}

}  // namespace
}  // namespace kolvar::lobby::testing
