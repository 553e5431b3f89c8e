#pragma once
// The social-login platform as the client sees it, and a local stand-in that tests script.
// Callbacks reach the caller through MainThread::Post. Access tokens are never logged.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolvar::standins {

struct FacebookLoginResult {
    bool cancelled = false;
    std::string error;
};

struct FacebookShareResult {
    bool cancelled = false;
    std::string error;
};

class IFacebookPlatform {
public:
    virtual ~IFacebookPlatform() = default;
    virtual void Start(std::function<void()> done) = 0;
    virtual void ReportActivation() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void SignIn(const std::vector<std::string>& permissions,
                        std::function<void(const FacebookLoginResult&)> done) = 0;
    // The current access token's text, none when signed out.
    virtual std::optional<std::string> AccessToken() const = 0;
    virtual void SignOut() = 0;
    virtual void SharePage(const std::string& url, const std::string& title,
                           const std::string& description, const std::string& pictureUrl,
                           std::function<void(const FacebookShareResult&)> done) = 0;
    virtual void QueryFriends(const std::string& path,
                              std::function<void(const std::string& rawText)> done) = 0;
};

// Local stand-in: scripted start, sign-ins and shares; every call recorded.
class FacebookStandIn final : public IFacebookPlatform {
public:
    struct ScriptedSignIn {
        std::optional<std::string> token;  // none: no token afterwards
        bool cancelled = false;
        std::string error;
    };

    void Start(std::function<void()> done) override;
    void ReportActivation() override { ++activations; }
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return token_.has_value(); }
    void SignIn(const std::vector<std::string>& permissions,
                std::function<void(const FacebookLoginResult&)> done) override;
    std::optional<std::string> AccessToken() const override { return token_; }
    void SignOut() override;
    void SharePage(const std::string& url, const std::string& title, const std::string& description,
                   const std::string& pictureUrl,
                   std::function<void(const FacebookShareResult&)> done) override;
    void QueryFriends(const std::string& path,
                      std::function<void(const std::string& rawText)> done) override;

    // Script.
    bool startSucceeds = true;
    std::deque<ScriptedSignIn> signIns;      // an empty queue answers with a refusal
    std::deque<FacebookShareResult> shares;  // an empty queue answers success
    std::deque<std::string> friendAnswers;   // an empty queue answers "{}"
    void SetLoggedIn(std::optional<std::string> token) { token_ = std::move(token); }

    // Record.
    int starts = 0;
    int activations = 0;
    int signOuts = 0;
    std::vector<std::vector<std::string>> signInPermissions;
    std::vector<std::string> sharedUrls;
    std::vector<std::string> friendQueries;

private:
    bool initialized_ = false;
    std::optional<std::string> token_;
};

}  // namespace kolvar::standins
