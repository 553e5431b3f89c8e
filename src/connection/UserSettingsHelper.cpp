/*
 * Finds the user's settings object once, at construction, and then reads and writes its fields
 * through four typed helpers. Without an object, reads give defaults and writes do nothing.
 */
#include "connection/UserSettingsHelper.h"

namespace kolvar::connection {

using gameserver::SFSDataType;

UserSettingsHelper::UserSettingsHelper(const gameserver::UserPtr& user) {
    if (!user) return;
    const auto* variable = user->GetVariable(SETTINGS);
    // A variable of another type leaves Data null, the same state as a user with no settings.
    if (variable && variable->Type() == gameserver::VariableType::Object)
        Data = variable->GetSFSObjectValue();
}

std::int32_t UserSettingsHelper::ReadInt(const char* key) const {
    if (!Data) return 1;
    // Numbers may arrive in any integer width; read whatever the server chose.
    switch (Data->GetType(key).value_or(SFSDataType::Null)) {
        case SFSDataType::Int:
            return Data->GetInt(key);
        case SFSDataType::Short:
            return Data->GetShort(key);
        case SFSDataType::Byte:
            return Data->GetByte(key);
        case SFSDataType::Long:
            // Narrowed to 32 bits, so larger values do not survive.
            return static_cast<std::int32_t>(Data->GetLong(key));
        case SFSDataType::Double:
            return static_cast<std::int32_t>(Data->GetDouble(key));
        default:
            return 0;
    }
}

std::optional<std::string> UserSettingsHelper::ReadString(const char* key) const {
    if (!Data) return std::nullopt;
    return Data->TryGetUtfString(key);
}

void UserSettingsHelper::WriteInt(const char* key, std::int32_t value) {
    // Stores an Int whatever width the server used before; ReadInt accepts both.
    if (Data) Data->PutInt(key, value);
}

void UserSettingsHelper::WriteString(const char* key, const std::string& value) {
    if (Data) Data->PutUtfString(key, value);
}

}  // namespace kolvar::connection
