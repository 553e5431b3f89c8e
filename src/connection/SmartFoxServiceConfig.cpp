#include "connection/SmartFoxServiceConfig.h"

#include "connection/FrameworkConnectionHost.h"
#include "connection/IConnectionHost.h"
#include "connection/RoomNavigation.h"
#include "connection/RoomService.h"
#include "connection/SmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "connection/SmartFoxViewMediator.h"
#include "framework/SOManager.h"

namespace kolvar::connection {

using inject::BindingKind;
using inject::Sharing;

void SmartFoxServiceConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                      inject::MediationBinder& mediation) {
    // 1. client-event signals
    injection.BindSingleton<SmartFoxAdminMessageSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxConnectionLostSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxConnectionResultSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxExtensionResponseSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxInvitationReplyErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxInvitationReplySignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxInvitationSignal>(Sharing::Shared);
    // The sign-in wiring runs earlier and may have bound it already.
    if (!injection.HasBinding<SmartFoxLoginErrorSignal>())
        injection.BindSingleton<SmartFoxLoginErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxLoginResultSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxLogoutResultSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxPingPongSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxPrivateMessageSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxPublicMessageSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomAddSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupSubscribeErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupSubscribeSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupUnsubscribeErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomGroupUnsubscribeSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomJoinErrorSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomJoinSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomRemoveSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxRoomVariablesUpdateSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxUserEnterRoomSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxUserExitRoomSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxUserVariablesUpdateSignal>(Sharing::Shared);
    // 2. signals the services raise (those of later subsystems are bound by their owners)
    injection.BindSingleton<SmartFoxRoomsUpdatedSignal>(Sharing::Shared);
    injection.BindSingleton<SmartFoxJoinRoomStartedSignal>(Sharing::Shared);
    if (!injection.HasBinding<DisconnectSignal>())
        injection.BindSingleton<DisconnectSignal>(Sharing::Shared);
    // What the service reads of the application, unless a test or the program bound its own.
    if (!injection.HasBinding<IConnectionHost>())
        injection.BindSingleton<IConnectionHost, FrameworkConnectionHost>(Sharing::Shared);
    // 3. server-facing services
    injection.BindSingleton<ISmartFoxService, SmartFoxService>(Sharing::Shared);
    injection.BindSingleton<IRoomService, RoomService>(Sharing::Shared);
    // 4-7. The login-result list, the response sequence and the message commands name commands
    // of later subsystems: the main context binds them (app::ConnectionCommands).
    // 8. the event pump
    mediation.Bind<SmartFoxView, SmartFoxViewMediator>();
    // The shared state's navigation step is this subsystem's.
    framework::SOManager::nextStep = &RoomNavigation::Next;
}

}  // namespace kolvar::connection
