#pragma once
// The member login form: hands the typed credentials to the member road, shakes when a field is
// empty, links to the sign-up and forgotten-password forms through a guest sign-in, and closes
// once any road succeeds.

#include <memory>

#include "platform/inject/Mediator.h"
#include "signin/ScreenServices.h"
#include "signin/SigninSignals.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class TarvelinLoginViewMediator : public inject::MediatorOf<TarvelinLoginView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void OnLoginButtonClicked();
    void OnLoginResult(const bool& ok, const LoginInfoVO&);
    void OnCloseButtonClicked();
    void Close();

    ScreenServices s_;
    std::shared_ptr<TarvelinLoginSignal> tarvelinLogin_;
    std::shared_ptr<LoginResultSignal> loginResult_;
    std::shared_ptr<GuestLoginSignal> guestLogin_;
};

}  // namespace kolvar::signin
