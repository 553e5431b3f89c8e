#pragma once
// Invitations to a table: an inviter seated at a table asks one user in the salon room, who has
// until the answer time to accept (then joins the table) or refuse.

#include <cstdint>
#include <map>
#include <string>

#include "server/JsonConversion.h"
#include "server/ServerClock.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

class Zone;
struct SystemRequest;

class InvitationArea {
public:
    explicit InvitationArea(Zone& zone);
    ~InvitationArea();
    InvitationArea(const InvitationArea&) = delete;
    InvitationArea& operator=(const InvitationArea&) = delete;

    void Reset();
    // Drops the invitations the user sent or received.
    void ForgetUser(std::int32_t userId);
    Json ToJson() const;

private:
    struct Invitation {
        std::int32_t id = 0;
        std::int32_t inviter = 0;
        std::int32_t invitee = 0;
        std::string roomName;
        ServerClock::TimerId timer = 0;
    };

    void HandleInvite(SystemRequest& request);
    void HandleReply(SystemRequest& request);

    Zone& zone_;
    std::map<std::int32_t, Invitation> invitations_;
    std::int32_t nextId_ = 1;
};

}  // namespace kolvar::server
