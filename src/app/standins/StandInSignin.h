#pragma once
// Stand-ins for the start-up and sign-in subsystem until it is built.

#include <cstdint>

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(MaintenanceView)
KOLVAR_STANDIN_VIEW(AccountDeletingView)
KOLVAR_STANDIN_VIEW(LoginView)
KOLVAR_STANDIN_VIEW(TarvelinLoginView)
KOLVAR_STANDIN_VIEW(TarvelinSignupView)
KOLVAR_STANDIN_VIEW(TarvelinForgotPasswordView)
KOLVAR_STANDIN_COMMAND(DisconnectCommand)
KOLVAR_STANDIN_COMMAND(TriggerSaveLoginCredentialsCommand)
KOLVAR_STANDIN_COMMAND(CaptchaCommand)
KOLVAR_STANDIN_COMMAND(FirebaseTopicCommand)
KOLVAR_STANDIN_COMMAND(LoginErrorCommand)
enum class LoginType : int32_t { NONE = 0, FACEBOOK = 1, TARVELIN = 2, GUEST = 3, NEW = 4, APPLE = 5 };

class ILoginService {
public:
    virtual ~ILoginService() = default;
    virtual void ClearAuthenticationData(bool deep, LoginType loginType) = 0;
};
class LoginService : public ILoginService {
public:
    void ClearAuthenticationData(bool deep, LoginType loginType) override {
        ++clears;
        lastDeep = deep;
        lastType = loginType;
    }
    int clears = 0;
    bool lastDeep = false;
    LoginType lastType = LoginType::NONE;
};
KOLVAR_STANDIN_SERVICE(IConfigLoaderService, ConfigLoaderService)

}  // namespace kolvar::app
