#pragma once
// The handshake, the login by each road (new guest, known guest, member, Facebook, Apple) and
// the logout. A login that succeeds puts the user in the zone and the lobby.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

class Zone;
struct SystemRequest;
struct ZoneSession;

class LoginArea {
public:
    explicit LoginArea(Zone& zone);

private:
    void HandleHandshake(SystemRequest& request);
    void HandleLogin(SystemRequest& request);
    void HandleLogout(SystemRequest& request);
    void LoginSucceeded(ZoneSession& session, Account& account,
                        const gameserver::SFSObject& loginParams);
    void LoginFailed(ZoneSession& session, std::int16_t code, std::vector<std::string> params,
                     const std::string& why);
    // The Facebook and Apple roads: the account, or null after sending the login error.
    Account* SocialAccount(ZoneSession& session, const std::string& un,
                           const gameserver::SFSObject& data);
    std::vector<UserVariable> InitialVariables(const Account& account,
                                               const std::string& platform) const;

    Zone& zone_;
};

}  // namespace kolvar::server
