/*
 * Builds the home screen over services that record calls instead of reaching a server. SetUp gives
 * the user its variables, binds signals, mediators and recorders in the context, and then points
 * the static connection registry at the same recorders. A test adjusts variables or recorders,
 * calls Open, feeds answers through Respond, and reads back what was recorded. Derived fixtures
 * add bindings through two hooks that run while the context starts.
 */
#pragma once
// The home screen on a scene with the framework's wiring, a recording connection, a recording
// room service, the room navigation over them and the lobby's response rows; the layouts are the
// build's, the clock is manual.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/ConnectionRegistry.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertView.h"
#include "framework/Audio.h"
#include "framework/SOManager.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/HowToViewMediator.h"
#include "lobby/LobbyComponents.h"
#include "lobby/LobbyItemViewMediator.h"
#include "lobby/LobbyResponseCommands.h"
#include "lobby/OurGamesViewMediator.h"
#include "lobby/PlayNowCommand.h"
#include "lobby/StartingView.h"
#include "signin/SigninViews.h"
#include "tests/table/ScreenFixture.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::lobby::testing {

using connection::RoomVOPtr;

// Requests are appended to the public vectors in call order, while lookups answer from list and
// salon, which a test fills directly.
class RecordingRoomService : public table::testing::CurrentTableRoomService {
public:
    void RequestRooms() override { ++roomRequests; }
    void SubscribeRoom(const std::string& name) override { subscribed.push_back(name); }
    void UnsubscribeRoom(const std::string& name) override { unsubscribed.push_back(name); }
    RoomPtr CurrentRoom() const override { return salon; }
    std::vector<RoomVOPtr> Rooms() const override { return list; }
    // Returns the first entry with that name, or an empty pointer. Every entry is dereferenced, so
    // list must hold no null.
    RoomVOPtr GetRoom(const std::string& name) const override {
        for (const auto& r : list)
            if (r->Name == name) return r;
        return {};
    }
    // Replaces the list that Rooms and GetRoom read, so later lookups see the new rooms at once.
    void SetRooms(const std::vector<RoomVOPtr>& rooms) override { list = rooms; }
    // A null room is recorded with an empty name, so the call still counts and a test can see that
    // no room was given. JoinGame does the same.
    void PlayNow(const RoomVOPtr& room, bool control) override {
        playNow.push_back({room ? room->Name : "", control});
    }
    void JoinRoom(const std::string& name) override { joinedRooms.push_back(name); }
    void LeaveRoom(const std::string& name) override { leftRooms.push_back(name); }
    void JoinGame(const RoomPtr& room, std::int32_t slot) override {
        joins.push_back({room ? room->Name() : "", slot});
    }
    int roomRequests = 0;
    std::vector<std::string> subscribed, unsubscribed, joinedRooms, leftRooms;
    std::vector<std::pair<std::string, std::int32_t>> joins;
    std::vector<std::pair<std::string, bool>> playNow;
    std::vector<RoomVOPtr> list;
    RoomPtr salon;
};

// The wheel answers when the test says so.
class HeldFortuneWheel : public IFortuneWheelService {
public:
    // Each call makes a new pending promise and replaces the previous one in answer. The field is
    // null until the first call, so a test must see an ask before it resolves anything.
    std::shared_ptr<AskPromise> Ask(bool force) override {
        asks.push_back(force);
        answer = std::make_shared<AskPromise>();
        return answer;
    }
    bool IsAvailable() const override { return available; }
    bool available = false;
    std::vector<bool> asks;
    std::shared_ptr<AskPromise> answer;
};

// Holds plain values only, so a test can reset it by assigning a new instance to it while the
// context keeps pointing at the same object.
class RecordingStoreViews : public IStoreViews {
public:
    void OpenFortuneWheel() override { ++wheelsOpened; }
    void DestroyFortuneWheel() override { ++wheelsDestroyed; }
    void OpenPromotion(std::int32_t id) override { promotions.push_back(id); }
    int wheelsOpened = 0, wheelsDestroyed = 0;
    std::vector<std::int32_t> promotions;
};

class HomeFixture : public table::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The registry is static and outlives a single test, so it is cleared here as well as in
        // TearDown.
        connection::ConnectionRegistry::ResetAllForTests();
        RegisterLobbyComponents();
        signin::RegisterSigninComponents();
        // As the server signs a user in: no game to resume, the terms accepted.
        auto account = gameserver::SFSObject::NewInstance();
        account->PutInt("ua", 1);
        smartFox->me->SetVariable(gameserver::Variable::Object("puv", account));
        // Present but empty, which means there is no game to resume. Removing the variable is a
        // different state, in which the home screen keeps its cover up and waits.
        smartFox->me->SetVariable(
            gameserver::Variable::Object("ugv", gameserver::SFSObject::NewInstance()));
        // All bindings have to exist before Open creates the view. Signals are shared singletons,
        // so the instance a test gets is the one the screen listens to.
        StartContext(rooms, {[this](inject::CommandBinder& c, inject::InjectionBinder& i,
                                    inject::MediationBinder& m) {
                         using S = inject::Sharing;
                         i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
                         i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
                         i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
                         i.BindSingleton<connection::SmartFoxRoomsUpdatedSignal>(S::Shared);
                         i.BindSingleton<connection::DisconnectSignal>(S::Shared);
                         i.BindSingleton<PickGameTypeSignal>(S::Shared);
                         i.BindSingleton<PlayNowSignal>(S::Shared);
                         i.BindSingleton<RoomSubscribeFailedSignal>(S::Shared);
                         i.BindSingleton<connection::SmartFoxRoomJoinSignal>(S::Shared);
                         i.BindSingleton<table::RequestCreateGameSignal>(S::Shared);
                         i.BindValue<signin::SigninSettings>(
                             std::make_shared<signin::SigninSettings>(), S::Shared);
                         i.BindValue<standins::IFacebookPlatform>(
                             std::make_shared<standins::FacebookStandIn>(), S::Shared);
                         m.Bind<HomeView, HomeViewMediator>();
                         m.Bind<LobbyItemView, LobbyItemViewMediator>();
                         m.Bind<HowToView, HowToViewMediator>();
                         m.Bind<OurGamesView, OurGamesViewMediator>();
                         // The fixture's own objects are bound as values, so what a test sets on
                         // them or reads from them is what the screen uses.
                         i.BindValue<IFortuneWheelService>(wheel, S::Shared);
                         i.BindValue<IStoreViews>(store, S::Shared);
                         i.BindValue<table::ITableNeighbours>(neighbours, S::Shared);
                         i.BindSingleton<connection::SmartFoxExtensionResponseSignal>(S::Shared);
                         m.Bind<StartingView, StartingViewMediator>();
                         // The hooks run after the bindings above, so a derived fixture can attach
                         // commands to signals that are already bound.
                         MoreBindings(c);
                         MoreScreenBindings(c, i, m);
                     }});
        // The navigation walks over the recording services.
        connection::ConnectionRegistry::SmartFoxService = smartFox;
        // Code that goes through the static registry must meet the same recorder as code that gets
        // its service injected.
        connection::ConnectionRegistry::RoomService = rooms;
        framework::SOManager::nextStep = &connection::RoomNavigation::Next;
        // Needs the started context, since the signal comes from it. Alerts are kept as objects,
        // so tests can inspect more than their text.
        Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& alert) { alerts.push_back(alert); });
    }
    // What a screen on top of home needs more.
    virtual void MoreScreenBindings(inject::CommandBinder&, inject::InjectionBinder&,
                                    inject::MediationBinder&) {}
    // The base goes first, while the registry still points at the services; only then are the
    // static pointers cleared. A nextStep left set would carry the navigation into the next test.
    void TearDown() override {
        ScreenFixture::TearDown();
        connection::ConnectionRegistry::ResetAllForTests();
        framework::SOManager::nextStep = nullptr;
    }
    // Does nothing by default, so responses reach no lobby command unless a fixture calls
    // BindLobbyCommands from here.
    virtual void MoreBindings(inject::CommandBinder&) {}
    // The lobby's response rows and play now in a salon, for the fixtures that test them.
    static void BindLobbyCommands(inject::CommandBinder& c) {
        // One response signal feeds all four commands, in the order written here.
        c.Bind<connection::SmartFoxExtensionResponseSignal, ParseRoomsCommand, PickGameTypeCommand,
               CheckRoomSubscribeFailedCommand, PlayNowRequestCommand>(
            inject::BindingKind::Sequence);
        c.Bind<PlayNowSignal, PlayNowCommand>(inject::BindingKind::Plain);
    }
    // Runs one frame after creating the view, so a test sees it after its first update. The
    // pointer is borrowed from views and must not be used after views->Destroy.
    HomeView* Open() {
        auto* view = views->Create<HomeView>();
        loop.AdvanceFrames(1);
        return view;
    }
    // Gives null for a null view and for a view whose mediator is missing or of another type.
    HomeViewMediator* Mediator(HomeView* view) {
        return view ? dynamic_cast<HomeViewMediator*>(view->ViewMediator()) : nullptr;
    }
    // One extension response through the response sequence.
    void Respond(const std::string& command, gameserver::SFSObjectPtr params = nullptr) {
        // Missing params become an empty object, so the commands receive an object in either case.
        Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch(
            command, params ? params : gameserver::SFSObject::NewInstance(), nullptr);
    }
    bool Busy() const { return views->Has(typeid(framework::LoadingView)); }
    // The extension commands sent so far, with their "gt" where they have one.
    std::vector<std::string> Sent() const {
        // Other kinds of request are skipped. A "$PGT" whose "gt" is 5 reads "$PGT 5"; without
        // params or without that key the line is the command alone.
        std::vector<std::string> out;
        for (const auto& r : smartFox->sent)
            if (const auto* e = std::get_if<gameserver::ExtensionRequest>(&r)) {
                std::string line = e->command;
                if (e->params && e->params->ContainsKey("gt"))
                    line += " " + std::to_string(e->params->GetInt("gt"));
                out.push_back(line);
            }
        return out;
    }
    // An empty handle counts as not shown, so tests need no separate null check.
    static bool Shown(const base::Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }

    // Created with the fixture, before SetUp, so derived fixtures can fill the recorders before
    // home is opened.
    std::shared_ptr<RecordingRoomService> rooms = std::make_shared<RecordingRoomService>();
    std::shared_ptr<HeldFortuneWheel> wheel = std::make_shared<HeldFortuneWheel>();
    std::shared_ptr<RecordingStoreViews> store = std::make_shared<RecordingStoreViews>();
    std::shared_ptr<table::testing::RecordingNeighbours> neighbours =
        std::make_shared<table::testing::RecordingNeighbours>();
    std::vector<framework::AlertVOPtr> alerts;
};

}  // namespace kolvar::lobby::testing
