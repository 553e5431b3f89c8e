#pragma once
// Profile pictures by address: one download at a time, cached, each answer a promise.

#include <memory>
#include <optional>
#include <string>

#include "connection/WhoLookUser.h"
#include "platform/engine/ui/Texture.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Promise.h"

namespace kolvar::connection {

using TexturePromise = inject::Promise<std::shared_ptr<engine::Texture>>;

class IProfilePictureService {
public:
    virtual ~IProfilePictureService() = default;
    virtual std::shared_ptr<TexturePromise> Load(const std::optional<std::string>& url) = 0;
    virtual std::shared_ptr<TexturePromise> Load(const gameserver::UserPtr& user, bool thumb) = 0;
    virtual std::shared_ptr<TexturePromise> Load(const WhoLookUser& user, bool thumb) = 0;
};

}  // namespace kolvar::connection
