#pragma once
// Stand-ins for the moderation tools subsystem until it is built.

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(ProfileAdminPanelView)
KOLVAR_STANDIN_VIEW(AdminView)
KOLVAR_STANDIN_VIEW(AdminMessageView)
KOLVAR_STANDIN_VIEW(AdminBanView)
KOLVAR_STANDIN_VIEW(AdminIPBanView)
KOLVAR_STANDIN_VIEW(AdminMarqueeView)
KOLVAR_STANDIN_VIEW(AdminPrivilegeView)
KOLVAR_STANDIN_VIEW(AdminRoomView)
KOLVAR_STANDIN_VIEW(AdminUserView)
KOLVAR_STANDIN_SERVICE(IProfileAdminService, ProfileAdminService)
KOLVAR_STANDIN_SERVICE(IAdminService, AdminService)

}  // namespace kolvar::app
