#include "lobby/HomeScreen.h"

#include "lobby/HomeView.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::lobby {

void HomeScreen::Open(framework::IViewManagerService& views) {
    views.Create<HomeView>();
    // The lag view belongs to the table screen; none while its type is not registered.
    if (const auto* lag = engine::ComponentRegistry::Global().Find("LagView"))
        views.Get(lag->type, true);
}

void HomeScreen::Logout() {
    if (disconnect_) disconnect_->Dispatch();
}

}  // namespace kolvar::lobby
