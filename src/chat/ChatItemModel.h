#pragma once
// The records behind the global chat panel's rows: one message, one private conversation.

#include <cstdint>
#include <string>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::chat {

// Texts typed by users reach rich text with every "<" spaced out, so they cannot open a tag.
std::string EscapeChatText(const std::string& text);

struct ChatItemModel {
    bool IsPublic = false;
    bool IsVip = false;
    std::string UserId, ScreenName, Gender, PhotoThb, PhotoBig;
    std::int32_t Id = 0;
    bool HasPendingSizeChange = true;

    const std::string& Message() const { return message_; }
    void SetMessage(std::string text) {
        if (text != message_) HasPendingSizeChange = true;
        message_ = std::move(text);
    }

    // From a message record of a "$GCM" batch; the texts escaped.
    static ChatItemModel FromRecord(const gameserver::SFSObject& record, bool isPublic);

private:
    std::string message_;
};

struct ChatIUserModel {
    bool IsVip = false, IsOnline = false, IsSelected = false;
    std::int32_t UnreadCount = 0;
    std::string LastChatTime, UserId, ScreenName, Gender, PhotoThb, PhotoBig;

    // From a conversation entry; the screen name as received (rows show it as plain text).
    static ChatIUserModel FromRecord(const gameserver::SFSObject& entry);
};

}  // namespace kolvar::chat
