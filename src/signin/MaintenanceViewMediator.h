#pragma once
// The maintenance screen: the reason, and a retry button that appears a moment later.

#include "platform/inject/Mediator.h"
#include "signin/ScreenServices.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class MaintenanceViewMediator : public inject::MediatorOf<MaintenanceView> {
public:
    static constexpr double kRetryButtonDelay = 3.0;
    void Inject(inject::Injector& in) { s_.Inject(in); }
    void OnRegister() override;

private:
    ScreenServices s_;
};

}  // namespace kolvar::signin
