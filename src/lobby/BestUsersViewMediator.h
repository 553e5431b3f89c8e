#pragma once
// The best-users screen: ranked cards with picture, name, level and chips, type buttons and
// category buttons (table games, duels). Every choice asks the server again with "$GBU"; every
// answer refills the cards, and the first answer opens the screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/ResponseCommand.h"
#include "lobby/LobbyViews.h"
#include "table/PanelServices.h"

namespace kolvar::lobby {

// One "ul" record as the cards read it; missing keys read as empty, 0, level "1" and no VIP.
struct BestUserRecord {
    std::string Id, ScreenName, LevelText = "1", PhotoThb;
    std::int64_t Points = 0;
    bool IsVip = false;
    static BestUserRecord From(const gameserver::SFSObject& data);
};

// The records of an answer in order; records without a user id are left out with a log line.
std::vector<BestUserRecord> ReadBestUsers(const gameserver::SFSObjectPtr& answer);

class BestUsersViewMediator : public inject::MediatorOf<BestUsersView> {
public:
    static constexpr double kBusyHideDelay = 0.2;
    // A choice that gets no answer gives the screen back after this long.
    static constexpr double kBusyWatchdog = 15.0;
    static constexpr std::int32_t kTableGames = 1;
    static constexpr std::int32_t kDuels = 2;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void Fill(const gameserver::SFSObjectPtr& answer);
    void OnTypeButton(std::int32_t type);
    void OnCategoryButton(std::int32_t category);

    std::int32_t lastButtonType = 0;
    std::int32_t lastButtonCategory = kTableGames;

private:
    void MarkTypes(std::int32_t selected);
    void MarkCategories(std::int32_t selected);
    void FillCard(BestUserItemView& card, std::size_t rank, const BestUserRecord& record);

    table::PanelServices s_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    tween::DelayedCall busyHide_;
    tween::DelayedCall busyWatchdog_;
};

// "$GBU": hands the answer to the open screen, or opens it with the answer; the sequence goes on.
class BestUsersCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$GBU";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    std::shared_ptr<framework::IViewManagerService> views_;
};

}  // namespace kolvar::lobby
