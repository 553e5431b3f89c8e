#pragma once
// Readers of a table room's variables: the table settings, the pot, the owner's seat and one
// object per seat. They read on every call, never cache, never write and never fail: a missing
// room, variable, object or key answers the reader's default.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::table {

using gameserver::RoomPtr;
using gameserver::SFSObjectPtr;
using gameserver::UserPtr;

// The "settings" object of a table room, as its creator chose it.
class GameRoomSettingsHelper {
public:
    static constexpr const char* TYPE = "type";
    static constexpr const char* TABLE_POINT = "point";
    static constexpr const char* TIMER = "timer";
    static constexpr const char* GAME_WINNING_SCORE = "gs";
    static constexpr const char* OPTIONAL_PARAMS = "boolArr";
    static constexpr const char* SPECTATOR_COUNT = "sc";
    static constexpr const char* IS_SPECTATOR = "isSpectator";
    static constexpr const char* IS_CANAK = "isCanak";
    static constexpr const char* GENERAL_CHAT = "cb1";
    static constexpr const char* SPECTATOR_CHAT = "cb2";
    static constexpr const char* HAND_OPEN_TO_SPECTATOR = "cb3";
    static constexpr const char* ONLY_WITH_INVITATION = "cb4";
    static constexpr const char* ROBOT_ACTIVE = "cb5";
    static constexpr const char* FOLDING = "f";
    static constexpr const char* PUNNISHMENT = "p";
    static constexpr const char* HELP = "h";
    static constexpr const char* SHOW_START_WITH_ROBOT_BOTTON = "swrb";
    static constexpr const char* DUELLO = "duello";
    // Spectators admitted: read directly by the salon rows and the table-settings dialog.
    static constexpr const char* SPECTATORS_ADMITTED = "sa";

    explicit GameRoomSettingsHelper(SFSObjectPtr object) : Object(std::move(object)) {}

    // 2 means pairs (four players in two partnerships); anything else singles.
    std::int32_t Type() const;
    std::int32_t Points() const;
    // Seconds per move; 0 means no move countdown.
    std::int32_t Timer() const;
    std::int32_t Score() const;
    std::int32_t SpectatorCount() const;
    bool HasCanak() const;
    bool SpectatorsEnabled() const;
    bool IsFolding() const;
    bool IsPunnishment() const;
    bool IsHelp() const;
    bool IsDuello() const;
    bool ShowStartWithRobotButton() const;
    bool GeneralChat() const;
    bool SpectatorChat() const;
    bool HandOpenToSpectators() const;
    bool InvitationOnly() const;
    bool BotsActive() const;

    SFSObjectPtr Object;

private:
    bool Option(const char* key) const;
};

// One "slot"n object of a table room.
class GameRoomSeatHelper {
public:
    static constexpr const char* ID = "slotId";
    static constexpr const char* USERNAME = "userName";
    static constexpr const char* GENDER = "Gender";
    static constexpr const char* POINTS = "point";
    static constexpr const char* IS_PAUSED = "ispause";

    GameRoomSeatHelper(RoomPtr room, SFSObjectPtr object)
        : Room(std::move(room)), Object(std::move(object)) {}

    std::int32_t Id() const;
    // The seated player's server user name; none or empty for a free seat.
    std::optional<std::string> UserId() const;
    std::optional<std::string> Gender() const;
    std::int32_t Points() const;
    bool IsPaused() const;
    bool IsFree() const;

    // A stand-alone user (id 0) for a seat holder the client does not know, with the variables
    // the seat views read: "Gender", "screenName" (the seat's user name) and "point".
    UserPtr GetAsUser() const;

    RoomPtr Room;
    SFSObjectPtr Object;
};

class GameRoomHelper {
public:
    static constexpr const char* SETTINGS = "settings";
    static constexpr const char* CANAK_KIRMA_POINT = "CKP";
    static constexpr const char* PLAYER_TO_SHARE_CARD_ID = "playerToShareCardId";
    static constexpr const char* ROOM_OWNER_SLOT_ID = "rosi";
    static constexpr const char* SLOT1 = "slot1";
    static constexpr const char* SLOT2 = "slot2";
    static constexpr const char* SLOT3 = "slot3";
    static constexpr const char* SLOT4 = "slot4";
    static constexpr const char* GAME_STARTED = "$GS";
    // Read directly by the table screen and the seat views.
    static constexpr const char* GAME_STATE = "GameState";
    static constexpr const char* ROBOT_SLOTS = "rl";

    // A new reader on each call; none when the room has no "settings" object.
    static std::optional<GameRoomSettingsHelper> Settings(const RoomPtr& room);
    // The room name without its letters A to Z, read as a number; 0 when that fails.
    static std::int32_t No(const RoomPtr& room);
    static std::int32_t Canak(const RoomPtr& room);
    static std::int32_t PlayerToShareCardId(const RoomPtr& room);
    // 1 when the room does not say.
    static std::int32_t OwnerSlot(const RoomPtr& room);
    static bool IsStarted(const RoomPtr& room);
    // "GameState" is Playing (2) or Started (6): what the table screen counts as a running game.
    static bool IsGameRunning(const RoomPtr& room);
    // Seats 1 to 4 ("slot"n); none for another index or a room without that variable.
    static std::optional<GameRoomSeatHelper> Seat(const RoomPtr& room, std::int32_t index);
    // Room variables named "slot…" whose object holds a "userName" value.
    static std::int32_t TakenSeatCount(const RoomPtr& room);
};

}  // namespace kolvar::table
