#pragma once
// Commands whose owners are later subsystems, standing in until those exist: each keeps its place
// in its binding, recognises its command string and ends the sequence where its owner will.
// Owners replace them by binding their real commands in their place.

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::connection {

// A response row: acts on `Row::kCommand` and ends the sequence when `Row::kEnds`.
template <typename Row>
class StandInResponseCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = Row::kCommand;
    void Execute() override {
        if (Command != kActsOn) return;
        if (Row::kEnds) Fail();
    }
};

#define KOLVAR_RESPONSE_STAND_IN(Name, Cmd, Ends)    \
    struct Name##Row {                               \
        static constexpr const char* kCommand = Cmd; \
        static constexpr bool kEnds = Ends;          \
    };                                               \
    class Name : public StandInResponseCommand<Name##Row> {};

KOLVAR_RESPONSE_STAND_IN(FriendRequestReceivedCommand, "$FR", true)
KOLVAR_RESPONSE_STAND_IN(ParseLeaderboardCommand, "$TP", true)
KOLVAR_RESPONSE_STAND_IN(ParseFriendsCommand, "$FFS", true)
KOLVAR_RESPONSE_STAND_IN(VibrationReceivedCommand, "$V", true)
KOLVAR_RESPONSE_STAND_IN(CheckStartGameCommand, "$SG", false)
KOLVAR_RESPONSE_STAND_IN(CheckSystemMessageCommand, "$SM", true)
KOLVAR_RESPONSE_STAND_IN(PickGameTypeCommand, "$PGT", false)
KOLVAR_RESPONSE_STAND_IN(CaptchaCommand, "$CAPTCHA", true)
KOLVAR_RESPONSE_STAND_IN(OpenCloseCampaignCommand, "$OCC", false)
KOLVAR_RESPONSE_STAND_IN(MobileProductListCommand, "$MPL", false)
KOLVAR_RESPONSE_STAND_IN(GetMessageCommand, "$GM", false)
KOLVAR_RESPONSE_STAND_IN(FirebaseTopicCommand, "$FBT", false)
KOLVAR_RESPONSE_STAND_IN(SendGiftUserToUserCommand, "$SGUTU", false)
KOLVAR_RESPONSE_STAND_IN(WhoLookCommand, "$WLMP", false)
KOLVAR_RESPONSE_STAND_IN(LevelChangedCommand, "$LC", false)
KOLVAR_RESPONSE_STAND_IN(VSCommand, "$UMWO", false)
KOLVAR_RESPONSE_STAND_IN(DoubleCommand, "$DTS", false)
KOLVAR_RESPONSE_STAND_IN(DailySeriesCommand, "$DS", false)
KOLVAR_RESPONSE_STAND_IN(WatchVideoDailyCommand, "$WVD", false)
KOLVAR_RESPONSE_STAND_IN(FriendCandidatesCommand, "$FC", false)
KOLVAR_RESPONSE_STAND_IN(LastPlayedUsersCommand, "$LPU", false)
KOLVAR_RESPONSE_STAND_IN(BonusCollectCommand, "$BC", false)
KOLVAR_RESPONSE_STAND_IN(GlobalChatMessageCommand, "$GCM", false)
KOLVAR_RESPONSE_STAND_IN(WatchVideoCompletedCommand, "$WVC", false)
KOLVAR_RESPONSE_STAND_IN(RequestPromotionCommand, "$RP", false)
KOLVAR_RESPONSE_STAND_IN(BonusInformationCommand, "$BI", false)
KOLVAR_RESPONSE_STAND_IN(BestUsersCommand, "$GBU", false)
KOLVAR_RESPONSE_STAND_IN(CheckRoomSubscribeFailedCommand, "$RSF", true)
KOLVAR_RESPONSE_STAND_IN(PlayNowRequestCommand, "$PNR", false)
KOLVAR_RESPONSE_STAND_IN(CheckStartGameTimerCommand, "$SGT", true)
KOLVAR_RESPONSE_STAND_IN(CheckGameFinishedCommand, "$GF", true)
KOLVAR_RESPONSE_STAND_IN(CheckKickUserCommand, "$KU", true)
KOLVAR_RESPONSE_STAND_IN(UseTelvoraCodeCommand, "$UVC", true)

#undef KOLVAR_RESPONSE_STAND_IN

// "$SUPL" ends the sequence only when it names a user.
class CheckPrivilegeIdUpdateCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::SetUserPrivilegeLevel;
    void Execute() override {
        if (Command != kActsOn) return;
        if (Data && Data->ContainsKey("userId")) Fail();
    }
};

// "$GP" is handled only while a table is current and the local player is seated.
class CheckPauseGameCommand : public ResponseCommand {
public:
    static constexpr const char* kActsOn = SmartFoxExtensionCommands::GamePauseOrPlay;
    void Inject(inject::Injector& in) {
        rooms_ = in.Get<IRoomService>();
        smartFox_ = in.Get<ISmartFoxService>();
    }
    void Execute() override;

private:
    std::shared_ptr<IRoomService> rooms_;
    std::shared_ptr<ISmartFoxService> smartFox_;
};

// Commands of other signals that do nothing until their owners exist.
class NoOpCommand : public inject::Command {
public:
    void Execute() override {}
};
class SmartFoxConnectionResultCommand : public NoOpCommand {};
class TriggerSaveLoginCredentialsCommand : public NoOpCommand {};
class RequestLeaderboardCommand : public NoOpCommand {};
class RequestFriendsCommand : public NoOpCommand {};
class RequestFortuneWheelCommand : public NoOpCommand {};
class CheckPurchasedItemsCommand : public NoOpCommand {};
class SmartFoxPrivateMessageCommand : public NoOpCommand {};
class SmartFoxAdminMessageCommand : public NoOpCommand {};
class SmartFoxRoomJoinErrorCommand : public NoOpCommand {};
class InvitationReceivedCommand : public NoOpCommand {};
class SmartFoxJoinedRoomCommand : public NoOpCommand {};

// The table screen opens for a joined table: until it exists, the joined table is recorded.
class SmartFoxJoinedGameCommand : public inject::Command {
public:
    void SetValues(const RoomPtr& room, const EventPtr&) { Room = room; }
    void Execute() override;
    RoomPtr Room;
};

// The lobby joins the salon room once its group is subscribed, and leaves it once unsubscribed.
class SmartFoxRoomGroupSubscribeCommand : public inject::Command {
public:
    void SetValues(const std::string& group, const std::vector<RoomPtr>&, const EventPtr&) {
        Group = group;
    }
    void Inject(inject::Injector& in) { rooms_ = in.Get<IRoomService>(); }
    void Execute() override {
        if (rooms_) rooms_->JoinRoom(Group);
    }
    std::string Group;

private:
    std::shared_ptr<IRoomService> rooms_;
};

class SmartFoxRoomGroupUnsubscribeCommand : public inject::Command {
public:
    void SetValues(const std::string& group, const EventPtr&) { Group = group; }
    void Inject(inject::Injector& in) { rooms_ = in.Get<IRoomService>(); }
    void Execute() override {
        if (rooms_) rooms_->LeaveRoom(Group);
    }
    std::string Group;

private:
    std::shared_ptr<IRoomService> rooms_;
};

}  // namespace kolvar::connection
