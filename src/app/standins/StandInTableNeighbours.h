#pragma once
// What the table's screens open of the lobby and the profiles until those exist: the profile card
// and the invitation stand-ins (which have no layout), and the project's gift sprites.

#include <memory>
#include <string>
#include <vector>

#include "framework/IViewManagerService.h"
#include "platform/inject/Injector.h"
#include "table/ITableNeighbours.h"

namespace kolvar::app {

class StandInTableNeighbours : public table::ITableNeighbours {
public:
    void Inject(inject::Injector& in) { views_ = in.Get<framework::IViewManagerService>(); }
    void OpenProfile(const gameserver::UserPtr& user, bool giftPanel) override;
    void OpenInvite() override;
    const std::vector<std::string>& GiftSprites() const override { return gifts_; }

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    std::vector<std::string> gifts_{"Gift-0", "Gift-1", "Gift-2", "Gift-3", "Gift-4", "Gift-5"};
};

}  // namespace kolvar::app
