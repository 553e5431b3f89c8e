#pragma once
// Stand-ins for the profiles, friends and settings subsystem until it is built.

#include "app/standins/StandInMacros.h"
#include "lobby/IFriendList.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(WhoLookView)
KOLVAR_STANDIN_VIEW(WhoLookUserListView)
KOLVAR_STANDIN_VIEW(WhoLookUserListItemView)
KOLVAR_STANDIN_VIEW(SettingsView)
KOLVAR_STANDIN_VIEW(GiftButtonView)
KOLVAR_STANDIN_VIEW(FriendsView)
KOLVAR_STANDIN_VIEW(FriendsListItemView)
KOLVAR_STANDIN_VIEW(FriendsRequestItemView)
KOLVAR_STANDIN_VIEW(FriendsLastPlayedItemView)
KOLVAR_STANDIN_VIEW(ReportView)
KOLVAR_STANDIN_VIEW(ProfileView)
KOLVAR_STANDIN_VIEW(MessageBoxView)
KOLVAR_STANDIN_COMMAND(FriendRequestCommand)
KOLVAR_STANDIN_SERVICE(IFriendsService, FriendsService)
KOLVAR_STANDIN_SERVICE(IUserProfileService, UserProfileService)
KOLVAR_STANDIN_SERVICE(IReportService, ReportService)
// No friend list until the profiles area keeps one.
class StandInFriendList : public lobby::IFriendList {
public:
    std::vector<gameserver::SFSObjectPtr> GetFriends() const override { return {}; }
};

}  // namespace kolvar::app
