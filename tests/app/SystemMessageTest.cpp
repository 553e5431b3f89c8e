/*
 * Sends server messages into the client as extension responses and checks what comes out: signals
 * with the text, dialogs, stored state and opened addresses. The fixture listens to the outgoing
 * signals and collects their values in one record, which tests with several rows empty before each
 * row. Some dialogs appear while the response is handled and others only after a short delay, so
 * the tests advance the loop where a delay is expected. Button presses are simulated by calling
 * the handler stored in the dialog's data.
 */
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "app/standins/StandInModeration.h"
#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSignin.h"
#include "app/standins/StandInStore.h"
#include "framework/AlertView.h"
#include "framework/SystemSignals.h"
#include "lobby/LobbyViews.h"
#include "platform/base/Log.h"
#include "signin/ISigninStorage.h"

namespace kolvar::app::testing {
namespace {

using framework::AlertView;

// What one "$SM" produced: signals, dialogs and state.
struct Outcome {
    std::vector<std::string> messages, chat, game;
    std::vector<framework::AlertVOPtr> alerts;
};

// Builds a client without a renderer and attaches recorders to the signals that a system message
// can raise.
class SystemMessageTest : public ClientFixture {
protected:
    void SetUp() override {
        // The flag is set before the base SetUp and Build run, so that both see it. Signals can be
        // fetched only after Build has made the context.
        withRenderer = false;
        ClientFixture::SetUp();
        Build();
        // Held as a member so that the capture lasts for the whole test and not just for SetUp.
        quiet = std::make_unique<base::LogCapture>();
        // The recorders reach the record through the fixture. Assigning an empty Outcome therefore
        // clears the results without attaching them again.
        Get<framework::SystemMessageSignal>()->AddListener(
            [this](const std::string& m) { out.messages.push_back(m); });
        Get<framework::SystemMessageToChatSignal>()->AddListener(
            [this](const std::string& m) { out.chat.push_back(m); });
        Get<framework::SystemMessageToGameSignal>()->AddListener(
            [this](int32_t code, const std::string& m) {
                // Code and text are joined into one string, so code 7 with the text "m" is
                // recorded as "7:m".
                out.game.push_back(std::to_string(code) + ":" + m);
            });
        Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& a) { out.alerts.push_back(a); });
        // The platform receives the address of a fixture member, so opened addresses end up in its
        // list, where the tests count them.
        framework::Platform::Current().browser = &browser;
        views = Get<framework::IViewManagerService>();
    }
    // The third argument is null: the tests supply a command and its data but no event object.
    void Send(const std::string& command, const gameserver::SFSObjectPtr& data) {
        Get<SmartFoxExtensionResponseSignal>()->Dispatch(command, data, nullptr);
    }
    static gameserver::SFSObjectPtr Message(const std::string& text) {
        auto o = std::make_shared<gameserver::SFSObject>();
        o->PutUtfString("message", text);
        return o;
    }
    // Presses the first button, and does nothing if it has no handler. The pointer is taken by
    // value so that the alert stays alive even if the handler raises another alert and the
    // recorded vector moves its elements. A failed assertion leaves only this helper, not the
    // calling test.
    void Press(framework::AlertVOPtr alert) {
        ASSERT_TRUE(alert && alert->Buttons && !alert->Buttons->empty());
        if (alert->Buttons->front().OnClicked) alert->Buttons->front().OnClicked();
    }
    std::unique_ptr<base::LogCapture> quiet;
    Outcome out;
    standins::RecordingBrowserOpener browser;
    std::shared_ptr<framework::IViewManagerService> views;
};

// Appended after the last row: runs only when no row ended the sequence.
struct SequenceProbe : inject::Command {
    // The counter is static because the test never holds the command object itself. It keeps its
    // value between tests, so users compare it with an earlier reading.
    static inline int Runs = 0;
    void Execute() override { ++Runs; }
};

TEST_F(SystemMessageTest, EndsTheSequenceForEverySmAndPassesOthersOn) {
    // Binding after Build puts the probe behind the rows that start-up has already bound.
    bootstrap->MainContext()->Commands().Bind<SmartFoxExtensionResponseSignal, SequenceProbe>(
        inject::BindingKind::Sequence);
    const int before = SequenceProbe::Runs;
    Send("$SM", Message(""));
    EXPECT_EQ(SequenceProbe::Runs, before);  // ended even without a message
    EXPECT_TRUE(out.messages.empty());
    Send("$XYZ", Message("hello"));
    // An unknown command reaches the probe, which shows that the probe is bound and that the
    // unchanged count above really came from the sequence being ended.
    EXPECT_EQ(SequenceProbe::Runs, before + 1);
    EXPECT_TRUE(out.messages.empty());
}

// The rows set competing fields together to show which one wins: type before code, and code before
// ecode. With code 7 and ecode 3, for example, the game signal is raised and the refusal dialog is
// not.
TEST_F(SystemMessageTest, TypeThenCodeThenEcodeDecide) {
    struct Case {
        const char* name;
        std::function<void(gameserver::SFSObject&)> fill;
        std::vector<std::string> chat, game;
        // The number of dialogs present right after sending, with no time advanced. A dialog that
        // waits would not be counted here.
        size_t alertsNow;
    };
    const std::vector<Case> cases = {
        {"chat wins over ecode",
         [](auto& o) {
             o.PutUtfString("type", "chat");
             o.PutInt("ecode", 1);
         },
         {"m"},
         {},
         0},
        {"other type only the message",
         [](auto& o) { o.PutUtfString("type", "lobby"); },
         {},
         {},
         0},
        {"code for a game",
         [](auto& o) {
             o.PutInt("code", 7);
             o.PutInt("ecode", 3);
         },
         {},
         {"7:m"},
         0},
        {"ecode 5 keeps the error for the sign-in screen",
         [](auto& o) { o.PutInt("ecode", 5); },
         {},
         {},
         0},
        {"unknown ecode", [](auto& o) { o.PutInt("ecode", 9); }, {}, {}, 0},
        {"ecode 3 refusal", [](auto& o) { o.PutInt("ecode", 3); }, {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        out = {};
        // The blanks and the line break around the text have to be trimmed, as every expected
        // value is a bare "m".
        auto data = Message("  m \n");
        c.fill(*data);
        Send("$SM", data);
        // The general message signal is raised once in every row, whichever field decides the
        // rest.
        EXPECT_EQ(out.messages, std::vector<std::string>{"m"});
        EXPECT_EQ(out.chat, c.chat);
        EXPECT_EQ(out.game, c.game);
        EXPECT_EQ(out.alerts.size(), c.alertsNow);
    }
    // Read after the last row, so the text stored for the sign-in screen has to survive the rows
    // that follow. It is cleared because a static would carry it into other tests.
    EXPECT_EQ(framework::SOManager::displayErrorMessage, "m");
    framework::SOManager::displayErrorMessage.clear();
}

TEST_F(SystemMessageTest, PlainNoticeClosesThePreviousAndShowsAfterATenthOfASecond) {
    std::vector<std::string> closed;
    Get<framework::DestroyAlertViewWithIdSignal>()->AddListener(
        [&](const std::string& id) { closed.push_back(id); });
    // A loading view is opened first so that the test can see the notice hide it.
    views->Get<framework::LoadingView>(true);
    Send("$SM", Message("  Bakım var  "));
    // The request to close goes out at once and even with no earlier notice open. Using one id for
    // all plain notices lets a new one replace the old.
    EXPECT_EQ(closed, std::vector<std::string>{"SystemMessage"});
    EXPECT_TRUE(out.alerts.empty());
    loop.Advance(0.1);
    // The size is asserted before the first element is used.
    ASSERT_EQ(out.alerts.size(), 1u);
    const auto& alert = *out.alerts[0];
    EXPECT_EQ(alert.Id, "SystemMessage");
    EXPECT_EQ(alert.Text, "Bakım var");
    EXPECT_EQ(alert.Store, 0);
    ASSERT_EQ(alert.Buttons->size(), 1u);
    EXPECT_EQ(alert.Buttons->front().Color, framework::AlertButtonVO::AlertButtonColor::Red);
    EXPECT_EQ(alert.Buttons->front().Text, "CLOSE");  // the English catalogue's "KAPAT"
    // The view is still found but is inactive, so it was hidden and not destroyed.
    EXPECT_FALSE(views->GetOnly<framework::LoadingView>()->Object()->ActiveSelf());
    // The delayed notice must not leave a command retained once its dialog has been shown.
    EXPECT_EQ(bootstrap->MainContext()->Commands().RetainedCount(), 0u);
}

TEST_F(SystemMessageTest, StoreOffersPickTheTab) {
    struct Case {
        int32_t store;
        framework::SOManager::TarvelinPurchaseTab tab;
    };
    using Tab = framework::SOManager::TarvelinPurchaseTab;
    for (const Case& c :
         {Case{1, Tab::Chip}, Case{2, Tab::Gem}, Case{3, Tab::Vip}, Case{4, Tab::GoldVip}}) {
        out = {};
        // The tab starts at a value other than the expected one, so a match proves that the
        // message set it. Store 1 expects Chip and starts from Vip; the other stores start from
        // Chip.
        framework::SOManager::purchaseTab = Tab::Chip;
        if (c.tab == Tab::Chip) framework::SOManager::purchaseTab = Tab::Vip;
        auto data = Message("Teklif");
        data->PutInt("store", c.store);
        Send("$SM", data);
        loop.Advance(0.1);
        ASSERT_EQ(out.alerts.size(), 1u);
        EXPECT_EQ(out.alerts[0]->Store, c.store);
        EXPECT_EQ(framework::SOManager::purchaseTab, c.tab);
        EXPECT_EQ(out.alerts[0]->Buttons->front().Color,
                  framework::AlertButtonVO::AlertButtonColor::Green);
    }
    // The tab is static, so it is put back to a fixed value for whatever runs next.
    framework::SOManager::purchaseTab = Tab::Vip;
}

TEST_F(SystemMessageTest, UpdateAddressIsOpenedOnlyWhenItIsAWebAddress) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Both web schemes count as web addresses. A file path, a script and an empty text do not.
    for (const Case& c :
         {Case{"https://example.org/update", true}, Case{"http://example.org/u", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        out = {};
        browser.opened.clear();
        auto data = Message("Yeni sürüm");
        data->PutInt("ecode", 1);
        data->PutUtfString("url", c.url);
        Send("$SM", data);
        // No time is advanced first: the update dialog is raised while the message is handled,
        // unlike a plain notice.
        ASSERT_EQ(out.alerts.size(), 1u);
        EXPECT_EQ(out.alerts[0]->Buttons->front().Text, "Update");
        Press(out.alerts[0]);
        // The dialog and its button are there in every row; the address decides only whether
        // pressing the button opens anything.
        EXPECT_EQ(browser.opened.size(), c.opened ? 1u : 0u);
    }
}

TEST_F(SystemMessageTest, FormOutcomes) {
    int disconnects = 0, signupFailures = 0;
    Get<DisconnectSignal>()->AddListener([&] { ++disconnects; });
    Get<SignupFailedSignal>()->AddListener([&] { ++signupFailures; });
    // A deep clear of every road forgets the stored road, the member and the Apple records, and
    // keeps the guest's name.
    auto storage = Get<signin::ISigninStorage>();
    ASSERT_TRUE(storage);
    storage->SetString("loginType", "tarvelin");
    storage->SetString("appleUserId", "apple-user");
    storage->SetString("login_guest", "guest-name");

    auto accepted = Message("ok");
    accepted->PutInt("ecode", 2);
    Send("$SM", accepted);
    // The storage is checked before the button is pressed, so clearing it belongs to receiving the
    // message. Only the disconnect waits for the press.
    EXPECT_FALSE(storage->HasKey("loginType"));
    EXPECT_FALSE(storage->HasKey("appleUserId"));
    EXPECT_EQ(storage->GetString("login_guest"), "guest-name");
    ASSERT_EQ(out.alerts.size(), 1u);
    EXPECT_EQ(out.alerts[0]->Buttons->front().Text, "OK");
    // A search from the back limited to position 0 returns 0 only if the text begins with this
    // sentence, so whatever follows it is left open.
    EXPECT_EQ(out.alerts[0]->Text.rfind("Your membership is complete.", 0), 0u);
    Press(out.alerts[0]);
    EXPECT_EQ(disconnects, 1);

    auto refused = Message("Kullanıcı adı alınmış");
    refused->PutInt("ecode", 3);
    views->Get<framework::LoadingView>(true);
    Send("$SM", refused);
    EXPECT_FALSE(views->GetOnly<framework::LoadingView>()->Object()->ActiveSelf());
    // The record is not emptied between the three forms, so the newest dialog is the last one.
    Press(out.alerts.back());
    EXPECT_EQ(signupFailures, 1);

    auto mailed = Message("x");
    mailed->PutInt("ecode", 4);
    Send("$SM", mailed);
    // The server's text "x" is replaced by the client's own sentence for this code.
    EXPECT_EQ(out.alerts.back()->Text,
              "Your password reset details were sent to your e-mail address.");
    Press(out.alerts.back());
    // One disconnect came from the accepted form and one from this one. The refused form in
    // between added none.
    EXPECT_EQ(disconnects, 2);
}

// The short keys of the message are mapped onto the dialog's fields: "sn" to the screen name, "rg"
// to the room group, "rn" to the room name and "t" to the answer time.
TEST_F(SystemMessageTest, FriendInvitationOpensItsDialogWithTheFields) {
    auto data = Message("Gel oynayalım");
    data->PutInt("code", 2);
    data->PutUtfString("sn", "Ayşe");
    data->PutUtfString("rg", "salon5");
    data->PutUtfString("rn", "Masa12");
    data->PutInt("t", 30);
    Send("$SM", data);
    auto* view = views->GetOnly<lobby::InviteMyFriendRequestView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ScreenName, "Ayşe");
    EXPECT_EQ(view->Message, "Gel oynayalım");
    EXPECT_EQ(view->RoomGroup, "salon5");
    EXPECT_EQ(view->RoomName, "Masa12");
    EXPECT_EQ(view->Time, 30);
    // Code 2 is taken by the invitation and does not reach the game signal, while code 7 in the
    // test above does.
    EXPECT_TRUE(out.game.empty());

    // Without "t" the dialog keeps its own default answer time.
    data->Remove("t");
    // The same object is sent again without its time. The first dialog is still open, so the
    // second is added beside it.
    Send("$SM", data);
    const auto dialogs = views->Instances(typeid(lobby::InviteMyFriendRequestView));
    ASSERT_EQ(dialogs.size(), 2u);
    // The cast is valid because the instances were asked for by this very type; the last one is
    // taken as the newest.
    EXPECT_EQ(static_cast<lobby::InviteMyFriendRequestView*>(dialogs.back())->Time,
              lobby::InviteMyFriendRequestView::kDefaultTime);
}

}  // namespace
}  // namespace kolvar::app::testing
