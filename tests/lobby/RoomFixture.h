/*
 * Sets up a lobby with the home screen open and one salon known to both the room service and the
 * client model, for tests of the salon room screen and its user list. The free functions build
 * rooms, tables and seats out of server-style variables; the fixture binds the signals, mediators
 * and commands and offers helpers to open the salon and read its rows. A test first fills the
 * model through AddTable or the salon room, then calls OpenSalon, which dispatches the join and
 * lets one frame pass. SetUp leaves rooms->salon alone, so a test that needs a current salon sets
 * it itself.
 */
#pragma once
// The salon room screen over the home screen (whose join operation the table rows use), with
// the connection's room signals, the salon's commands and a client model the test fills with
// the salon's tables.

#include <string>
#include <utility>
#include <vector>

#include "connection/UserHelper.h"
#include "lobby/JoinRoomStartedCommand.h"
#include "lobby/RoomListViewItem.h"
#include "lobby/RoomUserListViewMediator.h"
#include "lobby/RoomViewMediator.h"
#include "lobby/SmartFoxJoinedRoomCommand.h"
#include "lobby/SmartFoxRoomJoinErrorCommand.h"
#include "platform/gameserver/ClientModel.h"
#include "tests/lobby/HomeFixture.h"
#include "tests/platform/gameserver/ServerRoom.h"

namespace kolvar::lobby::testing {

using gameserver::SFSObject;
using gameserver::Variable;

constexpr const char* kSalon = "caylakvesk";

// A room as the server describes it (the game flag only comes that way).
inline gameserver::RoomPtr ServerRoom(std::int32_t id, const std::string& name,
                                      const std::string& group, bool game,
                                      std::int16_t maxUsers = 4) {
    return gameserver::testing::ServerRoom(id, name, group, game, maxUsers);
}

// A seat record: "userName" only when someone sits there.
inline void Seat(const gameserver::RoomPtr& table, std::int32_t slot, const std::string& user,
                 const std::string& gender = "m") {
    auto seat = SFSObject::NewInstance();
    seat->PutInt("slotId", slot);
    // A free seat is known by the missing key, so an empty name must not be written as an empty
    // string.
    if (!user.empty()) seat->PutUtfString("userName", user);
    seat->PutUtfString("Gender", gender);
    seat->PutInt("point", 1000);
    // Each seat is its own room variable, named after its number: seat 3 is stored as "slot3".
    table->SetVariable(Variable::Object("slot" + std::to_string(slot), seat));
}

// A table of the salon with its settings, its hand flag and every seat free.
inline gameserver::RoomPtr SalonTable(std::int32_t id, const std::string& name,
                                      std::int16_t seats = 4, bool handRunning = false) {
    // The group ties the table to the salon, and the game flag sets it apart from the salon's own
    // room, which has the same group.
    auto table = ServerRoom(id, name, kSalon, true, seats);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 2500);
    // The type follows the seat count: 4 seats give type 2, any other number type 1.
    settings->PutInt("type", seats == 4 ? 2 : 1);
    settings->PutInt("gs", 101);
    settings->PutBool("sa", true);
    table->SetVariable(Variable::Object("settings", settings));
    table->SetVariable(Variable::Int("CKP", 1500000));
    table->SetVariable(Variable::Bool("GA", handRunning));
    // Seats are numbered from 1, so a table for four gets "slot1" to "slot4" and no "slot0".
    for (std::int32_t s = 1; s <= seats; ++s) Seat(table, s, "");
    return table;
}

class RoomFixture : public HomeFixture {
protected:
    // The signals are shared singletons, so the instance a test fetches with Get and dispatches is
    // the one the mediators and commands listen to. A screen or command that needs a further
    // signal must have it bound here before SetUp opens the home screen.
    void MoreScreenBindings(inject::CommandBinder& c, inject::InjectionBinder& i,
                            inject::MediationBinder& m) override {
        using S = inject::Sharing;
        i.BindSingleton<connection::SmartFoxRoomAddSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxPublicMessageSignal>(S::Shared);
        i.BindSingleton<framework::SystemMessageSignal>(S::Shared);
        i.BindSingleton<framework::SystemMessageToChatSignal>(S::Shared);
        i.BindSingleton<connection::ShowChatResultMessageSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomJoinErrorSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomGroupUnsubscribeSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxJoinRoomStartedSignal>(S::Shared);
        i.BindSingleton<framework::DestroyAlertViewWithIdSignal>(S::Shared);
        m.Bind<RoomView, RoomViewMediator>();
        m.Bind<RoomUserListView, RoomUserListViewMediator>();
        c.Bind<connection::SmartFoxJoinRoomStartedSignal, JoinRoomStartedCommand>(
            inject::BindingKind::Plain);
        c.Bind<connection::SmartFoxRoomJoinSignal, SmartFoxJoinedRoomCommand>(
            inject::BindingKind::Sequence);
        c.Bind<connection::SmartFoxRoomJoinErrorSignal, SmartFoxRoomJoinErrorCommand>(
            inject::BindingKind::Plain);
    }
    // The order matters: the base fixture has to build the context before Open() and Get() can be
    // used. The record in rooms->list and the room in the model describe the same salon and are
    // matched by name, so both take kSalon.
    void SetUp() override {
        HomeFixture::SetUp();
        home = Open();
        salonRecord = std::make_shared<connection::RoomVO>();
        salonRecord->Name = kSalon;
        salonRecord->Title = "Çaylak Salonu";
        salonRecord->BetRange = "1000-10000";
        rooms->list = {salonRecord};
        salonRoom = ServerRoom(1, kSalon, kSalon, false);
        Model().AddOrUpdateRoom(salonRoom);
        Get<framework::DestroyAlertViewWithIdSignal>()->AddListener(
            [this](const std::string& id) { closedAlerts.push_back(id); });
    }
    // The client gives out its model as const; the cast lets a test fill it directly instead of
    // going through server messages.
    gameserver::ClientModel& Model() {
        return const_cast<gameserver::ClientModel&>(smartFox->client->Model());
    }
    // Go on with the returned pointer, which is the one the model answers with, and not with the
    // argument.
    gameserver::RoomPtr AddTable(gameserver::RoomPtr table) {
        return Model().AddOrUpdateRoom(table);
    }
    // The salon joined: the room-join sequence opens the screen.
    RoomView* OpenSalon(const gameserver::RoomPtr& room = nullptr) {
        // A null room stands for the fixture's own salon room. The screen is not created here but
        // by the command bound to the join signal, so this also exercises that command.
        Get<connection::SmartFoxRoomJoinSignal>()->Dispatch(room ? room : salonRoom, nullptr);
        loop.AdvanceFrames(1);
        return views->GetOnly<RoomView>();
    }
    // Null for a null view and for a mediator of another type, so tests can assert on the result
    // alone.
    RoomViewMediator* Mediator(RoomView* view) {
        return view ? dynamic_cast<RoomViewMediator*>(view->ViewMediator()) : nullptr;
    }
    // Rows in view, top to bottom, by their table number.
    std::vector<RoomListViewItem*> Rows(RoomView* view) {
        std::vector<RoomListViewItem*> out;
        if (!view || !view->STScroll) return out;
        // The used items come in no promised order, because rows are pooled and reused; the sort
        // by dataIndex below restores the order on screen. Items of another type or already gone
        // fail the cast and are left out.
        for (const auto& h : view->STScroll->usedItems)
            if (auto* row = dynamic_cast<RoomListViewItem*>(h.Get())) out.push_back(row);
        std::sort(out.begin(), out.end(),
                  [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
        return out;
    }
    std::vector<std::string> Numbers(RoomView* view) {
        std::vector<std::string> out;
        for (auto* row : Rows(view)) out.push_back(row->NoText->GetText());
        return out;
    }
    // Searches only the rows in use, so null means that the table has no row at present, not that
    // the salon lacks it.
    RoomListViewItem* RowOf(RoomView* view, const std::string& number) {
        for (auto* row : Rows(view))
            if (row->NoText->GetText() == number) return row;
        return nullptr;
    }

    HomeView* home = nullptr;
    connection::RoomVOPtr salonRecord;
    gameserver::RoomPtr salonRoom;
    // Ids from DestroyAlertViewWithIdSignal in the order they were sent, repeats included.
    std::vector<std::string> closedAlerts;
};

}  // namespace kolvar::lobby::testing
