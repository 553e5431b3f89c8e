/*
 * Checks a scoreboard answer in full before storing it, then raises either the ready or the failed
 * signal. An error text, a malformed list or a model that reports nothing available leads to the
 * failed signal.
 */
#include "cardgame/KolvarScoreboardReceivedCommand.h"

#include "cardgame/KolvarReaders.h"
#include "platform/base/Log.h"

namespace kolvar::cardgame {

void KolvarScoreboardReceivedCommand::Failed() {
    if (ScoreboardFailed) ScoreboardFailed->Dispatch();
}

void KolvarScoreboardReceivedCommand::Execute() {
    if (!Acts(kActsOn)) return;
    // Called first so that each return below also ends the sequence.
    Fail();
    if (Data->Contains("error")) {
        auto alert = std::make_shared<framework::AlertVO>();
        alert->Text = Data->GetUtfString("error");
        framework::AlertButtonVO close;
        close.Color = framework::AlertButtonVO::AlertButtonColor::Red;
        // Without the localization service the key itself serves as the button text.
        close.Text = LocalizationService ? LocalizationService->_("KAPAT") : "KAPAT";
        alert->Buttons = std::vector<framework::AlertButtonVO>{close};
        if (ShowAlert) ShowAlert->Dispatch(alert);
        Failed();
        return;
    }
    std::vector<table::TurnScoresPtr> hands;
    // A missing "GS" is not refused: the model is set to an empty list and IsAvailable() decides
    // the outcome.
    if (Data->Contains("GS")) {
        auto list = Data->GetSFSArray("GS");
        if (!list) {
            base::Log::Warning("Kolvar: \"$GST\" \"GS\" is not an array; answer refused");
            Failed();
            return;
        }
        hands.reserve(list->Size());
        for (size_t i = 0; i < list->Size(); ++i) {
            // One entry that is not all integers makes the whole answer untrustworthy.
            auto seats = IntsOf(*list->At(i));
            if (!seats) {
                base::Log::Warning("Kolvar: \"$GST\" hand ", i, " is not a list of integers; ",
                                   "answer refused");
                Failed();
                return;
            }
            auto hand = std::make_shared<table::TurnScores>();
            // Seats count from 1, so scores 10, 20 are stored as seat 1: 10 and seat 2: 20.
            for (size_t seat = 0; seat < seats->size(); ++seat)
                (*hand)[static_cast<std::int32_t>(seat + 1)] = (*seats)[seat];
            hands.push_back(std::move(hand));
        }
    }
    // Reached only when every hand was readable, so a refused answer leaves the earlier scores in
    // place.
    if (ScoreboardModel) ScoreboardModel->Set(hands);
    if (ScoreboardModel && ScoreboardModel->IsAvailable()) {
        if (ScoreboardReady) ScoreboardReady->Dispatch();
    } else {
        Failed();
    }
}

}  // namespace kolvar::cardgame
