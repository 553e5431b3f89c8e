#pragma once
// The lobby's view types, by the names their layouts use.

namespace kolvar::lobby {

void RegisterLobbyComponents();

}  // namespace kolvar::lobby
