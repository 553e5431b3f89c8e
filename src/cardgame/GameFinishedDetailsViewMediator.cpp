/*
 * Shows the result of a finished game from its data record. OnRegister words the sentence, moves
 * the view into its container and dispatches the win or lose clip. SplitWinners serves both the
 * sentence and the win check, so both work from the same names. Nothing is worded, moved or played
 * unless the container and the record are both present.
 */
#include <algorithm>

#include "cardgame/DialogHelpers.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"

namespace kolvar::cardgame {

void GameFinishedDetailsViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    localization_ = in.Get<framework::ILocalizationService>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
}

std::vector<std::string> GameFinishedDetailsViewMediator::SplitWinners(const std::string& joined) {
    std::vector<std::string> names;
    const std::string_view separator = kNamesSeparator;
    size_t start = 0;
    // For "Ali ve Veli" the separator is found at 3, giving "Ali" and a new start of 7; the next
    // search finds none, so the end at 11 gives "Veli" and start becomes 15, which ends the loop.
    // Empty text gives no names.
    while (start <= joined.size()) {
        size_t at = joined.find(separator, start);
        if (at == std::string::npos) at = joined.size();
        if (at > start) names.push_back(joined.substr(start, at - start));
        start = at + separator.size();
    }
    return names;
}

std::string GameFinishedDetailsViewMediator::Sentence(
    const gameserver::SFSObject& data, const framework::ILocalizationService* localization) {
    std::string winners;
    // Splitting uses the fixed separator, joining the translated one, so the list of names follows
    // the language of the sentence.
    const std::string separator = dialog::Translate(localization, kNamesSeparator);
    for (const auto& name : SplitWinners(data.GetUtfString("userName"))) {
        if (!winners.empty()) winners += separator;
        winners += name;
    }
    const std::string chips = framework::CasualNumberHelper::ToCasual(data.GetInt("tp"), false);
    const std::int32_t score = data.GetInt("score");
    auto say = [&](const char* text, framework::FormatArgs args) {
        return localization ? localization->_(text, args) : framework::FormatText(text, args);
    };
    // A score of 1 or more decides the wording first, even when "canak" is set; the flag only
    // counts for a score below 1.
    if (score >= 1)
        return say("{0} oyunu {1} sayı ile bitirip {2} chip kazanmıştır.",
                   {winners, std::to_string(score), chips});
    if (data.GetBool("canak")) return say("{0} çanağı kırarak {1} chip kazandı.", {winners, chips});
    return say("{0} oyunu kazanarak {1} chip kazanmıştır.", {winners, chips});
}

void GameFinishedDetailsViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view || !view->Container || !view->Data) return;
    dialog::SetText(view->Text, Sentence(*view->Data, localization_.get()));
    dialog::MoveInto(*view, view->Container);

    // A whole-name match: "Ali" did not win when "Alican" did.
    const auto me = smartFox_ ? connection::UserHelper::ScreenName(smartFox_->Me()) : std::nullopt;
    const auto winners = SplitWinners(view->Data->GetUtfString("userName"));
    // A player whose name can't be read, or isn't among the winners, gets the lose clip.
    const bool won =
        me && !me->empty() && std::find(winners.begin(), winners.end(), *me) != winners.end();
    auto* sounds = framework::Sounds::Instance.Get();
    if (playAudio_ && sounds) playAudio_->Dispatch(won ? sounds->Win : sounds->Lose, 1.0f);
}

void GameFinishedDetailsViewMediator::OnRemove() {
    // The panel's dialog destroys this view with itself; the view manager must not keep it.
    if (auto* view = View.Get(); view && views_) views_->RemoveFromList(*view);
}

}  // namespace kolvar::cardgame
