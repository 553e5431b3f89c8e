#pragma once
// The scoreboard: the table's players above, the score of every hand for the two sides, and the
// totals. Built once when it opens; nothing recorded closes it again a second later.

#include <memory>

#include "connection/IProfilePictureService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Mediator.h"
#include "table/ITableNeighbours.h"
#include "table/PanelServices.h"
#include "table/ScoreboardModel.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class ScoreboardViewMediator : public inject::MediatorOf<ScoreboardView> {
public:
    static constexpr double kEmptyCloseDelay = 1.0;
    static constexpr double kScrollSettleDelay = 0.2;
    void Inject(inject::Injector& in);
    void OnRegister() override;

private:
    void ShowPlayers(ScoreboardView& view);
    void ShowHands(ScoreboardView& view);
    void Close();

    PanelServices s_;
    std::shared_ptr<IScoreboardModel> model_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<ITableNeighbours> neighbours_;
};

// Opens the scoreboard once the card game has filled it, while a table is current.
class ShowScoreboardCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) { s_.Inject(in); }
    void Execute() override;

private:
    PanelServices s_;
};

}  // namespace kolvar::table
