#include "app/standins/SplashView.h"

#include "platform/engine/base/Log.h"

namespace kolvar::app {

void SplashViewMediator::OnRegister() {
    // The sign-in road starts here once it exists.
    engine::Log::Info("SplashView: the sign-in road is not built yet");
    if (auto* view = View.Get())
        if (auto* status = view->Status.Get()) status->SetText(localization_ ? localization_->_("Yükleniyor...") : "");
}

}  // namespace kolvar::app
