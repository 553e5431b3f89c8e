#pragma once
// What a sign-in hands over to: the home screen, and its log-out.

#include <memory>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Injector.h"
#include "signin/IHomeScreen.h"

namespace kolvar::lobby {

class HomeScreen : public signin::IHomeScreen {
public:
    void Inject(inject::Injector& in) { disconnect_ = in.Get<connection::DisconnectSignal>(); }
    void Open(framework::IViewManagerService& views) override;
    void Logout() override;

private:
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
};

}  // namespace kolvar::lobby
