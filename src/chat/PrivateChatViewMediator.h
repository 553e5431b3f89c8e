#pragma once
// The older private-chat window's logic: one row per partner, the shown conversation's last 50
// lines, sends with a 1.5 s interval, a buzz at most every 5 s, presence and blocking, input mode
// and dragging; its rows' blink; the launcher, which stays hidden.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "chat/ChatSignals.h"
#include "chat/IChatNeighbours.h"
#include "chat/PrivateChatView.h"
#include "connection/ChatSendResult.h"
#include "connection/IChatService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/LoggingComponent.h"
#include "framework/RoutineRunnerService.h"
#include "platform/engine/Routine.h"
#include "table/PanelServices.h"

namespace kolvar::chat {

// "<color=...>" takes only colours of the form #RRGGBB or #RRGGBBAA; anything else is dropped.
bool IsHexColour(const std::string& text);

class PrivateChatViewMediator : public framework::LoggingMediatorOf<PrivateChatView> {
public:
    static constexpr size_t kShownLines = 50;
    static constexpr double kSendInterval = 1.5;
    static constexpr double kVibrationInterval = 5.0;
    static constexpr float kInputY = 470;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void Update() override;

    void SwitchToUser(const std::string& id);
    void UpdateChatMessages(bool clear);
    void Send();
    void SendVibration();
    void CloseConversation(const std::string& id);
    void StartInput();
    void EndInput();

    const std::string& ActiveUser() const { return activeUser_; }
    size_t LineCount() const;

private:
    engine::Routine Check(base::Handle<PrivateChatView> view);
    void MakeRow(const std::string& id, const std::string& name, bool blink);
    void AddLine(const std::string& richText);
    void OnPresence(const gameserver::RoomPtr& room, const gameserver::UserPtr& user);
    double Now() const;

    table::PanelServices s_;
    std::shared_ptr<connection::IChatService> chat_;
    std::shared_ptr<connection::ShowChatResultMessageSignal> showResult_;
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<CloseUsersChatPanelSignal> closeUsers_;
    std::shared_ptr<SwitchToUsersChatPanelSignal> switchUsers_;
    std::shared_ptr<PrivateMessageSignal> privateMessage_;
    std::shared_ptr<VibrationReceivedSignal> vibration_;
    std::shared_ptr<connection::SmartFoxUserEnterRoomSignal> userEnter_;
    std::shared_ptr<connection::SmartFoxUserExitRoomSignal> userExit_;
    std::shared_ptr<framework::IRoutineRunnerService> routines_;
    std::string activeUser_;
    std::map<std::string, base::Handle<PrivateChatUserItemView>> buttons_;
    std::set<size_t> messages_;
    std::vector<base::Handle<engine::SceneObject>> lines_;
    double lastSentTime_ = 0, lastVibrationSentTime_ = 0;
    base::Handle<engine::SceneObject> overlay_;
    engine::Vector2 previousPosition_{};
    bool moveButtonDown_ = false;
    engine::Vector2 mouseDiff_{};
    engine::RoutineHandle check_;
};

class PrivateChatUserItemViewMediator
    : public framework::LoggingMediatorOf<PrivateChatUserItemView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    void OnSwitch(const std::string& id);
    void OnMessage(const gameserver::UserPtr& sender, const connection::PrivateChatMessageVO&);

    table::PanelServices s_;
    std::shared_ptr<CloseUsersChatPanelSignal> closeUsers_;
    std::shared_ptr<SwitchToUsersChatPanelSignal> switchUsers_;
    std::shared_ptr<PrivateMessageSignal> privateMessage_;
};

// The launcher hides itself and listens to nothing: no screen of this client uses it.
class PrivateChatButtonViewMediator : public framework::LoggingMediatorOf<PrivateChatButtonView> {
public:
    void OnRegister() override {
        if (auto* v = View.Get()) v->Object()->SetActive(false);
    }
};

}  // namespace kolvar::chat
