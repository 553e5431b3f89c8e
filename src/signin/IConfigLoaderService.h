#pragma once
// The remote configuration: fetched before every connection, kept for every subsystem.

#include <memory>
#include <string>

#include "platform/inject/Promise.h"
#include "signin/ConfigVO.h"

namespace kolvar::signin {

using ConfigPromise = inject::Promise<std::shared_ptr<ConfigVO>>;

class IConfigLoaderService {
public:
    virtual ~IConfigLoaderService() = default;

    // The record of the latest successful load; null before the first.
    virtual std::shared_ptr<const ConfigVO> Config() const = 0;
    // The configured address followed by "?r=" and a fresh 14-digit value.
    virtual std::string GetURL() = 0;
    virtual std::shared_ptr<ConfigPromise> Load() = 0;
    virtual std::shared_ptr<ConfigPromise> Load(bool force) = 0;
    // An empty url means GetURL(); a given one is requested exactly as passed.
    virtual std::shared_ptr<ConfigPromise> Load(const std::string& url, bool force) = 0;
    virtual bool IsCustomConfigEnabled() const = 0;
    virtual std::shared_ptr<ConfigVO> GetCustomConfig() const = 0;
};

}  // namespace kolvar::signin
