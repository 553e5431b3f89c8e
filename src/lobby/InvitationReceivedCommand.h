#pragma once
// A table invitation from another user of the salon: dropped unless the user is in a salon and at
// no table, the inviter is not blocked and the server marked it a success; otherwise the inviter is
// blocked while it waits and the invitation joins the pop-up's queue.

#include <memory>

#include "connection/IRoomService.h"
#include "framework/IViewManagerService.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Invitation.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::lobby {

class InvitationReceivedCommand : public inject::Command {
public:
    void SetValues(const gameserver::InvitationPtr& invitation, const gameserver::EventPtr& event) {
        Invitation = invitation;
        Event = event;
    }
    void Inject(inject::Injector& in);
    void Execute() override;

    gameserver::InvitationPtr Invitation;
    gameserver::EventPtr Event;

private:
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<framework::IViewManagerService> views_;
};

}  // namespace kolvar::lobby
