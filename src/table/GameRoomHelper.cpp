/*
 * Turns the loosely typed variables of a table room into plain values. The static readers look a
 * variable up by name and check its type. For the settings or a seat they hand the variable's
 * object to a small helper, which reads single keys from it on demand. The anonymous functions at
 * the top carry the null and type checks, so the public readers stay one-liners and differ mainly
 * in the key and the fallback they pass.
 */
#include "table/GameRoomHelper.h"

#include <string_view>

#include "connection/UserHelper.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::table {

using gameserver::SFSDataType;
using gameserver::SFSObject;
using gameserver::Variable;
using gameserver::VariableType;

namespace {

// Null covers the missing room, so the typed readers below need a single test. They read through
// the pointer at once and do not keep it.
const Variable* Var(const RoomPtr& room, std::string_view name) {
    return room ? room->GetVariable(name) : nullptr;
}

std::int32_t IntVar(const RoomPtr& room, std::string_view name, std::int32_t fallback) {
    const auto* v = Var(room, name);
    // The type is tested before the value is read. A variable stored as text "3", for example,
    // gives the fallback and is not converted.
    return v && v->Type() == VariableType::Int ? v->GetIntValue() : fallback;
}

SFSObjectPtr ObjectVar(const RoomPtr& room, std::string_view name) {
    const auto* v = Var(room, name);
    return v && v->Type() == VariableType::Object ? v->GetSFSObjectValue() : nullptr;
}

// The server writes these as 32-bit integers; narrower widths read the same.
std::int32_t Int(const SFSObjectPtr& object, const char* key) {
    if (!object) return 0;
    // An empty type becomes Null and ends in the default branch. Text or a floating-point number
    // also reads as 0, so a caller cannot tell a stored 0 from an absent or mistyped value.
    switch (object->GetType(key).value_or(SFSDataType::Null)) {
        case SFSDataType::Int:
            return object->GetInt(key);
        case SFSDataType::Short:
            return object->GetShort(key);
        case SFSDataType::Byte:
            return object->GetByte(key);
        default:
            return 0;
    }
}

bool Bool(const SFSObjectPtr& object, const char* key) {
    return object && object->GetBool(key);
}

std::optional<std::string> String(const SFSObjectPtr& object, const char* key) {
    return object ? object->TryGetUtfString(key) : std::nullopt;
}

}  // namespace

std::int32_t GameRoomSettingsHelper::Type() const {
    return Int(Object, TYPE);
}
std::int32_t GameRoomSettingsHelper::Points() const {
    return Int(Object, TABLE_POINT);
}
std::int32_t GameRoomSettingsHelper::Timer() const {
    return Int(Object, TIMER);
}
std::int32_t GameRoomSettingsHelper::Score() const {
    return Int(Object, GAME_WINNING_SCORE);
}
std::int32_t GameRoomSettingsHelper::SpectatorCount() const {
    return Int(Object, SPECTATOR_COUNT);
}
bool GameRoomSettingsHelper::HasCanak() const {
    return Bool(Object, IS_CANAK);
}
bool GameRoomSettingsHelper::SpectatorsEnabled() const {
    return Bool(Object, IS_SPECTATOR);
}
bool GameRoomSettingsHelper::IsFolding() const {
    return Bool(Object, FOLDING);
}
bool GameRoomSettingsHelper::IsPunnishment() const {
    return Bool(Object, PUNNISHMENT);
}
bool GameRoomSettingsHelper::IsHelp() const {
    return Bool(Object, HELP);
}
bool GameRoomSettingsHelper::IsDuello() const {
    return Bool(Object, DUELLO);
}
bool GameRoomSettingsHelper::ShowStartWithRobotButton() const {
    return Bool(Object, SHOW_START_WITH_ROBOT_BOTTON);
}
// These flags sit one level deeper, in the object under OPTIONAL_PARAMS. The outer pointer is
// tested here because it is dereferenced here; a null inner object is caught by Bool and reads
// false.
bool GameRoomSettingsHelper::Option(const char* key) const {
    return Object && Bool(Object->GetSFSObject(OPTIONAL_PARAMS), key);
}
bool GameRoomSettingsHelper::GeneralChat() const {
    return Option(GENERAL_CHAT);
}
bool GameRoomSettingsHelper::SpectatorChat() const {
    return Option(SPECTATOR_CHAT);
}
bool GameRoomSettingsHelper::HandOpenToSpectators() const {
    return Option(HAND_OPEN_TO_SPECTATOR);
}
bool GameRoomSettingsHelper::InvitationOnly() const {
    return Option(ONLY_WITH_INVITATION);
}
bool GameRoomSettingsHelper::BotsActive() const {
    return Option(ROBOT_ACTIVE);
}

std::int32_t GameRoomSeatHelper::Id() const {
    return Int(Object, ID);
}
std::optional<std::string> GameRoomSeatHelper::UserId() const {
    return String(Object, USERNAME);
}
std::optional<std::string> GameRoomSeatHelper::Gender() const {
    return String(Object, GENDER);
}
std::int32_t GameRoomSeatHelper::Points() const {
    return Int(Object, POINTS);
}
bool GameRoomSeatHelper::IsPaused() const {
    return Bool(Object, IS_PAUSED);
}
bool GameRoomSeatHelper::IsFree() const {
    auto name = UserId();
    return !name || name->empty();
}

UserPtr GameRoomSeatHelper::GetAsUser() const {
    // A free seat still yields a user, with an empty name and empty texts in place of the missing
    // ones. IsFree is the way to tell such a seat apart.
    std::string name = UserId().value_or("");
    return gameserver::MakeUser(
        0, name,
        {Variable::String(connection::UserHelper::GENDER, Gender().value_or("")),
         Variable::String(connection::UserHelper::SCREEN_NAME, name),
         Variable::Int(connection::UserHelper::POINT, Points())});
}

std::optional<GameRoomSettingsHelper> GameRoomHelper::Settings(const RoomPtr& room) {
    auto object = ObjectVar(room, SETTINGS);
    // Returning none keeps a room without settings distinct from one whose settings read as zeros.
    if (!object) return std::nullopt;
    return GameRoomSettingsHelper(std::move(object));
}

std::int32_t GameRoomHelper::No(const RoomPtr& room) {
    return room ? connection::UserHelper::TableNumber(room->Name()) : 0;
}

std::int32_t GameRoomHelper::Canak(const RoomPtr& room) {
    return IntVar(room, CANAK_KIRMA_POINT, 0);
}

std::int32_t GameRoomHelper::PlayerToShareCardId(const RoomPtr& room) {
    return IntVar(room, PLAYER_TO_SHARE_CARD_ID, 0);
}

std::int32_t GameRoomHelper::OwnerSlot(const RoomPtr& room) {
    return IntVar(room, ROOM_OWNER_SLOT_ID, 1);
}

bool GameRoomHelper::IsStarted(const RoomPtr& room) {
    const auto* v = Var(room, GAME_STARTED);
    return v && v->Type() == VariableType::Bool && v->GetBoolValue();
}

bool GameRoomHelper::IsGameRunning(const RoomPtr& room) {
    // The fallback 0 is neither accepted state, so a missing room or a mistyped state reads as not
    // running.
    const std::int32_t state = IntVar(room, GAME_STATE, 0);
    return state == 2 || state == 6;
}

std::optional<GameRoomSeatHelper> GameRoomHelper::Seat(const RoomPtr& room, std::int32_t index) {
    static constexpr const char* kSlots[] = {SLOT1, SLOT2, SLOT3, SLOT4};
    // Must precede the array access. Seats count from 1 and the array from 0: index 3 reads
    // kSlots[2], "slot3", while 0 and 5 stop here.
    if (index < 1 || index > 4) return std::nullopt;
    auto object = ObjectVar(room, kSlots[index - 1]);
    if (!object) return std::nullopt;
    return GameRoomSeatHelper(room, std::move(object));
}

std::int32_t GameRoomHelper::TakenSeatCount(const RoomPtr& room) {
    if (!room) return 0;
    std::int32_t count = 0;
    for (const auto& v : room->GetVariables()) {
        // Seats are found by prefix, not through the four names Seat uses, so the count follows
        // whatever slot objects the room carries.
        if (!std::string_view(v.Name()).starts_with("slot") || v.Type() != VariableType::Object)
            continue;
        auto object = v.GetSFSObjectValue();
        // The name must be present and not null; its text is not examined. With a name in slot1,
        // null in slot2 and no key in slot3, the count is 1.
        if (object && object->ContainsKey(GameRoomSeatHelper::USERNAME) &&
            !object->IsNull(GameRoomSeatHelper::USERNAME))
            ++count;
    }
    return count;
}

}  // namespace kolvar::table
