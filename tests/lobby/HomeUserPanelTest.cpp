/*
 * Checks what the home screen shows and starts from the signed-in user's variables: the panel's
 * texts, level bar and badges, the falling chips, the resumed game, the account notice, and the
 * wheel or promotion. Tests write variables on the connection's user, before Open for the first
 * fill and followed by Update for a later one, because setting a variable does not dispatch the
 * update signal. Timed behaviour is checked just before and just after its limit on the manual
 * clock.
 */
#include <gtest/gtest.h>

#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::Variable;

// The bar shows mp as a share of rp, and the text beside it puts them in the same order: 500 and 0
// read "500 / 0".
SFSObjectPtr Level(std::int32_t l, std::int64_t mp, std::int64_t rp) {
    auto level = SFSObject::NewInstance();
    level->PutInt("l", l);
    level->PutLong("mp", mp);
    level->PutLong("rp", rp);
    return level;
}

// Counts travel as strings. A null argument leaves its key out, which is a different case from a
// count of "0".
SFSObjectPtr Counts(const char* messages, const char* requests) {
    auto nc = SFSObject::NewInstance();
    if (messages) nc->PutUtfString("umc", messages);
    if (requests) nc->PutUtfString("ucc", requests);
    return nc;
}

class HomeUserPanel : public HomeFixture {
protected:
    // Without these commands the "$PGT" answer in the resume test would reach nothing.
    void MoreBindings(inject::CommandBinder& c) override { BindLobbyCommands(c); }
    void SetVariable(Variable v) { smartFox->me->SetVariable(std::move(v)); }
    // The list of changed names is empty, so the tests that use this rely on the screen reading
    // the variables again whatever the list says.
    void Update() {
        Get<connection::SmartFoxUserVariablesUpdateSignal>()->Dispatch(
            smartFox->me, std::vector<std::string>{}, nullptr);
    }
    static std::string TextOf(const base::Handle<engine::Text>& t) { return t ? t->GetText() : ""; }
};

TEST_F(HomeUserPanel, ShowsTheSignedInUser) {
    auto chips = SFSObject::NewInstance();
    chips->PutLong("p", 2'500'000);
    SetVariable(Variable::String("screenName", "Ayşe"));
    SetVariable(Variable::Object("b_p", chips));
    SetVariable(Variable::Int("gem", 999));
    SetVariable(Variable::Bool("isVip", true));
    SetVariable(Variable::Object("level", Level(7, 500, 0)));
    SetVariable(Variable::Object("nc", Counts("0", "3")));
    auto* view = Open();
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(TextOf(view->NameText), "Ayşe");
    EXPECT_EQ(TextOf(view->PointsText), "2.50M");
    EXPECT_EQ(TextOf(view->GemsText), "999");
    EXPECT_TRUE(view->VipIcon->ActiveSelf());
    EXPECT_FALSE(view->VipIconGold->ActiveSelf());
    EXPECT_EQ(TextOf(view->LevelText), "7");
    EXPECT_EQ(TextOf(view->RequiredPointText), "500 / 0");
    // A level that asks for no points shows the empty bar rather than dividing by zero.
    EXPECT_FLOAT_EQ(view->LevelStar->Width(), 25);
    EXPECT_FALSE(view->BadgeChat->ActiveSelf()) << "no unread messages";
    ASSERT_TRUE(view->BadgeFriendReqest->ActiveSelf());
    EXPECT_EQ(view->BadgeFriendReqest->FindInChildren<engine::Text>(true)->GetText(), "3");
    ASSERT_FALSE(pictures->users.empty());
    EXPECT_EQ(pictures->users.back(), smartFox->me) << "the small picture is asked for";

    // Every update of the signed-in user fills the panel again; other users change nothing.
    struct Case {
        std::int64_t mp, rp;
        float width;
    };
    // The width is 25 plus 170 times mp / rp, with the share held between 0 and 1. So 500 of 1000
    // gives 25 + 85 = 110, 1500 of 1000 stops at 195, and -5 stays at 25. An rp of zero or less
    // gives the empty bar.
    const Case bars[] = {{500, 1000, 110}, {0, 1000, 25}, {1000, 1000, 195}, {1500, 1000, 195},
                         {-5, 1000, 25},   {500, 0, 25},  {500, -10, 25}};
    for (const auto& c : bars) {
        SCOPED_TRACE(std::to_string(c.mp) + " of " + std::to_string(c.rp));
        SetVariable(Variable::Object("level", Level(8, c.mp, c.rp)));
        Update();
        EXPECT_FLOAT_EQ(view->LevelStar->Width(), c.width);
        EXPECT_FLOAT_EQ(view->LevelStar->Height(), 22) << "the height stays";
    }
    // Replaces the whole object, so the friend request count of 3 from before is gone and its
    // badge must hide again.
    SetVariable(Variable::Object("nc", Counts("3", nullptr)));
    Update();
    EXPECT_TRUE(view->BadgeChat->ActiveSelf());
    EXPECT_EQ(view->BadgeChat->FindInChildren<engine::Text>(true)->GetText(), "3");
    EXPECT_FALSE(view->BadgeFriendReqest->ActiveSelf()) << "an unreadable count hides its badge";

    // The name really differs and is listed as changed, so the text stays only if the panel checks
    // whose update it is.
    auto other = std::make_shared<gameserver::User>(8, "other", false);
    other->SetVariable(Variable::String("screenName", "Başka"));
    Get<connection::SmartFoxUserVariablesUpdateSignal>()->Dispatch(
        other, std::vector<std::string>{"screenName"}, nullptr);
    EXPECT_EQ(TextOf(view->NameText), "Ayşe");

    // A picture that arrives after the screen has gone is dropped.
    auto late = pictures->promises.back();
    views->Destroy(*view);
    loop.AdvanceFrames(1);
    late->Resolve(nullptr);
}

TEST_F(HomeUserPanel, ChipsDropOneAfterAnotherEveryTenSeconds) {
    auto* view = Open();
    ASSERT_EQ(view->tqs.size(), 3u);
    // The resting heights are read right after Open, before any chip has been moved up to fall.
    std::vector<float> rest;
    for (const auto& chip : view->tqs) rest.push_back(chip->Rect().LocalPosition().y);

    // At this point the last chip is hidden at height 50; half a second later all three are
    // visible and at rest.
    loop.Advance(1.02);
    EXPECT_FALSE(view->tqs[2]->ActiveSelf()) << "the last chip waits for its turn";
    EXPECT_FLOAT_EQ(view->tqs[2]->Rect().LocalPosition().y, 50);
    loop.Advance(0.5);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view->tqs[i]->ActiveSelf());
        EXPECT_FLOAT_EQ(view->tqs[i]->Rect().LocalPosition().y, rest[i]);
    }
    // Again 10 s later, back to the same resting heights.
    loop.Advance(9.52);
    EXPECT_FALSE(view->tqs[2]->ActiveSelf());
    loop.Advance(0.5);
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_FLOAT_EQ(view->tqs[i]->Rect().LocalPosition().y, rest[i]);
}

TEST_F(HomeUserPanel, ResumesTheGameTheServerNames) {
    // "ngt" is the game type that is requested at once; the group, room name and slot are parked
    // in SOManager for the steps that follow the answer.
    auto target = SFSObject::NewInstance();
    target->PutInt("ngt", 5);
    target->PutUtfString("nrg", "caylakvesk");
    target->PutUtfString("nrn", "caylakvesk12");
    target->PutInt("nrs", 2);
    SetVariable(Variable::Object("ugv", target));
    auto* view = Open();
    auto* mediator = Mediator(view);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$PGT 5"});
    EXPECT_EQ(framework::SOManager::nextRoomGroup, "caylakvesk");
    EXPECT_EQ(framework::SOManager::nextRoomName, "caylakvesk12");
    EXPECT_EQ(framework::SOManager::nextRoomSlot, 2);
    EXPECT_TRUE(views->Has<StartingView>());

    // The game-type answer walks on to the salon instead of showing the salon page.
    Respond("$PGT", [] {
        auto p = SFSObject::NewInstance();
        p->PutInt("gt", 5);
        return p;
    }());
    EXPECT_EQ(rooms->subscribed, std::vector<std::string>{"caylakvesk"});
    // The page must not change, since the walk goes on to a room rather than to the salon list.
    EXPECT_EQ(mediator->CurrentPage(), HomeViewMediator::Page::GameType);

    // The cover lasts five seconds: still there at 4.9, gone at 5.1.
    loop.Advance(4.9);
    EXPECT_TRUE(views->Has<StartingView>());
    loop.Advance(0.2);
    EXPECT_FALSE(views->Has<StartingView>());
    // The check ran once: later updates resume nothing more.
    smartFox->sent.clear();
    Update();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HomeUserPanel, WithoutAResumeTargetTheAccountNoticeOrNothing) {
    struct Case {
        const char* name;
        bool deleting;
        std::int32_t termsAccepted;
        bool notice;
    };
    // The first case has a pending deletion together with unaccepted terms and expects the
    // deletion notice; the second has neither and expects no view at all.
    const Case cases[] = {
        {"account being deleted, terms not accepted", true, 0, true},
        {"terms accepted", false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto deletion = SFSObject::NewInstance();
        deletion->PutBool("d", c.deleting);
        auto account = SFSObject::NewInstance();
        account->PutSFSObject("sd", deletion);
        account->PutInt("ua", c.termsAccepted);
        SetVariable(Variable::Object("puv", account));
        SetVariable(Variable::Object("ugv", SFSObject::NewInstance()));
        smartFox->sent.clear();
        auto* view = Open();
        EXPECT_EQ(views->Has<signin::AccountDeletingView>(), c.notice);
        EXPECT_FALSE(views->Has<StartingView>());
        EXPECT_TRUE(Sent().empty());
        views->Destroy(*view);
        // The notice is a view of its own and has to be removed separately, or the next case would
        // still find it.
        views->Destroy<signin::AccountDeletingView>();
        loop.AdvanceFrames(1);
    }
}

TEST_F(HomeUserPanel, CoverWaitsForTheResumeTargetButNotForever) {
    // SetUp stored an empty target, which would mean nothing to resume; removing it leaves the
    // screen without an answer.
    smartFox->me->RemoveVariable("ugv");
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(views->Has<StartingView>()) << "no target yet";
    // The wait ends at ten seconds: covered at 9.9, uncovered at 10.1.
    loop.Advance(9.9);
    EXPECT_TRUE(views->Has<StartingView>());
    loop.Advance(0.2);
    EXPECT_FALSE(views->Has<StartingView>()) << "the cover goes even when the target never comes";

    // A target that comes later still resumes.
    auto target = SFSObject::NewInstance();
    // Only the game type is given, which is enough to send the request and bring the cover back
    // for its usual five seconds.
    target->PutInt("ngt", 7);
    SetVariable(Variable::Object("ugv", target));
    Update();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$PGT 7"});
    EXPECT_TRUE(views->Has<StartingView>());
    loop.Advance(5.1);
    EXPECT_FALSE(views->Has<StartingView>());
}

TEST_F(HomeUserPanel, FortuneWheelAndPromotionOffer) {
    struct Case {
        const char* name;
        bool available;
        bool signup;
        // No value leaves "ep" out of the account, while 0 is sent as a real value; in both cases
        // an available wheel opens.
        std::optional<std::int32_t> promotion;
        int wheels;
        std::vector<std::int32_t> offers;
    };
    // Among these cases only promotion 2 makes an offer, and 4 is ignored. The sign-up case has
    // the wheel available and still expects none, because the sign-up view takes its place.
    const Case cases[] = {
        {"wheel available", true, false, std::nullopt, 1, {}},
        {"promotion 2 without the wheel", false, false, 2, 0, {2}},
        {"promotion 0", true, false, 0, 1, {}},
        {"promotion 4", false, false, 4, 0, {}},
        {"after the member form's sign-up link", true, true, std::nullopt, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *store = RecordingStoreViews{};
        wheel->available = c.available;
        // Set before Open, like the account variable, so that the opening screen finds it.
        framework::SOManager::signup = c.signup;
        auto account = SFSObject::NewInstance();
        account->PutInt("ua", 1);
        if (c.promotion) account->PutInt("ep", *c.promotion);
        SetVariable(Variable::Object("puv", account));
        auto* view = Open();
        // Exactly one unforced ask is expected. It also guarantees that answer holds a promise for
        // the lines below.
        ASSERT_EQ(wheel->asks, std::vector<bool>{false});
        EXPECT_EQ(store->wheelsOpened, 0) << "nothing before the answer";
        wheel->answer->Resolve("", "", 0, false);
        EXPECT_EQ(store->wheelsOpened, c.wheels);
        EXPECT_EQ(store->promotions, c.offers);
        EXPECT_EQ(views->Has<signin::TarvelinSignupView>(), c.signup);
        views->Destroy<signin::TarvelinSignupView>();
        // The wheel is shared by all cases, so an ask left over would break the exact comparison
        // in the next round.
        wheel->asks.clear();
        views->Destroy(*view);
        loop.AdvanceFrames(1);
    }
    // The flag is static and would otherwise still be set for tests that run later in the same
    // process.
    framework::SOManager::signup = false;
}

}  // namespace
}  // namespace kolvar::lobby::testing
