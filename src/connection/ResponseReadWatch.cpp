/*
 * Logs values read with the wrong type, under the name of the command that brought them.
 * MarkResponse installs the reporter once and gives each message its own origin, whose count
 * limits the lines.
 */
#include "connection/ResponseReadWatch.h"

#include <memory>

#include "platform/base/Log.h"

namespace kolvar::connection {

namespace {

void LogWrongType(gameserver::SFSOrigin& origin, std::string_view key,
                  gameserver::SFSDataType found, gameserver::SFSDataType wanted) {
    // With told starting at 0, values 1 to 8 are logged, the ninth writes the closing notice and
    // later ones return here.
    if (origin.told > kMaxWrongTypeLines) return;
    if (++origin.told > kMaxWrongTypeLines) {
        base::Log::Warning("\"", origin.name, "\": more values of the wrong type; not all logged");
        return;
    }
    base::Log::Warning("\"", origin.name, "\": \"", key, "\" is ",
                       gameserver::SFSDataTypeName(found), ", not ",
                       gameserver::SFSDataTypeName(wanted), "; read as the default");
}

}  // namespace

void MarkResponse(const std::string& command, const gameserver::SFSObjectPtr& params) {
    if (!params) return;
    static const bool installed = [] {
        gameserver::SetSFSWrongTypeReporter(&LogWrongType);
        return true;
    }();
    (void)installed;
    auto origin = std::make_shared<gameserver::SFSOrigin>();
    origin->name = command;
    params->MarkOrigin(origin);
}

}  // namespace kolvar::connection
