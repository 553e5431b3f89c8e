/*
 * Wires sign-in into the injection context: signals to the commands that answer them, interfaces
 * to the services behind them. The four road signals start one command each, while saving
 * credentials runs four commands in sequence. Two bindings are made only if nobody made them
 * earlier, so the order in which configurations run decides whose binding counts.
 */
#include "signin/LoginConfig.h"

#include "connection/SmartFoxSignals.h"
#include "signin/ConfigLoaderService.h"
#include "signin/ConfiguredGameServerAddress.h"
#include "signin/LoginResultCommands.h"
#include "signin/LoginService.h"
#include "signin/SigninRoads.h"

namespace kolvar::signin {

using inject::BindingKind;
using inject::Sharing;

void LoginConfig::Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                            inject::MediationBinder&) {
    injection.BindSingleton<LoginStartSignal>(Sharing::Local);
    commands.Bind<LoginResultSignal, LoginResultCommand>();
    commands.Bind<AppleLoginSignal, AppleLogin2Command>();
    commands.Bind<FacebookLoginSignal, FacebookLogin2Command>();
    commands.Bind<TarvelinLoginSignal, TarvelinLogin2Command>();
    commands.Bind<GuestLoginSignal, GuestLogin2Command>();
    // As a sequence, the steps can stop one another: each checks the type of the current record,
    // and the one that stores calls Fail to end the run. A guest record passes the first three
    // steps without effect and is stored by the fourth.
    commands.Bind<SaveLoginCredentialsSignal, SaveAppleLoginCredentialsCommand,
                  SaveFacebookLoginCredentialsCommand, SaveTarvelinLoginCredentialsCommand,
                  SaveGuestLoginCredentialsCommand>(BindingKind::Sequence);
    // A signal bound earlier is kept, so the command below listens to the same one its senders
    // use.
    if (!injection.HasBinding<connection::SmartFoxLoginErrorSignal>())
        injection.BindSingleton<connection::SmartFoxLoginErrorSignal>(Sharing::Shared);
    commands.Bind<connection::SmartFoxLoginErrorSignal, LoginErrorCommand>();
    injection.BindSingleton<ILoginService, LoginService>(Sharing::Shared);
}

void ConfigLoaderConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                   inject::MediationBinder&) {
    injection.BindSingleton<IConfigLoaderService, ConfigLoaderService>(Sharing::Shared);
    // The connection reads where the game server is through its own interface.
    if (!injection.HasBinding<connection::IGameServerAddress>())
        injection.BindSingleton<connection::IGameServerAddress, ConfiguredGameServerAddress>(
            Sharing::Shared);
}

}  // namespace kolvar::signin
