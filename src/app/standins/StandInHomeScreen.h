#pragma once
// What a sign-in hands over to until the lobby and the store exist: the home screen stand-in
// (with the lag view when its layout is there) and an ad loader that takes nothing.

#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "signin/IHomeScreen.h"

namespace kolvar::app {

class StandInHomeScreen : public signin::IHomeScreen {
public:
    void Inject(inject::Injector& in);
    void Open(framework::IViewManagerService& views) override;
    // The real one also leaves the social platforms first.
    void Logout() override;

private:
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
};

class StandInAdLoader : public signin::IAdLoader {
public:
    void SetAdSettings(const gameserver::SFSObjectPtr&) override {}
};

// Binds both, unless a subsystem bound its own.
void BindSigninHandOver(inject::InjectionBinder& injection);

}  // namespace kolvar::app
