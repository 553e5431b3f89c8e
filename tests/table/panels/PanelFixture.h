/*
 * Builds a fresh injection context around one scene root for each test and takes it down again in
 * reverse order. A test pushes a server response in through Respond, which dispatches the shared
 * response signal, runs the bound command chain and steps one frame so that new views get their
 * mediators. The outcome is then read from the other side: Open for live views, Sent for outgoing
 * requests, Count for sounds and the recording room service for votes and breaks. The two fakes
 * exist from construction, while the context and what is fetched from it are usable only after
 * SetUp.
 */
#pragma once
// The table panels in a context wired like the main context's framework part, over the built
// resources (real layouts and sprites), with a recording connection, the current table, a manual
// clock driving the tweens and a headless renderer for screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/FrameworkComponents.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LibraryManager.h"
#include "framework/LocalizationService.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/SpriteStore.h"
#include "table/BreakViewMediator.h"
#include "table/DoubleViewMediator.h"
#include "table/GameFinishedView.h"
#include "table/IngameServiceConfig.h"
#include "table/LagViewMediator.h"
#include "table/PotBrokenViewMediator.h"
#include "table/ScoreboardViewMediator.h"
#include "table/TableComponents.h"
#include "table/TablePanelViews.h"
#include "table/TableResponseCommands.h"
#include "table/VSViewMediator.h"
#include "tests/framework/HeadlessPlatform.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::table::testing {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::User;
using gameserver::UserPtr;

// Records the votes and breaks the panels ask for.
class RecordingRooms : public CurrentTableRoomService {
public:
    // The request is only stored and the base version is not called, so asking for a break changes
    // nothing else in the fake.
    void PauseGame(bool status) override { pauses.push_back(status); }
    void VoteKick(const UserPtr& user, bool approve) override {
        // Uses the login name, not the screen name: approving against the user SetUp creates gives
        // "100007 yes", and a null user with a refusal gives "? no".
        votes.push_back((user ? user->Name() : std::string("?")) + (approve ? " yes" : " no"));
    }
    std::vector<bool> pauses;
    std::vector<std::string> votes;
};

inline void PanelBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation) {
    using inject::Sharing;
    // Singletons matter here: a test that fetches a signal through Get must reach the same object
    // the commands and mediators listen to.
    injection.BindSingleton<framework::ShowAlertSignal>(Sharing::Shared);
    injection.BindSingleton<framework::DestroyAlertViewWithIdSignal>(Sharing::Shared);
    injection.BindSingleton<connection::SmartFoxExtensionResponseSignal>(Sharing::Shared);
    injection.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>(Sharing::Shared);
    injection.BindSingleton<connection::SmartFoxPingPongSignal>(Sharing::Shared);
    injection.BindSingleton<IngameActiveSlotChangedSignal>(Sharing::Shared);
    injection.BindSingleton<PauseGameSignal>(Sharing::Shared);
    injection.BindSingleton<CreateDoubleSignal>(Sharing::Shared);
    injection.BindSingleton<DoubleSignal>(Sharing::Shared);
    injection.BindSingleton<VSSignal>(Sharing::Shared);
    injection.BindSingleton<CreateVSSignal>(Sharing::Shared);
    injection.BindSingleton<ExitRoomSignal>(Sharing::Shared);
    injection.BindSingleton<LevelChangedSignal>(Sharing::Shared);
    injection.BindSingleton<GameStartingSignal>(Sharing::Shared);
    injection.BindSingleton<ScoreboardReadySignal>(Sharing::Shared);
    // The binding does not look at the response's command name, so one dispatch starts the whole
    // chain, in the order listed.
    commands.Bind<connection::SmartFoxExtensionResponseSignal, LevelChangedCommand, VSCommand,
                  DoubleCommand, CheckPauseGameCommand, CheckKickUserCommand>(
        inject::BindingKind::Sequence);
    mediation.Bind<LagView, LagViewMediator>();
    mediation.Bind<BreakView, BreakViewMediator>();
    mediation.Bind<DoubleView, DoubleViewMediator>();
    mediation.Bind<VSView, VSViewMediator>();
    mediation.Bind<ScoreboardView, ScoreboardViewMediator>();
    mediation.Bind<PotBrokenView, PotBrokenViewMediator>();
    mediation.Bind<SharePotBrokenView, SharePotBrokenViewMediator>();
    commands.Bind<ScoreboardReadySignal, ShowScoreboardCommand>();
}

class PanelFixture : public ::testing::Test, public framework::testing::HeadlessPlatform {
protected:
    // Bindings a test adds before the context starts.
    virtual void MoreBindings(inject::CommandBinder&, inject::InjectionBinder&,
                              inject::MediationBinder&) {}

    void SetUp() override {
        StartPlatform(KOLVAR_TEST_RESOURCES);
        // The default store outlives a single test, so it is emptied to keep sprites loaded by an
        // earlier test out of this one.
        engine::SpriteStore::Default().Clear();
        framework::LibraryManager::loadAssets();
        framework::RegisterFrameworkComponents();
        RegisterTablePanelComponents();
        RegisterTableComponents();
        // A static setting, so it is written again for each test, and before the context sets up
        // localization.
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
        // Without a renderer nothing else here gives the scene a size, and the canvas scaler needs
        // one for its layout. Tests still run then, only without screenshots.
        if (!MakeRenderer()) scene.SetScreenSize(kWidth, kHeight);
        // The canvas sits on the root object itself, as in the client: the renderer reaches
        // canvases through scene roots.
        root = scene.CreateObject("Bootstrap");
        canvas = root;
        canvas->Add<engine::Canvas>();
        auto* scaler = canvas->Add<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1280, 720});
        // Halfway between following the width and following the height, so neither axis alone
        // decides the scale against 1280 by 720.
        scaler->SetMatchWidthOrHeight(0.5f);
        // The room and the own user are in place before the context is built, so whatever reads
        // them during startup finds them.
        table = std::make_shared<gameserver::Room>(10, "Masa10");
        table->SetMaxUsers(2);
        rooms->game = table;
        smartFox->me = Person(7, "100007", "Ayşe");
        context = std::make_unique<inject::Context>(
            *root,
            std::vector<inject::ConfigureFn>{
                &framework::InternetStatusConfig::Configure,
                &framework::LocalizationConfig::Configure,
                &framework::PersistenceServiceConfig::Configure,
                &framework::RoutineRunnerServiceConfig::Configure,
                &framework::ViewManagerConfig::Configure, &framework::AudioServiceConfig::Configure,
                &framework::LazyLoadingConfig::Configure, &IngameServiceConfig::Configure,
                [this](inject::CommandBinder& c, inject::InjectionBinder& i,
                       inject::MediationBinder& m) {
                    // Bound by value, so the context works on the very objects the test inspects
                    // through rooms and smartFox.
                    i.BindValue<connection::IRoomService>(rooms, inject::Sharing::Shared);
                    i.BindValue<connection::ISmartFoxService>(smartFox, inject::Sharing::Shared);
                    PanelBindings(c, i, m);
                    // Runs last, after the standard bindings. The context member is still null at
                    // this point, so an override must use the binders it is given and not call
                    // Get.
                    MoreBindings(c, i, m);
                }});
        views = Get<framework::IViewManagerService>();
        Get<IIngameModel>()->SetSlot(1);
        // Views are opened under the canvas, so the root must be set before the first response
        // that shows a panel.
        views->SetRoot(&canvas->Rect());
        Get<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef& clip, float) {
                // A null clip has no name to record and is skipped.
                if (clip) sounds.push_back(clip->name);
            });
    }
    void TearDown() override {
        // The context was built on a reference to root, so it goes first, then the object, and the
        // platform they both run on last.
        context.reset();
        scene.Destroy(root);
        StopPlatform();
    }

    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }
    // A user the client knows, with a display name.
    UserPtr Person(std::int32_t id, const std::string& name, const std::string& screenName) {
        // Only id 7 is flagged as the own user; any other id makes an opponent or onlooker. The
        // context is not needed, which lets SetUp call this before building it.
        auto user = std::make_shared<User>(id, name, id == 7);
        user->SetVariable(gameserver::Variable::String("screenName", screenName));
        // The client learns users from the server's packets; here they are placed directly.
        const_cast<gameserver::ClientModel&>(smartFox->client->Model()).AddOrUpdateUser(user);
        return user;
    }
    void Respond(const std::string& command, SFSObjectPtr data) {
        // Null data becomes an empty object, so a test can send a bare command name and the
        // commands still receive an object to read.
        Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch(
            command, data ? data : SFSObject::NewInstance(), nullptr);
        loop.AdvanceFrames(1);  // a view made now registers with its mediator
    }
    template <typename V>
    std::vector<V*> Open() const {
        std::vector<V*> out;
        // The cast relies on Instances being keyed by the same type V. The pointers are borrowed
        // from the view manager, so fetch them again after a step that may close a view.
        for (auto* v : views->Instances(typeid(V))) out.push_back(static_cast<V*>(v));
        return out;
    }
    // Lists extension requests in sending order and skips other kinds. A request "pause" without
    // parameters to the table reads "pause {} @Masa10"; without a room it ends after the braces.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& r : smartFox->sent)
            if (auto* e = std::get_if<gameserver::ExtensionRequest>(&r))
                out.push_back(e->command + " " + (e->params ? e->params->ToJson() : "{}") +
                              (e->room ? " @" + e->room->Name() : ""));
        return out;
    }
    // Counts exact clip names since SetUp, so a test checking a second play compares with the
    // earlier count.
    size_t Count(const std::string& sound) const {
        return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), sound));
    }
    void Shoot(const std::string& name) {
        // The frames advance even when there is no renderer, so a test follows the same timeline
        // on both kinds of machine.
        loop.AdvanceFrames(2);
        if (!renderer) return;
        auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "table";
        std::filesystem::create_directories(dir);
        // A failed save marks the test as failed but lets the remaining checks run.
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }

    engine::SceneObject* root = nullptr;
    // The same object as root, kept under a second name for placing panels.
    engine::SceneObject* canvas = nullptr;
    std::shared_ptr<RecordingRooms> rooms = std::make_shared<RecordingRooms>();
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    gameserver::RoomPtr table;
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    std::vector<std::string> sounds;
};

}  // namespace kolvar::table::testing
