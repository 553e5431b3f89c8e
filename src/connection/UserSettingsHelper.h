#pragma once
// Typed view over a user's "settings" object. It does not copy: for a user it is the very object
// of the variable, so a setter is seen by every later reader of that user in this client.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::connection {

class UserSettingsHelper {
public:
    static constexpr const char* SETTINGS = "settings";
    static constexpr const char* INVITATION = "invitation";
    static constexpr const char* PRIVATE_CHAT = "privateChat";
    static constexpr const char* TABLE_CHAT = "tableChat";
    static constexpr const char* SOUND = "sound";
    static constexpr const char* CHAT_BALLOON = "chatBalloon";
    static constexpr const char* IS_VISIBLE = "isVisible";
    static constexpr const char* FONT_TYPE = "fontType";
    static constexpr const char* NICK_COLOR = "nickColor";
    static constexpr const char* COLOR = "color";

    explicit UserSettingsHelper(const gameserver::UserPtr& user);
    explicit UserSettingsHelper(gameserver::SFSObjectPtr data) : Data(std::move(data)) {}
    void Dispose() { Data.reset(); }

    std::int32_t Invitation() const { return ReadInt(INVITATION); }
    std::int32_t PrivateChat() const { return ReadInt(PRIVATE_CHAT); }
    std::int32_t TableChat() const { return ReadInt(TABLE_CHAT); }
    std::int32_t Sound() const { return ReadInt(SOUND); }
    std::int32_t ChatBaloons() const { return ReadInt(CHAT_BALLOON); }
    std::int32_t Visible() const { return ReadInt(IS_VISIBLE); }
    std::optional<std::string> Font() const { return ReadString(FONT_TYPE); }
    std::optional<std::string> NickColor() const { return ReadString(NICK_COLOR); }
    std::optional<std::string> Color() const { return ReadString(COLOR); }

    void SetInvitation(std::int32_t v) { WriteInt(INVITATION, v); }
    void SetPrivateChat(std::int32_t v) { WriteInt(PRIVATE_CHAT, v); }
    void SetTableChat(std::int32_t v) { WriteInt(TABLE_CHAT, v); }
    void SetSound(std::int32_t v) { WriteInt(SOUND, v); }
    void SetChatBaloons(std::int32_t v) { WriteInt(CHAT_BALLOON, v); }
    void SetVisible(std::int32_t v) { WriteInt(IS_VISIBLE, v); }
    void SetFont(const std::string& v) { WriteString(FONT_TYPE, v); }
    void SetNickColor(const std::string& v) { WriteString(NICK_COLOR, v); }
    void SetColor(const std::string& v) { WriteString(COLOR, v); }

    // The settings object, or null.
    gameserver::SFSObjectPtr Data;

private:
    // 1 without an object; 0 for a key missing from a present object.
    std::int32_t ReadInt(const char* key) const;
    std::optional<std::string> ReadString(const char* key) const;
    void WriteInt(const char* key, std::int32_t value);
    void WriteString(const char* key, const std::string& value);
};

}  // namespace kolvar::connection
