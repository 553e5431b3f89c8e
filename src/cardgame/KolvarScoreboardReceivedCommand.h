#pragma once
// "$GST": the table's scores, one entry per hand played (the scores of seats 1 to 4 in order),
// replace the scoreboard model; a refusal's text is shown in an alert.

#include <memory>

#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarResponseCommand.h"
#include "framework/AlertVO.h"
#include "framework/LocalizationService.h"
#include "table/GameInterfaceSignals.h"
#include "table/ScoreboardModel.h"

namespace kolvar::cardgame {

class KolvarScoreboardReceivedCommand : public KolvarResponseCommand {
public:
    static constexpr const char* kActsOn = KolvarExtensionCommands::GetScoreboard;
    void Inject(inject::Injector& in) {
        InjectRoomService(in);
        ScoreboardModel = in.Get<table::IScoreboardModel>();
        ScoreboardReady = in.Get<table::ScoreboardReadySignal>();
        ScoreboardFailed = in.Get<table::ScoreboardFailedSignal>();
        ShowAlert = in.Get<framework::ShowAlertSignal>();
        LocalizationService = in.Get<framework::ILocalizationService>();
    }
    void Execute() override;

    std::shared_ptr<table::IScoreboardModel> ScoreboardModel;
    std::shared_ptr<table::ScoreboardReadySignal> ScoreboardReady;
    std::shared_ptr<table::ScoreboardFailedSignal> ScoreboardFailed;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;

private:
    void Failed();
};

}  // namespace kolvar::cardgame
