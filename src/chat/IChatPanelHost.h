#pragma once
// What the global chat panel's lists and rows call on the open panel, which they find through
// the shared state (SOManager::chatPanelViewMediator): nothing when no panel is open.

#include <cstdint>
#include <string>

namespace kolvar::chat {

class ChatPanelScroll;

class IChatPanelHost {
public:
    virtual ~IChatPanelHost() = default;

    virtual void getOldMessage(std::int32_t id) = 0;
    virtual void getOldPrivateMessage(const std::string& receiverId, std::int32_t id) = 0;
    virtual void SwitchPrivateConversation(const std::string& userId, std::int32_t id) = 0;
    virtual void DeletePrivateConversation(const std::string& userId) = 0;
    virtual void SetUser(const std::string& name, const std::string& screenName,
                         const std::string& photoThb, const std::string& photoBig, bool online,
                         const std::string& gender, std::int32_t gift) = 0;
    virtual void openComplaint(std::int32_t messageId, bool isPublic) = 0;
    // The go-to-end button of a message list shows or hides.
    virtual void ShowGoBottom(bool isPublic, bool shown) = 0;

    // Set while a request for older private messages is pending; one value for every panel, kept
    // after a panel closes.
    static inline bool privateRefreshLock = false;

    // The open panel, or none.
    static IChatPanelHost* Current();
};

}  // namespace kolvar::chat
