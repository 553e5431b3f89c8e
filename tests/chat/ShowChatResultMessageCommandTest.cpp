// The refusal alerts: which result shows which text and buttons, and what the buttons open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chat/ShowChatResultMessageCommand.h"
#include "framework/FrameworkComponents.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/inject/Context.h"

namespace kolvar::chat {
namespace {

using connection::ChatSendResult;
using Color = framework::AlertButtonVO::AlertButtonColor;

// Screens of later subsystems that the buttons open, by the names they register.
class SettingsView : public engine::View {};
// Empty views are enough, because the tests ask only whether an instance exists and how many there
// are.
class PurchaseView : public engine::View {};

// Runs the command in a context of its own with a real view manager but no alert display: alerts
// are caught from the signal, and the tests call their callbacks by hand.
class ChatResultAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root context is static, so it is cleared before and after each test to keep one
        // test's bindings out of the next.
        inject::Context::ResetRootForTests();
        framework::RegisterFrameworkComponents();
        // The names must equal the type names in the JSON written below, since a view's component
        // is looked up by them.
        engine::ComponentRegistry::Global().Register<SettingsView>("SettingsView");
        engine::ComponentRegistry::Global().Register<PurchaseView>("PurchaseView");
        // The process id in the name keeps test processes running side by side out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("kolvar-chat-alerts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Views");
        // Each layout is the least that works: one root object carrying the view's component. For
        // SettingsView the file is Views/SettingsView.json.
        for (const char* name : {"SettingsView", "PurchaseView"})
            std::ofstream(dir / "Views" / (std::string(name) + ".json"))
                << R"({"root":{"name":")" << name << R"(","components":[{"type":")" << name
                << R"("}]}})";
        // The default locator is process-wide; it points at the temporary directory until TearDown
        // puts an empty one back.
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(dir));
        auto& platform = framework::Platform::Current();
        // The platform record is global and is replaced as a whole, so nothing set by an earlier
        // test remains. It then holds pointers to members of this fixture, which is why TearDown
        // has to clear it again.
        platform = framework::Platform{};
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        root = scene.CreateObject("Bootstrap");
        canvas = scene.CreateObject("Canvas", root);
        canvas->Add<engine::Canvas>();
        context = std::make_unique<inject::Context>(
            *root,
            std::vector<inject::ConfigureFn>{
                &framework::LocalizationConfig::Configure, &framework::ViewManagerConfig::Configure,
                [](inject::CommandBinder& c, inject::InjectionBinder& i, inject::MediationBinder&) {
                    // A shared singleton, so the command dispatches on the same signal object that
                    // the listener below is added to.
                    i.BindSingleton<framework::ShowAlertSignal>(inject::Sharing::Shared);
                    c.Bind<connection::ShowChatResultMessageSignal, ShowChatResultMessageCommand>(
                        inject::BindingKind::Plain);
                }});
        views = context->Injection().Get<framework::IViewManagerService>();
        // The view manager needs a place to put its views, so the canvas has to exist before this
        // call.
        views->SetRoot(&canvas->Rect());
        context->Injection().Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& alert) { alerts.push_back(alert); });
    }
    void TearDown() override {
        // Taken down against the order of building: the context goes first, while the root object
        // it was created on still exists. The platform is reset before the members it points to
        // are destroyed, and the directory goes once the locator no longer refers to it.
        context.reset();
        scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        engine::ResourceLocator::SetDefault(engine::ResourceLocator{});
        std::filesystem::remove_all(dir);
        inject::Context::ResetRootForTests();
    }
    void Show(ChatSendResult result) {
        // The command runs within the dispatch, so the alert can be checked as soon as this
        // returns.
        context->Injection().Get<connection::ShowChatResultMessageSignal>()->Dispatch(result);
    }
    // The number of commands kept alive after running; here, those whose alert has not been closed
    // yet.
    size_t Retained() { return context->Commands().RetainedCount(); }

    std::filesystem::path dir;
    engine::Scene scene;
    // Members are built in the order of declaration, and the loop needs the scene, so the scene
    // stands before it.
    engine::FrameLoop loop{scene};
    engine::PreferenceStore preferences;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    std::vector<framework::AlertVOPtr> alerts;
};

TEST_F(ChatResultAlertTest, EachResultShowsItsAlert) {
    // textStart holds only the beginning of the message, enough to tell the alerts apart without
    // repeating the full text.
    struct Case {
        ChatSendResult result;
        std::string id, textStart;
        std::vector<std::pair<Color, std::string>> buttons;
    };
    // Results that only inform have a single green button. Those that offer an action put it first
    // in green and the way out second in red, and the order is checked along with colour and text.
    const Case cases[] = {
        {ChatSendResult::Disabled,
         "chat_Disabled",
         "Özel Sohbet ayarınız kapalı!\nAyarlar",
         {{Color::Green, "Ayarlar"}, {Color::Red, "Kapat"}}},
        {ChatSendResult::AdminBlocked,
         "chat_AdminBlocked",
         "Salon sohbeti adminler",
         {{Color::Green, "Tamam"}}},
        {ChatSendResult::AdminBlockedYou,
         "chat_AdminBlockedYou",
         "Adminler tarafından",
         {{Color::Green, "Tamam"}}},
        {ChatSendResult::Blocked, "chat_Blocked", "Sohbet edebilmeniz", {{Color::Green, "Tamam"}}},
        {ChatSendResult::BlockedFrom,
         "chat_BlockedFrom",
         "Sizi engellediği",
         {{Color::Green, "Tamam"}}},
        {ChatSendResult::SameGame, "chat_SameGame", "Bu oyuncu ile", {{Color::Green, "Tamam"}}},
        {ChatSendResult::VIP,
         "chat_VIP",
         "Bu özellikten yararlanabilmeniz",
         {{Color::Green, "Evet"}, {Color::Red, "Hayır"}}},
        {ChatSendResult::GameLimit,
         "chat_GameLimit",
         "Oyun sayınız 30 altında",
         {{Color::Green, "VIP Al"}, {Color::Red, "Kapat"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied in each round, so the alert at index 0 belongs to the current result.
        alerts.clear();
        Show(c.result);
        ASSERT_EQ(alerts.size(), 1u);
        const auto& alert = *alerts[0];
        EXPECT_EQ(alert.Id, c.id);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(alert.Text.rfind(c.textStart, 0), 0u) << alert.Text;
        ASSERT_TRUE(alert.Buttons);
        ASSERT_EQ(alert.Buttons->size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ((*alert.Buttons)[i].Color, c.buttons[i].first);
            EXPECT_EQ((*alert.Buttons)[i].Text, c.buttons[i].second);
        }
        // Kept until the alert closes, whichever button closed it.
        EXPECT_EQ(Retained(), 1u);
        // Called by hand in place of a closing alert. It has to let go of the command, or one more
        // would stay behind with every refusal.
        alert.OnComplete(0);
        EXPECT_EQ(Retained(), 0u);
    }
}

TEST_F(ChatResultAlertTest, SentNoneAndUnknownShowNothingAndKeepNothing) {
    // The value 42 is cast in from outside the results used above; it has to end like Sent and
    // None, with no alert and no command kept.
    for (auto result : {ChatSendResult::Sent, ChatSendResult::None, ChatSendResult{42}}) {
        Show(result);
        EXPECT_TRUE(alerts.empty());
        EXPECT_EQ(Retained(), 0u);
    }
}

TEST_F(ChatResultAlertTest, ActionButtonsOpenTheirScreensAndCloseButtonsNothing) {
    // Both alerts are raised before a button is pressed, so each button has to act for its own
    // alert and not for the latest. Neither is completed, so their commands are still held when
    // the buttons are used.
    Show(ChatSendResult::Disabled);
    Show(ChatSendResult::GameLimit);
    ASSERT_EQ(alerts.size(), 2u);
    // A closing button carries an empty function; code that runs it has to check that first.
    EXPECT_FALSE((*alerts[0]->Buttons)[1].OnClicked);  // "Kapat" only closes
    (*alerts[0]->Buttons)[0].OnClicked();
    EXPECT_TRUE(views->Has(typeid(SettingsView)));
    // The second alert is still untouched at this point, so only the settings screen may be open.
    EXPECT_FALSE(views->Has(typeid(PurchaseView)));
    (*alerts[1]->Buttons)[0].OnClicked();
    EXPECT_TRUE(views->Has(typeid(PurchaseView)));
    // A second press finds the open screen instead of making another.
    (*alerts[0]->Buttons)[0].OnClicked();
    // The settings button has been pressed twice by now, and the count must still be one.
    EXPECT_EQ(views->Instances(typeid(SettingsView)).size(), 1u);
}

}  // namespace
}  // namespace kolvar::chat
