#pragma once
// The splash: loads the remote configuration, shows the maintenance screen when the service is
// down, connects, and hands over to the sign-in screen once the connection stands.

#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "framework/InternetStatusService.h"
#include "platform/inject/Mediator.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ScreenServices.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class SplashViewMediator : public inject::MediatorOf<SplashView> {
public:
    static constexpr double kLoginViewDelay = 0.2;
    static constexpr double kRetryDelay = 1.0;
    static constexpr const char* kConnectionProblem =
        "Bağlantı sağlanamadı!\nLütfen daha sonra tekrar deneyiniz.";

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void Init();
    void OnConfigLoaded(const std::shared_ptr<ConfigVO>& config);
    void ConnectionProblem();
    void ShowMaintenance(const std::string& text);
    void OnConnectionResult(const bool& ok, const float&, const gameserver::EventPtr&);

    ScreenServices s_;
    std::shared_ptr<IConfigLoaderService> config_;
    std::shared_ptr<framework::IInternetStatusService> internet_;
    std::shared_ptr<connection::SmartFoxConnectionResultSignal> connectionResult_;
    std::shared_ptr<connection::SmartFoxConnectionLostSignal> connectionLost_;
    inject::ListenerToken resultToken_{};
};

}  // namespace kolvar::signin
