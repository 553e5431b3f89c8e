#pragma once
// The sign-in subsystem's types under the names the main context wires.

#include "signin/CaptchaCommand.h"
#include "signin/ConfigLoaderService.h"
#include "signin/FirebaseManager.h"
#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"
#include "signin/LoginResultCommands.h"
#include "signin/LoginService.h"
#include "signin/LoginType.h"
#include "signin/SigninViews.h"

namespace kolvar::app {

using signin::AccountDeletingView;
using signin::CaptchaCommand;
using signin::ConfigLoaderService;
using signin::DisconnectCommand;
using signin::FirebaseTopicCommand;
using signin::IConfigLoaderService;
using signin::ILoginService;
using signin::LoginErrorCommand;
using signin::LoginService;
using signin::LoginType;
using signin::LoginView;
using signin::MaintenanceView;
using signin::TarvelinForgotPasswordView;
using signin::TarvelinLoginView;
using signin::TarvelinSignupView;
using signin::TriggerSaveLoginCredentialsCommand;

}  // namespace kolvar::app
