#pragma once
// Stand-in splash until the start-up and sign-in subsystem builds the real one: the logo panel
// and a status line. Its mediator is where the sign-in road will start (remote configuration,
// connection, sign-in screen).

#include <memory>

#include "framework/LocalizationService.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Text.h"
#include "platform/inject/Mediator.h"

namespace kolvar::app {

class SplashView : public engine::View {
public:
    engine::Handle<engine::Text> Status;
};

class SplashViewMediator : public inject::MediatorOf<SplashView> {
public:
    void Inject(inject::Injector& in) { localization_ = in.Get<framework::ILocalizationService>(); }
    void OnRegister() override;

private:
    std::shared_ptr<framework::ILocalizationService> localization_;
};

}  // namespace kolvar::app
