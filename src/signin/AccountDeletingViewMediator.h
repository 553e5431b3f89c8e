#pragma once
// The account deletion notice: while the deletion of the account is pending, the user may follow
// it on the account page or close; either way he is signed out.

#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Mediator.h"
#include "signin/IHomeScreen.h"
#include "signin/ScreenServices.h"
#include "signin/SigninSettings.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class AccountDeletingViewMediator : public inject::MediatorOf<AccountDeletingView> {
public:
    static constexpr int kGameId = 5;
    void Inject(inject::Injector& in);
    void OnRegister() override;

    // The account page: every query value percent-encoded; https only.
    static std::string AccountPageUrl(const std::string& siteRoot, const std::string& language,
                                      const std::string& userName, const std::string& pin);

private:
    void OnClose();

    ScreenServices s_;
    std::shared_ptr<SigninSettings> settings_;
    std::shared_ptr<IHomeScreen> home_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::string language_;
    std::string pin_;
    bool closed_ = false;
};

}  // namespace kolvar::signin
