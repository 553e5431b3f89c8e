#include "lobby/LobbyResponseCommands.h"

#include "framework/SOManager.h"
#include "lobby/HomeViewMediator.h"

namespace kolvar::lobby {

using framework::SOManager;

void ParseRoomsCommand::OnlineCount(std::int64_t total) {
    // Before the first home screen (the list after login) there is nowhere to show it.
    auto* home = HomeViewMediator::Instance.Get();
    auto* view = home ? home->GetView() : nullptr;
    auto* text = view ? view->UserCount.Get() : nullptr;
    if (!text) return;
    const std::string format = framework::N_("{0} Çevrimiçi Oyuncu ");
    const framework::FormatArgs args{std::to_string(total)};
    text->SetText(home->LocalizationService ? home->LocalizationService->_(format, args)
                                            : framework::FormatText(format, args));
}

void PickGameTypeCommand::Execute() {
    if (Command != kActsOn) return;
    if (PickGameType) PickGameType->Dispatch(Data ? Data->GetInt("gt") : 0);
}

void CheckRoomSubscribeFailedCommand::Execute() {
    if (Command != kActsOn) return;
    if (RoomSubscribeFailed) RoomSubscribeFailed->Dispatch();
    Fail();
}

void PlayNowRequestCommand::Execute() {
    if (Command != kActsOn) return;
    const std::string name = Data ? Data->GetUtfString("rn") : std::string{};
    if (SOManager::homePlayNow && name.find(kQuickPlayMark) == std::string::npos) {
        SOManager::nextRoomGroup = name;
        // The server's report that the old salon was left ("$LRI") takes the step then.
        if (!SOManager::joinedGroup.empty()) {
            if (RoomService) RoomService->UnsubscribeRoom(SOManager::joinedGroup);
        } else {
            SOManager::next();
        }
        return;
    }
    // A quick-play salon never takes the navigation road, and homePlayNow stays set: the next
    // salon joined then plays now.
    auto salon = std::make_shared<connection::RoomVO>();
    salon->Name = name;
    if (RoomService) RoomService->PlayNow(salon, false);
}

}  // namespace kolvar::lobby
