/*
 * Checks the rules and terms pages and the page of other games, first through the pure helpers
 * SplitPages and PageAt, then through real views on the home screen's scene. PagesFixture adds
 * pointer input, a recording browser and a disconnect counter to HomeFixture. A test sets the
 * user's flags before it opens a view, lets a frame run, presses buttons, and then reads the
 * outcome from the view, the sent requests, the opened addresses or the counter. The order matters
 * because the view decides by those flags whether to ask for the terms.
 */
#include <gtest/gtest.h>

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/standins/BrowserOpener.h"
#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::SFSObject;
using gameserver::Variable;

TEST(HowToPages, RulesTextSplitsAtEveryPageBreakKeepingEmptyPages) {
    using M = HowToViewMediator;
    // Text without a marker comes back as a single page, so a rules view has a page even for plain
    // text.
    EXPECT_EQ(M::SplitPages("one page only"), (std::vector<std::string>{"one page only"}));
    // Each piece is trimmed of spaces and line breaks. A marker at the very end still opens a page
    // after it, so two markers give three pages, the last one empty.
    EXPECT_EQ(M::SplitPages("  a _END_OF_PAGE_\n b\n_END_OF_PAGE_"),
              (std::vector<std::string>{"a", "b", ""}));
}

TEST(HowToPages, ScrollPositionNamesTheNearestPageHalvesToEven) {
    struct Case {
        float normalized;
        int pages, page;
    };
    // The position is scaled by pages - 1, rounded and then clamped to a valid index. With five
    // pages 0.4 gives 1.6 and so page 2, while the ties 0.5 (from 0.125) and 1.5 (from 0.375) go
    // to the even pages 0 and 2. Overscroll of 1.2 or -0.3 ends on page 4 or 0, and a single page
    // gives 0 for 0.9.
    const Case cases[] = {{0.4f, 5, 2}, {0.125f, 5, 0}, {0.375f, 5, 2}, {0.6f, 5, 2},
                          {1.2f, 5, 4}, {-0.3f, 5, 0},  {0.9f, 1, 0},   {1.0f, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.normalized << " of " << c.pages);
        EXPECT_EQ(HowToViewMediator::PageAt(c.normalized, c.pages), c.page);
    }
}

class PagesFixture : public HomeFixture {
protected:
    // The base comes first; input is then attached to the running loop, and the recording browser
    // takes the platform's place, so pressed links end up in a list the tests can read.
    void SetUp() override {
        HomeFixture::SetUp();
        events.Attach(loop, queue);
        framework::Platform::Current().browser = &browser;
        Get<connection::DisconnectSignal>()->AddListener([this] { ++disconnects; });
    }
    void TearDown() override {
        // Input is detached while the loop and scene of the base fixture are still up.
        events.Detach();
        HomeFixture::TearDown();
    }
    // Replaces the whole "puv" variable, so both values must be given each time. With ua at 0 the
    // ordinary rules view asks for the terms; with 1 it goes straight to the rules.
    void Flags(int ua, int an) {
        auto puv = SFSObject::NewInstance();
        puv->PutInt("ua", ua);
        puv->PutInt("an", an);
        smartFox->me->SetVariable(Variable::Object("puv", puv));
    }
    HowToView* Rules(bool duel) {
        auto* view = views->Create<HowToView>();
        // The kind of rules is set between creation and the first frame, so it is in place before
        // the frame runs. A failed creation is handed back as null for the test to assert on.
        if (view) view->IsDuello = duel;
        loop.AdvanceFrames(1);
        return view;
    }
    HowToViewMediator* Of(HowToView* view) {
        return dynamic_cast<HowToViewMediator*>(view->ViewMediator());
    }
    // The argument is not used: the lookup goes by type and tells whether a HowToView is open, not
    // which one. It therefore also works with a pointer to a view that has already been closed.
    bool Has(const HowToView*) const { return views->Has(typeid(HowToView)); }
    // Turns extension requests into short lines and skips other kinds of request. A command
    // "$CPUV" with cmd "ua" and a 1 becomes "$CPUV ua 1"; without parameters or a "cmd" key the
    // command stands alone.
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& r : smartFox->sent)
            if (const auto* e = std::get_if<gameserver::ExtensionRequest>(&r)) {
                std::string line = e->command;
                if (e->params && e->params->ContainsKey("cmd"))
                    line += " " + e->params->GetUtfString("cmd") + " " +
                            std::to_string(e->params->GetInt("a"));
                out.push_back(line);
            }
        return out;
    }

    engine::InputQueue queue;
    engine::EventSystem events{scene};
    standins::RecordingBrowserOpener browser;
    int disconnects = 0;
};

TEST_F(PagesFixture, TermsAskBeforeLeavingAndLeavingLogsOut) {
    Flags(0, 0);
    // Stored beforehand so that its removal by the log-out can be seen below.
    preferences.SetString("appleUserId", "apple-1");
    auto* view = Rules(false);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->AcceptContainer));
    EXPECT_FALSE(Shown(view->Container));

    view->BackButton->Press();
    EXPECT_TRUE(Shown(view->CloseContainer));
    EXPECT_FALSE(view->BackButton->Object()->ActiveSelf());
    EXPECT_NE(view->CloseMessage->GetText().find("Kullanım Şartlarını kabul etmeden"),
              std::string::npos);
    // Answering no returns to the terms with the back button visible again, which the second
    // attempt below depends on.
    view->CloseNoButton->Press();
    EXPECT_FALSE(Shown(view->CloseContainer));
    EXPECT_TRUE(view->BackButton->Object()->ActiveSelf());

    view->BackButton->Press();
    view->CloseYesButton->Press();
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(preferences.HasKey("appleUserId"));
    // The log-out takes the view down with all the others.
    EXPECT_TRUE(Has(view));
    // Leaving sends no answer about the terms to the server.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PagesFixture, AcceptingSendsTheAnswerAndClosesWithoutLoggingOut) {
    Flags(0, 1);
    auto* view = Rules(false);
    ASSERT_NE(view, nullptr);
    view->TermOfUseButton->Press();
    view->PrivacyButton->Press();
    EXPECT_EQ(browser.opened.size(), 2u);
    view->AcceptButton->Press();
    // Exactly one request goes out, setting ua to 1; opening the two links sent nothing.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"$CPUV ua 1"}));
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(Has(view));
}

TEST_F(PagesFixture, DuelRulesNeverAskForTheTermsAndBackJustCloses) {
    Flags(1, 1);
    auto* accepted = Rules(false);
    ASSERT_NE(accepted, nullptr);
    EXPECT_FALSE(Shown(accepted->AcceptContainer));
    accepted->BackButton->Press();
    EXPECT_FALSE(Has(accepted));

    // The terms are open again here, yet the duel rules show their pages at once, so the view's
    // kind outweighs the flag.
    Flags(0, 1);
    auto* duel = Rules(true);
    ASSERT_NE(duel, nullptr);
    EXPECT_FALSE(Shown(duel->AcceptContainer));
    EXPECT_TRUE(Shown(duel->Container));
    auto loc = Get<framework::ILocalizationService>();
    EXPECT_EQ(duel->TitleText->GetText(), loc->_("DÜELLO NASIL OYNANIR?"));
    // The expected count comes from splitting the same localised text, so a longer or shorter
    // translation does not break the test.
    EXPECT_EQ(Of(duel)->PageCount(),
              static_cast<int>(
                  HowToViewMediator::SplitPages(loc->_(HowToViewMediator::kDuelRules)).size()));
}

TEST_F(PagesFixture, ReleasingFortyPercentThroughFivePagesSnapsToPageTwo) {
    Flags(1, 1);
    auto* view = Rules(false);
    ASSERT_NE(view, nullptr);
    auto* mediator = Of(view);
    ASSERT_EQ(mediator->PageCount(), 5);
    ASSERT_EQ(view->DotsContainer->Object().ChildCount(), 5u);
    auto* scroller = view->Scroller.Get();
    // Held away from the list, so the list's own drag stays out of it.
    queue.Push(engine::InputEvent::Down(20, 20));
    loop.AdvanceFrames(1);
    // With five pages the stops lie at 0, 0.25, 0.5, 0.75 and 1. The position 0.4 lies between
    // pages 1 and 2 and is nearer to page 2, which becomes current while the pointer is still
    // down.
    scroller->SetHorizontalNormalizedPosition(0.4f);
    loop.AdvanceFrames(1);
    EXPECT_EQ(mediator->CurrentIndex(), 2);
    queue.Push(engine::InputEvent::Up(20, 20));
    loop.AdvanceFrames(1);
    // The snap runs over time after the release, so the clock moves on before the exact resting
    // position is compared.
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(scroller->Content()->AnchoredPosition().x, -1354);
    EXPECT_EQ(mediator->CurrentIndex(), 2);
    // Only the page shown has the active dot.
    for (std::size_t i = 0; i < view->DotsContainer->Object().ChildCount(); ++i) {
        auto* dot = view->DotsContainer->Object().Child(i)->Find<engine::Image>();
        ASSERT_NE(dot, nullptr);
        // Comparing both truth values checks each dot in both directions: dot 2 must have the
        // active colour and the others must not.
        EXPECT_EQ(dot->GetColour() == view->DotColorActive, i == 2) << i;
    }
}

TEST_F(PagesFixture, HomeHelpButtonAsksForTheDuelRulesOnTheDuelPage) {
    Flags(1, 1);
    auto* home = Open();
    ASSERT_NE(home, nullptr);
    home->HelpButton->Press();
    loop.AdvanceFrames(1);
    auto* rules = views->Get<HowToView>(false);
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->IsDuello);
    // While the rules are open the carousel behind them must not react to swipes.
    EXPECT_FALSE(home->LobbyContainer->Interactable);
    views->Destroy(*rules);
    // Closing the rules makes the carousel swipeable again.
    EXPECT_TRUE(home->LobbyContainer->Interactable);

    home->DuelloButton->Press();
    home->HelpButton->Press();
    loop.AdvanceFrames(1);
    // The view is looked up again because the earlier pointer belongs to the one destroyed above.
    rules = views->Get<HowToView>(false);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->IsDuello);
}

TEST_F(PagesFixture, OtherGamesNeverShowGameIdsThreeAndFive) {
    int clicks = 0;
    Get<framework::PlayAudioSignal>()->AddListener(
        [&](const framework::ClipRef&, float) { ++clicks; });
    auto* home = Open();
    ASSERT_NE(home, nullptr);
    home->OurGamesButton->Press();
    loop.AdvanceFrames(1);
    auto* page = views->Get<OurGamesView>(false);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GameButton.size(), 6u);
    std::vector<int> shown;
    // Button j stands for game id j + 1, so the hidden ids 3 and 5 are the buttons at indexes 2
    // and 4.
    for (std::size_t j = 0; j < page->GameButton.size(); ++j)
        if (page->GameButton[j]->Object()->ActiveSelf()) shown.push_back(static_cast<int>(j) + 1);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 6}));
    auto loc = Get<framework::ILocalizationService>();
    EXPECT_EQ(page->OurGamesTitle->GetText(), loc->_("Oyunlarımız"));
    EXPECT_EQ(page->GameButtonText[0]->GetText(), loc->_("Git"));

    // Opening the page may already have played sounds, so the count restarts and covers just the
    // next press.
    clicks = 0;
    page->GameButton[3]->Press();
    // Index 3 is game id 4; buttons and addresses share the same zero-based index, hidden games
    // included.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{OurGamesViewMediator::kAddresses[3]}));
    EXPECT_EQ(clicks, 1);
    page->BackButton->Press();
    EXPECT_FALSE(views->Has(typeid(OurGamesView)));
}

}  // namespace
}  // namespace kolvar::lobby::testing
