/*
 * Holds the list of top players and the readers for its entries. A request goes out without
 * waiting for a result; the answer comes back through ParseLeaderboardCommand, which builds the
 * entries and hands them to the service, and the service stores them and tells its listeners.
 * Losing the connection empties the stored list.
 */
#include "lobby/LeaderboardService.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/base/Log.h"
#include "platform/gameserver/Request.h"

namespace kolvar::lobby {

using gameserver::SFSObject;

std::string LeaderboardItemHelper::Text(const char* key) const {
    return Data ? Data->GetUtfString(key) : std::string();
}

// The picture variants live in the nested "profile" object, unlike the plain "photo" key. A
// missing object reads as an empty string.
std::string LeaderboardItemHelper::ProfileText(const char* key) const {
    auto profile = Data ? Data->GetSFSObject("profile") : nullptr;
    return profile ? profile->GetUtfString(key) : std::string();
}

std::string LeaderboardItemHelper::Id() const {
    return Text("userId");
}
std::string LeaderboardItemHelper::ScreenName() const {
    return Text("screenName");
}
std::string LeaderboardItemHelper::Gender() const {
    return Text("gender");
}
std::string LeaderboardItemHelper::Photo() const {
    return Text("photo");
}
std::string LeaderboardItemHelper::PhotoThb() const {
    return ProfileText("thb");
}
std::string LeaderboardItemHelper::PhotoBig() const {
    return ProfileText("big");
}
bool LeaderboardItemHelper::IsVip() const {
    return Data && Data->GetBool("isVip", false);
}
// Uses the same nested "b_p" and "p" keys as friend records, so a friend record can be wrapped in
// this class as well.
std::int64_t LeaderboardItemHelper::Points() const {
    auto points = Data ? Data->GetSFSObject("b_p") : nullptr;
    return points ? points->GetLong("p", 0) : 0;
}

std::string LeaderboardItemHelper::ToString() const {
    return "LeaderboardItemHelper { Id:" + Id() + ", ScreenName:" + ScreenName() +
           ", Points:" + std::to_string(Points()) + ", Gender:" + Gender() + ", Photo:" + Photo() +
           " }";
}

void LeaderboardService::Inject(inject::Injector& in) {
    smartFox_ = in.Get<connection::ISmartFoxService>();
    updated_ = in.Get<SmartFoxLeaderboardUpdatedSignal>();
    connectionLost_ = in.Get<connection::SmartFoxConnectionLostSignal>();
}

// Has to run after Inject, which supplies the signal.
void LeaderboardService::PostConstruct() {
    if (!connectionLost_) return;
    // Clears the list without dispatching the update signal, so a screen already filled keeps its
    // rows, while GetLeaderboard gives an empty list until the next answer.
    connectionLost_->AddListener(
        base::MakeHandle(static_cast<base::Trackable*>(this)),
        [this](const std::string&, const gameserver::EventPtr&) { items_.clear(); });
}

void LeaderboardService::RequestLeaderboard() {
    if (!smartFox_) return;
    smartFox_->Send(gameserver::ExtensionRequest{connection::SmartFoxExtensionCommands::TopPlayers,
                                                 SFSObject::NewInstance(), nullptr},
                    connection::SmartFoxQueueType::NONE);
}

void LeaderboardService::SetLeaderboard(const std::vector<LeaderboardItemHelper>& items) {
    // Stored before the dispatch, so a listener that calls GetLeaderboard already gets the new
    // list. It replaces the old one whole, even when empty.
    items_ = items;
    if (updated_) updated_->Dispatch(items_);
}

void ParseLeaderboardCommand::Execute() {
    // Returns without Fail, so other commands in the sequence still get their turn at a different
    // answer.
    if (Command != kActsOn) return;
    std::vector<LeaderboardItemHelper> items;
    if (Data)
        for (const auto& key : Data->Keys()) {
            auto entry = Data->GetSFSObject(key);
            if (!entry || entry->GetUtfString("userId").empty()) {
                base::Log::Warning("Leaderboard: entry ", key, " has no user id, skipped");
                continue;
            }
            items.emplace_back(entry);
        }
    // An answer without data still arrives here, as an empty list, and so wipes the previous one.
    if (service_) service_->SetLeaderboard(items);
    Fail();
}

}  // namespace kolvar::lobby
