/*
 * Gathers the variable names and the stateless readers built on them, so that callers need neither
 * the key strings nor the stored types. Some names belong to variables of the user, others to
 * fields inside an object variable. Readers returning an SFSObjectPtr can answer null, which the
 * caller has to check.
 */
#pragma once
// Readers of a player's user variables. They read on every call, never cache, never write and
// never fail: a missing user or variable answers the reader's default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::connection {

class UserHelper {
public:
    static constexpr const char* SCREEN_NAME = "screenName";
    static constexpr const char* GENDER = "Gender";
    static constexpr const char* ROOM_NAME = "roomName";
    // UpdateUserVariablesCommand matches this key, "roomName", "b_p", "level" and "nc" as
    // literals, so a changed spelling has to be changed there too.
    static constexpr const char* CAN_LEAVE = "cl";
    static constexpr const char* PLAYED_GAMES = "playedGames";
    static constexpr const char* PROFILE = "profile";
    // This and the next name are fields inside the "profile" object, not variables of their own.
    static constexpr const char* PHOTO_THB = "thb";
    static constexpr const char* PHOTO_BIG = "big";
    // Must stay equal to UserSettingsHelper::SETTINGS: Settings looks the variable up by this
    // name, CanSee by the other.
    static constexpr const char* SETTINGS = "settings";
    static constexpr const char* DETAILS = "details";
    static constexpr const char* POINTS = "b_p";
    static constexpr const char* GEM = "gem";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* NOTIFICATIONS = "nc";
    static constexpr const char* GIFT_POINT = "giftPoint";
    static constexpr const char* IS_VIP = "isVip";
    static constexpr const char* IS_VIP_SUPER = "isVipSuper";
    static constexpr const char* BLOCK_LIST = "bln";
    static constexpr const char* IS_SILENT = "isSilent";
    static constexpr const char* POINT = "point";
    static constexpr const char* FRIEND_LIST = "fln";
    static constexpr const char* PRIVATE_VARIABLES = "puv";
    static constexpr const char* RESUME = "ugv";
    static constexpr const char* PLATFORM = "platform";
    // Compared for equality, not as a minimum, so a higher number does not gain the root rules.
    static constexpr std::int16_t kRootPrivilege = 3;

    using UserPtr = gameserver::UserPtr;
    using SFSObjectPtr = gameserver::SFSObjectPtr;

    static std::optional<std::string> ScreenName(const UserPtr& user);
    static std::optional<std::string> Gender(const UserPtr& user);
    static std::optional<std::string> RoomName(const UserPtr& user);
    // Gives 0 both for a missing room name and for one that yields no number.
    static std::int32_t RoomNo(const UserPtr& user);
    static bool CanLeave(const UserPtr& user);
    static std::int32_t PlayedGames(const UserPtr& user);
    static std::optional<std::string> PhotoThb(const UserPtr& user);
    static std::optional<std::string> PhotoBig(const UserPtr& user);
    static SFSObjectPtr Settings(const UserPtr& user);
    static bool TableChat(const UserPtr& user);
    static SFSObjectPtr Details(const UserPtr& user);
    // A result of 1 can mean that no gift data is present, not just a stored 1.
    static std::int32_t PermanantGiftId(const UserPtr& user);
    static std::int32_t TemporaryGiftId(const UserPtr& user);
    static std::int64_t Points(const UserPtr& user);
    static std::int32_t Gems(const UserPtr& user);
    static SFSObjectPtr Level(const UserPtr& user);
    static SFSObjectPtr Notifications(const UserPtr& user);
    static std::int32_t GiftPoints(const UserPtr& user);
    static bool IsVIP(const UserPtr& user);
    static bool IsVIPSuper(const UserPtr& user);
    // Answers from the block list of `user`; the reverse direction needs a second call with the
    // roles swapped.
    static bool IsBlocked(const UserPtr& user, std::string_view id);
    static bool IsBlocked(const UserPtr& user, const UserPtr& target);
    static std::int32_t SilenceLevel(const UserPtr& user);
    // Level 2 includes level 1: at 1 this is true and IsChatAllSilenced false, at 2 both are true,
    // at 0 neither.
    static bool IsChatRoomSilenced(const UserPtr& user) {
        return SilenceLevel(user) == 1 || SilenceLevel(user) == 2;
    }
    static bool IsChatAllSilenced(const UserPtr& user) { return SilenceLevel(user) == 2; }
    // From the signed-in user's friend map; the first argument is not consulted.
    static bool IsFriend(const UserPtr& user, std::string_view id);
    // A null target is not a friend; otherwise the target's name is the lookup key.
    static bool IsFriend(const UserPtr& user, const UserPtr& target);
    // Whether `who` may see `user` in user lists.
    static bool CanSee(const UserPtr& who, const UserPtr& user);

    // The table number in a room name: the letters A to Z removed, read as a number; 0 otherwise.
    static std::int32_t TableNumber(std::string_view roomName);
};

}  // namespace kolvar::connection
