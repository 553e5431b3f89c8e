/*
 * Gives the extension protocol its compile-time vocabulary. A sender puts one of the constants
 * into an ExtensionRequest, and a handler compares the command string of an incoming answer with
 * the same constant, as SetUserSettingsCommand does through kActsOn. Beside the strings it holds
 * the game state numbers with a test for a running game. Everything is constexpr and static, so
 * there is no state and no instance is needed.
 */
#pragma once
// Command strings of the server extension, shared by every sender and handler. The order is the
// table's own; All() lists it for checks.

#include <array>
#include <string_view>

namespace kolvar::connection {

// The strings are the contract with the server, so a constant may be renamed freely but its text
// may not change on one side alone. Compare whole strings, never prefixes: "$SG" also begins
// "$SGT" and "$SGTU". A new constant also needs a line in All() and a higher array size there.
struct SmartFoxExtensionCommands {
    static constexpr const char* StartGameTimer = "$SGT";
    static constexpr const char* GamePauseOrPlay = "$GP";
    static constexpr const char* StartGame = "$SG";
    static constexpr const char* GameFinished = "$GF";
    // The answer's entries fill RoomVO records, one for each salon.
    static constexpr const char* GroupList = "$GL";
    static constexpr const char* RoomList = "$RL";
    static constexpr const char* CreateGameRoom = "$CGR";
    static constexpr const char* JoinRoom = "$JR";
    static constexpr const char* PlayNow = "$PN";
    static constexpr const char* PlayNowRequest = "$PNR";
    static constexpr const char* SpectatorToPlayer = "$STP";
    // Differs from KickUserFromSystem, "$KUFS", in the last letter only, and both begin with
    // KickUser, "$KU".
    static constexpr const char* KickUserFromGame = "$KUFG";
    // Used in both directions: SmartFoxService::SaveSettings sends the record's data under it, and
    // SetUserSettingsCommand writes the data of the answer back into the record.
    static constexpr const char* SetUserSettings = "$SUS";
    static constexpr const char* GetUserInfo = "$GUI";
    static constexpr const char* KickUser = "$KU";
    // SmartFoxService::RequestEmail sends it with an empty parameter object. It is the shortest
    // string in the table and begins many others, such as "$SUS" and "$SM", so a prefix test would
    // catch them too.
    static constexpr const char* SendEmail = "$S";
    static constexpr const char* UserSilence = "$US";
    static constexpr const char* SendVibration = "$V";
    static constexpr const char* FacebookFriendsStatus = "$FFS";
    static constexpr const char* TopPlayers = "$TP";
    static constexpr const char* FriendRequest = "$FR";
    static constexpr const char* MyFriends = "$MF";
    static constexpr const char* BlockUser = "$BU";
    static constexpr const char* MyBlocks = "$MB";
    static constexpr const char* FriendStatusInformation = "$FSI";
    static constexpr const char* SendTQ = "$STQ";
    static constexpr const char* BuyProduct = "$BP";
    // SmartFoxService::PurchaseCompleted reports a purchase under this string, with the keys id,
    // tid, r, fw and p. BuyProduct, "$BP", is a separate command.
    static constexpr const char* MobileBuyProduct = "$MBP";
    static constexpr const char* ConnectionTest = "$CT";
    static constexpr const char* GameBonus = "$GB";
    static constexpr const char* ClearGroupChat = "$CGC";
    // Also the beginning of SetUserPrivilegeLevel, "$SUPL".
    static constexpr const char* SetUserPoint = "$SUP";
    static constexpr const char* KickUserFromSystem = "$KUFS";
    static constexpr const char* BanUserFromSystem = "$BUFS";
    static constexpr const char* EnableGroupChat = "$EGC";
    static constexpr const char* SetUserPrivilegeLevel = "$SUPL";
    static constexpr const char* OflineBanUserCheck = "$OBC";
    static constexpr const char* VipStatus = "$VS";
    // The letters do not follow the constant's name; "$VS" belongs to VipStatus.
    static constexpr const char* VipGoldStatus = "$SVS";
    static constexpr const char* SendBreakCanakMsg = "$SCG";
    static constexpr const char* KickAllUsers = "$KAU";
    static constexpr const char* RoomToRemove = "$RTR";
    static constexpr const char* SystemMessage = "$SM";
    static constexpr const char* DailyBonus = "$DB";
    static constexpr const char* DailySeries = "$DS";
    static constexpr const char* RoomSubscribeFailed = "$RSF";
    // Ends in R although the name says bots, so search for the constant rather than for a guessed
    // abbreviation. StartWithDummies is "$SWD".
    static constexpr const char* StartWithBots = "$SWR";
    static constexpr const char* StartWithDummies = "$SWD";
    static constexpr const char* RoomDeleteRequest = "$RDR";
    static constexpr const char* OnApplicationPause = "$OAP";
    static constexpr const char* UserVariableUpdate = "$UVU";
    // Spelled out in full and in capitals, unlike the abbreviated strings around it.
    static constexpr const char* Captcha = "$CAPTCHA";
    static constexpr const char* Guest2User = "$G2U";
    static constexpr const char* ForgetPassword = "$FP";
    static constexpr const char* MobileProductList = "$MPL";
    // One letter longer than SendGiftToUser, "$SGTU"; the two are easily swapped when reading a
    // log.
    static constexpr const char* SendGiftUserToUser = "$SGUTU";
    static constexpr const char* WhoLook = "$WLMP";
    static constexpr const char* LevelChanged = "$LC";
    static constexpr const char* GetMessage = "$GM";
    static constexpr const char* WatchVideoCompleted = "$WVC";
    static constexpr const char* DeviceToken = "$DT";
    static constexpr const char* FirebaseTopic = "$FBT";
    static constexpr const char* RequestPromotion = "$RP";
    static constexpr const char* InviteMyFriend = "$IMF";
    static constexpr const char* LeavedRoomInfo = "$LRI";
    static constexpr const char* PickGameType = "$PGT";
    static constexpr const char* BonusInformation = "$BI";
    static constexpr const char* BonusCollect = "$BC";
    static constexpr const char* DebugCommand = "$DC";
    static constexpr const char* OpenCloseGlobalChat = "$OCGC";
    static constexpr const char* GlobalChatMessage = "$GCM";
    static constexpr const char* GlobalChatCommand = "$GCC";
    static constexpr const char* PrivateChatMessage = "$PCM";
    static constexpr const char* SwitchPrivateConversation = "$SPC";
    static constexpr const char* DeletePrivateMessages = "$DPM";
    static constexpr const char* SendChatComplaint = "$SCC";
    static constexpr const char* FriendCandidates = "$FC";
    static constexpr const char* LastPlayedUsers = "$LPU";
    // Begins with the whole of GameBonus, "$GB".
    static constexpr const char* GetBestUsers = "$GBU";
    static constexpr const char* UserComplaint = "$UC";
    static constexpr const char* ChangePrivateUserVariable = "$CPUV";
    static constexpr const char* OpenCloseCampaing = "$OCC";
    static constexpr const char* WatchVideoDaily = "$WVD";
    // The one string here without a leading "$", so code that recognises commands by that sign
    // would miss it.
    static constexpr const char* Message = "message";
    static constexpr const char* GetTopMessages = "$GTM";
    static constexpr const char* PostTopMessages = "$PTM";
    static constexpr const char* ShowTopMessages = "$STM";
    static constexpr const char* VerifyTopMessages = "$VTM";
    static constexpr const char* SendGiftToUser = "$SGTU";
    static constexpr const char* UserFlashBan = "$UFB";
    static constexpr const char* UpdateUserScore = "$UUS";
    // From here to the end of the table the strings cannot be derived from the constants' names: a
    // bulk unban, for example, travels as "$RBU".
    static constexpr const char* AdminGetUserDetails = "$GUCS";
    static constexpr const char* AdminUpdatePrivilegeLevel = "$GOP";
    static constexpr const char* AdminBulkUnban = "$RBU";
    static constexpr const char* AdminListUsersWithSameIP = "$SIU";
    static constexpr const char* AdminListUsersWithSameName = "$LSU";

    // Values of a table room's "GameState" variable.
    enum class SmartFoxGameState : int {
        // The numbers are written out because IsRunning compares them with a plain int taken from
        // outside. Inserting or reordering names must not shift them.
        NotStarted = 0,
        Paused = 1,
        Playing = 2,
        Finished = 3,
        CardDeal = 4,
        TurnEnded = 5,
        Started = 6
    };
    // Takes the raw number, so a value outside the enum is simply not running. 2 and 6 give true;
    // a paused game (1), a card deal (4) and an ended turn (5) give false.
    static constexpr bool IsRunning(int gameState) {
        return gameState == static_cast<int>(SmartFoxGameState::Playing) ||
               gameState == static_cast<int>(SmartFoxGameState::Started);
    }

    // The size has to equal the number of constants above, now 96. One name too many does not
    // compile, but one too few does, and leaves an empty view at the end. The views point at
    // string literals, so they stay valid for the whole run.
    static constexpr std::array<std::string_view, 96> All() {
        // Same order as the declarations, which makes the two lists easy to compare: index 0 is
        // "$SGT" and index 95 is "$LSU".
        return {StartGameTimer,
                GamePauseOrPlay,
                StartGame,
                GameFinished,
                GroupList,
                RoomList,
                CreateGameRoom,
                JoinRoom,
                PlayNow,
                PlayNowRequest,
                SpectatorToPlayer,
                KickUserFromGame,
                SetUserSettings,
                GetUserInfo,
                KickUser,
                SendEmail,
                UserSilence,
                SendVibration,
                FacebookFriendsStatus,
                TopPlayers,
                FriendRequest,
                MyFriends,
                BlockUser,
                MyBlocks,
                FriendStatusInformation,
                SendTQ,
                BuyProduct,
                MobileBuyProduct,
                ConnectionTest,
                GameBonus,
                ClearGroupChat,
                SetUserPoint,
                KickUserFromSystem,
                BanUserFromSystem,
                EnableGroupChat,
                SetUserPrivilegeLevel,
                OflineBanUserCheck,
                VipStatus,
                VipGoldStatus,
                SendBreakCanakMsg,
                KickAllUsers,
                RoomToRemove,
                SystemMessage,
                DailyBonus,
                DailySeries,
                RoomSubscribeFailed,
                StartWithBots,
                StartWithDummies,
                RoomDeleteRequest,
                OnApplicationPause,
                UserVariableUpdate,
                Captcha,
                Guest2User,
                ForgetPassword,
                MobileProductList,
                SendGiftUserToUser,
                WhoLook,
                LevelChanged,
                GetMessage,
                WatchVideoCompleted,
                DeviceToken,
                FirebaseTopic,
                RequestPromotion,
                InviteMyFriend,
                LeavedRoomInfo,
                PickGameType,
                BonusInformation,
                BonusCollect,
                DebugCommand,
                OpenCloseGlobalChat,
                GlobalChatMessage,
                GlobalChatCommand,
                PrivateChatMessage,
                SwitchPrivateConversation,
                DeletePrivateMessages,
                SendChatComplaint,
                FriendCandidates,
                LastPlayedUsers,
                GetBestUsers,
                UserComplaint,
                ChangePrivateUserVariable,
                OpenCloseCampaing,
                WatchVideoDaily,
                Message,
                GetTopMessages,
                PostTopMessages,
                ShowTopMessages,
                VerifyTopMessages,
                SendGiftToUser,
                UserFlashBan,
                UpdateUserScore,
                AdminGetUserDetails,
                AdminUpdatePrivilegeLevel,
                AdminBulkUnban,
                AdminListUsersWithSameIP,
                AdminListUsersWithSameName};
    }
};

}  // namespace kolvar::connection
