/*
 * Sends invitations through the connection's signal and follows them through filter, queue, pop-up
 * and reply. An inviter is blocked as soon as the invitation is taken up; acceptance, silence or
 * the loss of the view lifts that block, while a refusal keeps it. The block list and the replies
 * live in the room service, so they outlast the views. A friend's invitation has a dialog of its
 * own, which sends no reply and on acceptance hands the table to SOManager.
 */
#include <gtest/gtest.h>

#include "tests/lobby/LobbyPanelsFixture.h"

namespace kolvar::lobby::testing {
namespace {

using framework::SOManager;
using gameserver::InvitationReply::kAccept;
using gameserver::InvitationReply::kRefuse;

// An invitation's seconds start after the fade-in, so waits below add this to them: half of a 10 s
// invitation is reached at kFade + 5.
constexpr double kFade = AnswerTimer::kFadeSeconds;

// A salon of group "g1" with three tables, each with its owner seated, and a user who sits at
// no table; the own user is in the salon.
class Invitations : public LobbyPanelsFixture {
public:
    // The base set-up comes first because the tables and users below go into the model and room
    // service it provides.
    void SetUp() override {
        LobbyPanelsFixture::SetUp();
        rooms->salon = Model().AddOrUpdateRoom(MakeRoom(1, "Salon1", "g1", false));
        Table(10, "M10", "g1", "ayse");
        Table(11, "M11", "g1", "berk");
        Table(12, "M12", "g1", "cem");
        // The one table outside the salon's group, used for the invitation that must be skipped
        // and for the friend's invitation that may lead there.
        Table(20, "M20", "g2", "deniz");
        for (const auto& [id, name] :
             {std::pair{21, "ayse"}, {22, "berk"}, {23, "cem"}, {24, "deniz"}, {25, "ece"}})
            User(id, name);
    }
    // The name in the slot1 variable is all that ties a user to a table here; an inviter who is
    // not named in a seat of the table is passed over.
    RoomPtr Table(std::int32_t id, const std::string& name, const std::string& group,
                  const std::string& seated) {
        auto table = Model().AddOrUpdateRoom(MakeRoom(id, name, group, true));
        auto seat = SFSObject::NewInstance();
        seat->PutInt("slotId", 1);
        seat->PutUtfString("userName", seated);
        table->SetVariable(Variable::Object("slot1", seat));
        return table;
    }
    // The screen name differs from the login name, so a test can tell which one is used: the
    // pop-up shows "ayse K." while replies and blocks carry "ayse".
    void User(std::int32_t id, const std::string& name) {
        auto user = std::make_shared<gameserver::User>(id, name);
        user->SetVariable(Variable::String("screenName", name + " K."));
        Model().AddOrUpdateUser(user);
    }
    // An invitation from `from` to table `table` as the connection hands it over.
    InvitationPtr Invite(const std::string& from, const std::string& table, bool success = true,
                         std::int32_t seconds = 10) {
        auto invitation = std::make_shared<gameserver::Invitation>();
        // Each invitation gets a fresh id, even one repeated by the same user, so a duplicate can
        // be told only by its inviter.
        invitation->id = ++lastId;
        // A name the model does not hold still gets a user object, with id 99, but that user is
        // not added to the model.
        invitation->inviter = Model().GetUserByName(from);
        if (!invitation->inviter)
            invitation->inviter = std::make_shared<gameserver::User>(99, from);
        invitation->secondsForAnswer = seconds;
        invitation->params = SFSObject::NewInstance();
        invitation->params->PutUtfString("roomName", table);
        // A failed invitation lacks the key altogether instead of carrying false.
        if (success) invitation->params->PutBool("isSuccess", true);
        Get<connection::SmartFoxInvitationSignal>()->Dispatch(invitation, nullptr);
        loop.AdvanceFrames(1);
        return invitation;
    }
    InviteRequestView* Popup() const { return views->GetOnly<InviteRequestView>(); }
    // Who the pop-up shows now, "" when there is none or it is between invitations.
    std::string Shown() const {
        auto* popup = Popup();
        if (!popup) return "";
        auto* mediator = dynamic_cast<InviteRequestViewMediator*>(popup->ViewMediator());
        return mediator && mediator->Current() ? mediator->Current()->inviter->Name() : "";
    }
    std::vector<std::string> Replies() const {
        std::vector<std::string> out;
        for (const auto& r : rooms->replies)
            out.push_back(r.inviter + (r.reply == kAccept ? " accept" : " refuse"));
        return out;
    }
    int lastId = 0;
};

// Each case puts up one obstacle. The invitation must then vanish without a pop-up, a reply or a
// new block.
TEST_F(Invitations, FiltersDropWhatCannotBeAnsweredHere) {
    struct Case {
        const char* name;
        std::function<void(Invitations&)> arrange;
        bool success;
    };
    const Case cases[] = {
        {"no salon", [](Invitations& f) { f.rooms->salon.reset(); }, true},
        {"the lobby room",
         [](Invitations& f) { f.rooms->salon = MakeRoom(2, "lobby", "default", false); }, true},
        {"at a table", [](Invitations& f) { f.rooms->game = f.Model().GetRoomByName("M11"); },
         true},
        {"not flagged a success", [](Invitations&) {}, false},
        {"a blocked inviter", [](Invitations& f) { f.rooms->blocked.push_back("ayse"); }, true},
    };
    // Kept aside because the first two cases replace the salon; the loop puts it back, along with
    // an empty game and block list, so that one obstacle cannot mask the next.
    const auto salon = rooms->salon;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rooms->salon = salon;
        rooms->game.reset();
        rooms->blocked.clear();
        c.arrange(*this);
        Invite("ayse", "M10", c.success);
        EXPECT_FALSE(Popup());
        EXPECT_TRUE(rooms->replies.empty());
        // In the excepted case the list already holds the "ayse" its own arrangement put there.
        if (std::string(c.name) != "a blocked inviter") {
            EXPECT_TRUE(rooms->blocked.empty());
        }
    }
}

TEST_F(Invitations, OnePopupShowsTheTableAndItsTimerRunsDownFromGreenToRed) {
    table::PutInviteRequestDetailsSignal& details = *Get<table::PutInviteRequestDetailsSignal>();
    std::vector<std::string> drawn;
    details.AddListener(
        [&](const table::Rect&, const RoomPtr& room) { drawn.push_back(room->Name()); });
    Invite("ayse", "M10");
    auto* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Shown(), "ayse");
    EXPECT_EQ(popup->UsernameText->GetText(), "ayse K.");
    // The number in the text comes from the table's name: M10 gives 10.
    EXPECT_EQ(popup->InfoText->GetText(), "Sizi 10 nolu masaya davet ediyor...");
    EXPECT_EQ(popup->AcceptButtonText->GetText(), "Kabul");
    EXPECT_EQ(popup->DeclineButtonText->GetText(), "Ret");
    EXPECT_EQ(drawn, std::vector<std::string>{"M10"});
    // The block is in place while the question is still open, which is what keeps a second
    // invitation from the same user out.
    EXPECT_EQ(rooms->blocked, std::vector<std::string>{"ayse"});

    // Five of ten seconds are gone: the mask is near 193 wide and the colour stands midway between
    // green and red.
    loop.Advance(kFade + 5.0);
    EXPECT_NEAR(popup->TimerBarMask->SizeDelta().x, 193, 4);
    EXPECT_NEAR(popup->TimerBar->GetColour().r, 0.5f, 0.02f);
    EXPECT_NEAR(popup->TimerBar->GetColour().g, 0.5f, 0.02f);
    // This makes 10.1 s after the fade, just past the time for an answer.
    loop.Advance(5.1);
    // Silence refuses without keeping the block.
    EXPECT_EQ(Replies(), std::vector<std::string>{"ayse refuse"});
    EXPECT_TRUE(rooms->blocked.empty());
    loop.Advance(kFade + 0.1);
    EXPECT_FALSE(Popup());
}

// The duplicate does not even enter the queue. Expiry lifts the block again, so the same user can
// invite anew.
TEST_F(Invitations, SecondInvitationFromTheSameUserIsIgnoredWhileTheFirstWaitsNotAfterItsExpiry) {
    Invite("ayse", "M10");
    Invite("ayse", "M10");
    EXPECT_TRUE(Popup()->Queue.empty());
    // Fade in, 10.1 s of silence and fade out, with 0.1 s to spare.
    loop.Advance(kFade + 10.1 + kFade + 0.1);
    EXPECT_FALSE(Popup());
    Invite("ayse", "M10");
    EXPECT_EQ(Shown(), "ayse");
}

TEST_F(Invitations, RefusalKeepsTheBlockAcrossTheLossOfEveryView) {
    Invite("ayse", "M10");
    Invite("berk", "M11");
    Popup()->DeclineButton->Press();
    EXPECT_EQ(Replies(), std::vector<std::string>{"ayse refuse"});
    // Between the two the buttons answer nothing.
    Popup()->AcceptButton->Press();
    // The next invitation comes up only after the fade. The accept pressed before it is counted
    // for neither user, as the replies checked further down show.
    loop.Advance(kFade + 0.05);
    EXPECT_EQ(Shown(), "berk");

    // The connection is lost: every view goes, the one shown unanswered.
    views->DestroyAll();
    // Twenty seconds outlast the ten berk's invitation had; a timer surviving its view would add a
    // "berk refuse" here.
    loop.Advance(20);
    EXPECT_EQ(Replies(), std::vector<std::string>{"ayse refuse"});
    // Only the refused inviter stays blocked. The block on berk went with the unanswered pop-up,
    // so his next invitation is shown.
    EXPECT_EQ(rooms->blocked, std::vector<std::string>{"ayse"});

    Invite("ayse", "M10");
    EXPECT_FALSE(Popup());
    Invite("berk", "M11");
    EXPECT_EQ(Shown(), "berk");
}

TEST_F(Invitations, AcceptingTheFirstOfThreeDropsTheOthersUnansweredAndUnblocked) {
    Invite("ayse", "M10");
    Invite("berk", "M11");
    Invite("cem", "M12");
    // The queue holds the waiting invitations, not the one on show: three arrived, two wait.
    ASSERT_EQ(Popup()->Queue.size(), 2u);
    loop.Advance(kFade + 1);
    Popup()->AcceptButton->Press();
    EXPECT_EQ(Replies(), std::vector<std::string>{"ayse accept"});
    // A queued invitation that survived the acceptance would leave a second reply or a block in
    // this time.
    loop.Advance(30);
    EXPECT_FALSE(Popup());
    EXPECT_EQ(Replies().size(), 1u);
    EXPECT_TRUE(rooms->blocked.empty());
}

TEST_F(Invitations, TablesThatCannotBeShownAreSkippedWithoutAnAnswer) {
    // Another salon group's table, an unknown room, a table the inviter does not sit at and an
    // inviter the client does not know; then one that can be shown.
    Invite("deniz", "M20");
    Invite("berk", "M99");
    Invite("cem", "M10");
    Invite("stranger", "M12");
    Invite("ayse", "M10");
    // The four before it left neither a pop-up nor a queue entry, so the fifth is shown at once
    // and its inviter is the only one blocked.
    EXPECT_EQ(Shown(), "ayse");
    EXPECT_TRUE(Popup()->Queue.empty());
    EXPECT_TRUE(rooms->replies.empty());
    EXPECT_EQ(rooms->blocked, std::vector<std::string>{"ayse"});
}

TEST_F(Invitations, FriendsInvitationRunsItsOwnTimeAndClosesSilently) {
    auto* popup = views->Create<InviteMyFriendRequestView>();
    ASSERT_NE(popup, nullptr);
    // The fields are filled between creation and the first frame; the texts are read from the view
    // after that frame.
    popup->ScreenName = "Ayşe";
    popup->Message = "Masama gel";
    popup->RoomGroup = "g1";
    popup->RoomName = "M10";
    popup->Time = 15;
    loop.AdvanceFrames(1);
    EXPECT_EQ(popup->UsernameText->GetText(), "Ayşe");
    EXPECT_EQ(popup->InfoText->GetText(), "Masama gel");
    // The time is the view's own 15 s: still open at 14.8 s after the fade, past its end at 15.1
    // s, and gone after the fade-out.
    loop.Advance(kFade + 14.8);
    EXPECT_TRUE(views->Has<InviteMyFriendRequestView>());
    loop.Advance(0.3 + kFade);
    EXPECT_FALSE(views->Has<InviteMyFriendRequestView>());
    EXPECT_TRUE(smartFox->sent.empty());
    EXPECT_TRUE(SOManager::nextRoomName.empty());
}

TEST_F(Invitations, FriendsInvitationAcceptedWalksToTheTable) {
    int steps = 0;
    SOManager::nextStep = [&] { ++steps; };
    // Accepting runs first and declining second, so one step in the end means that declining took
    // none, and the group and name left in SOManager are those of the acceptance.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        auto* popup = views->Create<InviteMyFriendRequestView>();
        popup->RoomGroup = "g2";
        popup->RoomName = "M20";
        popup->Time = 10;
        loop.AdvanceFrames(1);
        (accept ? popup->AcceptButton : popup->DeclineButton)->Press();
        loop.AdvanceFrames(1);
        EXPECT_FALSE(views->Has<InviteMyFriendRequestView>());
    }
    // The function is static and refers to the local counter, so it is removed before the counter
    // goes out of scope.
    SOManager::nextStep = nullptr;
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(SOManager::nextRoomGroup, "g2");
    EXPECT_EQ(SOManager::nextRoomName, "M20");
    EXPECT_TRUE(smartFox->sent.empty());
}

}  // namespace
}  // namespace kolvar::lobby::testing
