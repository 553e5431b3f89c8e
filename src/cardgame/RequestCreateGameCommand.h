/*
 * Keeps the room name from SetValues until Execute opens the dialog with the injected view
 * manager.
 */
#pragma once
// Opens the create-table dialog for the salon the lobby names.

#include <memory>
#include <string>

#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class RequestCreateGameCommand : public inject::Command {
public:
    // Stores a copy, so the caller's string may change or go away before Execute.
    void SetValues(const std::string& roomName) { RoomName = roomName; }
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    std::string RoomName;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
