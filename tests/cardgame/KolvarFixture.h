/*
 * Sets up the surroundings a card game test runs in and takes them down again. SetUp clears
 * process-wide state, starts a headless renderer, builds the main context and then the card game's
 * context, which resolves shared bindings from it. Tests steer the result by changing the fakes
 * they hold, push server messages in with Respond and move time with the loop. They look objects
 * up with Get in the card game's context or with Shared in the main one.
 */
#pragma once
// A main context holding the shared services and signals the card game resolves (a room service
// that knows the current table and the salons, a connection that records what it sends, a
// localization that returns the source texts), the card game's context on its own root with a
// canvas, a manual clock and the tweens on the frame loop. Layouts come from the build's
// resources.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cardgame/GameView.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarComponents.h"
#include "cardgame/KolvarSignals.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Context.h"
#include "platform/render/Renderer.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/TweenManager.h"
#include "table/GameInterfaceSignals.h"
#include "table/ScoreboardModel.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::cardgame::testing {

using gameserver::RoomPtr;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

// The current table and the salons by name.
struct FakeRooms : table::testing::CurrentTableRoomService {
    std::map<std::string, connection::RoomVOPtr> salons;

    connection::RoomVOPtr GetRoom(const std::string& name) const override {
        auto it = salons.find(name);
        return it == salons.end() ? nullptr : it->second;
    }
};

// Records the queue of every send as well.
struct FakeConnection : signin::testing::FakeSmartFox {
    // Grows by one per Send, in call order, so entry i is the queue of the i-th request.
    std::vector<connection::SmartFoxQueueType> queues;

    void Send(gameserver::Request request, connection::SmartFoxQueueType queue) override {
        queues.push_back(queue);
        FakeSmartFox::Send(std::move(request), queue);
    }
};

// Source texts come back unchanged, except the ones a test translates.
struct FakeTexts : framework::ILocalizationService {
    // Keyed by the source text alone. Plural and context forms use the same lookup, so one entry
    // serves them all, and the same text in two contexts reads the same.
    std::map<std::string, std::string> translated;

    std::string Look(const std::string& text) const {
        auto it = translated.find(text);
        return it == translated.end() ? text : it->second;
    }
    framework::Language GetCurrentLanguage() const override { return {}; }
    bool ChangeLanguage(framework::Language) override { return false; }
    std::string _(const std::string& text) const override { return Look(text); }
    std::string _(const std::string& text, const framework::FormatArgs& args) const override {
        // The lookup comes before the formatting, so a translated text may hold placeholders and
        // still gets the arguments.
        return framework::FormatText(Look(text), args);
    }
    // The singular text is looked up for any count; the plural form and the number play no part.
    std::string _n(const std::string& text, const std::string&, int64_t) const override {
        return Look(text);
    }
    std::string _n(const std::string& text, const std::string&, int64_t,
                   const framework::FormatArgs& args) const override {
        return framework::FormatText(Look(text), args);
    }
    std::string _p(const std::string&, const std::string& text) const override {
        return Look(text);
    }
    std::string _p(const std::string&, const std::string& text,
                   const framework::FormatArgs& args) const override {
        return framework::FormatText(Look(text), args);
    }
    std::string _pn(const std::string&, const std::string& text, const std::string&,
                    int64_t) const override {
        return Look(text);
    }
    std::string _pn(const std::string&, const std::string& text, const std::string&, int64_t,
                    const framework::FormatArgs& args) const override {
        return framework::FormatText(Look(text), args);
    }
};

// A table room of `seats` seats with an optional "settings" object.
inline RoomPtr TableRoom(std::int16_t seats, SFSObjectPtr settings = nullptr,
                         std::string name = "Masa12") {
    auto room = std::make_shared<gameserver::Room>(12, std::move(name));
    room->SetMaxUsers(seats);
    // Without settings the variable is left unset, so a reader meets a missing variable, not an
    // empty object.
    if (settings) room->SetVariable(gameserver::Variable::Object("settings", std::move(settings)));
    return room;
}

class KolvarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The root context is process-wide state. Clearing it before main is built lets main
        // become the root and the card game's context sit below it.
        inject::Context::ResetRootForTests();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        RegisterKolvarComponents();
        RegisterBoardComponents();
        auto& platform = framework::Platform::Current();
        // Starts from a blank platform so that nothing set by an earlier test stays, then points
        // it at this fixture's tweens and clock. These are plain pointers to members, which is why
        // TearDown blanks the platform again before the members die.
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.clock = &loop.Clock();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        ASSERT_TRUE(renderer);

        mainRoot = scene.CreateObject("Bootstrap");
        // BindShared runs as a configure step of the main context, so the shared bindings are
        // there before BuildCardGame starts the context that resolves them.
        main = std::make_unique<inject::Context>(
            *mainRoot, std::vector<inject::ConfigureFn>{
                           [this](inject::CommandBinder&, inject::InjectionBinder& i,
                                  inject::MediationBinder&) { BindShared(i); }});
        BuildCardGame(true);
    }
    void TearDown() override {
        // The card game goes first because its context uses services and signals bound in main.
        // The pointer is null if SetUp stopped before building it.
        if (gameRoot) scene.Destroy(gameRoot);
        main.reset();
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }

    void BuildCardGame(bool withCanvas) {
        // A second call replaces the card game while main and its signals stay, so raw pointers
        // into the old root must not be used afterwards.
        if (gameRoot) scene.Destroy(gameRoot);
        // Created inactive so that the canvas is already there when the bootstrap starts; a
        // context that starts without one has no view root and opens no views.
        gameRoot = scene.CreateObject(KolvarBootstrap::kObjectName, nullptr, false);
        if (withCanvas) {
            gameRoot->Add<engine::Canvas>();
            gameRoot->Add<engine::CanvasScaler>()->SetReferenceResolution({1280, 720});
        }
        bootstrap = gameRoot->Add<KolvarBootstrap>();
        gameRoot->SetActive(true);
    }

    void BindShared(inject::InjectionBinder& i) {
        using inject::Sharing;
        // The three fakes are bound as existing objects, so a test can change rooms, connection or
        // texts through its own pointer and the contexts work with the changed object.
        i.BindValue<connection::IRoomService>(rooms, Sharing::Shared);
        i.BindValue<connection::ISmartFoxService>(connection, Sharing::Shared);
        i.BindValue<framework::ILocalizationService>(texts, Sharing::Shared);
        i.BindSingleton<table::ScoreboardUpdatedSignal>(Sharing::Shared);
        i.BindSingleton<table::IScoreboardModel, table::ScoreboardModel>(Sharing::Shared);
        i.BindSingleton<connection::SmartFoxExtensionResponseSignal>(Sharing::Shared);
        i.BindSingleton<connection::SmartFoxConnectionLostSignal>(Sharing::Shared);
        i.BindSingleton<framework::ShowAlertSignal>(Sharing::Shared);
        i.BindSingleton<framework::PlayAudioSignal>(Sharing::Shared);
        i.BindSingleton<table::GameStartedSignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardPrepareSignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardReadySignal>(Sharing::Shared);
        i.BindSingleton<table::ScoreboardFailedSignal>(Sharing::Shared);
        i.BindSingleton<table::RequestCreateGameSignal>(Sharing::Shared);
        i.BindSingleton<table::CreateGameSignal>(Sharing::Shared);
        i.BindSingleton<table::DestroyCreateGameSignal>(Sharing::Shared);
        i.BindSingleton<table::InitGameSignal>(Sharing::Shared);
        i.BindSingleton<table::ShowGameSettingsViewSignal>(Sharing::Shared);
        i.BindSingleton<table::DestroyGameSettingsViewSignal>(Sharing::Shared);
        i.BindSingleton<table::PutGameFinishedDetailsSignal>(Sharing::Shared);
        i.BindSingleton<table::PutInviteRequestDetailsSignal>(Sharing::Shared);
        i.BindSingleton<ContainerResizeHeightSignal>(Sharing::Shared);
    }

    // Follows bootstrap, so after a rebuild it gives the new context; a reference taken earlier
    // must not be kept across one.
    KolvarContext& Game() { return *bootstrap->Context(); }
    template <typename T>
    std::shared_ptr<T> Get() {
        return Game().Injection().Get<T>();
    }
    template <typename T>
    std::shared_ptr<T> Shared() {
        return main->Injection().Get<T>();
    }
    // An extension response as the connection hands it to both contexts.
    void Respond(const std::string& command, SFSObjectPtr data) {
        // The data pointer is passed on as it is, so a test can compare the object that arrives
        // with the one it sent.
        Shared<connection::SmartFoxExtensionResponseSignal>()->Dispatch(command, data, nullptr);
    }

    // Declaration order matters: loop is built from scene, and frameTweens from loop and tweens.
    // Destruction runs the other way, so main and renderer go before the loop and the scene they
    // were built on.
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    std::shared_ptr<FakeRooms> rooms = std::make_shared<FakeRooms>();
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<FakeTexts> texts = std::make_shared<FakeTexts>();
    std::unique_ptr<render::Renderer> renderer;
    engine::SceneObject* mainRoot = nullptr;
    std::unique_ptr<inject::Context> main;
    engine::SceneObject* gameRoot = nullptr;
    KolvarBootstrap* bootstrap = nullptr;
};

}  // namespace kolvar::cardgame::testing
