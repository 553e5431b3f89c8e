#pragma once
// Stand-ins for the chat subsystem until it is built.

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(PrivateChatButtonView)
KOLVAR_STANDIN_VIEW(PrivateChatUserItemView)
KOLVAR_STANDIN_VIEW(PrivateChatView)

}  // namespace kolvar::app
