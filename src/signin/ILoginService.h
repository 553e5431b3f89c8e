#pragma once
// The client's memory of how the user signs in.

#include <memory>
#include <string>

#include "signin/LoginInfoVO.h"
#include "signin/LoginType.h"

namespace kolvar::signin {

class ILoginService {
public:
    virtual ~ILoginService() = default;

    // The record of the last successful road; null before the first. Not cleared by failures.
    virtual std::shared_ptr<LoginInfoVO> Info() const = 0;
    // A road is stored on the device for automatic sign-in.
    virtual bool HasLoginInfo() const = 0;
    // Starts the stored road; false when none is stored.
    virtual bool TryLogin() = 0;
    virtual bool IsCustomLoginEnabled() const = 0;
    virtual std::shared_ptr<LoginInfoVO> GetCustomLoginInfo() const = 0;
    // Forgets the stored road, and with deep the stored credentials of target.
    virtual void ClearAuthenticationData(bool deep, LoginType target) = 0;
    // What the Apple road stored on the device, for the server login; "" when nothing is stored.
    virtual std::string StoredAppleIdToken() const = 0;
    virtual std::string StoredAppleDisplayName() const = 0;
    virtual std::string StoredAppleEmail() const = 0;
};

}  // namespace kolvar::signin
