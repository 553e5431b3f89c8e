/*
 * Answers the chat's requests for a profile card, a report form and a block by opening views or
 * sending one server request. Inject must run first: until it fills the two services, each of
 * these calls returns without effect.
 */
#include "app/standins/StandInChatNeighbours.h"

#include "app/standins/StandInSocial.h"
#include "connection/SmartFoxExtensionCommands.h"

namespace kolvar::app {

void StandInChatNeighbours::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
}

void StandInChatNeighbours::OpenProfile(const std::string&, const std::string&, const std::string&,
                                        const std::string&, bool, const std::string&,
                                        std::int32_t) {
    if (views_) views_->Create<ProfileView>();
}

void StandInChatNeighbours::OpenReport(const std::string&) {
    if (views_) views_->Get<ReportView>(true);
}

// One request serves both directions: status true sends type "add", false sends "remove", with
// blockedId naming the user.
void StandInChatNeighbours::Block(const std::string& userId, bool status) {
    if (!smartFox_) return;
    auto p = gameserver::SFSObject::NewInstance();
    p->PutUtfString("blockedId", userId);
    p->PutUtfString("type", status ? "add" : "remove");
    p->PutBool("n", true);
    smartFox_->Send(
        gameserver::ExtensionRequest{connection::SmartFoxExtensionCommands::BlockUser, p, nullptr},
        connection::SmartFoxQueueType::NONE);
}

}  // namespace kolvar::app
