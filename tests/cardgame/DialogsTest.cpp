/*
 * Runs the table dialogs with taps and frames and checks the texts, settings and sounds that
 * result. A view is opened by dispatching its signal and letting two frames pass, then looked up
 * in the view manager or in its container. Taps travel through the driver and the input queue to
 * the event system. Settings handed on by the create dialog are caught in created, and play
 * requests are counted in clips, which a test zeroes just before the step it measures. The Details
 * tests cover views that are moved into a container of another dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KolvarFixture.h"
#include "cardgame/CreateGameView.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "cardgame/GameSettingsView.h"
#include "cardgame/InviteRequestDetailsView.h"
#include "connection/UserHelper.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/SOManager.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/UiTestDriver.h"

namespace kolvar::cardgame::testing {
namespace {

class Dialogs : public KolvarFixture {
protected:
    void SetUp() override {
        KolvarFixture::SetUp();
        // The input state is reached through a global accessor and outlives the fixture, so a
        // press left by an earlier test could otherwise disturb the first tap.
        engine::InputState::Current().Reset();
        events.Attach(loop, queue);
        views = Get<framework::IViewManagerService>();
        Shared<table::CreateGameSignal>()->AddListener(
            [this](const std::string& salon, const SFSObjectPtr& settings) {
                created.emplace_back(salon, settings);
            });
        // Counts requests without looking at the clip, so a request with a null clip counts too.
        Shared<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef&, float) { ++clips; });
    }
    void AddSalon(const std::string& name, const std::string& range) {
        auto salon = std::make_shared<connection::RoomVO>();
        salon->Name = name;
        salon->BetRange = range;
        // Replaces a salon of the same name, which lets a test change the range from case to case.
        rooms->salons[name] = salon;
    }
    CreateGameView* OpenCreate(const std::string& salon) {
        // The dialog is created in answer to the signal and not by this helper, so callers assert
        // the result before using it.
        Shared<table::RequestCreateGameSignal>()->Dispatch(salon);
        driver.RunFrames(2);
        return views->GetOnly<CreateGameView>();
    }
    std::string Field(CreateGameView& v) { return v.BetInputField->GetText(); }
    // Paths start below the bootstrap object, as in "CreateGameView/Panel/AcceptButton". The
    // result tells whether the tap worked, so tests assert it.
    bool Tap(const std::string& path) { return driver.Tap("KolvarBootstrap/" + path); }
    void Screenshot(const std::string& name) {
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "cardgame";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png")));
    }

    std::shared_ptr<framework::IViewManagerService> views;
    // Declared before driver, which is constructed from it: members are built in the order of
    // their declaration.
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
    std::vector<std::pair<std::string, SFSObjectPtr>> created;
    int clips = 0;
};

TEST_F(Dialogs, CreateOpensAtTheSalonsMinimumAndClosesForAnUnknownSalon) {
    AddSalon("Salon", " 1000 - 10000 ");
    auto* view = OpenCreate("Salon");
    ASSERT_TRUE(view);
    // The blanks around the range and its dash are dropped: " 1000 - 10000 " gives 1000, plain in
    // the input field and with a thousands point in the label.
    EXPECT_EQ(Field(*view), "1000");
    EXPECT_EQ(view->BetText->GetText(), "1.000");
    EXPECT_TRUE(driver.IsTextOnScreen("MASA AÇ")) << "the button caption in capitals";
    Screenshot("CreateGameView");

    for (const std::string name : {"", "Elsewhere"}) {
        SCOPED_TRACE(name);
        views->DestroyAll();
        driver.RunFrames(1);
        // Zeroed after the previous dialog has gone, so the one clip expected below belongs to
        // this request alone.
        clips = 0;
        Shared<table::RequestCreateGameSignal>()->Dispatch(name);
        driver.RunFrames(2);
        EXPECT_FALSE(views->Has<CreateGameView>());
        EXPECT_EQ(clips, 1) << "closed as the close button does";
    }
}

// Every label of the table dialogs reads whole in each catalogue: a text that wraps to more lines
// than its box holds loses its last words on screen.
void ExpectLabelsFitInEveryLanguage(engine::View& view) {
    std::vector<engine::Text*> texts;
    view.Object()->FindAllInChildren(texts);
    // Keeps the text each label showed at first. The loop overwrites the label, and the second
    // language must be looked up from the original text, not from the first translation.
    std::vector<std::pair<engine::Text*, std::string>> labels;
    for (auto* text : texts)
        if (!text->GetText().empty()) labels.emplace_back(text, text->GetText());
    // Without this a view whose labels were not found would pass, since the loops would have
    // nothing to check.
    ASSERT_GT(labels.size(), 10u);
    // The language is global, so it is put back at the end. The checks in the loop are EXPECT and
    // not ASSERT, because an early return would skip that.
    const auto saved = framework::SOManager::DefaultLanguage;
    for (const auto language : {framework::Language::Turkish, framework::Language::English}) {
        framework::SOManager::DefaultLanguage = language;
        // A new catalogue for each language, set up only after the language has been switched.
        // PostConstruct is called by hand as no context creates this object.
        framework::LocalizationService catalogue;
        catalogue.PostConstruct();
        for (auto& [text, shown] : labels) {
            text->SetText(catalogue._(shown));
            // The preferred height grows with each wrapped line; half a unit of slack allows for
            // rounding without hiding an extra line.
            EXPECT_LE(text->PreferredHeight(), text->Object()->Rect().Size().y + 0.5f)
                << text->GetText();
        }
    }
    framework::SOManager::DefaultLanguage = saved;
}

TEST_F(Dialogs, DialogLabelsFitInEveryLanguage) {
    AddSalon("Salon", "1000-10000");
    auto* create = OpenCreate("Salon");
    ASSERT_TRUE(create);
    ExpectLabelsFitInEveryLanguage(*create);
    // The checked dialog is left with the labels of the last language, so it is discarded before
    // the next one opens.
    views->DestroyAll();
    rooms->game = TableRoom(2, SFSObject::NewInstance());
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    driver.RunFrames(2);
    auto* settings = views->GetOnly<GameSettingsView>();
    ASSERT_TRUE(settings);
    ExpectLabelsFitInEveryLanguage(*settings);
}

TEST_F(Dialogs, StakeButtonsStepByAThousandWithinTheSalonsRange) {
    struct Case {
        const char* range;
        const char* typed;
        bool up;
        const char* shown;
    };
    // The step is added first and the result then kept in range: 9500 + 1000 = 10500 becomes
    // 10000, while 500 + 1000 = 1500 shows that nothing is rounded to whole thousands. For "x-y"
    // the limits are 1000 and 10000, so 5000 goes to 6000; 999 - 1000 falls below the minimum, and
    // the field gets the first part of the range as written, "x".
    const Case cases[] = {
        {"1000-10000", "9500", true, "10000"},
        {"1000-10000", "10000", true, "10000"},
        {"1000-10000", "1000", false, "1000"},
        {"1000-10000", "5000", false, "4000"},
        {"500-5000", "500", true, "1500"},
        {"1000-10000", "abc", true, "1000"},
        {"1000-10000", "99999999999", true, "1000"},  // too many digits: not a number
        {"1000", "9500", true, "10000"},              // no maximum: 10000
        {"x-y", "5000", true, "6000"},                // parts that are no numbers: 1000 and 10000
        {"x-y", "999", false, "x"},                   // ... but the field shows them as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + c.typed + (c.up ? " +" : " -"));
        // The old dialog goes before the range changes, so each case opens a fresh one on its own
        // range.
        views->DestroyAll();
        AddSalon("Salon", c.range);
        auto* view = OpenCreate("Salon");
        ASSERT_TRUE(view);
        view->BetInputField->SetText(c.typed);
        // Reset after opening and typing, so only sounds caused by the stake button are counted.
        clips = 0;
        ASSERT_TRUE(
            Tap(std::string("CreateGameView/Panel/") + (c.up ? "PlusButton" : "MinusButton")));
        EXPECT_EQ(Field(*view), c.shown);
        EXPECT_EQ(clips, 0) << "the stake buttons are silent";
    }
}

TEST_F(Dialogs, AcceptHandsTheSettingsToTheLobbyAndStaysOpen) {
    AddSalon("Salon", "1000-10000");
    auto* view = OpenCreate("Salon");
    ASSERT_TRUE(view);
    view->BetInputField->SetText("25000");  // above the range: sent as typed
    ASSERT_TRUE(Tap("CreateGameView/Panel/AcceptButton"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].first, "Salon");
    const SFSObject& s = *created[0].second;
    // Keys are compared as a list, so the order of the entries is fixed along with their names.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"point", "type", "timer", "gs", "isCanak",
                                                  "boolArr", "sc"}));
    EXPECT_EQ(s.GetInt("point"), 25000);
    EXPECT_EQ(s.GetInt("type"), 1);
    EXPECT_EQ(s.GetInt("timer"), 15);
    EXPECT_EQ(s.GetInt("gs"), 101);
    EXPECT_TRUE(s.GetBool("isCanak"));
    auto options = s.GetSFSObject("boolArr");
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Keys(), (std::vector<std::string>{"cb1", "cb2", "cb3", "cb4", "cb5"}));
    EXPECT_TRUE(options->GetBool("cb1"));
    EXPECT_TRUE(options->GetBool("cb2"));
    EXPECT_TRUE(options->GetBool("cb3"));
    EXPECT_FALSE(options->GetBool("cb4"));
    EXPECT_FALSE(options->GetBool("cb5"));
    EXPECT_EQ(s.GetInt("sc"), 10);
    // Accepting only hands the settings on; the dialog waits for DestroyCreateGameSignal, which is
    // why the same one can be accepted again below.
    EXPECT_TRUE(views->Has<CreateGameView>());

    // Pairs on, spectators off, no time limit, 151; then pairs off again on a second accept.
    ASSERT_TRUE(Tap("CreateGameView/Panel/UITypeToggle"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/UISpectatorsToggle"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/TimeOptions/TNone"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/ScoreOptions/S151"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/BotsSwitcher"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/AcceptButton"));
    ASSERT_EQ(created.size(), 2u);
    // Against the first request, type goes from 1 to 2, timer from 15 to 0, gs from 101 to 151,
    // cb3 from true to false, cb5 from false to true and sc from 10 to 0.
    const SFSObject& pairs = *created[1].second;
    EXPECT_EQ(pairs.GetInt("type"), 2);
    EXPECT_EQ(pairs.GetInt("timer"), 0);
    EXPECT_EQ(pairs.GetInt("gs"), 151);
    EXPECT_FALSE(pairs.GetSFSObject("boolArr")->GetBool("cb3"));
    EXPECT_TRUE(pairs.GetSFSObject("boolArr")->GetBool("cb5"));
    EXPECT_EQ(pairs.GetInt("sc"), 0);
    ASSERT_TRUE(Tap("CreateGameView/Panel/UITypeToggle"));
    ASSERT_TRUE(Tap("CreateGameView/Panel/AcceptButton"));
    // The controls are read anew at each accept, so the third request from the same dialog shows
    // the type back at 1.
    EXPECT_EQ(created.back().second->GetInt("type"), 1);

    // The lobby's create command closes it.
    clips = 0;
    Shared<table::DestroyCreateGameSignal>()->Dispatch();
    driver.RunFrames(1);
    EXPECT_FALSE(views->Has<CreateGameView>());
    EXPECT_EQ(clips, 1);
    Shared<table::DestroyCreateGameSignal>()->Dispatch();  // nobody listens any more
    EXPECT_EQ(clips, 1);
}

TEST_F(Dialogs, TableSettingsShowTheCurrentTablesSettings) {
    struct Case {
        const char* name;
        int type, timer, gs, point;
        bool chat, spectators, invite;
        // The toggles expected to be on, in the order of the toggles array below. Whole lists are
        // compared, so a toggle wrongly on fails just as a missing one does.
        std::vector<std::string> on;
        const char* stake;
    };
    // Timers of 0 and 30 match none of the 5, 15 and 60 toggles, so no time toggle is expected for
    // them. UITypeToggle is on for type 2 and off for type 1.
    const Case cases[] = {
        {"singles, 15 s, 101",
         1,
         15,
         101,
         25000,
         true,
         false,
         false,
         {"UIToggle15", "UIToggle101", "UIChatToggle"},
         "25.000"},
        {"pairs, no limit, 51",
         2,
         0,
         51,
         1000,
         false,
         true,
         true,
         {"UITypeToggle", "UIToggle51", "UISpectatorsToggle", "UIInviteToggle"},
         "1.000"},
        {"odd timer", 1, 30, 151, 500, false, false, false, {"UIToggle151"}, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views->DestroyAll();
        auto settings = SFSObject::NewInstance();
        settings->PutInt("point", c.point);
        settings->PutInt("type", c.type);
        settings->PutInt("timer", c.timer);
        settings->PutInt("gs", c.gs);
        // Spectators are given by "sa" at the top level, chat and invitations by "cb1" and "cb4"
        // inside "boolArr". The other options are left out, so the dialog has to manage without
        // them.
        settings->PutBool("sa", c.spectators);
        auto options = SFSObject::NewInstance();
        options->PutBool("cb1", c.chat);
        options->PutBool("cb4", c.invite);
        settings->PutSFSObject("boolArr", options);
        rooms->game = TableRoom(c.type == 2 ? 4 : 2, settings);
        Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
        driver.RunFrames(2);
        auto* view = views->GetOnly<GameSettingsView>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->BetText->GetText(), c.stake);
        const std::pair<const char*, base::Handle<engine::Toggle>> toggles[] = {
            {"UITypeToggle", view->UITypeToggle},
            {"UIToggle5", view->UIToggle5},
            {"UIToggle15", view->UIToggle15},
            {"UIToggle60", view->UIToggle60},
            {"UIToggle51", view->UIToggle51},
            {"UIToggle101", view->UIToggle101},
            {"UIToggle151", view->UIToggle151},
            {"UIChatToggle", view->UIChatToggle},
            {"UISpectatorsToggle", view->UISpectatorsToggle},
            {"UIInviteToggle", view->UIInviteToggle}};
        std::vector<std::string> on;
        for (const auto& [name, toggle] : toggles)
            if (toggle->IsOn()) on.push_back(name);
        EXPECT_EQ(on, c.on);
        if (c.type == 2) Screenshot("GameSettingsView");
    }
    // The table screen closes it silently.
    clips = 0;
    Shared<table::DestroyGameSettingsViewSignal>()->Dispatch();
    driver.RunFrames(1);
    EXPECT_FALSE(views->Has<GameSettingsView>());
    EXPECT_EQ(clips, 0);
}

TEST_F(Dialogs, TableSettingsWithoutATableGoAwayAfterATenthOfASecond) {
    rooms->game = nullptr;
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    driver.RunFrames(2);
    ASSERT_TRUE(views->Has<GameSettingsView>());
    // The two frames above are shorter than the delay, so the dialog was still there; another 0.15
    // s takes it past a tenth of a second.
    loop.Advance(0.15);
    EXPECT_FALSE(views->Has<GameSettingsView>());
}

// A container of another dialog, on the main root, as the end-of-game panel or the invitation
// pop-up gives one.
class Details : public Dialogs {
protected:
    table::Rect Container() {
        // Hung on the main root and not on a view, so the test decides when it goes. Each call
        // makes another container.
        auto* box = scene.CreateObject("Container", mainRoot);
        box->Rect().SetSizeDelta({600, 200});
        return base::MakeHandle(&box->Rect());
    }
};

TEST_F(Details, TheResultSentenceNamesWinnersScoreAndChips) {
    // The expected "&" appears only if the joining word between the names is itself looked up in
    // the catalogue.
    texts->translated[" ve "] = " & ";
    struct Case {
        const char* name;
        const char* winners;
        int score, tp;
        // With nullopt the key is left out of the data altogether, which is a different input from
        // false.
        std::optional<bool> canak;
        const char* sentence;
    };
    // A positive score decides first: 151 gives the score sentence even with canak true. With a
    // score of 0, canak true gives the pot sentence and a missing canak the plain one; -1 with
    // canak false also gives the plain one. Amounts are shortened from thousands up: 1500 reads
    // 1.5K and 2000000 reads 2.00M, while 700 stays as it is.
    const Case cases[] = {
        {"two winners, no score", "Ayşe ve Mehmet", 0, 1500, std::nullopt,
         "Ayşe & Mehmet oyunu kazanarak 1.5K chip kazanmıştır."},
        {"a score wins over the pot", "Ali", 151, 2000000, true,
         "Ali oyunu 151 sayı ile bitirip 2.00M chip kazanmıştır."},
        {"the pot", "Ali", 0, 700, true, "Ali çanağı kırarak 700 chip kazandı."},
        {"empty pieces dropped", " ve Ali ve ", -1, 0, false,
         "Ali oyunu kazanarak 0 chip kazanmıştır."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = SFSObject::NewInstance();
        data->PutUtfString("userName", c.winners);
        data->PutInt("score", c.score);
        data->PutInt("tp", c.tp);
        if (c.canak) data->PutBool("canak", *c.canak);
        EXPECT_EQ(GameFinishedDetailsViewMediator::Sentence(*data, texts.get()), c.sentence);
    }
}

TEST_F(Details, TheResultGoesIntoTheContainerAndPlaysWinOnlyForAWholeName) {
    framework::Sounds* sounds = mainRoot->Add<framework::Sounds>();
    // Two separate clips, because the played one is compared with them to tell a win from a loss.
    sounds->Win = std::make_shared<engine::AudioClip>(engine::AudioClip{"Win"});
    sounds->Lose = std::make_shared<engine::AudioClip>(engine::AudioClip{"Lose"});
    std::vector<framework::ClipRef> played;
    Shared<framework::PlayAudioSignal>()->AddListener(
        [&](const framework::ClipRef& clip, float) { played.push_back(clip); });
    struct Case {
        const char* me;
        const char* winners;
        bool win;
    };
    // "Ali" is contained in "Alican", so a plain text search would call the first case a win. Only
    // the second lists the player as a whole name between joining words; the third turns the first
    // one round.
    for (const Case& c : {Case{"Ali", "Alican", false}, Case{"Ali", "Veli ve Ali", true},
                          Case{"Alican", "Ali", false}}) {
        SCOPED_TRACE(std::string(c.me) + " / " + c.winners);
        // The player is matched by the screen name variable, not by the login name "u1", which is
        // the same in every case.
        connection->me = gameserver::MakeUser(
            1, "u1", {gameserver::Variable::String(connection::UserHelper::SCREEN_NAME, c.me)});
        auto data = SFSObject::NewInstance();
        data->PutUtfString("userName", c.winners);
        data->PutInt("tp", 100);
        const auto container = Container();
        // Cleared right before the dispatch, so exactly one sound can be demanded for each result.
        played.clear();
        Shared<table::PutGameFinishedDetailsSignal>()->Dispatch(container, data);
        driver.RunFrames(2);
        // The container is searched only when the view manager knows an instance; finding the view
        // there proves that it was moved.
        auto* view = views->Instances(typeid(GameFinishedDetailsView)).empty()
                         ? nullptr
                         : container->Object().FindInChildren<GameFinishedDetailsView>();
        ASSERT_TRUE(view) << "moved into the container";
        EXPECT_NE(view->Text->GetText().find("oyunu kazanarak"), std::string::npos);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0], c.win ? sounds->Win : sounds->Lose);
        // The panel goes, and the view with it: the view manager forgets it.
        scene.Destroy(&container->Object());
        // One frame lets the destruction reach the view manager, so the next case starts without
        // an old instance.
        driver.RunFrames(1);
        EXPECT_TRUE(views->Instances(typeid(GameFinishedDetailsView)).empty());
    }
}

TEST_F(Details, InvitationDetailsShowTheInvitedTablesSettings) {
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 25000);
    settings->PutInt("type", 2);
    settings->PutInt("timer", 0);
    settings->PutInt("gs", 101);
    const auto container = Container();
    Shared<table::PutInviteRequestDetailsSignal>()->Dispatch(container, TableRoom(4, settings));
    driver.RunFrames(2);
    auto* view = container->Object().FindInChildren<InviteRequestDetailsView>();
    ASSERT_TRUE(view);
    // The same stake of 25000 reads "25.000" in the settings dialog and is shortened to "25.0K"
    // here. Type 2 and timer 0 are shown as words, not numbers.
    EXPECT_EQ(view->BetText->GetText(), "25.0K");
    EXPECT_EQ(view->TypeText->GetText(), "Eşli");
    EXPECT_EQ(view->TimeText->GetText(), "Yok");
    EXPECT_EQ(view->ScoreText->GetText(), "101");
    EXPECT_EQ(view->BetLabel->GetText(), "M.Puanı");

    // Without a container or settings nothing is filled or moved.
    Shared<table::PutInviteRequestDetailsSignal>()->Dispatch(table::Rect{}, TableRoom(2, settings));
    Shared<table::PutInviteRequestDetailsSignal>()->Dispatch(Container(), TableRoom(2));
    driver.RunFrames(2);
    // Any view these two requests left behind must still have an empty stake and hang under
    // gameRoot. The first view was filled and moved above, so it is passed over.
    for (auto* other : views->Instances(typeid(InviteRequestDetailsView))) {
        if (other == view) continue;
        EXPECT_EQ(static_cast<InviteRequestDetailsView*>(other)->BetText->GetText(), "");
        EXPECT_EQ(other->Object()->Parent(), gameRoot);
    }
}

}  // namespace
}  // namespace kolvar::cardgame::testing
