// The leaderboard screen: both tabs ranked by chips, rows with their rank, name, chips and the
// background of odd and even ranks, records missing keys drawn with defaults, the tabs, and the
// screen sliding in and out.

#include <gtest/gtest.h>

#include "framework/CasualNumberHelper.h"
#include "lobby/LeaderboardViewMediator.h"
#include "platform/engine/CanvasGroup.h"
#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

// Holds the list in memory. A request brings no answer, so the screen shows just what the test put
// in items; the list is handed out as a copy, so a later change to items does not reach a caller
// that has already read it.
class HeldLeaderboard : public ILeaderboardService {
public:
    void RequestLeaderboard() override {}
    std::vector<LeaderboardItemHelper> GetLeaderboard() const override { return items; }
    void SetLeaderboard(const std::vector<LeaderboardItemHelper>& list) override { items = list; }
    std::vector<LeaderboardItemHelper> items;
};

// The list is copied on each call, but the records in it are shared with the test.
class HeldFriends : public IFriendList {
public:
    std::vector<SFSObjectPtr> GetFriends() const override { return friends; }
    std::vector<SFSObjectPtr> friends;
};

// Builds a record in the shape the screen reads: the chips are a long under "p" inside the nested
// "b_p" object, and the picture address sits under "thb" in "profile".
SFSObjectPtr Record(const std::string& id, const std::string& name, std::int64_t chips,
                    const std::string& thumb = "") {
    auto record = SFSObject::NewInstance();
    record->PutUtfString("userId", id);
    record->PutUtfString("screenName", name);
    auto points = SFSObject::NewInstance();
    points->PutLong("p", chips);
    record->PutSFSObject("b_p", points);
    // Without a picture the whole profile object is absent, not just its address.
    if (!thumb.empty()) {
        auto profile = SFSObject::NewInstance();
        profile->PutUtfString("thb", thumb);
        record->PutSFSObject("profile", profile);
    }
    return record;
}

class LeaderboardViewTest : public HomeFixture {
protected:
    // Rows are views too, so they need a mediator binding of their own beside the screen's.
    void MoreScreenBindings(inject::CommandBinder&, inject::InjectionBinder& i,
                            inject::MediationBinder& m) override {
        i.BindValue<ILeaderboardService>(leaderboard, inject::Sharing::Shared);
        i.BindValue<IFriendList>(friends, inject::Sharing::Shared);
        m.Bind<LeaderboardView, LeaderboardViewMediator>();
        m.Bind<LeaderboardListItemView, LeaderboardListItemViewMediator>();
    }
    // The screen reads its lists while opening, so a test fills them before calling this.
    LeaderboardView* OpenBoard() {
        auto* view = views->Create<LeaderboardView>();
        loop.AdvanceFrames(2);
        return view;
    }
    // Returns the rows in child order, the order in which the ranks are expected to run.
    static std::vector<LeaderboardListItemView*> Rows(engine::ScrollRect* list) {
        std::vector<LeaderboardListItemView*> out;
        auto& content = list->Content()->Object();
        for (size_t k = 0; k < content.ChildCount(); ++k)
            if (auto* row = content.Child(k)->Find<LeaderboardListItemView>()) out.push_back(row);
        return out;
    }
    // Joins rank, name and chips with single spaces. An empty name therefore leaves two spaces in
    // a row, as in "2  " followed by the chips.
    static std::vector<std::string> Names(engine::ScrollRect* list) {
        std::vector<std::string> out;
        for (auto* row : Rows(list))
            out.push_back(row->OrderText->GetText() + " " + row->NameText->GetText() + " " +
                          row->PointsText->GetText());
        return out;
    }
    // Expected texts use the formatter with the same flag throughout, so the tests check which
    // number stands in which row and not how numbers are written.
    static std::string Chips(std::int64_t n) {
        return framework::CasualNumberHelper::ToCasual(n, false);
    }
    // The test keeps its own pointers to the bound services, so it can change their lists after
    // the bindings are made.
    std::shared_ptr<HeldLeaderboard> leaderboard = std::make_shared<HeldLeaderboard>();
    std::shared_ptr<HeldFriends> friends = std::make_shared<HeldFriends>();
};

TEST_F(LeaderboardViewTest, BothTabsAreRankedByChips) {
    // Given in the order 5,000, 9,000,000, 120,000; ranked, the second record comes first and the
    // first one last.
    leaderboard->items = {LeaderboardItemHelper(Record("a", "Ayşe", 5000)),
                          LeaderboardItemHelper(Record("b", "Berk", 9000000)),
                          LeaderboardItemHelper(Record("c", "Cem", 120000))};
    // The friends are ranked among themselves, starting again from 1.
    friends->friends = {Record("f1", "Deniz", 10), Record("f2", "Ece", 750000)};
    auto* view = OpenBoard();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Names(view->Top25Scroller.Get()),
              (std::vector<std::string>{"1 Berk " + Chips(9000000), "2 Cem " + Chips(120000),
                                        "3 Ayşe " + Chips(5000)}));
    EXPECT_EQ(Names(view->FriendsScroller.Get()),
              (std::vector<std::string>{"1 Ece " + Chips(750000), "2 Deniz " + Chips(10)}));
    // Odd ranks on the second background, even ranks on the first.
    const auto rows = Rows(view->Top25Scroller.Get());
    // Row 0 has rank 1, so the even index carries the odd rank's background.
    EXPECT_EQ(rows[0]->Object()->Find<engine::Image>()->SpriteName(), rows[0]->Background2);
    EXPECT_EQ(rows[1]->Object()->Find<engine::Image>()->SpriteName(), rows[1]->Background1);
    // Were the two names equal, the two checks before this would hold whichever background was
    // used.
    EXPECT_NE(rows[0]->Background1, rows[0]->Background2);
    EXPECT_EQ(view->Top25ButtonText->GetText(), "Top 25");
}

// A missing key, a null record and a value of the wrong type all end the same way: an empty name
// and zero chips, with the row still drawn.
TEST_F(LeaderboardViewTest, RecordsMissingKeysAreDrawnWithDefaults) {
    auto bare = SFSObject::NewInstance();
    bare->PutUtfString("userId", "x");
    auto wrongTypes = SFSObject::NewInstance();
    wrongTypes->PutUtfString("userId", "y");
    // Here the keys exist but hold the wrong types: a number for the name and a text where the
    // points object belongs.
    wrongTypes->PutInt("screenName", 5);
    wrongTypes->PutUtfString("b_p", "lots");
    leaderboard->items = {LeaderboardItemHelper(bare), LeaderboardItemHelper(nullptr),
                          LeaderboardItemHelper(wrongTypes),
                          LeaderboardItemHelper(Record("z", "Zeki", 1))};
    // Taken before opening, so that only requests made by this screen count.
    const size_t asked = pictures->promises.size();
    auto* view = OpenBoard();
    // One chip is enough to lift Zeki from fourth place to first; the three others tie at zero and
    // take ranks 2 to 4.
    EXPECT_EQ(Names(view->Top25Scroller.Get()),
              (std::vector<std::string>{"1 Zeki " + Chips(1), "2  " + Chips(0), "3  " + Chips(0),
                                        "4  " + Chips(0)}));
    // Records without a picture ask for none.
    EXPECT_EQ(pictures->promises.size(), asked);
}

// The row asks for its picture when the screen opens and gets it later through a promise, which
// the test resolves by hand.
TEST_F(LeaderboardViewTest, ThePictureOfARowArrivesOnItsRow) {
    leaderboard->items = {LeaderboardItemHelper(Record("a", "Ayşe", 5, "http://pictures/a.png"))};
    const size_t before = pictures->promises.size();
    auto* view = OpenBoard();
    // The last promise is used next, so the test stops unless this row added exactly one.
    ASSERT_EQ(pictures->promises.size(), before + 1);
    auto texture = std::make_shared<engine::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    pictures->promises.back()->Resolve(texture);
    // Compares the pointers: the row shows the very texture that was delivered.
    EXPECT_EQ(Rows(view->Top25Scroller.Get())[0]->ProfilePicture->GetTexture(), texture);
}

TEST_F(LeaderboardViewTest, TabsBringTheirListToTheFront) {
    auto* view = OpenBoard();
    auto& top = view->Top25Container->Object();
    auto& friendsTab = view->FriendsContainer->Object();
    // Position among the parent's children; a later child is drawn over an earlier one, so the
    // higher index is in front. Gives -1 for an object its parent does not list.
    auto index = [](engine::SceneObject& o) {
        auto* parent = o.Parent();
        for (size_t k = 0; k < parent->ChildCount(); ++k)
            if (parent->Child(k) == &o) return int(k);
        return -1;
    };
    EXPECT_GT(index(top), index(friendsTab)) << "Top 25 in front at first";
    view->FriendsButton->Press();
    EXPECT_GT(index(friendsTab), index(top));
    view->Top25Button->Press();
    EXPECT_GT(index(top), index(friendsTab));
}

TEST_F(LeaderboardViewTest, SlidesInAndOutAndReadsTheListOnce) {
    leaderboard->items = {LeaderboardItemHelper(Record("a", "Ayşe", 5))};
    // Created directly, since OpenBoard would run two frames and this looks at the slide after
    // one.
    auto* view = views->Create<LeaderboardView>();
    loop.AdvanceFrames(1);
    auto* group = view->Object()->Find<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // One frame in, the screen is still nearly transparent and more than 300 units below its
    // resting place at 0.
    EXPECT_LT(group->Alpha(), 0.2f);
    EXPECT_LT(view->Container->AnchoredPosition().y, -300.0f);
    // By 0.6 s the slide is over: fully opaque and at rest.
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_NEAR(view->Container->AnchoredPosition().y, 0.0f, 0.01f);

    // A record added after opening makes no new row until the screen is opened again.
    leaderboard->items.push_back(LeaderboardItemHelper(Record("b", "Berk", 9)));
    EXPECT_EQ(Rows(view->Top25Scroller.Get()).size(), 1u);

    view->CloseButton->Press();
    view->Overlay->Press();  // a second close does nothing more
    // The way out takes time as well: the view still exists 0.3 s after the press and is gone
    // after 0.6 s and one more frame.
    loop.Advance(0.3);
    EXPECT_NE(views->GetOnly<LeaderboardView>(), nullptr);
    loop.Advance(0.3);
    loop.AdvanceFrames(1);
    EXPECT_EQ(views->GetOnly<LeaderboardView>(), nullptr);
}

}  // namespace
}  // namespace kolvar::lobby::testing
