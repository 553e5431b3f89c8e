/*
 * Turns server records into the models that the chat lists keep, with one FromRecord for messages
 * and one for conversations. Screen names and message texts pass through EscapeChatText on the way
 * in, so the rows can show the stored text as it is.
 */
#include "chat/ChatItemModel.h"

#include "platform/engine/ui/RichText.h"

namespace kolvar::chat {

std::string EscapeChatText(const std::string& text) {
    return engine::EscapeRichText(text);
}

ChatItemModel ChatItemModel::FromRecord(const gameserver::SFSObject& record, bool isPublic) {
    ChatItemModel m;
    m.IsPublic = isPublic;
    m.Id = record.GetInt("id");
    m.UserId = record.GetUtfString("userId");
    m.SetMessage(EscapeChatText(record.GetUtfString("m")));
    m.ScreenName = EscapeChatText(record.GetUtfString("screenName"));
    // The profile object is optional. Without it both addresses stay empty, and LoadRowPicture
    // then leaves the picture black and starts no load.
    if (auto profile = record.GetSFSObject("profile")) {
        m.PhotoThb = profile->GetUtfString("thb");
        m.PhotoBig = profile->GetUtfString("big");
    }
    m.Gender = record.GetUtfString("Gender");
    m.IsVip = record.GetBool("isVip");
    return m;
}

ChatIUserModel ChatIUserModel::FromRecord(const gameserver::SFSObject& entry) {
    ChatIUserModel m;
    m.UserId = entry.GetUtfString("userId");
    m.ScreenName = EscapeChatText(entry.GetUtfString("screenName"));
    if (auto profile = entry.GetSFSObject("profile")) {
        m.PhotoThb = profile->GetUtfString("thb");
        m.PhotoBig = profile->GetUtfString("big");
    }
    m.Gender = entry.GetUtfString("Gender");
    m.IsVip = entry.GetBool("isVip");
    m.IsOnline = entry.GetBool("online");
    m.LastChatTime = entry.GetUtfString("lct");
    m.UnreadCount = entry.GetInt("uc");
    return m;
}

}  // namespace kolvar::chat
