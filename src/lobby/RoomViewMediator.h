#pragma once
// The salon room screen: the salon's title, its live list of tables, the button bar and, for
// staff, the moderation console's button. It sits in the navigation trail between the home and
// table screens and closes when the server confirms that the user left the salon. The salon's
// user list is a view of its own placed here; the salon chat (public messages of the salon's
// room, system lines, arrival notices and the input) is this mediator's.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connection/ChatSendResult.h"
#include "connection/IChatService.h"
#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IBreadcrumbsService.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "framework/SystemSignals.h"
#include "lobby/LobbySignals.h"
#include "lobby/RoomView.h"
#include "platform/base/Handle.h"
#include "platform/tween/DelayedCall.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::lobby {

class RoomViewMediator : public framework::LoggingMediatorOf<RoomView> {
public:
    static constexpr double kBusyWatchdog = 15.0;
    static constexpr float kRadioAsideX = -5500.0f;
    static constexpr float kRadioAsideY = -5.0f;
    // The salon chat.
    static constexpr double kSendInterval = 1.5;
    static constexpr size_t kMaxChatLines = 50;
    static constexpr double kScrollAgain = 0.2;
    static constexpr float kPanelOpenY = -9.0f;
    static constexpr float kPanelBelowMargin = 30.0f;
    static constexpr engine::Vector2 kTypingPosition{-47, 375};
    static constexpr float kCollapsedY = 20.0f;
    static constexpr const char* kSystemColour = "#990000";
    static constexpr const char* kArrivalColour = "#666666";

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void OnEnabled() override;

    // The tables listed, by the game server's room id.
    const std::map<std::int32_t, gameserver::RoomPtr>& Tables() const { return _rooms; }
    // Staff who may open the moderation console: root, or an operator above level 1. Showing the
    // button only; the server checks every console request.
    static bool SeesAdminButton(std::int16_t privilegeId);

    // The salon chat's states.
    bool ChatOpen() const;
    bool Typing() const { return _nativeEdit; }
    bool Collapsing() const { return waitAnimation; }

private:
    void UpdateRooms();
    void OnRoomAdded(const gameserver::RoomPtr& room);
    void OnRoomRemoved(const gameserver::RoomPtr& room);
    void OnRoomVariablesUpdate(const gameserver::RoomPtr& room);
    void OnUserExitRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user);
    void OnGroupUnsubscribed(const std::string& group);
    void UpdateBadge();
    void ApplyCaptions();
    void HookButtons();
    void OnBack();
    void OnRadio();
    void SetRadioIcon();
    void ShowBusy();
    void HideBusy();
    void Close();
    void Click() const;
    std::string T(const std::string& text) const;
    std::string CurrentSalon() const;
    // Views of other areas by their registered type name: none while they are not built.
    engine::View* ViewNamed(std::string_view name, bool create) const;
    void DestroyNamed(std::string_view name) const;
    engine::View* CreateNamed(std::string_view name) const;

    void SetUpChat();
    void OpenChat();
    void CollapseChat(bool animated);
    void SendChat();
    void AddChatLine(const gameserver::UserPtr& user, const std::string& screenName,
                     const std::string& message, const std::string& nickColour,
                     const std::string& textColour);
    void OnPublicMessage(const gameserver::RoomPtr& room, const gameserver::UserPtr& sender,
                         const std::string& message, const connection::EventPtr& event);
    void OnUserEnterRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user);
    void ScrollChatToEnd();
    void SetPlaceholder(const std::string& text);
    double GameTime() const;

    std::shared_ptr<framework::IBreadcrumbsService> breadcrumbs_;
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<table::RequestCreateGameSignal> requestCreateGame_;
    std::shared_ptr<PlayNowSignal> playNow_;
    std::shared_ptr<connection::SmartFoxRoomAddSignal> roomAdd_;
    std::shared_ptr<connection::SmartFoxRoomRemoveSignal> roomRemove_;
    std::shared_ptr<connection::SmartFoxRoomVariablesUpdateSignal> roomVariables_;
    std::shared_ptr<connection::SmartFoxUserExitRoomSignal> userExitRoom_;
    std::shared_ptr<connection::SmartFoxRoomJoinErrorSignal> roomJoinError_;
    std::shared_ptr<connection::SmartFoxRoomGroupUnsubscribeSignal> groupUnsubscribe_;
    std::shared_ptr<connection::SmartFoxUserVariablesUpdateSignal> userVariables_;
    std::shared_ptr<connection::SmartFoxUserEnterRoomSignal> userEnterRoom_;
    std::shared_ptr<connection::SmartFoxPublicMessageSignal> publicMessage_;
    std::shared_ptr<framework::SystemMessageSignal> systemMessage_;
    std::shared_ptr<framework::SystemMessageToChatSignal> systemMessageToChat_;
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<connection::IChatService> chat_;
    std::shared_ptr<connection::ShowChatResultMessageSignal> showChatResult_;

    std::map<std::int32_t, gameserver::RoomPtr> _rooms;
    base::Handle<engine::View> radio_;
    tween::DelayedCall busyWatchdog_;
    bool closing_ = false;
    // The salon chat: the field has the keyboard; game time of the last accepted send (0 before
    // the first); an animated collapse is running.
    bool _nativeEdit = false;
    double _lastSentTime = 0;
    bool waitAnimation = false;
    tween::DelayedCall scrollAgain_;
};

}  // namespace kolvar::lobby
