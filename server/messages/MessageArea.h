#pragma once
// The generic message request: public messages to a room (lobby, salon or table), private
// messages between two users, and the root administrator's message to the zone.

#include "platform/gameserver/SFSObject.h"
#include "server/ZoneRecords.h"

namespace kolvar::server {

class Zone;
struct SystemRequest;

class MessageArea {
public:
    explicit MessageArea(Zone& zone);

private:
    void HandleMessage(SystemRequest& request);
    void HandlePublic(User& user, const gameserver::SFSObject& p);
    void HandlePrivate(User& user, const gameserver::SFSObject& p);
    void HandleAdmin(User& user, const gameserver::SFSObject& p);

    Zone& zone_;
};

}  // namespace kolvar::server
