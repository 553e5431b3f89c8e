#pragma once
// The sign-in record as the connection sees it (the sign-in area implements the service).

#include <memory>
#include <string>

#include "connection/LoginInfoVO.h"

namespace kolvar::signin {

class ILoginService {
public:
    virtual ~ILoginService() = default;
    // The record of the last successful road; null before the first.
    virtual std::shared_ptr<LoginInfoVO> Info() const = 0;
    // What the Apple road stored on the device; "" when nothing is stored.
    virtual std::string StoredAppleIdToken() const = 0;
    virtual std::string StoredAppleDisplayName() const = 0;
    virtual std::string StoredAppleEmail() const = 0;
};

}  // namespace kolvar::signin
