#pragma once
// Stand-ins for the chat subsystem until it is built.

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(PrivateChatButtonView)
KOLVAR_STANDIN_VIEW(PrivateChatUserItemView)
KOLVAR_STANDIN_VIEW(PrivateChatView)
KOLVAR_STANDIN_VIEW(IngameChatPanelView)
KOLVAR_STANDIN_VIEW(IngameChatUserItemView)
KOLVAR_STANDIN_VIEW(ChatPanelView)
KOLVAR_STANDIN_COMMAND(ShowChatResultMessageCommand)
KOLVAR_STANDIN_SERVICE(IChatService, ChatService)

}  // namespace kolvar::app
