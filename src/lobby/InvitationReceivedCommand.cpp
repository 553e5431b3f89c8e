/*
 * Tests an incoming invitation and stops silently at the first failed condition, sending no reply;
 * one that passes waits in the pop-up's queue, where its mediator shows and answers it.
 */
#include "lobby/InvitationReceivedCommand.h"

#include "lobby/LobbyViews.h"

namespace kolvar::lobby {

namespace {
constexpr const char* kLobbyRoom = "lobby";
}

void InvitationReceivedCommand::Inject(inject::Injector& in) {
    rooms_ = in.Get<connection::IRoomService>();
    views_ = in.Get<framework::IViewManagerService>();
}

void InvitationReceivedCommand::Execute() {
    if (!Invitation || !Invitation->inviter || !rooms_ || !views_) return;
    if (!rooms_->CanInvite(Invitation->inviter)) return;
    const auto salon = rooms_->CurrentRoom();
    if (!salon || salon->Name() == kLobbyRoom) return;
    if (rooms_->CurrentGame()) return;
    if (!Invitation->params || !Invitation->params->GetBool("isSuccess", false)) return;
    // Further invitations from the same user are ignored while this one waits.
    rooms_->AddToInviteBlocked(Invitation->inviter);
    // With no pop-up to answer it, the block has to be lifted again, or this inviter would stay
    // ignored.
    if (auto* popup = views_->Get<InviteRequestView>(true))
        popup->Queue.push_back(Invitation);
    else
        rooms_->RemoveFromInviteBlocked(Invitation->inviter);
}

}  // namespace kolvar::lobby
