#pragma once
// The profile card, complaint form and block request the chat asks for, until the profiles
// subsystem provides them: the stand-in views open (without content) and the block request goes
// to the server as that subsystem will send it.

#include <memory>

#include "chat/IChatNeighbours.h"
#include "connection/ISmartFoxService.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Injector.h"

namespace kolvar::app {

class StandInChatNeighbours : public chat::IChatNeighbours {
public:
    void Inject(inject::Injector& in);
    void OpenProfile(const std::string& userId, const std::string& screenName,
                     const std::string& photoThb, const std::string& photoBig, bool online,
                     const std::string& gender, std::int32_t gift) override;
    void OpenReport(const std::string& userName) override;
    void Block(const std::string& userId, bool status) override;

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
};

}  // namespace kolvar::app
