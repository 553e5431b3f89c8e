#pragma once
// The in-game chat panel's view types, by the names their layouts use.

namespace kolvar::chat {

void RegisterIngameChatComponents();

}  // namespace kolvar::chat
