/*
 * Turns a user's loosely typed variables into plain C++ values. The small functions in the unnamed
 * namespace do the lookup and the type check, while the public readers mostly choose a variable
 * name and a default. A variable of the wrong type is treated like a missing one, so callers
 * cannot tell the two apart. Friend lookup differs: it reads a map held by SOManager instead of
 * the user.
 */
#include "connection/UserHelper.h"

#include <charconv>

#include "connection/ConnectionRegistry.h"
#include "connection/UserSettingsHelper.h"

namespace kolvar::connection {

using gameserver::SFSDataType;
using gameserver::VariableType;

namespace {

const gameserver::Variable* Var(const gameserver::UserPtr& user, const char* name) {
    return user ? user->GetVariable(name) : nullptr;
}

std::optional<std::string> StringVar(const gameserver::UserPtr& user, const char* name) {
    const auto* v = Var(user, name);
    if (!v || v->Type() != VariableType::String) return std::nullopt;
    return v->GetStringValue();
}

gameserver::SFSObjectPtr ObjectVar(const gameserver::UserPtr& user, const char* name) {
    const auto* v = Var(user, name);
    if (!v || v->Type() != VariableType::Object) return nullptr;
    return v->GetSFSObjectValue();
}

// Accepts Double as well as Int and drops the fraction, so 12.9 reads as 12; other types read as
// 0.
std::int32_t IntVar(const gameserver::UserPtr& user, const char* name) {
    const auto* v = Var(user, name);
    if (!v) return 0;
    if (v->Type() == VariableType::Int) return v->GetIntValue();
    if (v->Type() == VariableType::Double) return static_cast<std::int32_t>(v->GetDoubleValue());
    return 0;
}

// The caller picks the fallback: CanLeave passes true, while the VIP readers pass false.
bool BoolVar(const gameserver::UserPtr& user, const char* name, bool fallback) {
    const auto* v = Var(user, name);
    if (!v || v->Type() != VariableType::Bool) return fallback;
    return v->GetBoolValue();
}

// Any integer width the server may have used.
std::optional<std::int64_t> Integer(const gameserver::SFSObject& object, const char* key) {
    // A missing key becomes Null and ends in the default branch, so each caller can apply its own
    // fallback to the empty result.
    switch (object.GetType(key).value_or(SFSDataType::Null)) {
        case SFSDataType::Long:
            return object.GetLong(key);
        case SFSDataType::Int:
            return object.GetInt(key);
        case SFSDataType::Short:
            return object.GetShort(key);
        case SFSDataType::Byte:
            return object.GetByte(key);
        case SFSDataType::Double:
            return static_cast<std::int64_t>(object.GetDouble(key));
        default:
            return std::nullopt;
    }
}

std::optional<std::string> ProfileAddress(const gameserver::UserPtr& user, const char* key) {
    auto profile = ObjectVar(user, UserHelper::PROFILE);
    if (!profile) return std::nullopt;
    return profile->TryGetUtfString(key);
}

// There are two different defaults: 1 when the details or the gift object is absent, but 0 when
// the gift exists without a number under the key.
std::int32_t GiftId(const gameserver::UserPtr& user, const char* key) {
    auto details = ObjectVar(user, UserHelper::DETAILS);
    if (!details) return 1;
    auto gift = details->GetSFSObject("gift");
    if (!gift) return 1;
    return static_cast<std::int32_t>(Integer(*gift, key).value_or(0));
}

}  // namespace

std::optional<std::string> UserHelper::ScreenName(const UserPtr& user) {
    return StringVar(user, SCREEN_NAME);
}
std::optional<std::string> UserHelper::Gender(const UserPtr& user) {
    return StringVar(user, GENDER);
}
std::optional<std::string> UserHelper::RoomName(const UserPtr& user) {
    return StringVar(user, ROOM_NAME);
}

std::int32_t UserHelper::TableNumber(std::string_view roomName) {
    // The leading zero makes a name with no other characters parse as 0 instead of failing on
    // empty input.
    std::string digits = "0";
    for (char c : roomName)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) digits.push_back(c);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole remainder must be digits that fit 32 bits. "Masa12" leaves "012" and gives 12, but
    // "Masa 12" leaves "0 12", where parsing stops at the space, and gives 0.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

std::int32_t UserHelper::RoomNo(const UserPtr& user) {
    auto name = RoomName(user);
    return name ? TableNumber(*name) : 0;
}

bool UserHelper::CanLeave(const UserPtr& user) {
    if (!user) return true;
    // The root check comes before the variable, so a "cl" of false cannot hold a root user.
    if (user->PrivilegeId() == kRootPrivilege) return true;
    return BoolVar(user, CAN_LEAVE, true);
}

std::int32_t UserHelper::PlayedGames(const UserPtr& user) {
    return IntVar(user, PLAYED_GAMES);
}
std::optional<std::string> UserHelper::PhotoThb(const UserPtr& user) {
    return ProfileAddress(user, PHOTO_THB);
}
std::optional<std::string> UserHelper::PhotoBig(const UserPtr& user) {
    return ProfileAddress(user, PHOTO_BIG);
}
gameserver::SFSObjectPtr UserHelper::Settings(const UserPtr& user) {
    return ObjectVar(user, SETTINGS);
}

bool UserHelper::TableChat(const UserPtr& user) {
    auto settings = Settings(user);
    // A user without settings gives false here, whereas UserSettingsHelper::TableChat gives 1 in
    // that case.
    return settings && Integer(*settings, UserSettingsHelper::TABLE_CHAT).value_or(0) == 1;
}

gameserver::SFSObjectPtr UserHelper::Details(const UserPtr& user) {
    return ObjectVar(user, DETAILS);
}
std::int32_t UserHelper::PermanantGiftId(const UserPtr& user) {
    return GiftId(user, "p");
}
std::int32_t UserHelper::TemporaryGiftId(const UserPtr& user) {
    return GiftId(user, "t");
}

std::int64_t UserHelper::Points(const UserPtr& user) {
    auto points = ObjectVar(user, POINTS);
    // The variable is an object, and the number sits inside it under "p"; a missing object or
    // number gives 0.
    return points ? Integer(*points, "p").value_or(0) : 0;
}

std::int32_t UserHelper::Gems(const UserPtr& user) {
    return IntVar(user, GEM);
}
gameserver::SFSObjectPtr UserHelper::Level(const UserPtr& user) {
    return ObjectVar(user, LEVEL);
}
gameserver::SFSObjectPtr UserHelper::Notifications(const UserPtr& user) {
    return ObjectVar(user, NOTIFICATIONS);
}
std::int32_t UserHelper::GiftPoints(const UserPtr& user) {
    return IntVar(user, GIFT_POINT);
}
bool UserHelper::IsVIP(const UserPtr& user) {
    return BoolVar(user, IS_VIP, false);
}
bool UserHelper::IsVIPSuper(const UserPtr& user) {
    return BoolVar(user, IS_VIP_SUPER, false);
}

bool UserHelper::IsBlocked(const UserPtr& user, std::string_view id) {
    auto blocked = ObjectVar(user, BLOCK_LIST);
    // Blocked users are the keys of this object, so the presence of the key decides and its value
    // is not read.
    return blocked && blocked->ContainsKey(id);
}

bool UserHelper::IsBlocked(const UserPtr& user, const UserPtr& target) {
    // Matches by the target's name, which must therefore be the same string the block list uses as
    // its key.
    return target && IsBlocked(user, target->Name());
}

std::int32_t UserHelper::SilenceLevel(const UserPtr& user) {
    return IntVar(user, IS_SILENT);
}

bool UserHelper::IsFriend(const UserPtr& /*user*/, std::string_view id) {
    return framework::SOManager::myFriendList.count(std::string(id)) != 0;
}

bool UserHelper::IsFriend(const UserPtr& user, const UserPtr& target) {
    return target && IsFriend(user, target->Name());
}

bool UserHelper::CanSee(const UserPtr& who, const UserPtr& user) {
    UserSettingsHelper settings(user);
    // Hiding needs a settings object. A null user or one without settings is visible, but an
    // object lacking the key reads as 0 and counts as hidden.
    if (!settings.Data || settings.Visible() == 1) return true;
    const std::int16_t whoPrivilege = who ? who->PrivilegeId() : 0;
    const std::int16_t userPrivilege = user ? user->PrivilegeId() : 0;
    // Root is settled apart from the numeric comparison below: a root viewer sees hidden users who
    // are not root, and a hidden root user is seen by nobody, not even another root.
    if (whoPrivilege == kRootPrivilege || userPrivilege == kRootPrivilege)
        return whoPrivilege == kRootPrivilege && userPrivilege != kRootPrivilege;
    // Strictly lower, so a viewer with privilege 2 sees a hidden user with 1, but two users with
    // equal privilege do not see each other.
    return userPrivilege < whoPrivilege;
}

}  // namespace kolvar::connection
