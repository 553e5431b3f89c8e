#pragma once
// The leaderboard screen's mediator: reads the service's list and the friends once when it
// registers, ranks both by chips, slides the screen in and out; and the row's mediator, which
// draws its rank, name, chips and picture.

#include <memory>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "lobby/IFriendList.h"
#include "lobby/LeaderboardView.h"
#include "platform/inject/Mediator.h"
#include "table/PanelServices.h"

namespace kolvar::lobby {

class LeaderboardViewMediator : public inject::MediatorOf<LeaderboardView> {
public:
    static constexpr float kHiddenY = -400.0f;
    static constexpr double kSlideSeconds = 0.5;

    void Inject(inject::Injector& in);
    void OnRegister() override;

    // Highest chips first; equal chips keep the order they came in.
    static std::vector<LeaderboardItemHelper> Ranked(std::vector<LeaderboardItemHelper> items);

private:
    void Fill(engine::ScrollRect* list, const std::vector<LeaderboardItemHelper>& items);
    void Close();

    table::PanelServices s_;
    std::shared_ptr<ILeaderboardService> leaderboard_;
    std::shared_ptr<IFriendList> friends_;
    bool closing_ = false;
};

class LeaderboardListItemViewMediator : public inject::MediatorOf<LeaderboardListItemView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<connection::TexturePromise> _promise;
};

}  // namespace kolvar::lobby
