/*
 * Answers the connection's question for a server address from the loader's current record, read
 * anew on each call so that a later load takes effect.
 */
#pragma once
// The game server's address as the loaded remote configuration names it.

#include <memory>
#include <optional>

#include "connection/IGameServerAddress.h"
#include "platform/inject/Injector.h"
#include "signin/IConfigLoaderService.h"

namespace kolvar::signin {

class ConfiguredGameServerAddress : public connection::IGameServerAddress {
public:
    void Inject(inject::Injector& in) { config_ = in.Get<IConfigLoaderService>(); }
    std::optional<connection::GameServerAddress> Address() const override {
        auto config = config_ ? config_->Config() : nullptr;
        // No loader and no successful load yet both end here, so the caller gets no address rather
        // than the defaults of ConfigVO.
        if (!config) return std::nullopt;
        return connection::GameServerAddress{config->host, config->port, config->zone};
    }

private:
    std::shared_ptr<IConfigLoaderService> config_;
};

}  // namespace kolvar::signin
