#pragma once
// Base of the commands of the extension-response sequence: they receive the command string, the
// parameters (never null) and the client's event, and act only on their own string.

#include <string>

#include "connection/SmartFoxSignals.h"
#include "platform/inject/Command.h"

namespace kolvar::connection {

class ResponseCommand : public inject::Command {
public:
    void SetValues(const std::string& command, const SFSObjectPtr& data, const EventPtr& event) {
        Command = command;
        Data = data;
        Event = event;
    }

    std::string Command;
    SFSObjectPtr Data;
    EventPtr Event;
};

}  // namespace kolvar::connection
