/*
 * Filters a server response down to a fixed set of keys, stores each accepted value as a variable
 * on the signed-in user, then dispatches one signal carrying the names that were stored. The
 * readers in UserHelper see the new values on their next call, because they look the variable up
 * each time.
 */
#include "connection/UpdateUserVariablesCommand.h"

#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::connection {

using gameserver::SFSDataType;
using gameserver::Variable;

void UpdateUserVariablesCommand::Execute() {
    if (Command != kActsOn) return;
    auto me = SmartFoxService ? SmartFoxService->Me() : nullptr;
    if (me && Data) {
        Names changed;
        for (const auto& key : Data->Keys()) {
            // A key with no readable type counts as Null, which none of the branches accept.
            const auto type = Data->GetType(key).value_or(SFSDataType::Null);
            if (key == "b_p" || key == "level" || key == "nc") {
                // Skipping before SetVariable keeps the previous value and leaves the key out of
                // the changed list.
                if (type != SFSDataType::SFSObject) continue;
                me->SetVariable(Variable::Object(key, Data->GetSFSObject(key)));
            } else if (key == "roomName") {
                if (type != SFSDataType::UtfString && type != SFSDataType::Text) continue;
                me->SetVariable(Variable::String(key, Data->GetUtfString(key)));
            } else if (key == "cl") {
                if (type != SFSDataType::Bool) continue;
                me->SetVariable(Variable::Bool(key, Data->GetBool(key)));
            } else {
                continue;
            }
            changed.push_back(key);
        }
        // Like the client's own updates, an empty list raises nothing.
        if (SmartFoxUserVariablesUpdate && !changed.empty())
            SmartFoxUserVariablesUpdate->Dispatch(
                me, changed,
                std::make_shared<const gameserver::Event>(
                    gameserver::MakeEvent("update", {{"user", me}, {"changedVars", changed}})));
    }
    Fail();
}

}  // namespace kolvar::connection
