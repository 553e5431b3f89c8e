#pragma once
// Inviting others to the own table: a tab of the salon's users who sit at no table and take
// invitations, and a tab of the friends who take invitations. The rows are built once when the
// dialog opens; each row's button sends one invitation and then stays off.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "lobby/IFriendList.h"
#include "lobby/LobbyViews.h"
#include "table/IIngameModel.h"
#include "table/PanelServices.h"

namespace kolvar::lobby {

class InviteViewMediator : public inject::MediatorOf<InviteView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;

    enum class Tab { Saloon, Friends };
    void Select(Tab tab);

    // The salon users who get a row, in their order: staff first, then by name in Turkish order.
    static std::vector<gameserver::UserPtr> Eligible(std::vector<gameserver::UserPtr> users,
                                                     const connection::ISmartFoxService* me);
    // The friends who get a row, by name in Turkish order.
    static std::vector<gameserver::SFSObjectPtr> EligibleFriends(
        std::vector<gameserver::SFSObjectPtr> friends);

private:
    InviteUserItemView* AddRow(const Handle<engine::ScrollRect>& list, const std::string& name,
                               std::int64_t chips);
    void Close();

    table::PanelServices s_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<IFriendList> friends_;
};

// The table owner's waiting dialog: invite users, or start at once with robots.
class PlayWithBotsViewMediator : public inject::MediatorOf<PlayWithBotsView> {
public:
    static constexpr float kDim = 0.2f;
    static constexpr double kBlinkSeconds = 0.3;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void OnInvite();
    void OnStart();

private:
    table::PanelServices s_;
    std::shared_ptr<table::IIngameModel> model_;
    tween::Sequence seq_;
};

}  // namespace kolvar::lobby
