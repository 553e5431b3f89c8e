/*
 * Checks how the card game's context is wired beside the main one: which bindings it shares, which
 * it keeps to itself, what starting it sets up and which commands answer a signal. Several tests
 * dispatch a signal taken from the main context and look for the effect in the card game's view
 * manager. The last one builds a web container by hand and runs it against a tween on the manual
 * clock.
 */
#include <gtest/gtest.h>

#include "KolvarFixture.h"
#include "cardgame/CreateGameView.h"
#include "cardgame/GameSettingsView.h"
#include "cardgame/IKolvarModel.h"
#include "cardgame/KolvarSignals.h"
#include "cardgame/KolvarWebGLContainerView.h"
#include "cardgame/WaitingView.h"
#include "framework/BreadcrumbsService.h"
#include "framework/IBreadcrumbsService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/LayoutElement.h"

namespace kolvar::cardgame::testing {
namespace {

class KolvarContextTest : public KolvarFixture {};

TEST_F(KolvarContextTest, SharedBindingsResolveToTheMainContextsInstances) {
    EXPECT_FALSE(Game().IsRoot());
    EXPECT_EQ(Get<connection::IRoomService>(), Shared<connection::IRoomService>());
    EXPECT_EQ(Get<table::RequestCreateGameSignal>(), Shared<table::RequestCreateGameSignal>());
    EXPECT_EQ(Get<connection::SmartFoxExtensionResponseSignal>(),
              Shared<connection::SmartFoxExtensionResponseSignal>());
    // Its own model, signals, view manager, trail and routine runner stay out of the main one.
    for (auto key :
         {std::type_index(typeid(IKolvarModel)), std::type_index(typeid(KolvarSetFirstCardsSignal)),
          std::type_index(typeid(ViewResizedForWebGLSignal)),
          std::type_index(typeid(framework::IViewManagerService)),
          std::type_index(typeid(framework::IBreadcrumbsService)),
          std::type_index(typeid(framework::IRoutineRunnerService))}) {
        // Both checks are needed: the first shows that the card game's context holds the binding
        // itself, the second that it was not shared upward.
        EXPECT_TRUE(Game().Injection().HasOwnBinding(key)) << key.name();
        EXPECT_FALSE(main->Injection().HasBinding(key)) << key.name();
    }
}

TEST_F(KolvarContextTest, StartSetsTheViewFolderAndTheCanvasRoot) {
    auto views = Get<framework::IViewManagerService>();
    EXPECT_EQ(views->BasePath(), "Kolvar");
    EXPECT_EQ(views->GetRoot(), &gameRoot->Rect());

    // Rebuilding without a canvas starts a second context under the same main one. views keeps the
    // old manager alive, so the new one cannot land on its address and make the comparison fail by
    // chance.
    BuildCardGame(false);
    auto bare = Get<framework::IViewManagerService>();
    EXPECT_NE(bare, views);
    EXPECT_EQ(bare->BasePath(), "");
    EXPECT_EQ(bare->GetRoot(), nullptr);
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    EXPECT_FALSE(bare->Has<GameSettingsView>()) << "no root: nothing opens";
}

TEST_F(KolvarContextTest, TheSequenceHasOneHandlerPerStringInOrder) {
    // The names are compared as a list, so a missing handler and a changed order both fail. No
    // probe is bound in these tests, which leaves just the context's own seven.
    EXPECT_EQ(Game().Commands().CommandNames<connection::SmartFoxExtensionResponseSignal>(),
              (std::vector<std::string>{
                  "cardgame::KolvarCardPlayedCommand", "cardgame::KolvarCardMoveNotAcceptedCommand",
                  "cardgame::KolvarShowMiddleCardsCommand", "cardgame::KolvarLastCardWinnerCommand",
                  "cardgame::KolvarSetMyCardsCommand", "cardgame::KolvarSetFirstCardsCommand",
                  "cardgame::KolvarScoreboardReceivedCommand"}));
}

TEST_F(KolvarContextTest, SignalsFromTheMainContextOpenViewsHereEachTime) {
    rooms->game = TableRoom(2);
    auto views = Get<framework::IViewManagerService>();
    // Two dispatches must give two dialogs: the signal's binding is not used up by the first, and
    // an open dialog is not reused.
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    EXPECT_EQ(views->Instances(typeid(GameSettingsView)).size(), 2u);
    auto salon = std::make_shared<connection::RoomVO>();
    salon->BetRange = "1000-10000";
    rooms->salons["Salon"] = salon;
    Shared<table::RequestCreateGameSignal>()->Dispatch("Salon");
    auto* dialog = views->GetOnly<CreateGameView>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->RoomName, "Salon");
    EXPECT_EQ(dialog->Object()->Parent(), gameRoot);
}

TEST_F(KolvarContextTest, TheWaitingOverlayIsLockedInFrontAndTheBoardOpensOnInitGame) {
    // The lock and the front list are read through the concrete class. The cast gives null if
    // another implementation is bound, and the assertion then stops the test.
    auto views = std::dynamic_pointer_cast<framework::ViewManagerService>(
        Get<framework::IViewManagerService>());
    ASSERT_TRUE(views);
    EXPECT_TRUE(views->IsLocked(typeid(WaitingView)));
    ASSERT_EQ(views->AlwaysOnTop().size(), 1u);
    EXPECT_EQ(views->AlwaysOnTop()[0], std::type_index(typeid(WaitingView)));
    // Checks the binding by name without dispatching the signal, so no board is built here.
    EXPECT_EQ(Game().Commands().CommandNames<table::InitGameSignal>(),
              std::vector<std::string>{"cardgame::InitGameCommand"});
}

TEST_F(KolvarContextTest, ALostConnectionDestroysTheDialogsAndOnlyHidesTheWaitingOverlay) {
    rooms->game = TableRoom(2);
    auto views = Get<framework::IViewManagerService>();
    Shared<table::ShowGameSettingsViewSignal>()->Dispatch();
    // The overlay is fetched before the connection is lost, so its pointer can show later that the
    // same instance survived and was not replaced by a new one.
    auto* waiting = views->Get<WaitingView>(true);
    ASSERT_TRUE(waiting);
    loop.AdvanceFrames(1);
    ASSERT_TRUE(views->Has<GameSettingsView>());
    Shared<connection::SmartFoxConnectionLostSignal>()->Dispatch("lost", nullptr);
    loop.AdvanceFrames(1);
    EXPECT_FALSE(views->Has<GameSettingsView>());
    ASSERT_EQ(views->Instances(typeid(WaitingView)).size(), 1u) << "still available";
    EXPECT_EQ(views->Instances(typeid(WaitingView))[0], waiting);
    EXPECT_FALSE(waiting->Object()->ActiveSelf()) << "hidden";
}

}  // namespace
}  // namespace kolvar::cardgame::testing

namespace kolvar::cardgame::testing {
namespace {

// The web layout's frame of the card game's screens follows the shared height signal; a height
// that comes while a tween runs on the container stops that tween where it stands.
TEST_F(KolvarContextTest, TheWebContainerTakesTheSharedHeightAndStopsItsTween) {
    engine::SceneObject* frame = scene.CreateObject("KolvarWebGLContainerView", gameRoot);
    engine::SceneObject* container = scene.CreateObject("Container", frame);
    auto* settings = container->Add<engine::LayoutElement>();
    settings->SetMinHeight(100);
    auto* view = frame->Add<KolvarWebGLContainerView>();
    view->Container = base::MakeHandle(&container->Rect());
    view->ViewContainer = base::MakeHandle(&scene.CreateObject("Screens", container)->Rect());
    loop.AdvanceFrames(1);
    ASSERT_TRUE(view->ViewMediator());

    auto resize = Shared<ContainerResizeHeightSignal>();
    // One signal object serves both contexts, so a dispatch through the main one reaches the
    // view's listener here.
    ASSERT_EQ(resize, Get<ContainerResizeHeightSignal>());
    resize->Dispatch(480);
    EXPECT_FLOAT_EQ(settings->MinHeight(), 480);

    bool completed = false;
    // The tween runs from the height just set to 900 in one second, so at 0.5 it is past 480 but
    // not done. After the new height the clock goes on to 1.5, beyond the tween's end: a live
    // tween would have overwritten 320, and one forced to its end would have set completed.
    tweens.Value(base::MakeHandle(settings), 480, 900, 1.0)
        .OnUpdate([settings](float v) { settings->SetMinHeight(v); })
        .OnComplete([&] { completed = true; });
    loop.Advance(0.5);
    ASSERT_GT(settings->MinHeight(), 480);
    resize->Dispatch(320);
    loop.Advance(1.0);
    EXPECT_FLOAT_EQ(settings->MinHeight(), 320) << "the tween went on after the new height";
    EXPECT_FALSE(completed) << "the tween was completed, not stopped";

    // settings and view die with the frame, so neither may be read after this. The signal outlives
    // them, which is why its listener has to be gone.
    scene.Destroy(frame);
    resize->Dispatch(200);  // no listener left behind
    EXPECT_EQ(resize->ListenerCount(), 0u);
}

}  // namespace
}  // namespace kolvar::cardgame::testing
