#pragma once
// Where the game server is: the remote configuration's host, port and zone, read by the
// connection through this interface (the sign-in area, which loads the configuration, binds it).

#include <cstdint>
#include <optional>
#include <string>

namespace kolvar::connection {

struct GameServerAddress {
    std::string host;
    std::int32_t port = 0;
    std::string zone;
};

class IGameServerAddress {
public:
    virtual ~IGameServerAddress() = default;
    // Empty until a configuration is loaded.
    virtual std::optional<GameServerAddress> Address() const = 0;
};

}  // namespace kolvar::connection
