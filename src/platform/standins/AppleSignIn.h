#pragma once
// Sign in with Apple as the client sees it. Nothing in the client requests a sign-in; the
// stand-in can deliver scripted answers to whoever listens. Identity tokens are never logged.

#include <functional>
#include <string>

namespace kolvar::standins {

struct AppleSignInAnswer {
    std::string credentialState;
    std::string errorText;
    std::string userId;
    std::string email;
    std::string displayName;
    std::string identityToken;
    std::string error;
    std::string userDetectionStatus;
};

class IAppleSignIn {
public:
    virtual ~IAppleSignIn() = default;
    virtual void SetAnswerHandler(std::function<void(const AppleSignInAnswer&)> handler) = 0;
    virtual void RequestSignIn() = 0;
};

class AppleSignInStandIn final : public IAppleSignIn {
public:
    void SetAnswerHandler(std::function<void(const AppleSignInAnswer&)> handler) override {
        handler_ = std::move(handler);
    }
    void RequestSignIn() override { ++signInRequests; }
    // Hands an answer to the handler on the main thread.
    void Deliver(const AppleSignInAnswer& answer);

    int signInRequests = 0;

private:
    std::function<void(const AppleSignInAnswer&)> handler_;
};

}  // namespace kolvar::standins
