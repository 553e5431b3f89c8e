/*
 * Turns a picture address into a promise of a texture. Load settles the promise at once for a
 * cached or a non-web address and otherwise queues it. RunQueue takes the front entry and starts a
 * routine that downloads, checks and decodes the picture, settles the promise and calls Finish,
 * which starts the next entry. queueRunning_ holds this to one download at a time, and nothing
 * leaves the queue until Inject has supplied a context view and a downloader.
 */
#include "connection/ProfilePictureService.h"

#include <algorithm>
#include <cctype>

#include "connection/ConnectionRegistry.h"
#include "connection/UserHelper.h"
#include "platform/base/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::connection {

namespace {

bool IsWebAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return url.find("://") == scheme.size() && (scheme == "http" || scheme == "https");
}

// The address without its query, which may carry secrets.
std::string Shown(const std::string& url) {
    return url.substr(0, url.find('?'));
}

}  // namespace

void ProfilePictureService::Inject(inject::Injector& in) {
    contextView_ = in.Get<inject::ContextView>();
    downloader_ = in.Get<IPictureDownloader>();
    decoder_ = in.Get<engine::IImageDecoder>();
}

void ProfilePictureService::PostConstruct() {
    // shared_from_this() throws unless a shared_ptr already owns the service, so this cannot run
    // from a constructor.
    ConnectionRegistry::ProfilePictureService =
        std::static_pointer_cast<IProfilePictureService>(shared_from_this());
    framework::SOManager::ProfilePictureService =
        ConnectionRegistry::Unowned(static_cast<IProfilePictureService*>(this));
}

std::shared_ptr<TexturePromise> ProfilePictureService::Load(const gameserver::UserPtr& user,
                                                            bool thumb) {
    return Load(thumb ? UserHelper::PhotoThb(user) : UserHelper::PhotoBig(user));
}

std::shared_ptr<TexturePromise> ProfilePictureService::Load(const WhoLookUser& user, bool thumb) {
    return Load(std::optional<std::string>(thumb ? user.PhotoThb : user.PhotoBig));
}

std::shared_ptr<TexturePromise> ProfilePictureService::Load(const std::optional<std::string>& url) {
    auto promise = std::make_shared<TexturePromise>();
    if (!url || url->empty()) return promise;  // never settles
    if (auto it = images_.find(*url); it != images_.end()) {
        promise->Resolve(it->second);
        return promise;
    }
    if (!IsWebAddress(*url)) {
        promise->Fail("not a web address: " + Shown(*url));
        return promise;
    }
    queue_.push_back({promise, *url});
    RunQueue();
    return promise;
}

void ProfilePictureService::Finish() {
    queueRunning_ = false;
    RunQueue();
}

// Does nothing while an entry is in progress. Without a scene node or a downloader the entries
// stay queued with their promises pending, and the next Load tries again.
void ProfilePictureService::RunQueue() {
    if (queueRunning_ || queue_.empty()) return;
    auto* root = contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr;
    if (!root || !downloader_) return;
    queueRunning_ = true;
    QueueVO entry = std::move(queue_.front());
    queue_.pop_front();
    engine::Scene& scene = root->GetScene();
    scene.Routines().Start(
        base::MakeHandle(static_cast<base::Trackable*>(this)),
        engine::MakeRoutine([this, entry, &scene]() -> engine::Routine {
            // The same address can be queued twice before its first download ends; the second
            // entry is then answered here without a new download.
            if (auto it = images_.find(entry.URL); it != images_.end()) {
                entry.Promise->Resolve(it->second);
                Finish();
                co_return;
            }
            // The cache is emptied whole, not trimmed: with 300 pictures held, the next download
            // clears them and leaves at most its own, even if it then fails.
            if (images_.size() >= kCacheLimit) images_.clear();
            auto download = downloader_->Get(entry.URL, kMaxBytes, kTimeoutSeconds);
            const std::int64_t deadline =
                scene.GetTime().RealMicros() + static_cast<std::int64_t>(kTimeoutSeconds * 1e6);
            while (!download->IsDone()) {
                if (scene.GetTime().RealMicros() >= deadline) {
                    download->Abort();
                    break;
                }
                co_await engine::NextFrame{};
            }
            std::string error;
            if (!download->IsDone())
                error = "download timed out";
            else if (!download->Error().empty())
                error = download->Error();
            else if (download->Status() != 200)
                error = "HTTP status " + std::to_string(download->Status());
            else if (download->Bytes().size() > kMaxBytes)
                error = "picture larger than 2 MB";
            std::shared_ptr<engine::Texture> texture;
            if (error.empty()) {
                // The decoder may fill in error itself; the general text is used only when it
                // returns no texture and gives no reason.
                if (!decoder_)
                    error = "no image decoder";
                else if (!(texture = decoder_->Decode(download->Bytes(), error)) && error.empty())
                    error = "undecodable picture";
            }
            if (texture) {
                images_[entry.URL] = texture;
                entry.Promise->Resolve(images_[entry.URL]);
            } else {
                entry.Promise->Fail(error + ": " + Shown(entry.URL));
            }
            // Comes after the promise has settled, so a Load made by one of its handlers only
            // queues while queueRunning_ is still true.
            Finish();
        }));
}

}  // namespace kolvar::connection
