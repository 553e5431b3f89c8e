/*
 * Opens the home screen and the sign-in forms that go with it, and turns a logout into a
 * disconnect signal. BindSigninHandOver puts this class and the ad loader behind the interfaces
 * that sign-in uses.
 */
#include "app/standins/StandInHomeScreen.h"

#include <string_view>

#include "app/standins/StandInLobby.h"
#include "app/standins/StandInTable.h"
#include "connection/ISmartFoxService.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "signin/SigninViewsConfig.h"

namespace kolvar::app {

void StandInHomeScreen::Inject(inject::Injector& in) {
    disconnect_ = in.Get<connection::DisconnectSignal>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
}

void StandInHomeScreen::Open(framework::IViewManagerService& views) {
    views.Create<HomeView>();
    // The lag view comes with the table screen's layout; until then there is none to open.
    static constexpr std::string_view kJson[] = {".json"};
    if (engine::ResourceLocator::Default().Find("Views/LagView", kJson)) views.Get<LagView>(true);
    // Without a SmartFox service the forms are given a null user.
    signin::OpenSigninFormsForHome(views, smartFox_ ? smartFox_->Me() : nullptr);
}

void StandInHomeScreen::Logout() {
    if (disconnect_) disconnect_->Dispatch();
}

void BindSigninHandOver(inject::InjectionBinder& injection) {
    // A binding that already exists is kept, so a subsystem with its own class has to bind it
    // before this call.
    if (!injection.HasBinding<signin::IHomeScreen>())
        injection.BindSingleton<signin::IHomeScreen, StandInHomeScreen>(inject::Sharing::Shared);
    if (!injection.HasBinding<signin::IAdLoader>())
        injection.BindSingleton<signin::IAdLoader, StandInAdLoader>(inject::Sharing::Shared);
}

}  // namespace kolvar::app
