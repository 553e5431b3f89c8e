#pragma once
// Registers the chat's view and list components under the names its layouts use.

namespace kolvar::chat {

void RegisterChatComponents();

}  // namespace kolvar::chat
