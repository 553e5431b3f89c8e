/*
 * Hands out profile pictures as promises, with the three Load overloads ending in one lookup by
 * address. A miss becomes a QueueVO, and entries are worked off in order of arrival.
 */
#pragma once
// The profile-picture queue and its 300-entry cache. A download that fails, times out (20 s),
// passes 2 MB or does not decode fails its own promise, caches nothing and moves the queue on.

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "connection/IPictureDownloader.h"
#include "connection/IProfilePictureService.h"
#include "platform/base/Handle.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

class ProfilePictureService : public IProfilePictureService,
                              public std::enable_shared_from_this<ProfilePictureService>,
                              public virtual base::Trackable {
public:
    // Checked before a download starts, so the map never grows past this number.
    static constexpr std::size_t kCacheLimit = 300;
    static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
    static constexpr double kTimeoutSeconds = 20.0;

    // One waiting request; the promise is the same object that Load returned to its caller.
    struct QueueVO {
        std::shared_ptr<TexturePromise> Promise;
        std::string URL;
    };

    void Inject(inject::Injector& in);
    void PostConstruct();

    // A missing or empty address gives a promise that stays pending, so callers must not wait on
    // it to clear a placeholder.
    std::shared_ptr<TexturePromise> Load(const std::optional<std::string>& url) override;
    std::shared_ptr<TexturePromise> Load(const gameserver::UserPtr& user, bool thumb) override;
    std::shared_ptr<TexturePromise> Load(const WhoLookUser& user, bool thumb) override;

    size_t CachedCount() const { return images_.size(); }
    bool IsCached(const std::string& url) const { return images_.count(url) != 0; }

private:
    void RunQueue();
    void Finish();

    std::shared_ptr<inject::ContextView> contextView_;
    std::shared_ptr<IPictureDownloader> downloader_;
    std::shared_ptr<engine::IImageDecoder> decoder_;
    // Keyed by the full address, query included: the same picture under two queries takes two
    // entries.
    std::map<std::string, std::shared_ptr<engine::Texture>> images_;
    std::deque<QueueVO> queue_;
    // True from taking an entry until Finish.
    bool queueRunning_ = false;
};

}  // namespace kolvar::connection
