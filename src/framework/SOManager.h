#pragma once
// Process-wide state shared by screens that do not know each other: plain fields, no
// notification; whoever needs a value reads it when it needs it. Main thread only (the push
// token handler posts to the main thread before it writes DeviceToken).

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/services/DeviceFacts.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/gameserver/User.h"
#include "platform/standins/RadioPlayer.h"

namespace kolvar::gameserver {
class GameServerClient;
}

namespace kolvar::framework {

// The internet-radio player the scene provides (none where there is no radio).
using standins::IRadioPlayer;

class SOManager {
public:
    enum class TarvelinPurchaseTab : int32_t { Vip = 0, Gem = 1, Chip = 2, GoldVip = 3 };
    enum class TarvelinPaymentTypes : int32_t { Money = 0, Gem = 1 };
    enum class TarvelinLanguage : int32_t { Auto = 0, Turkish = 1, English = 2 };
    enum class GameIds : int32_t { Kolvar = 5 };

    // The staff log keeps at most this many code points; older lines fall off its end.
    static constexpr size_t kMaxLogCodePoints = 16000;

    // Services held for code that is not injected; typed by their subsystems, so kept opaque here.
    static inline std::shared_ptr<gameserver::GameServerClient> Client;
    static inline std::shared_ptr<void> SmartFoxService;
    static inline std::shared_ptr<void> RoomService;
    static inline std::shared_ptr<void> ProfilePictureService;

    static inline std::string DeviceToken;
    static inline std::shared_ptr<IRadioPlayer> Player;
    static inline bool PlayerIsAudioPlaying = false;
    static inline engine::SystemLanguage DefaultLanguage = engine::SystemLanguage::English;
    static inline bool convertGuestToFacebookUser = false;
    static inline bool isGuest = false;
    static inline bool signup = false;
    static inline bool forgotPassword = false;
    static inline std::string displayErrorMessage;
    static inline std::string purchaseUserId;
    static inline std::string purchaseUserScreenName;
    static inline TarvelinPurchaseTab purchaseTab = TarvelinPurchaseTab::Vip;
    static inline TarvelinPaymentTypes purchaseType = TarvelinPaymentTypes::Money;
    static inline gameserver::SFSObjectPtr productList;
    // User id to the friend record (kept opaque: its reader belongs to the profile screens).
    static inline std::map<std::string, std::any> myFriendList;
    static inline std::optional<std::vector<std::any>> myFriends;
    static inline int32_t nextGameType = 0;
    static inline std::string nextRoomGroup;
    static inline std::string nextRoomName;
    static inline int32_t nextRoomSlot = 0;
    static inline bool homePlayNow = false;
    static inline std::string joinedGroup;
    static inline gameserver::RoomPtr joinedGameRoom;
    static inline std::string FortuneWheelTime;
    static inline base::Handle<base::Trackable> chatPanelViewMediator;
    static inline bool TestUser = false;
    static inline base::Handle<base::Trackable> gameCanvas;

    static void setPurchhase(std::string userId, std::string screenName,
                             TarvelinPurchaseTab tab = TarvelinPurchaseTab::Chip);

    // Staff first (privilege 3, then 9), everybody else by screen name in Turkish order.
    static void SortUser(std::vector<gameserver::UserPtr>& users);
    // The ordering SortUser uses: true when a goes before b.
    static bool UserBefore(const gameserver::User& a, const gameserver::User& b);
    static std::string ScreenNameOf(const gameserver::User& user);

    // Clears what belongs to one connection.
    static void Reset();

    static void Log(std::string_view message);
    static const std::string& GetLog() { return log_; }
    static void ResetLog() { log_.clear(); }

    // Room navigation: the connection subsystem installs the step machine.
    static inline std::function<void()> nextStep;
    static void next();
    static void nextReset();

private:
    static inline std::string log_;
};

}  // namespace kolvar::framework
