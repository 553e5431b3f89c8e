#pragma once
// The table screen on a scene with the framework's wiring, the table model, a recording
// connection and a room service that knows the current table; the layouts are the build's, the
// clock is manual.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/LazyLoading.h"
#include "framework/SOManager.h"
#include "table/IngamePlayerViewMediator.h"
#include "table/IngameServiceConfig.h"
#include "table/IngameViewMediator.h"
#include "table/TableComponents.h"
#include "tests/platform/gameserver/ServerRoom.h"
#include "tests/table/CurrentTableRoomService.h"
#include "tests/table/ScreenFixture.h"
#include "tests/table/TableScreenSignals.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::table::testing {

// The room service's table requests, recorded.
class RecordingRoomService : public CurrentTableRoomService {
public:
    void LeaveGame(const RoomPtr& room) override { left.push_back(room); }
    void PauseGame(bool status, const RoomPtr& room) override { paused.push_back({status, room}); }
    RoomPtr CurrentRoom() const override { return salon; }
    using CurrentTableRoomService::KickUser;
    void KickUser(const UserPtr& user) override { kicked.push_back(user); }
    std::vector<RoomPtr> left;
    std::vector<std::pair<bool, RoomPtr>> paused;
    std::vector<UserPtr> kicked;
    RoomPtr salon;  // the joined salon, none unless a test sets one
};

// A room as the server describes it (the game flag only comes that way).
inline RoomPtr MakeRoom(std::int32_t id, const std::string& name, bool game,
                        std::int16_t maxUsers) {
    return gameserver::testing::ServerRoom(id, name, "caylakvesk", game, maxUsers);
}

inline void SeatIn(const RoomPtr& room, std::int32_t seat, const std::string& userName) {
    auto object = SFSObject::NewInstance();
    object->PutInt("slotId", seat);
    object->PutUtfString("userName", userName);
    room->SetVariable(Variable::Object("slot" + std::to_string(seat), object));
}

// A table with its settings ("point", "timer"), pot and owner seat.
inline RoomPtr MakeTable(const std::string& name, std::int16_t seats, std::int32_t point,
                         std::int32_t timer, std::int32_t pot, std::int32_t owner = 1) {
    auto room = MakeRoom(40, name, true, seats);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", point);
    if (timer > 0) settings->PutInt("timer", timer);
    room->SetVariable(Variable::Object("settings", settings));
    room->SetVariable(Variable::Int("CKP", pot));
    room->SetVariable(Variable::Int("rosi", owner));
    return room;
}

class TableScreenFixture : public ScreenFixture {
protected:
    TableScreenFixture() : ScreenFixture(CanvasAt::Child) {}
    void SetUp() override {
        ScreenFixture::SetUp();
        RegisterTableComponents();
        framework::SOManager::joinedGameRoom.reset();
        StartContext(rooms, {&IngameServiceConfig::Configure,
                             [this](inject::CommandBinder&, inject::InjectionBinder& i,
                                    inject::MediationBinder& m) {
                                 BindTableScreenSignals(i);
                                 i.BindValue<ITableNeighbours>(neighbours, inject::Sharing::Shared);
                                 m.Bind<IngameView, IngameViewMediator>();
                                 m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
                                 Bind(i, m);
                             }});
        model = Get<IIngameModel>();
        Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& alert) { alerts.push_back(alert); });
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        framework::SOManager::joinedGameRoom.reset();
    }
    // What a derived fixture adds to the context (the panels of later subsystems).
    virtual void Bind(inject::InjectionBinder&, inject::MediationBinder&) {}
    // Opens the screen for a table the room service reports as current.
    IngameView* Open(const RoomPtr& table) {
        rooms->game = table;
        auto* view = views->Create<IngameView>();
        if (view) view->Room = table;
        loop.AdvanceFrames(1);
        return view;
    }
    IngameViewMediator* Mediator(IngameView* view) {
        return view ? dynamic_cast<IngameViewMediator*>(view->ViewMediator()) : nullptr;
    }
    void Advance(double seconds) { loop.Advance(seconds); }
    bool Active(const base::Handle<engine::RectTransform>& rect) {
        return rect && rect->Object().ActiveSelf();
    }

    std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<RecordingRoomService> rooms = std::make_shared<RecordingRoomService>();
    std::shared_ptr<IIngameModel> model;
    std::vector<framework::AlertVOPtr> alerts;
};

}  // namespace kolvar::table::testing
