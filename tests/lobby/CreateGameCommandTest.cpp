/*
 * Executes the create-game command against a fake room service and a fake connection, and checks
 * whether it raises an alert, creates a game or closes the dialog. Request builds all
 * collaborators anew for one run and returns what the listeners and the service recorded, so cases
 * share no state.
 */
#include <gtest/gtest.h>

#include "connection/UserHelper.h"
#include "lobby/CreateGameCommand.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::lobby {
namespace {

using gameserver::SFSObject;

struct Salons : table::testing::CurrentTableRoomService {
    connection::RoomVOPtr salon;
    std::vector<gameserver::SFSObjectPtr> created;
    // A name other than the salon's gives null, which is how the unknown-salon test reaches that
    // path.
    connection::RoomVOPtr GetRoom(const std::string& name) const override {
        return salon && salon->Name == name ? salon : nullptr;
    }
    void CreateGame(const connection::RoomVOPtr&, const gameserver::SFSObjectPtr& s) override {
        created.push_back(s);
    }
};

struct Outcome {
    std::vector<std::string> alerts;
    int closes = 0;
    size_t created = 0;
};

// The stored salon is always named "Salon"; salonName is only what the command asks for, so
// another value makes the lookup fail.
Outcome Request(const std::string& range, std::int32_t stake, std::int64_t chips,
                const std::string& salonName = "Salon") {
    CreateGameCommand command;
    auto rooms = std::make_shared<Salons>();
    rooms->salon = std::make_shared<connection::RoomVO>();
    rooms->salon->Name = "Salon";
    rooms->salon->BetRange = range;
    auto smartFox = std::make_shared<signin::testing::FakeSmartFox>();
    auto wallet = SFSObject::NewInstance();
    wallet->PutLong("p", chips);
    smartFox->me = gameserver::MakeUser(
        1, "u1", {gameserver::Variable::Object(connection::UserHelper::POINTS, wallet)});
    Outcome out;
    command.RoomService = rooms;
    command.SmartFoxService = smartFox;
    command.ShowAlert = std::make_shared<framework::ShowAlertSignal>();
    // The listeners write into the local out by reference, so the command has to run before this
    // function returns.
    command.ShowAlert->AddListener(
        [&](const framework::AlertVOPtr& a) { out.alerts.push_back(a->Text); });
    command.DestroyCreateGame = std::make_shared<table::DestroyCreateGameSignal>();
    command.DestroyCreateGame->AddListener([&] { ++out.closes; });
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", stake);
    command.SetValues(salonName, settings);
    command.Execute();
    out.created = rooms->created.size();
    return out;
}

TEST(CreateGameCommand, ChecksTheStakeRangeThenTheChips) {
    const std::string range = "Bu oda da en az 1000 en çok 10000 TQ'lik oyun kurabilirsiniz.";
    const std::string chips = "Puanınız masa açmak için yeterli değil!\nTQ satın alabilirsiniz.";
    // 16777217 is the first whole number that single precision cannot hold, and also the smallest
    // whole balance that covers 16777216.5.
    constexpr std::int64_t kAbove2To24 = (std::int64_t{1} << 24) + 1;
    struct Case {
        const char* name;
        const char* range;
        std::int32_t stake;
        std::int64_t chips;
        std::string alert;  // empty: created
    };
    // The stake must lie in the range and the chips must reach one and a half times the stake:
    // 10000 needs 15000, so 14999 is refused. The range cases carry a million chips, so the
    // balance cannot be what refuses them. Comparing the alert's text matters for "5000": a stake
    // of 999 is below that number too, and only the 1000 and 10000 in the text show that the
    // default was used.
    const Case cases[] = {
        {"below the range", "1000-10000", 999, 1'000'000, range},
        {"above the range", "1000-10000", 10001, 1'000'000, range},
        {"blanks around the dash", " 1000 - 10000 ", 999, 1'000'000, range},
        {"exactly one and a half times", "1000-10000", 10000, 15000, ""},
        {"one chip below", "1000-10000", 10000, 14999, chips},
        // 1.5 x 11184811 = 16777216.5: a single-precision comparison rounds the chips to 2^24
        // and would wrongly let this through.
        {"above 2^24, one below", "1000-20000000", 11184811, 16777216, chips},
        {"above 2^24, enough", "1000-20000000", 11184811, kAbove2To24, ""},
        // A range that does not read as two numbers: the default 1000-10000, in the alert too.
        {"unreadable range, stake above the default", "bin-on bin", 20000, 1'000'000, range},
        {"range without a maximum, stake below", "5000", 999, 1'000'000, range},
        {"range with a number too large", "1000-99999999999", 20000, 1'000'000, range},
        {"unreadable range, stake within the default", "?", 5000, 1'000'000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Request(c.range, c.stake, c.chips);
        // An empty alert marks a case that must succeed: one game and one close. A refusal must
        // leave both counts at zero.
        if (c.alert.empty()) {
            EXPECT_TRUE(out.alerts.empty());
            EXPECT_EQ(out.created, 1u);
            EXPECT_EQ(out.closes, 1) << "the dialog closes";
        } else {
            EXPECT_EQ(out.alerts, std::vector<std::string>{c.alert});
            EXPECT_EQ(out.created, 0u);
            EXPECT_EQ(out.closes, 0) << "the dialog stays open";
        }
    }
}

TEST(CreateGameCommand, AnUnknownSalonClosesTheDialogSilently) {
    // The stake and chips would pass both checks, so only the salon's name decides this outcome.
    const Outcome out = Request("1000-10000", 5000, 1'000'000, "Elsewhere");
    EXPECT_TRUE(out.alerts.empty());
    EXPECT_EQ(out.created, 0u);
    EXPECT_EQ(out.closes, 1);
}

}  // namespace
}  // namespace kolvar::lobby
