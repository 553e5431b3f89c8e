#pragma once
// The forgotten-password form: sends the login name and e-mail address in one request and comes
// back with both as typed when the server refuses.

#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Mediator.h"
#include "signin/ScreenServices.h"
#include "signin/ServerFormRequest.h"
#include "signin/SigninSignals.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class TarvelinForgotPasswordViewMediator : public inject::MediatorOf<TarvelinForgotPasswordView> {
public:
    TarvelinForgotPasswordViewMediator();
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    bool WatchdogRunning() const { return request_.Running(); }

private:
    void OnDoneButtonClicked();
    void OnServerAnswer(const std::string& cmd, const gameserver::SFSObjectPtr&,
                        const gameserver::EventPtr&);
    // The refusal alert was closed: the body comes back with the fields as typed.
    void OnSignupFailed() { Activate(true); }
    void Activate(bool show);

    ScreenServices s_;
    std::shared_ptr<SignupFailedSignal> signupFailed_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<connection::SmartFoxExtensionResponseSignal> responses_;
    ServerFormRequest request_;
};

}  // namespace kolvar::signin
