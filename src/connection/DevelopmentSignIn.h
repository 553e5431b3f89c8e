#pragma once
// Development stand-ins for the remote configuration and the sign-in record: fixed values set by
// whoever builds them (tests, the local development run) until the sign-in area supplies both.

#include <memory>
#include <string>

#include "connection/IConfigLoaderService.h"
#include "connection/ILoginService.h"

namespace kolvar::connection {

class DevelopmentConfigLoaderService : public signin::IConfigLoaderService {
public:
    std::shared_ptr<const signin::ConfigVO> Config() const override { return config; }
    std::shared_ptr<signin::ConfigVO> config = std::make_shared<signin::ConfigVO>();
};

class DevelopmentLoginService : public signin::ILoginService {
public:
    DevelopmentLoginService() {
        info->Type = signin::LoginType::GUEST;
        info->Id = "asd";
        info->IsGuest = true;
        info->SkipPHP = true;
    }
    std::shared_ptr<signin::LoginInfoVO> Info() const override { return info; }
    std::string StoredAppleIdToken() const override { return appleIdToken; }
    std::string StoredAppleDisplayName() const override { return appleDisplayName; }
    std::string StoredAppleEmail() const override { return appleEmail; }

    std::shared_ptr<signin::LoginInfoVO> info = std::make_shared<signin::LoginInfoVO>();
    std::string appleIdToken, appleDisplayName, appleEmail;
};

}  // namespace kolvar::connection
