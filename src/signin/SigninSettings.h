#pragma once
// The sign-in settings: their one source. The program fills them (a command-line option may
// override them) and binds them for sign-in; the root object keeps no copy. Nothing here is read
// from a file. Read on every use, never cached.

#include <memory>
#include <string>

#include "signin/ConfigVO.h"
#include "signin/LoginInfoVO.h"

namespace kolvar::signin {

struct SigninSettings {
    // Address of the remote configuration document.
    std::string ConfigURL;
    // Development configuration: replaces the download, and puts the stored guest and member
    // credentials under "_custom" keys.
    bool UseCustomConfig = false;
    std::shared_ptr<ConfigVO> CustomConfig = std::make_shared<ConfigVO>(ConfigVO::Development());
    // Development login: a fixed record used instead of any road (development builds only).
    bool UseCustomLogin = false;
    std::shared_ptr<LoginInfoVO> CustomLoginInfo = DefaultCustomLogin();
    // Password placeholder of the roads that have no password of their own.
    std::string GuestPassword = kDefaultGuestPassword;
    // Login name of a guest with no stored name: the server makes it a new guest.
    std::string NewGuestName = "asd";
    // Web pages opened in the browser (https only).
    std::string WebSiteRoot = "https://www.kolvar.example/";

    static std::shared_ptr<LoginInfoVO> DefaultCustomLogin() {
        auto info = std::make_shared<LoginInfoVO>();
        info->Type = LoginType::TARVELIN;
        info->Id = "2";
        info->Username = "2";
        return info;
    }
};

}  // namespace kolvar::signin
