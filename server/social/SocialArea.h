#pragma once
// Relations between players: blocks ("$BU" answered with "$MB", the "bln" variable), a friend's
// invitation to the inviter's table ("$IMF", told to the friend as "$SM" code 2), gifts bought at
// a table ("$SGUTU"), and the push-notification topics ("$FBT") sent after each login when the
// scenario names them. Friendships are per account ("friends" in the account's extra, set by
// the scenario's "friends" lists or `set_state`); gifts are the scenario's "gifts" products.
// Install it on the event loop, after the lobby:
//     server.Run([](Zone& zone) { InstallSocialArea(zone); });

#include <string>

namespace kolvar::server {

class Zone;
struct Account;

void InstallSocialArea(Zone& zone);

// Whether the two accounts are friends (the relation is kept on both sides).
bool AreFriends(const Account& a, const Account& b);

}  // namespace kolvar::server
