#pragma once
// The lobby's view types, by the names their layouts use.

namespace kolvar::lobby {

void RegisterLobbyComponents();
// The smaller panels only (radio, prompts, invitations, best users); part of the above.
void RegisterLobbyPanelComponents();

}  // namespace kolvar::lobby
