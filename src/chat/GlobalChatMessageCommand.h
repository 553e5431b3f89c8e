#pragma once
// "$GCM" responses become GlobalChatMessageSignal, heard only by an open global chat panel: a
// batch that arrives while no panel is open is dropped. It never ends the response sequence.

#include <memory>

#include "connection/ResponseCommand.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"

namespace kolvar::chat {

class GlobalChatMessageCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$GCM";
    void Inject(inject::Injector& in) {
        GlobalChatMessage = table::Optional<table::GlobalChatMessageSignal>(in);
    }
    void Execute() override {
        if (Command == kActsOn && GlobalChatMessage) GlobalChatMessage->Dispatch(Data);
    }

    std::shared_ptr<table::GlobalChatMessageSignal> GlobalChatMessage;
};

}  // namespace kolvar::chat
