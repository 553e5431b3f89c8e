/*
 * Drives the start countdown and the end-of-game panel through server messages and signals, then
 * checks what the views show and which requests go out. Respond dispatches an extension response,
 * the bound commands react by updating the model or the views, and the tests read back widget
 * texts, visibility and the counters kept by the fixture's services. Frames and Advance move time
 * forward, so delays and countdowns are tested without real waiting. The fixture's table, model
 * and services are shared by the helpers and the test bodies, and several tests replace or edit
 * them before opening a panel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ViewSignals.h"
#include "platform/engine/Random.h"
#include "table/CheckStartGameTimerCommand.h"
#include "table/GameFinishedCommands.h"
#include "table/GameFinishedView.h"
#include "table/GameFinishedViewMediator.h"
#include "table/GameStartingView.h"
#include "table/GameStartingViewMediator.h"
#include "table/IngamePlayerView.h"
#include "table/IngamePlayerViewMediator.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::table::testing {
namespace {

// Binds the three views under test and adds short helpers. Those that look up a panel return an
// empty text or zero when it is missing, so an absent panel shows up as a failed comparison and
// not as a crash.
class GameStartAndFinishTest : public TableViewsFixture {
protected:
    void Bind(inject::CommandBinder& c, inject::InjectionBinder&,
              inject::MediationBinder& m) override {
        m.Bind<GameStartingView, GameStartingViewMediator>();
        m.Bind<GameFinishedView, GameFinishedViewMediator>();
        m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
        // The three commands hang on one signal and run in the listed order. The tests below send
        // $SG, $SGT and $GF through this chain.
        c.Bind<connection::SmartFoxExtensionResponseSignal, CheckStartGameCommand,
               CheckStartGameTimerCommand, CheckGameFinishedCommand>(inject::BindingKind::Sequence);
        c.Bind<GameFinishedSignal, GameFinishedCommand>();
    }

    void Respond(const std::string& command, SFSObjectPtr params) {
        Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch(command, params, nullptr);
    }
    // Zero seconds means waiting for players with no count running. The "cl" flag ends up as the
    // model's CanLeave.
    void Countdown(std::int32_t seconds, bool canLeave = true) {
        auto p = SFSObject::NewInstance();
        p->PutInt("t", seconds);
        p->PutBool("cl", canLeave);
        Respond("$SGT", p);
    }
    GameStartingView* Panel() { return views->GetOnly<GameStartingView>(); }
    std::string Info() {
        auto* panel = Panel();
        return panel && panel->InfoText ? panel->InfoText->GetText() : "";
    }
    static bool Shown(const Handle<engine::Button>& b) { return b && b->Object()->ActiveSelf(); }
    // Several winners are written in one string, joined by " ve ", as in "Bora ve Alice".
    static SFSObjectPtr Result(const std::string& winners) {
        auto r = SFSObject::NewInstance();
        r->PutUtfString("userName", winners);
        r->PutInt("score", 151);
        r->PutInt("tp", 2000);
        return r;
    }
    // Adds up the pieces under all particle containers. It also gives 0 when there is no panel, so
    // a zero proves something only where the panel is known to exist.
    std::size_t Confetti() {
        auto* panel = views->GetOnly<GameFinishedView>();
        std::size_t n = 0;
        if (panel)
            for (const auto& parent : panel->ParticleContainer)
                if (parent) n += parent->Object().ChildCount();
        return n;
    }
};

TEST_F(GameStartAndFinishTest, CountdownShowsWholeSecondsAndEndsInOneReadyDeclaration) {
    Countdown(30);
    ASSERT_TRUE(Panel());
    // The panel starts its count 0.1 s after opening; two more frames let the first text appear.
    Advance(0.1 + 2.0 / 60);
    EXPECT_EQ(Info(), "30 Saniye içerisinde oyun başlayacak");
    std::vector<int> shown;
    // Runs at 60 frames a second for at most 31 s, one second longer than the count, and stops at
    // the first ready declaration.
    for (int frame = 0; frame < 60 * 31 && rooms->starts == 0; ++frame) {
        const std::string info = Info();
        const int n = std::atoi(info.c_str());
        // A number is recorded only when it changes, so the list holds what a player sees in
        // order. A skipped number, a jump back or a visible 0 would break the comparison with 30
        // down to 1. atoi reads the leading digits and gives 0 for a text that starts with none.
        if (shown.empty() || shown.back() != n) shown.push_back(n);
        Frames();
    }
    std::vector<int> expected;
    for (int n = 30; n >= 1; --n) expected.push_back(n);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(rooms->starts, 1);
    EXPECT_EQ(rooms->startedIn, table);
    // Ten more seconds give a repeating timer the chance to declare a second time.
    Advance(10);
    EXPECT_EQ(rooms->starts, 1) << "declared ready once";
    ASSERT_TRUE(Panel()) << "the panel stays until the first deal";
    EXPECT_FALSE(Panel()->StartNowButton->Interactable());
}

TEST_F(GameStartAndFinishTest, ANewCountdownRestartsItAndZeroWaitsForPlayers) {
    Countdown(10);
    Advance(5);
    Countdown(10);
    // This is 14 s after the first countdown and 9 s after the second. Had the first timer
    // survived, it would have declared at about 10 s.
    Advance(9);
    EXPECT_EQ(rooms->starts, 0) << "the second countdown runs from its own start";
    Countdown(0);
    Advance(0.2);
    EXPECT_EQ(Info(), "Diğer oyuncular bekleniyor");
    // A wait must never turn into a count, however long it lasts.
    Advance(20);
    EXPECT_EQ(rooms->starts, 0);
}

TEST_F(GameStartAndFinishTest, ButtonsFollowOwnerRoomRobotAndDuelRules) {
    struct Case {
        const char* name;
        std::string room;
        std::int32_t owner;           // "rosi"
        std::int32_t slot;            // 0: watching
        bool duel, canLeave, robots;  // robots: the table's "swrb"
        std::int32_t seconds;
        bool invite, quit, startWithRobots;
    };
    // Invite shows in two rows: the owner waiting at zero seconds, with or without robots. A
    // running count, another owner or a room name starting with SSA hides it. Quit is hidden in
    // one row, the duel table that may not be left. Starting with robots needs a robot table, the
    // owner's seat and no running count, so it shows in one row as well.
    const std::vector<Case> cases = {
        {"owner waiting", "Masa27", 1, 1, false, true, false, 0, true, true, false},
        {"owner counting", "Masa27", 1, 1, false, true, false, 10, false, true, false},
        {"owner in a room named SSA", "SSAMasa27", 1, 1, false, true, false, 0, false, true, false},
        {"not the owner", "Masa27", 2, 1, false, true, false, 0, false, true, false},
        {"duel table, may not leave", "Masa27", 1, 1, true, false, false, 10, false, false, false},
        {"duel table, may leave", "Masa27", 1, 1, true, true, false, 10, false, true, false},
        {"owner waiting at a robot table", "Masa27", 1, 1, false, true, true, 0, true, true, true},
        {"owner counting at a robot table", "Masa27", 1, 1, false, true, true, 10, false, true,
         false},
        {"another player at a robot table", "Masa27", 2, 1, false, true, true, 0, false, true,
         false},
        {"watching a robot table", "Masa27", 1, 0, false, true, true, 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh room for each row keeps the owner and settings of one row out of the next.
        table = std::make_shared<Room>(12, c.room);
        table->SetMaxUsers(4);
        table->SetVariable(Variable::Int("rosi", c.owner));
        auto settings = SFSObject::NewInstance();
        settings->PutBool("duello", c.duel);
        settings->PutBool("swrb", c.robots);
        SetSettings(settings);
        rooms->game = table;
        model->SetSlot(c.slot);
        model->SetCanLeave(c.canLeave);
        // The panel is created directly and not by a countdown message, so the seat and the right
        // to leave come from the model values set just above, and SetTime supplies the seconds.
        auto* panel = views->Create<GameStartingView>();
        ASSERT_TRUE(panel);
        Frames();
        panel->SetTime(c.seconds);
        Advance(0.2);
        EXPECT_EQ(Shown(panel->InviteButton), c.invite);
        EXPECT_EQ(Shown(panel->QuitButton), c.quit);
        EXPECT_EQ(Shown(panel->StartWithBotButton), c.startWithRobots);
        EXPECT_FALSE(Shown(panel->StartNowButton));
        views->Destroy(*panel);
        Frames();
    }
}

TEST_F(GameStartAndFinishTest, PanelButtonsLeaveInviteOrStartWithRobots) {
    Countdown(0);
    auto* panel = Panel();
    ASSERT_TRUE(panel);
    Frames();
    // The handlers, whatever the buttons' visibility rules.
    panel->InviteButton->Object()->SetActive(true);
    panel->StartWithBotButton->Object()->SetActive(true);
    panel->InviteButton->Press();
    EXPECT_EQ(neighbours->invites, 1);
    panel->StartWithBotButton->Press();
    ASSERT_EQ(smartFox->sent.size(), 1u);
    // get_if gives null when the recorded request is of another type, which the assertion below
    // catches before the fields are read.
    const auto* request = std::get_if<gameserver::ExtensionRequest>(&smartFox->sent[0]);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->command, "$SWR");
    EXPECT_EQ(request->room, table);
    EXPECT_EQ(clicks, 1) << "starting with robots makes no sound";
    panel->QuitButton->Press();
    EXPECT_EQ(rooms->leaves, 1);
    Frames();
    EXPECT_FALSE(Panel());
    // Three buttons were pressed but two clicks are heard: invite and quit.
    EXPECT_EQ(clicks, 2);
}

TEST_F(GameStartAndFinishTest, PanelShowsTheTableSettings) {
    struct Case {
        framework::Language language;
        const char* type;
        const char* score;
        const char* time;
        const char* info;
    };
    // Turkish last: the language is a process-wide default the next tests start from.
    for (const Case& c : {Case{framework::Language::English, "Pairs", "151 Points", "15s",
                               "Waiting for the other players"},
                          Case{framework::Language::Turkish, "Eşli", "151 Sayı", "15sn",
                               "Diğer oyuncular bekleniyor"}}) {
        auto texts = Get<framework::ILocalizationService>();
        texts->ChangeLanguage(c.language);
        ASSERT_EQ(texts->GetCurrentLanguage(), c.language);
        auto settings = SFSObject::NewInstance();
        settings->PutInt("point", 250000);
        settings->PutInt("type", 2);
        settings->PutInt("gs", 151);
        settings->PutInt("timer", 15);
        SetSettings(settings);
        Countdown(0);
        auto* panel = Panel();
        ASSERT_TRUE(panel);
        Advance(0.2);
        // The dot groups the thousands in both languages; the other texts follow the chosen one.
        EXPECT_EQ(panel->BetText->GetText(), "250.000");
        EXPECT_EQ(panel->TypeText->GetText(), c.type);
        EXPECT_EQ(panel->ScoreText->GetText(), c.score);
        EXPECT_EQ(panel->TimeText->GetText(), c.time);
        EXPECT_EQ(Info(), c.info);
        // Removes the panel so the next language is checked on a newly opened one.
        views->Destroy<GameStartingView>();
        Frames();
    }
}

TEST_F(GameStartAndFinishTest, CountdownWithoutATableOnlyRecordsIt) {
    rooms->game = nullptr;
    int starting = 0;
    Get<GameStartingSignal>()->AddListener([&] { ++starting; });
    // Set to false first, so that finding it true afterwards can only be the countdown's doing.
    model->SetOpenGameStartingView(false);
    // With no current room the message still updates the model, but it opens no panel and raises
    // no GameStartingSignal.
    Countdown(10, false);
    EXPECT_FALSE(Panel());
    EXPECT_EQ(starting, 0);
    EXPECT_TRUE(model->OpenGameStartingView());
    EXPECT_FALSE(model->CanLeave());

    views->Create<GameStartingView>();  // a panel that registers without a table closes itself
    Frames(2);
    EXPECT_FALSE(Panel());
    EXPECT_FALSE(model->OpenGameStartingView());
}

TEST_F(GameStartAndFinishTest, CountdownClosesTheEndPanelAndTellsTheCardGame) {
    int starting = 0;
    Get<GameStartingSignal>()->AddListener([&] { ++starting; });
    Get<GameFinishedSignal>()->Dispatch(Result("Bora"));
    Frames();
    ASSERT_TRUE(views->GetOnly<GameFinishedView>());
    Countdown(10);
    EXPECT_EQ(starting, 1);
    EXPECT_FALSE(views->GetOnly<GameFinishedView>());
    EXPECT_TRUE(Panel());

    // While this flag is set a countdown leaves GameStartingSignal unraised, so the counter stays
    // at 1.
    model->SetWaitForPotAnimation(true);
    Countdown(10);
    EXPECT_EQ(starting, 1) << "the pot animation raises it when it ends";
}

TEST_F(GameStartAndFinishTest, TimersDieWithThePanel) {
    Countdown(5);
    auto* panel = Panel();
    ASSERT_TRUE(panel);
    Frames();
    views->Destroy(*panel);  // before its 0.1 s start
    // Ten seconds outlast the 5 s count, so a timer that survived its panel would have declared
    // ready by now.
    Advance(10);
    EXPECT_EQ(rooms->starts, 0);

    Countdown(5);
    Advance(1);
    views->Destroy(*Panel());  // while counting
    Advance(10);
    EXPECT_EQ(rooms->starts, 0);
}

TEST_F(GameStartAndFinishTest, FirstDealClosesThePanelEvenIfTheTableScreenWasFirst) {
    Countdown(0);
    Frames();
    Get<GameStartedSignal>()->Dispatch();
    // The two advances bracket the delayed closing: the panel is still there 0.25 s after the
    // signal and gone by 0.35 s.
    Advance(0.25);
    EXPECT_TRUE(Panel());
    Advance(0.1);
    EXPECT_FALSE(Panel());

    Countdown(0);
    Frames();
    Get<GameStartedSignal>()->Dispatch();
    // Here the panel disappears before the delayed closing runs, as when the table screen has
    // already removed it.
    views->Destroy(*Panel());
    Advance(0.5);  // the late clean-up finds nothing to do
    EXPECT_FALSE(Panel());
}

TEST_F(GameStartAndFinishTest, ReadyMessagesMarkTheSeats) {
    auto* one = views->Create<IngamePlayerView>();
    auto* two = views->Create<IngamePlayerView>();
    one->Slot = 1;
    two->Slot = 2;
    Frames();
    // Sends a ready message for one seat. Seat 0 stands for no seat and takes the marks off, which
    // the last step uses.
    auto ready = [&](std::int32_t seat) {
        auto p = SFSObject::NewInstance();
        p->PutInt("slotId", seat);
        Respond("$SG", p);
    };
    ready(2);
    EXPECT_FALSE(one->PlayerReady->ActiveSelf());
    EXPECT_TRUE(two->PlayerReady->ActiveSelf());
    ready(0);
    EXPECT_FALSE(two->PlayerReady->ActiveSelf());
}

// The winners' string is compared name by name, with surrounding spaces ignored on both sides and
// letter case respected. "Cem" wins in "Cemile ve Cem" because the second name equals it, but not
// in "Cemile", where it is only a prefix. The joining word is no name, and neither is the whole
// joined string. An empty player name never wins, even against "Alice ve ", whose second part is
// empty.
TEST_F(GameStartAndFinishTest, WinnerIsAWholeNameAmongTheWinners) {
    struct Case {
        const char* winners;
        const char* me;
        bool wins;
    } cases[] = {
        {"Alice", "Alice", true},
        {"Alice", "Ali", false},
        {"Ali", "Alice", false},
        {"Bora ve Alice", "Alice", true},
        {"Bora ve Alice", "Bora", true},
        {"Bora ve Alice", "ve", false},
        {"Bora ve Alice", "Bora ve Alice", false},
        {" Alice  ve Bora", "Alice", true},
        {"Alice", " Alice ", true},
        {"Alice", "alice", false},
        {"Alice ve ", "", false},
        {"", "", false},
        {"Cemile ve Cem", "Cem", true},
        {"Cemile", "Cem", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameFinishedViewMediator::IsWinner(c.winners, c.me), c.wins)
            << "\"" << c.winners << "\" / \"" << c.me << "\"";
}

TEST_F(GameStartAndFinishTest, EndPanelShowsTheResultAndThrowsConfettiForAWinner) {
    std::vector<std::string> messages;
    Get<framework::SystemMessageSignal>()->AddListener(
        [&](const std::string& m) { messages.push_back(m); });
    SFSObjectPtr detailed;
    Rect detailsIn;
    Get<PutGameFinishedDetailsSignal>()->AddListener([&](const Rect& r, const SFSObjectPtr& d) {
        detailsIn = r;
        detailed = d;
    });
    const auto result = Result("Bora ve Alice");
    auto ready = 0;
    Get<GameFinishedReadySignal>()->AddListener([&] { ++ready; });
    // The $GF message only stores the result and raises GameFinishedReadySignal. The panel opens
    // on GameFinishedSignal, dispatched separately below.
    Respond("$GF", result);
    // The model keeps the very object received, and the same pointer later reaches the details
    // listener.
    EXPECT_EQ(model->GameFinishedData(), result);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(views->GetOnly<GameFinishedView>()) << "the card game finishes first";

    Get<GameFinishedSignal>()->Dispatch(result);
    Frames();
    auto* panel = views->GetOnly<GameFinishedView>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->TitleText->GetText(), "Oyun Sonlandı");
    EXPECT_EQ(messages, std::vector<std::string>{"Oyun Sonlandı"});
    EXPECT_EQ(detailed, result);
    // The details are to be drawn inside this panel, so the signal must carry the panel's own
    // container.
    EXPECT_EQ(detailsIn.Get(), panel->Container.Get());
    EXPECT_FALSE(panel->QuitButton->Object()->ActiveSelf());
    EXPECT_FALSE(panel->AcceptButton->Object()->ActiveSelf());
    // The local player must be Alice for this: she is one of the two winners here, while "Alicem"
    // in the next test brings no confetti.
    EXPECT_EQ(Confetti(), 140u);
    Advance(2.5);
    EXPECT_EQ(Confetti(), 0u) << "each piece goes when it lands";
    Advance(60);
    EXPECT_TRUE(views->GetOnly<GameFinishedView>()) << "the panel never times out by itself";
}

TEST_F(GameStartAndFinishTest, NoConfettiForOthersOrAResultWithoutWinners) {
    // The first result has a winner whose name merely begins with Alice; the second has no
    // userName at all. Both must still open the panel.
    for (auto result : {Result("Alicem"), SFSObject::NewInstance()}) {
        Get<GameFinishedSignal>()->Dispatch(result);
        Frames();
        ASSERT_TRUE(views->GetOnly<GameFinishedView>());
        EXPECT_EQ(Confetti(), 0u);
        views->Destroy<GameFinishedView>();
        Frames();
    }
}

TEST_F(GameStartAndFinishTest, BrokenPotWaitsForItsAnimationInsteadOfThePanel) {
    auto result = Result("Alice");
    // With "r" set, the command raises the waiting flag instead of opening the panel, although
    // Alice has won. That same flag holds back GameStartingSignal when the next countdown arrives.
    result->PutBool("r", true);
    result->PutUtfStringArray("cid", {"1007"});
    Get<GameFinishedSignal>()->Dispatch(result);
    Frames();
    EXPECT_TRUE(model->WaitForPotAnimation());
    EXPECT_FALSE(views->GetOnly<GameFinishedView>());
}

TEST_F(GameStartAndFinishTest, ConfettiLandsAwayFromTheStartAndBesideTheMiddleBelowIt) {
    // The fixed seed makes the 5000 draws repeatable. The shared generator is a pointer to this
    // local object, so it is reset to null before the object goes out of scope.
    engine::Random seeded(7);
    engine::Random::SetShared(&seeded);
    for (int i = 0; i < 5000; ++i) {
        const auto end = GameFinishedView::PieceEnd();
        // This distance matters for ends at or above the start: (100, 100) is about 141 away and
        // would fail, (0, 150) passes. Below the start the sideways minimum of 170 already exceeds
        // 150.
        ASSERT_GE(std::hypot(end.x, end.y), 150.0f) << end.x << ", " << end.y;
        if (end.y < 0) {
            ASSERT_GE(std::fabs(end.x), 170.0f);
            ASSERT_LE(std::fabs(end.x), 370.0f);
        }
        ASSERT_GE(end.y, -300.0f);
        ASSERT_LT(end.y, 200.0f);
    }
    engine::Random::SetShared(nullptr);
}

}  // namespace
}  // namespace kolvar::table::testing
