#pragma once
// Commands of the connection's bindings whose owners are later subsystems. A response row keeps
// its place in the sequence, recognises its command string and ends the sequence where its owner
// will; the other signals' commands do nothing (or the least the connection needs) until their
// owners bind the real ones.

#include <memory>
#include <string>
#include <vector>

#include "app/standins/StandInMacros.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "platform/inject/Injector.h"

namespace kolvar::app {

// A response row: acts on `Row::kCommand` and ends the sequence when `Row::kEnds`.
template <typename Row>
class StandInResponseCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = Row::kCommand;
    void Execute() override {
        if (Command != kActsOn) return;
        if (Row::kEnds) Fail();
    }
};

#define KOLVAR_STANDIN_RESPONSE(Name, Cmd, Ends)     \
    struct Name##Row {                               \
        static constexpr const char* kCommand = Cmd; \
        static constexpr bool kEnds = Ends;          \
    };                                               \
    class Name : public StandInResponseCommand<Name##Row> {};

KOLVAR_STANDIN_RESPONSE(FriendRequestReceivedCommand, "$FR", true)
KOLVAR_STANDIN_RESPONSE(ParseFriendsCommand, "$FFS", true)
KOLVAR_STANDIN_RESPONSE(OpenCloseCampaignCommand, "$OCC", false)
KOLVAR_STANDIN_RESPONSE(MobileProductListCommand, "$MPL", false)
KOLVAR_STANDIN_RESPONSE(GetMessageCommand, "$GM", false)
KOLVAR_STANDIN_RESPONSE(SendGiftUserToUserCommand, "$SGUTU", false)
KOLVAR_STANDIN_RESPONSE(WhoLookCommand, "$WLMP", false)
KOLVAR_STANDIN_RESPONSE(DailySeriesCommand, "$DS", false)
KOLVAR_STANDIN_RESPONSE(WatchVideoDailyCommand, "$WVD", false)
KOLVAR_STANDIN_RESPONSE(FriendCandidatesCommand, "$FC", false)
KOLVAR_STANDIN_RESPONSE(LastPlayedUsersCommand, "$LPU", false)
KOLVAR_STANDIN_RESPONSE(BonusCollectCommand, "$BC", false)
KOLVAR_STANDIN_RESPONSE(WatchVideoCompletedCommand, "$WVC", false)
KOLVAR_STANDIN_RESPONSE(RequestPromotionCommand, "$RP", false)
KOLVAR_STANDIN_RESPONSE(BonusInformationCommand, "$BI", false)
KOLVAR_STANDIN_RESPONSE(UseTelvoraCodeCommand, "$UVC", true)

#undef KOLVAR_STANDIN_RESPONSE

// "$SUPL" ends the sequence only when it names a user.
class CheckPrivilegeIdUpdateCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn =
        connection::SmartFoxExtensionCommands::SetUserPrivilegeLevel;
    void Execute() override {
        if (Command != kActsOn) return;
        if (Data && Data->ContainsKey("userId")) Fail();
    }
};

KOLVAR_STANDIN_COMMAND(SmartFoxConnectionResultCommand)
KOLVAR_STANDIN_COMMAND(RequestFriendsCommand)
KOLVAR_STANDIN_COMMAND(RequestFortuneWheelCommand)
KOLVAR_STANDIN_COMMAND(CheckPurchasedItemsCommand)
KOLVAR_STANDIN_COMMAND(SmartFoxAdminMessageCommand)

}  // namespace kolvar::app
