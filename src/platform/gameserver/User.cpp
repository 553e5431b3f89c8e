/*
 * Builds users from decoded arrays or from local values, and answers lookups of their per-room
 * player ids. Both ways of building pass variables through the list's Set, so a repeated name
 * keeps the last value and a null one removes it.
 */
#include "platform/gameserver/User.h"

namespace kolvar::gameserver {

std::shared_ptr<User> User::FromArray(const SFSArray& array) {
    if (array.Size() < 4) return nullptr;
    if (array.GetElementType(0) != SFSDataType::Int ||
        array.GetElementType(1) != SFSDataType::UtfString)
        return nullptr;
    auto user = std::make_shared<User>(array.GetInt(0), array.GetUtfString(1));
    user->privilegeId_ = array.GetShort(2);
    // The player id before this element is not read here. An entry that does not decode is skipped
    // and the user is still returned.
    if (auto variables = array.GetSFSArray(4)) {
        for (size_t i = 0; i < variables->Size(); ++i) {
            if (auto entry = variables->GetSFSArray(i))
                if (auto variable = Variable::FromArray(*entry))
                    user->variables_.Set(std::move(*variable));
        }
    }
    return user;
}

std::int16_t User::PlayerId(std::int32_t roomId) const {
    auto it = playerIds_.find(roomId);
    // A stored 0 and a missing room look the same to the caller.
    return it == playerIds_.end() ? 0 : it->second;
}

void User::SetVariables(const std::vector<Variable>& variables) {
    for (const auto& variable : variables) variables_.Set(variable);
}

UserPtr MakeUser(std::int32_t id, std::string name, const std::vector<Variable>& variables) {
    auto user = std::make_shared<User>(id, std::move(name));
    user->SetVariables(variables);
    return user;
}

}  // namespace kolvar::gameserver
