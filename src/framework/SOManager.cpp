/*
 * Implements the operations on the shared static state: the purchase target, the user ordering,
 * the staff log and the room navigation fields. SortUser relies on UserBefore, which ranks staff
 * and otherwise compares the names ScreenNameOf reads. Navigation runs through the installed
 * nextStep function.
 */
#include "framework/SOManager.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::framework {

void SOManager::setPurchhase(std::string userId, std::string screenName, TarvelinPurchaseTab tab) {
    purchaseUserId = std::move(userId);
    purchaseUserScreenName = std::move(screenName);
    purchaseTab = tab;
}

std::string SOManager::ScreenNameOf(const gameserver::User& user) {
    if (const gameserver::Variable* v = user.GetVariable("screenName")) return v->GetStringValue();
    return {};
}

namespace {
// Lifts 3 to 999 and 9 to 998, so both outrank ordinary ids and 3 stays ahead of 9.
int Rank(int privilege) {
    if (privilege == 3) return 999;
    if (privilege == 9) return 998;
    return privilege;
}
}  // namespace

bool SOManager::UserBefore(const gameserver::User& a, const gameserver::User& b) {
    const int pa = a.PrivilegeId();
    const int pb = b.PrivilegeId();
    // Privilege decides only when a staff member is involved and the ids differ: 9 against 5
    // compares 998 with 5. Ids 1 and 2, or two users with 9, go by name.
    const bool staff = pa == 3 || pa == 9 || pb == 3 || pb == 9;
    if (staff && pa != pb) return Rank(pa) > Rank(pb);
    return engine::TurkishCompare(ScreenNameOf(a), ScreenNameOf(b)) < 0;
}

void SOManager::SortUser(std::vector<gameserver::UserPtr>& users) {
    // Null entries go to the end and two nulls count as equal, which keeps the ordering valid.
    // Users with equal names keep their relative order.
    std::stable_sort(users.begin(), users.end(),
                     [](const gameserver::UserPtr& a, const gameserver::UserPtr& b) {
                         if (!a || !b) return static_cast<bool>(a) && !b;
                         return UserBefore(*a, *b);
                     });
}

// myFriends loses its value altogether instead of becoming an empty list. The next room fields are
// left alone; nextReset clears those.
void SOManager::Reset() {
    joinedGroup.clear();
    joinedGameRoom.reset();
    FortuneWheelTime.clear();
    myFriendList = {};
    myFriends.reset();
}

// Puts the new message in front, so the log reads newest first and trimming cuts at the old end.
void SOManager::Log(std::string_view message) {
    std::string log;
    log.reserve(message.size() + 1 + log_.size());
    log.append(message);
    log.push_back('\n');
    log.append(log_);
    if (engine::CodePointCount(log) > kMaxLogCodePoints) {
        // Keep the newest lines whole; only a single line longer than the budget is cut.
        std::string_view kept = engine::CutToCodePoints(log, kMaxLogCodePoints);
        // With "new\nol" left after the cut, the last break is at 3 and "new\n" is kept.
        const size_t lastBreak = kept.rfind('\n');
        if (lastBreak != std::string_view::npos && lastBreak > 0)
            kept = kept.substr(0, lastBreak + 1);
        log.resize(kept.size());
    }
    log_ = std::move(log);
}

void SOManager::next() {
    if (nextStep)
        nextStep();
    else
        base::Log::Debug("SOManager.next: no room navigation installed");
}

void SOManager::nextReset() {
    nextGameType = 0;
    nextRoomGroup.clear();
    nextRoomName.clear();
    nextRoomSlot = 0;
}

}  // namespace kolvar::framework
