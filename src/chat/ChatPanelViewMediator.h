/*
 * Declares the controller behind the chat panel's view. It is driven from two sides: the lists and
 * rows call it through IChatPanelHost, which keeps them independent of this class, while injected
 * signals bring chat batches, system messages and block changes. A batch enters at
 * OnGlobalChatMessage, and ApplyPublic and ApplyPrivate take its two parts. The state of an open
 * panel sits in the fields, so a new panel starts from the defaults given here.
 */
#pragma once
// The global chat panel: slides in over the current screen, opens on the public channel, the
// private tab or one conversation, applies the server's "$GCM" batches to its lists, switches
// and deletes conversations, asks for older messages, and sends messages, buzzes, staff
// commands, blocks and complaints. While open it is reachable through
// SOManager::chatPanelViewMediator, which is cleared when it goes.

#include <cstdint>
#include <memory>
#include <string>

#include "chat/ChatPanelView.h"
#include "chat/ChatSignals.h"
#include "chat/IChatNeighbours.h"
#include "chat/IChatPanelHost.h"
#include "framework/AlertVO.h"
#include "framework/LoggingComponent.h"
#include "framework/SystemSignals.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"

namespace kolvar::chat {

class ChatPanelViewMediator : public framework::LoggingMediatorOf<ChatPanelView>,
                              public IChatPanelHost {
public:
    static constexpr float kSlide = 800;
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kOpenDelay = 0.2;
    static constexpr double kOlderDelay = 0.5;
    static constexpr double kSendInterval = 1.5;
    static constexpr double kVibrationInterval = 5.0;
    // The bound is exclusive: id 2 is an ordinary user and id 3 is already staff. The in-game
    // panel's user list draws the same line when it ranks users.
    static constexpr int kStaffPrivilege = 2;  // staff have a privilege id above this

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void LateUpdate() override;

    // Tabs.
    void OnPublicButtonClicked(bool control);
    void OnPrivateButtonClicked(bool control);
    // One "$GCM" batch.
    void OnGlobalChatMessage(const gameserver::SFSObjectPtr& data);

    // Reached by the lists and rows.
    void getOldMessage(std::int32_t id) override;
    void getOldPrivateMessage(const std::string& receiverId, std::int32_t id) override;
    void SwitchPrivateConversation(const std::string& userId, std::int32_t id) override;
    void DeletePrivateConversation(const std::string& userId) override;
    // The parameters match IChatNeighbours::OpenProfile in type and order, with name in the place
    // of userId. The first four are all strings, so the compiler will not notice two that are
    // swapped.
    void SetUser(const std::string& name, const std::string& screenName,
                 const std::string& photoThb, const std::string& photoBig, bool online,
                 const std::string& gender, std::int32_t gift) override;
    void openComplaint(std::int32_t messageId, bool isPublic) override;
    void ShowGoBottom(bool isPublic, bool shown) override;
    void setFirstUser();

    // Input and actions.
    void OnPublicActivateButtonClicked();
    void OnPrivateActivateButtonClicked();
    void OnPublicSendButtonClicked();
    void OnPrivateSendButtonClicked();
    void sendPrivateMessage(const std::string& message, bool vibration);
    void OnOverlayClicked(bool destroy);
    void OnCloseButtonClicked();
    void OnBlockButtonClicked();
    void OnComplaintButtonClicked();
    void MessageComplaintSelectType(int id);
    void OnMessageComplaintSend();
    void privateChatBlockButtonBlock(bool active);

    bool PrivateUserIsBlocked = false;
    // These three fields hold a complaint between separate calls: opening it, choosing its type
    // and sending it.
    int MessageComplaintType = 0;
    std::int32_t MessageComplaintMessageId = 0;
    bool MessageComplaintIsPublic = false;
    // Messages and buzzes have different intervals, 1.5 and 5.0 seconds, so each keeps its own
    // last time.
    double _lastSentTime = 0, _lastVibrationTime = 0;
    float currentKeyboardHeightRatio = 0, newKeyboardHeightRatio = 0;

private:
    void Send(const char* command, gameserver::SFSObjectPtr params) const;
    void SetTabLabels(bool publicSelected);
    void OpenDelayed();
    void OnSystemMessage(const std::string& text);
    void OnUserBlocked(const std::string& userId, std::int32_t flag);
    // Both Apply methods take references, so a null batch has to be ruled out before they are
    // called; OnGlobalChatMessage still receives a pointer.
    void ApplyPublic(const gameserver::SFSObject& batch);
    void ApplyPrivate(const gameserver::SFSObject& privateData);
    void SlideTo(float from, float to, bool destroyAfter);
    void StartTyping(bool isPublic);
    void KeepTyping(bool isPublic);
    void EmptyAlert(bool isPublic);
    void StaffConfirm(const std::string& text, const std::string& command);
    gameserver::SFSObjectPtr LocalCopy(const std::string& text) const;
    bool IsStaff() const;
    bool Online() const;
    double Now() const;
    // The three list getters return plain pointers that own nothing, and no member stores their
    // results.
    ChatPanelScroll* PublicList() const;
    ChatPanelScroll* PrivateList() const;
    ChatPanelUserScroll* Users() const;
    bool HasConversation() const;
    // Takes a plain value that callers can fill locally; ShowAlertSignal itself is dispatched with
    // a shared pointer.
    void ShowAlert(framework::AlertVO alert) const;

    table::PanelServices s_;
    // The signals are shared objects that can outlive this panel, so a listener bound to this
    // object must come off when the panel goes.
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<framework::SystemMessageSignal> systemMessage_;
    std::shared_ptr<table::GlobalChatMessageSignal> globalChatMessage_;
    std::shared_ptr<UserBlockedSignal> userBlocked_;
    std::shared_ptr<IChatNeighbours> neighbours_;
    bool refreshPublic_ = false, refreshPrivate_ = false, refreshUser_ = false;
    bool typingPublic_ = false, typingPrivate_ = false;
    bool closing_ = false;
};

}  // namespace kolvar::chat
