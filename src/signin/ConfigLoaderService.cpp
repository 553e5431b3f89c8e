/*
 * Provides the game configuration through a promise. Load picks the source: the custom
 * configuration from the settings, or a download from an allowed address, whose answer must pass
 * Accept before it is stored and handed on. Settings and fetcher come from Inject or Use, and one
 * of them has to run before Load can download anything.
 */
#include "signin/ConfigLoaderService.h"

#include "platform/base/Log.h"
#include "signin/AddressRules.h"

namespace kolvar::signin {

using base::Log;

ConfigLoaderService::ConfigLoaderService() : random_(std::random_device{}()) {}

void ConfigLoaderService::Inject(inject::Injector& in) {
    settings_ = in.Get<SigninSettings>();
    http_ = in.Get<IHttpFetch>();
}

void ConfigLoaderService::Use(std::shared_ptr<SigninSettings> settings,
                              std::shared_ptr<IHttpFetch> http) {
    settings_ = std::move(settings);
    http_ = std::move(http);
}

std::string ConfigLoaderService::GetURL() {
    // Two fresh numbers per call keep every cache between us and the server out of the way.
    std::uniform_int_distribution<std::int32_t> pick(1000000, 7999999);
    // Both numbers have seven digits, so r is 14 digits long.
    auto a = pick(random_);
    auto b = pick(random_);
    std::string base = settings_ ? settings_->ConfigURL : std::string();
    // Without settings the result is just the query, which Load refuses for lack of a scheme.
    return base + "?r=" + std::to_string(a) + std::to_string(b);
}

bool ConfigLoaderService::IsCustomConfigEnabled() const {
    return settings_ && settings_->UseCustomConfig;
}

std::shared_ptr<ConfigVO> ConfigLoaderService::GetCustomConfig() const {
    return settings_ ? settings_->CustomConfig : nullptr;
}

std::optional<ConfigVO> ConfigLoaderService::Accept(const std::string& url,
                                                    const HttpFetchResult& result,
                                                    std::string& reason) {
    // The checks go from transport to content, and the first failure sets the reason. Load writes
    // it to the log, while the promise gets a fixed message.
    if (!result.error.empty()) {
        reason = "download failed";
        return std::nullopt;
    }
    if (result.status != 200) {
        reason = "status " + std::to_string(result.status);
        return std::nullopt;
    }
    auto config = ConfigVO::FromJson(result.body);
    if (!config) {
        reason = "not a configuration document";
        return std::nullopt;
    }
    if (config->host.empty() || config->zone.empty()) {
        reason = "no host or zone";
        return std::nullopt;
    }
    if (!IsValidServerHost(config->host)) {
        reason = "host is not a host name";
        return std::nullopt;
    }
    // A configuration fetched from localhost may name ::1 as its host, but not a remote name.
    auto parts = ParseUrl(url);
    if (parts && IsLoopbackHost(parts->host) && !IsLoopbackHost(config->host)) {
        reason = "a loopback configuration names a remote host";
        return std::nullopt;
    }
    return config;
}

std::shared_ptr<ConfigPromise> ConfigLoaderService::Load(const std::string& urlIn, bool) {
    // An address passed in is used as it is, without the cache-avoiding numbers.
    std::string url = urlIn.empty() ? GetURL() : urlIn;
    auto promise = std::make_shared<ConfigPromise>();
    // The custom configuration comes before any address check or download, and the promise is
    // already resolved when the caller gets it.
    if (IsCustomConfigEnabled()) {
        config_ = GetCustomConfig();
        promise->Resolve(config_);
        return promise;
    }
    if (!IsAllowedConfigUrl(url) || !http_) {
        Log::Warning("Config : refused address (https or loopback only)");
        promise->Fail(kFailMessage);
        return promise;
    }
    // The answer may come after the service is gone. The callback holds the promise itself but the
    // service through a handle, so the caller is still answered.
    http_->Get(url, kTimeoutSeconds,
               [self = base::MakeHandle(this), promise, url](const HttpFetchResult& result) {
                   std::string reason;
                   auto config = Accept(url, result, reason);
                   if (!config) {
                       Log::Warning("Config : load failed: ", reason);
                       promise->Fail(kFailMessage);
                       return;
                   }
                   auto record = std::make_shared<ConfigVO>(std::move(*config));
                   // Stored before Resolve, so a listener that turns to the service finds the new
                   // record. A failed load leaves the previous one in place.
                   if (self) self->config_ = record;
                   Log::Info("Config : ", record->ToString());
                   promise->Resolve(record);
               });
    return promise;
}

}  // namespace kolvar::signin
