/*
 * Merges changes into the variables stored on a user or a room, then sends those changes to the
 * clients concerned. Both setters match stored entries by name, turn the change list (not the
 * stored list) into positional wire arrays, and hand one message to the zone for its receivers.
 * The two helpers below keep the type byte and the value sent beside it in agreement. Records are
 * edited in place, and nothing is kept here between calls.
 */
#include "server/variables/VariableArea.h"

#include <algorithm>
#include <set>

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSDataType;
using gameserver::SFSObject;
using gameserver::SFSValue;

namespace {

// The wire's variable types: null, bool, int, double, string, object, array.
std::uint8_t VariableType(const SFSValue& value) {
    switch (value.Type()) {
        case SFSDataType::Null:
            return 0;
        case SFSDataType::Bool:
            return 1;
        case SFSDataType::Byte:
        case SFSDataType::Short:
        case SFSDataType::Int:
            return 2;
        // A 64-bit integer does not fit the int type, so it travels as a double along with the
        // real numbers.
        case SFSDataType::Long:
        case SFSDataType::Float:
        case SFSDataType::Double:
            return 3;
        case SFSDataType::UtfString:
        case SFSDataType::Text:
            return 4;
        case SFSDataType::SFSObject:
            return 5;
        // Reached by SFSArray and typed arrays alike; VariableValue tells them apart.
        default:
            return 6;
    }
}

// The value in the wire type its variable type names.
SFSValue VariableValue(const SFSValue& value) {
    switch (VariableType(value)) {
        case 0:
            return SFSValue::Null();
        case 1:
            return value;
        case 2: {
            std::int32_t v = 0;
            // Only a non-null pointer sets v. A Byte is read unsigned, so 0xC8 leaves as Int 200,
            // not -56.
            if (auto* b = value.As<std::uint8_t>()) v = *b;
            if (auto* s = value.As<std::int16_t>()) v = *s;
            if (auto* i = value.As<std::int32_t>()) v = *i;
            return SFSValue::Int(v);
        }
        case 3: {
            double v = 0;
            // A double holds whole numbers exactly up to 2^53; a larger Long may be rounded here.
            if (auto* l = value.As<std::int64_t>()) v = static_cast<double>(*l);
            if (auto* f = value.As<float>()) v = *f;
            if (auto* d = value.As<double>()) v = *d;
            return SFSValue::Double(v);
        }
        case 4:
            // Type 4 means UtfString or Text, and the unchecked dereference relies on both being
            // held as std::string.
            return SFSValue::UtfString(*value.As<std::string>());
        case 5:
            return value;
        default:
            break;
    }
    if (value.Type() == SFSDataType::SFSArray) return value;
    // Typed arrays travel as arrays of their elements.
    auto array = SFSArray::NewInstance();
    // Elements keep their own width, unlike single values: shorts {1, 2} become two Short entries,
    // not two Ints. An alternative without a branch here would leave the array empty.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<bool>>) {
                for (bool b : v) array->AddBool(b);
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                for (auto b : v) array->AddByte(b);
            } else if constexpr (std::is_same_v<T, std::vector<std::int16_t>>) {
                for (auto s : v) array->AddShort(s);
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                for (auto i : v) array->AddInt(i);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                for (auto l : v) array->AddLong(l);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                for (auto f : v) array->AddFloat(f);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                for (auto d : v) array->AddDouble(d);
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                for (const auto& s : v) array->AddUtfString(s);
            }
        },
        value.Data());
    return SFSValue::Array(array);
}

}  // namespace

// The order of the entries is the format. A Long 7 is written as type 3 with Double 7.0, and a
// deletion as type 0 with null.
SFSArrayPtr VariableArea::UserVariableArray(const UserVariable& var) {
    auto a = SFSArray::NewInstance();
    a->AddUtfString(var.name);
    a->AddByte(VariableType(var.value));
    a->Add(VariableValue(var.value));
    a->AddBool(var.isPrivate);
    return a;
}

// The first four entries match the user form; the persistent flag follows as a fifth.
SFSArrayPtr VariableArea::RoomVariableArray(const RoomVariable& var) {
    auto a = SFSArray::NewInstance();
    a->AddUtfString(var.name);
    a->AddByte(VariableType(var.value));
    a->Add(VariableValue(var.value));
    a->AddBool(var.isPrivate);
    a->AddBool(var.isPersistent);
    return a;
}

void VariableArea::SetUserVariables(User& user, const std::vector<UserVariable>& vars) {
    if (vars.empty()) return;
    // Changes apply in order, so when a name occurs twice the later one decides what stays stored.
    for (const auto& var : vars) {
        auto it = std::find_if(user.vars.begin(), user.vars.end(),
                               [&](const UserVariable& v) { return v.name == var.name; });
        if (var.value.IsNull()) {
            if (it != user.vars.end()) user.vars.erase(it);
        } else if (it != user.vars.end()) {
            it->value = var.value;
            it->isPrivate = var.isPrivate;
        } else {
            user.vars.push_back(var);
        }
    }
    // Built from the changes because a deleted variable is no longer in user.vars, yet must be
    // reported as null. The returned count shows whether the filter left anything.
    auto build = [&](bool includePrivate) {
        auto vl = SFSArray::NewInstance();
        for (const auto& var : vars)
            if (includePrivate || !var.isPrivate) vl->AddSFSArray(UserVariableArray(var));
        auto p = SFSObject::NewInstance();
        p->PutInt("u", user.id);
        p->PutSFSArray("vl", vl);
        return std::make_pair(p, vl->Size());
    };
    zone_.SendSystem(user, Action::kSetUserVariables, build(true).first);
    auto [shared, count] = build(false);
    if (count == 0) return;
    // Those who share a room that shows its members, each once: the rooms' occupants, never
    // the whole population.
    std::set<std::int32_t> told;
    for (auto roomId : user.rooms) {
        const Room* room = zone_.FindRoom(roomId);
        if (!room || room->crowd) continue;
        // The insert succeeds only the first time an id is met, so somebody who shares two rooms
        // with the user gets one message.
        for (const auto& o : room->occupants)
            if (o.userId != user.id && told.insert(o.userId).second)
                if (User* other = zone_.FindUser(o.userId))
                    zone_.SendSystem(*other, Action::kSetUserVariables, shared);
    }
    zone_.Changed();
}

void VariableArea::SetRoomVariables(Room& room, const std::vector<RoomVariable>& vars) {
    if (vars.empty()) return;
    for (const auto& var : vars) {
        auto it = std::find_if(room.vars.begin(), room.vars.end(),
                               [&](const RoomVariable& v) { return v.name == var.name; });
        if (var.value.IsNull()) {
            if (it != room.vars.end()) room.vars.erase(it);
        } else if (it != room.vars.end()) {
            *it = var;
        } else {
            room.vars.push_back(var);
        }
    }
    auto vl = SFSArray::NewInstance();
    for (const auto& var : vars) vl->AddSFSArray(RoomVariableArray(var));
    auto p = SFSObject::NewInstance();
    p->PutInt("r", room.id);
    p->PutSFSArray("vl", vl);
    // Collecting ids in a set first gives a single message to a user who is both an occupant and a
    // subscriber of the group.
    std::set<std::int32_t> told;
    for (const auto& o : room.occupants) told.insert(o.userId);
    for (User* u : zone_.Subscribers(room.group)) told.insert(u->id);
    for (auto id : told)
        if (User* u = zone_.FindUser(id)) zone_.SendSystem(*u, Action::kSetRoomVariables, p);
    zone_.Changed();
}

}  // namespace kolvar::server
