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
#include "framework/FrameworkComponents.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "table/IngamePlayerViewMediator.h"
#include "table/IngameServiceConfig.h"
#include "table/IngameViewMediator.h"
#include "table/TableComponents.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/platform/gameserver/ServerRoom.h"
#include "tests/table/CurrentTableRoomService.h"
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

class TableScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        inject::Context::ResetRootForTests();
        framework::RegisterFrameworkComponents();
        RegisterTableComponents();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().SetDecoder(&decoder);
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        // The screens show their source texts, which the tests read.
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
        framework::SOManager::joinedGameRoom.reset();
        scene.SetScreenSize(1280, 720);
        root = scene.CreateObject("Bootstrap");
        canvas = scene.CreateObject("Canvas", root);
        canvas->Add<engine::Canvas>();
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &framework::InternetStatusConfig::Configure,
                       &framework::LocalizationConfig::Configure,
                       &framework::PersistenceServiceConfig::Configure,
                       &framework::RoutineRunnerServiceConfig::Configure,
                       &framework::ViewManagerConfig::Configure, &IngameServiceConfig::Configure,
                       [this](inject::CommandBinder&, inject::InjectionBinder& i,
                              inject::MediationBinder& m) {
                           i.BindValue<connection::ISmartFoxService>(smartFox,
                                                                     inject::Sharing::Shared);
                           i.BindValue<connection::IRoomService>(rooms, inject::Sharing::Shared);
                           i.BindValue<connection::IProfilePictureService>(pictures,
                                                                           inject::Sharing::Shared);
                           BindSignals(i);
                           i.BindValue<ITableNeighbours>(neighbours, inject::Sharing::Shared);
                           m.Bind<IngameView, IngameViewMediator>();
                           m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
                           Bind(i, m);
                       }});
        views = Get<framework::IViewManagerService>();
        views->SetRoot(&canvas->Rect());
        model = Get<IIngameModel>();
        Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& alert) { alerts.push_back(alert); });
    }
    void TearDown() override {
        context.reset();
        scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        framework::SOManager::joinedGameRoom.reset();
        engine::SpriteStore::Default().SetDecoder(nullptr);
        inject::Context::ResetRootForTests();
    }
    // What a derived fixture adds to the context (the panels of later subsystems).
    virtual void Bind(inject::InjectionBinder&, inject::MediationBinder&) {}
    static void BindSignals(inject::InjectionBinder& i) {
        using S = inject::Sharing;
        i.BindSingleton<framework::ShowAlertSignal>(S::Shared);
        i.BindSingleton<framework::PlayAudioSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserEnterRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserExitRoomSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxRoomRemoveSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>(S::Shared);
        i.BindSingleton<connection::SmartFoxPublicMessageSignal>(S::Shared);
        i.BindSingleton<InitGameSignal>(S::Shared);
        i.BindSingleton<DestroyGameSignal>(S::Shared);
        i.BindSingleton<CreateDoubleSignal>(S::Shared);
        i.BindSingleton<CreateVSSignal>(S::Shared);
        i.BindSingleton<CloseIngameChatPanelSignal>(S::Shared);
        i.BindSingleton<ShowGameSettingsViewSignal>(S::Shared);
        i.BindSingleton<DestroyGameSettingsViewSignal>(S::Shared);
        i.BindSingleton<PauseGameSignal>(S::Shared);
        i.BindSingleton<GameFinishedSignal>(S::Shared);
        i.BindSingleton<GameStartingSignal>(S::Shared);
        i.BindSingleton<GameStartedSignal>(S::Shared);
        i.BindSingleton<ScoreboardPrepareSignal>(S::Shared);
        i.BindSingleton<ScoreboardReadySignal>(S::Shared);
        i.BindSingleton<ScoreboardFailedSignal>(S::Shared);
        i.BindSingleton<GameIdleSignal>(S::Shared);
        i.BindSingleton<IngameActiveSlotChangedSignal>(S::Shared);
        i.BindSingleton<IngameAutoPlaySignal>(S::Shared);
        i.BindSingleton<IngameCleanAutoPlayCountSignal>(S::Shared);
        i.BindSingleton<StartGameSignal>(S::Shared);
        i.BindSingleton<SendGiftUserToUserSignal>(S::Shared);
        i.BindSingleton<LevelChangedSignal>(S::Shared);
        i.BindSingleton<ExitRoomSignal>(S::Shared);
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }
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

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
    BlankDecoder decoder;
    std::shared_ptr<RecordingRoomService> rooms = std::make_shared<RecordingRoomService>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    std::shared_ptr<IIngameModel> model;
    std::vector<framework::AlertVOPtr> alerts;
};

}  // namespace kolvar::table::testing
