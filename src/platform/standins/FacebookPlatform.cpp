/*
 * Plays the social platform from scripts and records the calls made to it. Sign-ins, shares and
 * friend queries each consume the front of their own queue, or use a default when it is empty.
 * State changes before the callback is posted, and a null callback is skipped.
 */
#include "platform/standins/FacebookPlatform.h"

#include "platform/base/MainThread.h"

namespace kolvar::standins {

using base::MainThread;

void FacebookStandIn::Start(std::function<void()> done) {
    ++starts;
    // The callback carries no result and is posted after a failed start too, so callers must ask
    // IsInitialized().
    if (startSucceeds) initialized_ = true;
    if (done) base::MainThread::Post(std::move(done));
}

void FacebookStandIn::SignIn(const std::vector<std::string>& permissions,
                             std::function<void(const FacebookLoginResult&)> done) {
    signInPermissions.push_back(permissions);
    ScriptedSignIn next;
    // Used only when the queue is empty; a scripted entry replaces the whole struct, including
    // this error.
    next.error = "refused";
    if (!signIns.empty()) {
        next = signIns.front();
        signIns.pop_front();
    }
    if (next.token) token_ = next.token;
    FacebookLoginResult result{next.cancelled, next.error};
    if (done) base::MainThread::Post([done = std::move(done), result] { done(result); });
}

void FacebookStandIn::SignOut() {
    ++signOuts;
    token_.reset();
}

void FacebookStandIn::SharePage(const std::string& url, const std::string&, const std::string&,
                                const std::string&,
                                std::function<void(const FacebookShareResult&)> done) {
    sharedUrls.push_back(url);
    FacebookShareResult result;
    if (!shares.empty()) {
        result = shares.front();
        shares.pop_front();
    }
    // The callback runs later, so it holds its own copy of the result.
    if (done) base::MainThread::Post([done = std::move(done), result] { done(result); });
}

void FacebookStandIn::QueryFriends(const std::string& path,
                                   std::function<void(const std::string&)> done) {
    friendQueries.push_back(path);
    std::string answer = "{}";
    if (!friendAnswers.empty()) {
        answer = friendAnswers.front();
        friendAnswers.pop_front();
    }
    if (done) base::MainThread::Post([done = std::move(done), answer] { done(answer); });
}

}  // namespace kolvar::standins
