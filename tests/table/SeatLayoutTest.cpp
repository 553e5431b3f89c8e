// Which seat each place shows and what an empty seat offers, from the table's variables.

#include <gtest/gtest.h>

#include <map>

#include "platform/inject/InjectionBinder.h"
#include "table/IngameModel.h"
#include "table/SeatLayout.h"
#include "tests/table/CurrentTableRoomService.h"
#include "tests/table/TableScreenFixture.h"

namespace kolvar::table::testing {
namespace {

using P = IngamePlayerPosition;
using A = SeatAction;

// Runs the real table model on a binder of its own, so no slot or room variable carries over
// between cases. The room service is declared first because the constructor body binds it, and the
// model is resolved last, once its signals and the service are bound.
struct Layout {
    Layout() : binder(std::make_shared<inject::detail::SharedScope>(), true) {
        binder.BindValue<connection::IRoomService>(rooms);
        binder.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>();
        binder.BindSingleton<IngameActiveSlotChangedSignal>();
        binder.BindSingleton<IIngameModel, IngameModel>();
        model = binder.Get<IIngameModel>();
    }
    std::shared_ptr<CurrentTableRoomService> rooms = std::make_shared<CurrentTableRoomService>();
    inject::InjectionBinder binder;
    std::shared_ptr<IIngameModel> model;
};

// Each case builds a room from seat variables, runs the assignment and compares the model's slot,
// the order of places and the offer of every empty seat.
TEST(SeatLayoutTest, PlacesAndOffersOfEverySeat) {
    struct Case {
        const char* what;
        std::int16_t capacity;
        std::map<std::int32_t, std::string> seated;  // seat -> server name ("me" is the player)
        std::int32_t owner;
        // Decides the offer along with the seating: the second and third cases differ only here,
        // and "T12" gives Invite where "SSA12" gives None.
        const char* roomName;
        // The local player's seat expected in the model afterwards, 0 for an onlooker. The test
        // never sets it, so it has to come out of the room's variables.
        std::int32_t slot;
        // Compared index by index, so the order counts. Seats run upward from the bottom one and
        // wrap: with 3 of 4 at the bottom, the right is 4, the top 1 and the left 2.
        std::vector<std::pair<P, std::int32_t>> places;
        A emptySeatOffer;
    };
    const Case cases[] = {
        {"seated at 3 of 4",
         4,
         {{1, "a"}, {3, "me"}},
         1,
         "T12",
         3,
         {{P::Bottom, 3}, {P::Right, 4}, {P::Top, 1}, {P::Left, 2}},
         A::None},
        {"the owner invites",
         4,
         {{1, "me"}},
         1,
         "T12",
         1,
         {{P::Bottom, 1}, {P::Right, 2}, {P::Top, 3}, {P::Left, 4}},
         A::Invite},
        {"no invitations at a matched table",
         4,
         {{1, "me"}},
         1,
         "SSA12",
         1,
         {{P::Bottom, 1}, {P::Right, 2}, {P::Top, 3}, {P::Left, 4}},
         A::None},
        {"two seats, the other on top",
         2,
         {{1, "a"}, {2, "me"}},
         1,
         "T5",
         2,
         {{P::Bottom, 2}, {P::Top, 1}},
         A::None},
        {"an onlooker sees the owner's seat at the bottom and may sit down",
         4,
         {{3, "a"}},
         3,
         "T12",
         0,
         {{P::Bottom, 3}, {P::Right, 4}, {P::Top, 1}, {P::Left, 2}},
         A::Play},
        {"another capacity lays nothing out", 3, {{1, "me"}}, 1, "T12", 1, {}, A::None},
    };
    for (const auto& c : cases) {
        Layout l;
        auto room = MakeRoom(1, c.roomName, true, c.capacity);
        room->SetVariable(Variable::Int("rosi", c.owner));
        for (const auto& [seat, name] : c.seated) SeatIn(room, seat, name);
        l.rooms->game = room;
        // Resolves every name, so a null user in the result can only mean an empty seat.
        auto known = [](std::string_view name) -> UserPtr {
            return std::make_shared<gameserver::User>(name == "me" ? 7 : 9, std::string(name));
        };
        const auto seats = SeatLayout::Assign(room, *l.model, "me", known);
        EXPECT_EQ(l.model->Slot(), c.slot) << c.what;
        // Must stop the test on a mismatch, since the loop below indexes the expected places by
        // the result's size.
        ASSERT_EQ(seats.size(), c.places.size()) << c.what;
        for (size_t i = 0; i < seats.size(); ++i) {
            EXPECT_EQ(seats[i].position, c.places[i].first) << c.what << " " << i;
            EXPECT_EQ(seats[i].slot, c.places[i].second) << c.what << " " << i;
            const bool empty = !c.seated.count(seats[i].slot);
            EXPECT_EQ(seats[i].user == nullptr, empty) << c.what << " " << i;
            if (empty) {
                EXPECT_EQ(seats[i].action, c.emptySeatOffer) << c.what << " " << i;
            }
        }
    }
}

TEST(SeatLayoutTest, UnknownHoldersAndRobots) {
    Layout l;
    auto room = MakeRoom(1, "T3", true, 4);
    SeatIn(room, 1, "ghost");
    SeatIn(room, 2, "x_R1");
    // Three kinds of entry: an int for seat 2, which has a holder, a text for seat 3, and a short
    // for seat 4, which still counts as a number.
    auto robots = gameserver::SFSArray::NewInstance();
    robots->AddInt(2);
    robots->AddUtfString("3");
    robots->AddShort(4);
    room->SetVariable(Variable::Array("rl", robots));
    l.rooms->game = room;
    // An onlooker: empty seats offer a seat, but a holder the client does not know offers nothing.
    const auto seats = SeatLayout::Assign(room, *l.model, "me",
                                          [](std::string_view) -> UserPtr { return nullptr; });
    ASSERT_EQ(seats.size(), 4u);
    // Keyed by seat so that the checks don't depend on which place each seat gets; no owner seat
    // is set here.
    std::map<std::int32_t, SeatAssignment> bySeat;
    for (const auto& s : seats) bySeat[s.slot] = s;
    ASSERT_TRUE(bySeat[1].user);
    // A holder the lookup can't find still yields a user, with id 0 and the name from the seat's
    // variable.
    EXPECT_EQ(bySeat[1].user->Id(), 0);
    EXPECT_EQ(bySeat[1].user->Name(), "ghost");
    EXPECT_EQ(bySeat[1].action, A::None);
    EXPECT_FALSE(bySeat[2].isBot) << "a seat with a holder is drawn from its holder";
    EXPECT_FALSE(bySeat[3].isBot) << "a text entry in the robot list names no seat";
    EXPECT_TRUE(bySeat[4].isBot);
    // A robot's seat has no holder, so it is still offered to the onlooker.
    EXPECT_EQ(bySeat[4].action, A::Play);
}

}  // namespace
}  // namespace kolvar::table::testing
