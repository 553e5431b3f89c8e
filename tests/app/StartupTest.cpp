/*
 * Builds the client scene with the fixture and checks the state that start-up leaves behind: the
 * trace of its steps, the time settings, the views and their layers, the command bindings and the
 * prepared scene objects. Build has to run before Get, because the services and signals come from
 * the main context it creates. Some tests put a second context on another scene object to see
 * which bindings are shared and which stay separate. Where behaviour depends on time, the tests
 * step the frame loop themselves and count what happened.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ClientFixture.h"
#include "app/standins/SplashView.h"
#include "app/standins/StandInConnection.h"
#include "app/standins/StandInSignals.h"
#include "app/standins/StandInSignin.h"
#include "app/standins/StandInSocial.h"
#include "app/standins/StandInStore.h"
#include "cardgame/KolvarSounds.h"
#include "framework/AlertView.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SystemSignals.h"
#include "framework/ViewManagerConfig.h"
#include "framework/ViewManagerService.h"
#include "platform/base/Log.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Routine.h"
#include "platform/inject/ContextStartedSignal.h"
#include "table/GameFinishedView.h"

namespace kolvar::app::testing {
namespace {

// Adds nothing to the fixture; it gives these tests their suite name.
class StartupTest : public ClientFixture {};

TEST_F(StartupTest, BindsInTheFixedOrderAndRunsInitOnce) {
    Build();
    // The whole list is compared, so an added, missing or moved step fails the test. The configs
    // come first, then the context's own bindings, then the steps of the init command.
    const std::vector<std::string> expected = {"InternetStatusConfig",
                                               "LocalizationConfig",
                                               "PersistenceServiceConfig",
                                               "RoutineRunnerServiceConfig",
                                               "ViewManagerConfig",
                                               "SigninPlatformConfig",
                                               "LoginConfig",
                                               "ConfigLoaderConfig",
                                               "SmartFoxServiceConfig",
                                               "ProfilePictureConfig",
                                               "ReportConfig",
                                               "IngameServiceConfig",
                                               "AudioServiceConfig",
                                               "LazyLoadingConfig",
                                               "Context.MapBindings",
                                               "InitCommand.FrameRate",
                                               "InitCommand.ScreenSleep",
                                               "InitCommand.LazyLoading",
                                               "InitCommand.SetRoot",
                                               "InitCommand.AlwaysOnTop",
                                               "InitCommand.LockLoading",
                                               "InitCommand.Splash",
                                               "InitCommand.GamesService"};
    EXPECT_EQ(StartupTrace::Entries(), expected);

    auto views = Get<framework::IViewManagerService>();
    // The trace shows which steps ran; the instance count shows separately that one splash view
    // exists. Both are checked again after the second dispatch.
    EXPECT_EQ(views->Instances(typeid(SplashView)).size(), 1u);
    // Both commands of the started signal were bound once: a second dispatch runs nothing.
    Get<inject::ContextStartedSignal>()->Dispatch();
    EXPECT_EQ(StartupTrace::Entries(), expected);
    EXPECT_EQ(views->Instances(typeid(SplashView)).size(), 1u);
}

TEST_F(StartupTest, InitSetsTimeLayeringAndTheLockedOverlay) {
    Build();
    EXPECT_EQ(scene.GetTime().TargetFrameRate(), 60);
    EXPECT_EQ(scene.GetTime().ScreenSleep(), engine::SleepTimeout::Never);
    // The layer list and the root are read through the concrete service, so the cast is asserted
    // before they are used.
    auto views = std::dynamic_pointer_cast<framework::ViewManagerService>(
        Get<framework::IViewManagerService>());
    ASSERT_TRUE(views);
    // Types are turned into names so that a failure prints readable text. The order counts as well
    // as the content: AlertView has to be last, directly after LoadingView.
    std::vector<std::string> order;
    for (const auto& t : views->AlwaysOnTop()) order.push_back(framework::ViewTypeName(t));
    EXPECT_EQ(order, (std::vector<std::string>{"RadioView", "PrivateChatView", "InviteRequestView",
                                               "InviteMyFriendRequestView", "TarvelinLoginView",
                                               "LoadingView", "AlertView"}));
    EXPECT_TRUE(views->IsLocked(typeid(framework::LoadingView)));
    EXPECT_EQ(views->GetRoot(), &bootstrap->Object()->Rect());
    // The sweep's observer exists once, directly under the root object.
    int observers = 0;
    // Only direct children are looked at. An observer placed deeper would leave the count at 0,
    // and a second one beside the first would make it 2.
    for (size_t i = 0; i < bootstrap->Object()->ChildCount(); ++i)
        if (bootstrap->Object()->Child(i)->Name() == "LazyLoadingObserverView") ++observers;
    EXPECT_EQ(observers, 1);
}

TEST_F(StartupTest, WithoutACanvasNoViewOpens) {
    ClientSceneSettings settings;
    settings.withCanvas = false;
    Build(settings);
    // back() on an empty vector is undefined, so the test stops here if nothing was traced.
    ASSERT_FALSE(StartupTrace::Entries().empty());
    // NoCanvas has to be the last entry, which means that no later init step, such as the splash,
    // was traced after it.
    EXPECT_EQ(StartupTrace::Entries().back(), "InitCommand.NoCanvas");
    EXPECT_FALSE(Get<framework::IViewManagerService>()->Has(typeid(SplashView)));
}

TEST_F(StartupTest, SharedSignalsReachTheMainContextFromASecondContext) {
    Build();
    // A second context on its own object, as the card game makes one.
    engine::SceneObject* gameRoot = scene.CreateObject("KolvarBootstrap");
    // This context gets just two configs, enough for its own routine runner and view manager.
    // Whatever else it can resolve has to come from bindings shared between contexts.
    inject::Context second(*gameRoot, {&framework::RoutineRunnerServiceConfig::Configure,
                                       &framework::ViewManagerConfig::Configure});
    auto finishedHere = Get<GameFinishedSignal>();
    auto finishedThere = second.Injection().Get<GameFinishedSignal>();
    ASSERT_TRUE(finishedThere);
    // Comparing the shared pointers compares addresses, so both contexts must hold the very same
    // signal object. That is why a dispatch on one side reaches listeners on the other.
    EXPECT_EQ(finishedHere, finishedThere);
    // The main context's command opens the end panel in the main context's views.
    finishedThere->Dispatch(std::make_shared<gameserver::SFSObject>());
    EXPECT_TRUE(Get<framework::IViewManagerService>()->GetOnly<table::GameFinishedView>());
    // The panel must be missing here, otherwise the shared signal would have opened it in the
    // views of the context that dispatched it.
    EXPECT_FALSE(second.Injection().Get<framework::IViewManagerService>()->Has(
        typeid(table::GameFinishedView)));

    // Per-context bindings stay apart: each context has its own view manager and trail.
    EXPECT_NE(second.Injection().Get<framework::IViewManagerService>(),
              Get<framework::IViewManagerService>());
    EXPECT_NE(second.Injection().Get<framework::ViewCreatedSignal>(),
              Get<framework::ViewCreatedSignal>());
    // A signal bound for the main context only is not visible to the second one.
    base::LogCapture capture;
    // Looking up an unbound signal gives an empty pointer here and does not throw.
    EXPECT_FALSE(second.Injection().Get<framework::SystemMessageToChatSignal>());
    EXPECT_TRUE(Get<framework::SystemMessageToChatSignal>());
}

TEST_F(StartupTest, BackKeyRaisesBackSignalOncePerHeldFrame) {
    Build();
    int backs = 0;
    Get<framework::BackSignal>()->AddListener([&] { ++backs; });
    scene.SetBackKeyHeld(true);
    loop.AdvanceFrames(3);
    scene.SetBackKeyHeld(false);
    loop.AdvanceFrames(2);
    // Three frames with the key down give three signals, and the two frames after its release add
    // none. The signal follows the held state on each frame, not the moment of pressing.
    EXPECT_EQ(backs, 3);
}

TEST_F(StartupTest, QuitRunsTheQuitActionEvenWithoutHandlers) {
    Build();
    // No quit action has been set yet, so this call covers the empty case. The action assigned
    // below is then run through the bootstrap directly.
    EXPECT_NO_THROW(scene.Quit());
    int quits = 0;
    bootstrap->OnApplicationQuited = [&] { ++quits; };
    bootstrap->OnApplicationQuit();
    EXPECT_EQ(quits, 1);
}

TEST_F(StartupTest, LanguageSettingBecomesTheRequestedLanguage) {
    struct Case {
        framework::SOManager::TarvelinLanguage setting;
        engine::SystemLanguage expected;
    };
    for (const Case& c :
         {Case{framework::SOManager::TarvelinLanguage::Turkish, engine::SystemLanguage::Turkish},
          Case{framework::SOManager::TarvelinLanguage::English, engine::SystemLanguage::English}}) {
        // Every round builds a new client, so the root context and the old root object have to go
        // first. In the first round no such object has been built and the lookup may find nothing,
        // hence the null check.
        inject::Context::ResetRootForTests();
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        ClientSceneSettings settings;
        settings.language = c.setting;
        Build(settings);
        // The language is given through the scene settings before Build and read back from the
        // localization service, so the value has to pass through the whole start-up.
        EXPECT_EQ(Get<framework::ILocalizationService>()->GetCurrentLanguage(), c.expected);
    }
}

TEST_F(StartupTest, SplashScreenshot) {
    Build();
    // Frames are run first so that the picture shows the view after some time and not its first
    // frame.
    loop.AdvanceFrames(40);
    const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "app";
    // Creating a folder that is already there is no error, so the test can run repeatedly. Only
    // the success of saving is checked; the picture is not compared with another.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot(dir / "SplashView.png"));
}

}  // namespace
}  // namespace kolvar::app::testing

namespace kolvar::app::testing {
namespace {

// An unnamed namespace opened again in the same source file is the same namespace, so the fixture
// class declared above is usable here.
TEST_F(StartupTest, ServerLoginSavesTheRoadFirstThenRunsTheRequests) {
    Build();
    // The names are compared in order: saving the credentials has to stay ahead of all the
    // requests.
    EXPECT_EQ(bootstrap->MainContext()->Commands().CommandNames<SmartFoxLoginResultSignal>(),
              (std::vector<std::string>{
                  "signin::TriggerSaveLoginCredentialsCommand", "connection::RequestRoomsCommand",
                  "lobby::RequestLeaderboardCommand", "app::RequestFriendsCommand",
                  "app::RequestFortuneWheelCommand", "connection::RequestEmailCommand",
                  "app::CheckPurchasedItemsCommand"}));
    int saves = 0;
    Get<signin::SaveLoginCredentialsSignal>()->AddListener([&] { ++saves; });
    // All three arguments are null, so the bound commands have to get through a login result that
    // carries no data. The listener then shows that the first command really raised its signal,
    // once.
    Get<SmartFoxLoginResultSignal>()->Dispatch(nullptr, nullptr, nullptr);
    EXPECT_EQ(saves, 1);
    // A road's accepted result goes on to the server login.
    EXPECT_EQ(bootstrap->MainContext()->Commands().CommandCount<signin::LoginResultSignal>(), 2u);
}

TEST_F(StartupTest, EachContextHasItsOwnRoutineRunner) {
    Build();
    engine::SceneObject* gameRoot = scene.CreateObject("KolvarBootstrap");
    inject::Context second(*gameRoot, {&framework::RoutineRunnerServiceConfig::Configure});
    auto mine = Get<framework::IRoutineRunnerService>();
    auto theirs = second.Injection().Get<framework::IRoutineRunnerService>();
    ASSERT_TRUE(mine && theirs);
    // Were both contexts to share one runner, StopAllRoutines below would stop both routines and
    // the tick counts would prove nothing, so the test ends here in that case.
    ASSERT_NE(mine, theirs);
    int ticks = 0;
    // The body counts before it yields, so each running routine adds one tick at its start and one
    // on every later frame. It never ends by itself. The counter is captured by reference and has
    // to outlive the routines.
    auto count = [&ticks]() -> engine::Routine {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    };
    auto a = mine->StartRoutine(engine::MakeRoutine(count));
    auto b = theirs->StartRoutine(engine::MakeRoutine(count));
    EXPECT_EQ(ticks, 2);  // first steps run inside the start calls
    theirs->StopAllRoutines();
    loop.AdvanceFrames(3);
    // Two ticks came from the two starts. Only the routine of the main context is left for the
    // next three frames, so 2 + 3 = 5; had the other kept running, the count would be 8.
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(a.Running());
    EXPECT_FALSE(b.Running());
    mine->StopRoutine(a);
    mine->StopRoutine(a);  // stopping again changes nothing
    // A default handle refers to no routine, and stopping it has to be harmless too.
    mine->StopRoutine(engine::RoutineHandle{});
    loop.AdvanceFrames(2);
    // Two more frames leave the count at 5, so the stopped routine is not resumed.
    EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace kolvar::app::testing

namespace kolvar::app::testing {
namespace {

TEST_F(StartupTest, WakeStepPreparesTheScene) {
    Build();
    // The pointers are asserted together because the lines below dereference them.
    ASSERT_TRUE(bootstrap->BackgroundImage && bootstrap->ShadowImage && bootstrap->Overlay);
    EXPECT_EQ(bootstrap->BackgroundImage->SpriteName(), "Game-Background");
    EXPECT_TRUE(bootstrap->BackgroundImage->Object()->ActiveSelf());
    EXPECT_EQ(bootstrap->ShadowImage->SpriteName(), "Game-Background-Shadow");
    EXPECT_FALSE(bootstrap->Overlay->Object()->ActiveSelf());
    // The overlay already has its full size while it is inactive, so showing it later needs no
    // layout step.
    EXPECT_EQ(bootstrap->Overlay->Object()->Rect().SizeDelta().x, 1280);
    EXPECT_EQ(bootstrap->Overlay->Object()->Rect().SizeDelta().y, 720);
    // The header background waits for the salon room or the table screen.
    EXPECT_FALSE(bootstrap->BackgroundHeaderImage->Object()->ActiveSelf());
    // The game background keeps its slices from the library's table.
    EXPECT_EQ(bootstrap->BackgroundImage->GetSprite()->Border().bottom, 110);
}

}  // namespace
}  // namespace kolvar::app::testing

namespace kolvar::app::testing {
namespace {

// A clip the mixer finds no file for plays nothing, silently to the player.
TEST_F(StartupTest, TheCardGamesClipsAreInTheSceneAndHaveTheirSounds) {
    Build();
    // The sounds are reached through a static instance and not through the context, so Build must
    // have put the object into the scene first.
    auto* sounds = cardgame::KolvarSounds::Instance.Get();
    ASSERT_TRUE(sounds);
    // The locator is given these endings to try, so a clip passes when a file with one of them is
    // found under Audio.
    const std::array<std::string_view, 3> kinds{".ogg", ".wav", ".mp3"};
    for (const auto& clip :
         {sounds->CardDeal, sounds->CardPlay, sounds->CardSweep, sounds->Kolvar}) {
        // The clip is asserted before its name is read. A missing clip ends the test at once,
        // while a missing file is reported by name and the loop goes on.
        ASSERT_TRUE(clip);
        EXPECT_TRUE(engine::ResourceLocator::Default().Find("Audio/" + clip->name, kinds))
            << clip->name;
    }
}

}  // namespace
}  // namespace kolvar::app::testing
