#pragma once
// The in-game chat panel: tabs, the hide-table-chat switch (saved in the user's settings), typing
// above the soft keyboard, sends through the chat service with a 1.5 s throttle, the chat lines of
// the joined table and salon, enter and leave lines, and the table list with the owner's kick vote.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "chat/IngameChatPanelView.h"
#include "chat/IngameChatUserItemView.h"
#include "connection/IChatService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/SystemSignals.h"
#include "platform/inject/Mediator.h"
#include "table/IIngameModel.h"
#include "table/PanelServices.h"
#include "table/TableSignals.h"

namespace kolvar::chat {

class IngameChatPanelViewMediator : public inject::MediatorOf<IngameChatPanelView> {
public:
    static constexpr double kSendInterval = 1.5;
    static constexpr size_t kMaxLines = 50;
    // One above the drawer's own order set by the table screen; still under alerts, so a refusal
    // shows over the input row.
    static constexpr int kInputBackgroundOrder = 22;
    static constexpr const char* kSystemColor = "#666666";

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void OnEnabled() override;
    void LateUpdate() override;

    // Quick message i of the table; empty beyond it.
    static std::string QuickMessage(size_t index);

    // Set by hand where no keyboard can be measured; a measured ratio is copied here.
    float newKeyboardHeightRatio = 0.0f;

private:
    enum class Tab { GameChat, RoomChat, UserList };

    void SelectTab(Tab tab);
    void OnHideChatChanged(bool on);
    void StartTyping();
    void EndTyping();
    void Send();
    void SendQuickMessage(size_t index);
    bool Throttled() const;
    double Now() const;

    void OnPublicMessage(const gameserver::RoomPtr& room, const gameserver::UserPtr& sender,
                         const std::string& message, const gameserver::EventPtr& event);
    void OnUserEnterRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                         const gameserver::EventPtr& event);
    void OnUserExitRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                        const gameserver::EventPtr& event);
    void OnSystemMessage(const std::string& message);
    void AddLine(const gameserver::RoomPtr& room, const std::string& name, const std::string& text,
                 const std::string& nameColor, const std::string& textColor);
    void AddSystemLine(const std::string& pattern, const gameserver::UserPtr& user);
    bool IsJoinedTable(const gameserver::RoomPtr& room) const;
    void BuildUserList();
    void KickVote(const gameserver::UserPtr& user);
    void ScrollToBottom();
    void StartInputLayers();

    table::PanelServices s_;
    std::shared_ptr<table::CloseIngameChatPanelSignal> closePanel_;
    std::shared_ptr<connection::SmartFoxPublicMessageSignal> publicMessage_;
    std::shared_ptr<connection::SmartFoxUserEnterRoomSignal> userEnter_;
    std::shared_ptr<connection::SmartFoxUserExitRoomSignal> userExit_;
    std::shared_ptr<table::IIngameModel> model_;
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<framework::SystemMessageSignal> systemMessage_;
    std::shared_ptr<connection::IChatService> chat_;
    std::shared_ptr<connection::ShowChatResultMessageSignal> showResult_;

    std::map<std::string, Handle<IngameChatUserItemView>> users_;
    bool typing_ = false;  // the field has the keyboard
    std::optional<double> lastSentTime_;
    Handle<engine::Button> overlay_;
    float currentKeyboardHeightRatio = 0.0f;
    bool registered_ = false;
};

}  // namespace kolvar::chat
