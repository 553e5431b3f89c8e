/*
 * Prepares the running scene and opens the first view. Inject collects the services, then Execute
 * sets frame rate and screen sleep, finds the canvas under the context's root object, hands it to
 * the view manager and creates the splash. Each step leaves a StartupTrace record, so the last
 * record shows how far a start came.
 */
#include "app/InitCommand.h"

#include "app/MainContext.h"
#include "app/standins/SplashView.h"
#include "app/standins/StandInSignin.h"
#include "chat/PrivateChatView.h"
#include "framework/AlertView.h"
#include "lobby/LobbyViews.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::app {

void InitCommand::Inject(inject::Injector& in) {
    // Receiving these makes the services that do not exist yet: the localization service loads its
    // catalogue now, so every later text is translated.
    ContextView = in.Get<inject::ContextView>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
    // Execute uses neither this service nor the localization service; asking for them here is what
    // brings them into being.
    SmartFoxService = in.Get<ISmartFoxService>();
    LocalizationService = in.Get<framework::ILocalizationService>();
    LazyLoadingService = in.Get<framework::ILazyLoadingService>();
}

void InitCommand::Execute() {
    using namespace framework;
    auto* root = ContextView ? dynamic_cast<engine::SceneObject*>(&ContextView->Node()) : nullptr;
    // Without a scene object as context node nothing is set and nothing is traced.
    if (!root) return;
    auto& time = root->GetScene().GetTime();
    time.SetTargetFrameRate(kFrameRate);
    StartupTrace::Record("InitCommand.FrameRate");
    time.SetScreenSleep(engine::SleepTimeout::Never);
    StartupTrace::Record("InitCommand.ScreenSleep");
    if (LazyLoadingService) LazyLoadingService->Init();
    StartupTrace::Record("InitCommand.LazyLoading");

    auto* canvas = root->FindInChildren<engine::Canvas>();
    if (auto* scaler = root->FindInChildren<engine::CanvasScaler>())
        scaler->SetScaleMode(engine::CanvasScaler::Mode::ScaleWithScreenSize);
    // A scene built without a canvas still gets its frame rate and sleep setting, but no views.
    if (!canvas || !ViewManagerService) {
        StartupTrace::Record("InitCommand.NoCanvas");
        return;
    }
    auto& views = *ViewManagerService;
    // The root comes before Create, so the splash has a canvas to go under.
    views.SetRoot(&canvas->Object()->Rect());
    StartupTrace::Record("InitCommand.SetRoot");
    views.SetAlwaysOnTop<lobby::RadioView>(true);
    views.SetAlwaysOnTop<chat::PrivateChatView>(true);
    views.SetAlwaysOnTop<lobby::InviteRequestView>(true);
    views.SetAlwaysOnTop<lobby::InviteMyFriendRequestView>(true);
    views.SetAlwaysOnTop<TarvelinLoginView>(true);
    views.SetAlwaysOnTop<LoadingView>(true);
    views.SetAlwaysOnTop<AlertView>(true);
    StartupTrace::Record("InitCommand.AlwaysOnTop");
    // Locked so that a later DestroyAll only hides it.
    views.Lock<LoadingView>();
    StartupTrace::Record("InitCommand.LockLoading");
    views.Create<SplashView>();
    StartupTrace::Record("InitCommand.Splash");
    // The platform games service would sign in here; none exists on this platform.
    StartupTrace::Record("InitCommand.GamesService");
}

}  // namespace kolvar::app
