/*
 * Defines the event that listeners receive: a type name and a map from field names to variant
 * values. Code that creates an event fills the map through the constructor or MakeEvent, and
 * readers fetch fields with the getter for the type they expect. Every getter goes through Find,
 * which gives null both for an absent key and for another stored type, so the two cases look the
 * same to a reader. The type and reason names are kept as constants so that both sides use the
 * same spelling.
 */
#pragma once
// A client event: a type and named parameters. Readers never crash on a missing or differently
// typed field: they get an empty or null value.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/gameserver/Invitation.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"

namespace kolvar::gameserver {

namespace EventType {
// These are character pointers. Comparing one with a std::string such as Event::Type compares the
// text, but comparing two pointers with == compares addresses. A new constant must also be entered
// in kAll below, or listeners that walk that list will miss it.
inline constexpr const char* kConnection = "connection";
inline constexpr const char* kConnectionLost = "connectionLost";
inline constexpr const char* kLogin = "login";
inline constexpr const char* kLoginError = "loginError";
inline constexpr const char* kLogout = "logout";
inline constexpr const char* kPingPong = "pingPong";
inline constexpr const char* kUserVariablesUpdate = "userVariablesUpdate";
inline constexpr const char* kUserEnterRoom = "userEnterRoom";
inline constexpr const char* kUserExitRoom = "userExitRoom";
inline constexpr const char* kRoomJoin = "roomJoin";
inline constexpr const char* kRoomJoinError = "roomJoinError";
inline constexpr const char* kRoomAdd = "roomAdd";
inline constexpr const char* kRoomRemove = "roomRemove";
inline constexpr const char* kRoomGroupSubscribe = "roomGroupSubscribe";
inline constexpr const char* kRoomGroupSubscribeError = "roomGroupSubscribeError";
inline constexpr const char* kRoomGroupUnsubscribe = "roomGroupUnsubscribe";
inline constexpr const char* kRoomGroupUnsubscribeError = "roomGroupUnsubscribeError";
inline constexpr const char* kRoomVariablesUpdate = "roomVariablesUpdate";
inline constexpr const char* kInvitation = "invitation";
inline constexpr const char* kInvitationReply = "invitationReply";
inline constexpr const char* kInvitationReplyError = "invitationReplyError";
inline constexpr const char* kAdminMessage = "adminMessage";
inline constexpr const char* kPrivateMessage = "privateMessage";
inline constexpr const char* kPublicMessage = "publicMessage";
inline constexpr const char* kExtensionResponse = "extensionResponse";
// Every type above: a listener of the whole client adds itself for each.
inline constexpr const char* kAll[] = {kConnection,
                                       kConnectionLost,
                                       kLogin,
                                       kLoginError,
                                       kLogout,
                                       kPingPong,
                                       kUserVariablesUpdate,
                                       kUserEnterRoom,
                                       kUserExitRoom,
                                       kRoomJoin,
                                       kRoomJoinError,
                                       kRoomAdd,
                                       kRoomRemove,
                                       kRoomGroupSubscribe,
                                       kRoomGroupSubscribeError,
                                       kRoomGroupUnsubscribe,
                                       kRoomGroupUnsubscribeError,
                                       kRoomVariablesUpdate,
                                       kInvitation,
                                       kInvitationReply,
                                       kInvitationReplyError,
                                       kAdminMessage,
                                       kPrivateMessage,
                                       kPublicMessage,
                                       kExtensionResponse};
}  // namespace EventType

// Reasons of a lost connection.
namespace DisconnectionReason {
// The same care applies to these pointers: compare them through a std::string or string_view, not
// with each other.
inline constexpr const char* kIdle = "idle";
inline constexpr const char* kKick = "kick";
inline constexpr const char* kBan = "ban";
inline constexpr const char* kManual = "manual";
inline constexpr const char* kUnknown = "unknown";
}  // namespace DisconnectionReason

using EventValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, UserPtr,
                                RoomPtr, SFSObjectPtr, SFSArrayPtr, std::vector<std::string>,
                                std::vector<RoomPtr>, InvitationPtr>;

// Type and Params are public and can be changed freely while the event is being built. Once it is
// shared as an EventPtr it is const, so receivers holding that pointer can only read it.
class Event {
public:
    // Gives an event with an empty type and no fields; every getter then returns its fallback.
    Event() = default;
    // Both arguments are taken by value and moved into place, so a caller that passes temporaries
    // or moves its own avoids a copy.
    Event(std::string type, std::map<std::string, EventValue, std::less<>> params)
        : Type(std::move(type)), Params(std::move(params)) {}

    std::string Type;
    // std::less<> allows lookup by string_view without building a std::string for every getter
    // call.
    std::map<std::string, EventValue, std::less<>> Params;

    // Tells only that the key exists. The field may hold another type or no value at all, so a
    // getter can still return its fallback after this returned true.
    bool Has(std::string_view key) const { return Params.find(key) != Params.end(); }
    bool GetBool(std::string_view key) const;
    // Zero can mean a stored zero, a missing field or another type; use Has to detect a missing
    // one.
    std::int64_t GetLong(std::string_view key) const;
    // Keeps the low 32 bits without a range check: 4294967297 comes back as 1. Use GetLong where
    // larger numbers can occur.
    std::int32_t GetInt(std::string_view key) const {
        return static_cast<std::int32_t>(GetLong(key));
    }
    // Keeps the low 16 bits in the same way, so 40000 comes back as -25536.
    std::int16_t GetShort(std::string_view key) const {
        return static_cast<std::int16_t>(GetLong(key));
    }
    double GetDouble(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    UserPtr GetUser(std::string_view key) const;
    RoomPtr GetRoom(std::string_view key) const;
    SFSObjectPtr GetObject(std::string_view key) const;
    SFSArrayPtr GetArray(std::string_view key) const;
    // Copies the whole list on each call, so fetch it once before a loop and not inside it.
    std::vector<std::string> GetStrings(std::string_view key) const;
    std::vector<RoomPtr> GetRooms(std::string_view key) const;
    InvitationPtr GetInvitation(std::string_view key) const;

private:
    // T has to be exactly one of the alternatives of EventValue, otherwise this does not compile.
    // The pointer leads into Params and is valid only while that entry exists and keeps its type,
    // which is why the public getters return values instead.
    template <typename T>
    const T* Find(std::string_view key) const {
        auto it = Params.find(key);
        return it == Params.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

using EventPtr = std::shared_ptr<const Event>;

// For events built by application code, e.g. MakeEvent("update", {{"user", user}, {"changedVars",
// names}}).
Event MakeEvent(std::string type,
                std::initializer_list<std::pair<const std::string, EventValue>> params = {});

}  // namespace kolvar::gameserver
