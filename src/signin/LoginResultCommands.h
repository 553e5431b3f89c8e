/*
 * Carries a sign-in from a road's result through the server login, the saving of credentials and
 * the log-out, one command object per step. A command takes its arguments through SetValues, if it
 * has any, and its services through Inject. Both must have run before Execute, because Execute
 * takes no parameters and works from the members. The four saving commands hold the same bundle of
 * services, so a service they all need is added in one place.
 */
#pragma once
// From a road's result to the game server and back to the device: the server login, the
// clears after a failure or refusal, the saving of the accepted road, and the log-out.

#include <cstdint>
#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/base/Handle.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/tween/TweenManager.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"
#include "signin/ISigninStorage.h"
#include "signin/SigninSignals.h"

namespace kolvar::signin {

class LoginResultCommand : public inject::Command {
public:
    // The arguments arrive by reference and are copied into the members, so the command does not
    // depend on the dispatcher's objects staying alive.
    void SetValues(const bool& status, const LoginInfoVO& vo) {
        Status = status;
        VO = vo;
    }
    void Inject(inject::Injector& in) { LoginService = in.Get<ILoginService>(); }
    void Execute() override;
    bool Status = false;
    LoginInfoVO VO;
    std::shared_ptr<ILoginService> LoginService;
};

// Has the same two values as LoginResultCommand but also gets the connection, since this is the
// step that can talk to the game server.
class LoginWithSmartFoxCommand : public inject::Command {
public:
    void SetValues(const bool& status, const LoginInfoVO& info) {
        Status = status;
        Info = info;
    }
    void Inject(inject::Injector& in) {
        SmartFoxService = in.Get<connection::ISmartFoxService>();
        LoginService = in.Get<ILoginService>();
    }
    void Execute() override;
    bool Status = false;
    LoginInfoVO Info;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<ILoginService> LoginService;
};

class LoginErrorCommand : public inject::Command {
public:
    // The parameters follow the argument list of the login error signal. The event is accepted
    // only to match it and is dropped; code and text are what stay.
    void SetValues(const std::int16_t& code, const std::string& message,
                   const gameserver::EventPtr&) {
        Code = code;
        Message = message;
    }
    void Inject(inject::Injector& in) { LoginService = in.Get<ILoginService>(); }
    void Execute() override;
    std::int16_t Code = 0;
    std::string Message;
    std::shared_ptr<ILoginService> LoginService;
};

// Turns one signal into another: it takes no values and simply starts the saving through
// SaveLoginCredentialsSignal. If that signal was not bound, nothing is dispatched and nothing is
// saved.
class TriggerSaveLoginCredentialsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) {
        SaveLoginCredentials = in.Get<SaveLoginCredentialsSignal>();
    }
    void Execute() override {
        if (SaveLoginCredentials) SaveLoginCredentials->Dispatch();
    }
    std::shared_ptr<SaveLoginCredentialsSignal> SaveLoginCredentials;
};

// The saving sequence: the step matching the record's road stores and ends the rest.
struct SaveServices {
    void Inject(inject::Injector& in);
    std::shared_ptr<ILoginService> LoginService;
    std::shared_ptr<IConfigLoaderService> ConfigLoaderService;
    std::shared_ptr<ISigninStorage> Storage;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
};

// Like the three commands after it, this one differs from its siblings only in Execute, and each
// holds its own SaveServices, filled by the shared Inject.
class SaveAppleLoginCredentialsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    SaveServices s;
};
class SaveFacebookLoginCredentialsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    SaveServices s;
};
class SaveTarvelinLoginCredentialsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    SaveServices s;
};
class SaveGuestLoginCredentialsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { s.Inject(in); }
    void Execute() override;
    SaveServices s;
};

// Log-out: forget the stored road, ask the server to log out, and disconnect on its answer or
// after kLogoutWaitSeconds, whichever comes first.
class DisconnectCommand : public inject::Command {
public:
    // With an answer after 2 seconds the wait ends at 2; with none it ends at 5.
    static constexpr float kLogoutWaitSeconds = 5.0f;
    void Inject(inject::Injector& in);
    void Execute() override;
    std::shared_ptr<ILoginService> LoginService;
    std::shared_ptr<connection::ISmartFoxService> SmartFoxService;
    std::shared_ptr<connection::SmartFoxLogoutResultSignal> SmartFoxLogoutResult;
    std::shared_ptr<tween::TweenManager> Tweens;

private:
    void Finish();
    // The wait outlasts Execute, so the listener token and the delayed call are kept as members
    // for as long as it lasts.
    inject::ListenerToken token_{};
    tween::DelayedCall watchdog_;
    // The wait has two possible ends, the answer and the delay; the flag starts false for each new
    // command.
    bool finished_ = false;
};

}  // namespace kolvar::signin
