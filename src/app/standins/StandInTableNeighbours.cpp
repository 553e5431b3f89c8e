/*
 * Opens profile and invitation views through the view manager, ignoring the user and gift-panel
 * arguments; without a manager nothing happens.
 */
#include "app/standins/StandInTableNeighbours.h"

#include "app/standins/StandInSocial.h"
#include "lobby/LobbyViews.h"

namespace kolvar::app {

void StandInTableNeighbours::OpenProfile(const gameserver::UserPtr&, bool) {
    if (views_) views_->Create<ProfileView>();
}

void StandInTableNeighbours::OpenInvite() {
    if (views_) views_->Create<lobby::InviteView>();
}

}  // namespace kolvar::app
