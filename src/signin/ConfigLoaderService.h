#pragma once
// Fetches the remote configuration before every connection. A document is accepted only with
// status 200, as a JSON object naming a non-empty "host" (a bare host name or IP literal) and
// "zone", from an https address or a loopback one (whose document must then name a loopback
// host). Anything else fails the promise and leaves the current record as it was.

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/base/Handle.h"
#include "platform/inject/Injector.h"
#include "signin/IConfigLoaderService.h"
#include "signin/IHttpFetch.h"
#include "signin/SigninSettings.h"

namespace kolvar::signin {

class ConfigLoaderService : public IConfigLoaderService, public base::Trackable {
public:
    static constexpr double kTimeoutSeconds = 15.0;
    static constexpr const char* kFailMessage = "JSON parse error.";

    ConfigLoaderService();
    void Inject(inject::Injector& in);
    // For tests and the app: set what Inject would.
    void Use(std::shared_ptr<SigninSettings> settings, std::shared_ptr<IHttpFetch> http);
    void Seed(std::uint64_t seed) { random_.seed(seed); }

    std::shared_ptr<const ConfigVO> Config() const override { return config_; }
    std::string GetURL() override;
    std::shared_ptr<ConfigPromise> Load() override { return Load(std::string(), false); }
    std::shared_ptr<ConfigPromise> Load(bool force) override { return Load(std::string(), force); }
    std::shared_ptr<ConfigPromise> Load(const std::string& url, bool force) override;
    bool IsCustomConfigEnabled() const override;
    std::shared_ptr<ConfigVO> GetCustomConfig() const override;

    // The checks on a finished download; the reason of a refusal, or the record.
    static std::optional<ConfigVO> Accept(const std::string& url, const HttpFetchResult& result,
                                          std::string& reason);

private:
    std::shared_ptr<SigninSettings> settings_;
    std::shared_ptr<IHttpFetch> http_;
    std::shared_ptr<ConfigVO> config_;
    std::mt19937_64 random_;
};

}  // namespace kolvar::signin
