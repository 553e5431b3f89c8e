#pragma once
// The sign-up form: asks the server for a captcha, sends the form in one request, and comes back
// with its fields as typed when the server refuses.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Mediator.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ISigninStorage.h"
#include "signin/ScreenServices.h"
#include "signin/ServerFormRequest.h"
#include "signin/SigninSignals.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

class TarvelinSignupViewMediator : public inject::MediatorOf<TarvelinSignupView> {
public:
    TarvelinSignupViewMediator();
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    bool WatchdogRunning() const { return request_.Running(); }

    // A captcha picture is shown only when it decodes and is at least 200 x 70.
    static bool UsableCaptcha(int width, int height) { return width >= 200 && height >= 70; }

private:
    void GetCaptcha(bool force);
    void OnCaptcha(const std::vector<std::uint8_t>& image);
    void OnSignupButtonClicked();
    void OnServerAnswer(const std::string& cmd, const gameserver::SFSObjectPtr&,
                        const gameserver::EventPtr&);
    // The refusal alert was closed: the body comes back with the fields as typed.
    void OnSignupFailed() { Activate(true); }
    void Activate(bool show);

    ScreenServices s_;
    std::shared_ptr<ISigninStorage> storage_;
    std::shared_ptr<IConfigLoaderService> config_;
    std::shared_ptr<CaptchaSignal> captcha_;
    std::shared_ptr<SignupFailedSignal> signupFailed_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<connection::SmartFoxExtensionResponseSignal> responses_;
    ServerFormRequest request_;
};

}  // namespace kolvar::signin
