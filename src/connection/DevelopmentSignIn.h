/*
 * Each class builds one shared record before its constructor body fills it, and its record getters
 * hand out that same object. A change made through the public field or a returned non-const
 * pointer is therefore seen at once by every holder. Assigning a new pointer to the field reaches
 * only later calls.
 */
#pragma once
// Development values for the remote configuration and the sign-in record: fixed records set by
// whoever builds them (tests, runs without the sign-in area's services). Loading resolves at once
// with the record; nothing is stored on the device.

#include <memory>
#include <string>

#include "signin/IConfigLoaderService.h"
#include "signin/ILoginService.h"

namespace kolvar::connection {

class DevelopmentConfigLoaderService : public signin::IConfigLoaderService {
public:
    DevelopmentConfigLoaderService() {
        config->host = "127.0.0.1";
        config->zone = "Kolvar";
    }
    std::shared_ptr<const signin::ConfigVO> Config() const override { return config; }
    std::string GetURL() override { return ""; }
    // The shorter overloads end in the two-argument one, which ignores both arguments, so Load()
    // and Load(true) give the same result: a fresh promise already resolved with config.
    std::shared_ptr<signin::ConfigPromise> Load() override { return Load(false); }
    std::shared_ptr<signin::ConfigPromise> Load(bool force) override { return Load("", force); }
    std::shared_ptr<signin::ConfigPromise> Load(const std::string&, bool) override {
        auto promise = std::make_shared<signin::ConfigPromise>();
        promise->Resolve(config);
        return promise;
    }
    bool IsCustomConfigEnabled() const override { return true; }
    std::shared_ptr<signin::ConfigVO> GetCustomConfig() const override { return config; }

    std::shared_ptr<signin::ConfigVO> config = std::make_shared<signin::ConfigVO>();
};

class DevelopmentLoginService : public signin::ILoginService {
public:
    // Type and IsGuest are separate fields, so a test that switches to another LoginType has to
    // change the flag as well.
    DevelopmentLoginService() {
        info->Type = signin::LoginType::GUEST;
        info->Id = "asd";
        info->IsGuest = true;
        info->SkipPHP = true;
    }
    std::shared_ptr<signin::LoginInfoVO> Info() const override { return info; }
    bool HasLoginInfo() const override { return true; }
    bool TryLogin() override { return false; }
    bool IsCustomLoginEnabled() const override { return true; }
    std::shared_ptr<signin::LoginInfoVO> GetCustomLoginInfo() const override { return info; }
    // Leaves info and the Apple strings as they are, so Info still returns the record after this
    // call.
    void ClearAuthenticationData(bool, signin::LoginType) override {}
    std::string StoredAppleIdToken() const override { return appleIdToken; }
    std::string StoredAppleDisplayName() const override { return appleDisplayName; }
    std::string StoredAppleEmail() const override { return appleEmail; }

    std::shared_ptr<signin::LoginInfoVO> info = std::make_shared<signin::LoginInfoVO>();
    // Empty means nothing stored; a run along the Apple road assigns them directly.
    std::string appleIdToken, appleDisplayName, appleEmail;
};

}  // namespace kolvar::connection
