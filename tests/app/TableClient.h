#pragma once
// A headless client with a table current: the real scene and main context on the frame loop with
// a manual clock, joined to a four-seat table, so that the table screen and the card game's
// context are up. Pushes go through the extension-response signal as the connection raises them:
// the main context's response sequence, then the card game's. Shared by the fuzz target and the
// malformed-push test. The caller sets the resource folder and the language first.

#include <array>
#include <memory>
#include <string>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarExtensionCommands.h"
#include "connection/IRoomService.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "connection/SmartFoxSignals.h"
#include "framework/Platform.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/TweenManager.h"
#include "tests/platform/gameserver/ServerRoom.h"

namespace kolvar::app::testing {

// The command strings the two response sequences and the connection's listeners act on. The fuzz
// corpus picks one by its index: add at the end, never reorder.
inline constexpr std::array kHandledCommands = {
    cardgame::KolvarExtensionCommands::GetScoreboard,
    cardgame::KolvarExtensionCommands::SetFirstCards,
    cardgame::KolvarExtensionCommands::SetNextPlayer,
    cardgame::KolvarExtensionCommands::MiddleCards,
    cardgame::KolvarExtensionCommands::TurnCards,
    cardgame::KolvarExtensionCommands::LastCardWinner,
    cardgame::KolvarExtensionCommands::PlayedCard,
    cardgame::KolvarExtensionCommands::SetHalfGame,
    cardgame::KolvarExtensionCommands::CardMoveNotAccepted,
    cardgame::KolvarExtensionCommands::DoubleScore,
    cardgame::KolvarExtensionCommands::VSCommand,
    connection::SmartFoxExtensionCommands::LevelChanged,
    connection::SmartFoxExtensionCommands::GamePauseOrPlay,
    connection::SmartFoxExtensionCommands::KickUser,
    connection::SmartFoxExtensionCommands::GameFinished,
    connection::SmartFoxExtensionCommands::StartGameTimer,
    connection::SmartFoxExtensionCommands::StartGame,
    connection::SmartFoxExtensionCommands::GlobalChatMessage,
    connection::SmartFoxExtensionCommands::PickGameType,
    connection::SmartFoxExtensionCommands::RoomSubscribeFailed,
    connection::SmartFoxExtensionCommands::PlayNowRequest,
    connection::SmartFoxExtensionCommands::SystemMessage,
    connection::SmartFoxExtensionCommands::Captcha,
    connection::SmartFoxExtensionCommands::SendEmail,
    connection::SmartFoxExtensionCommands::UserVariableUpdate,
    connection::SmartFoxExtensionCommands::SetUserSettings,
    connection::SmartFoxExtensionCommands::GroupList,
};

// A four-seat table as the room list describes it, with its settings, pot and seat rule.
inline gameserver::RoomPtr MakeFourSeatTable() {
    using gameserver::SFSObject;
    auto room = gameserver::testing::ServerRoom(40, "Masa40", "caylakvesk", true, 4);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 101);
    settings->PutInt("timer", 15);
    room->SetVariable(gameserver::Variable::Object("settings", settings));
    room->SetVariable(gameserver::Variable::Int("CKP", 500));
    room->SetVariable(gameserver::Variable::Int("rosi", 1));
    return room;
}

class TableClient {
public:
    TableClient() {
        inject::Context::ResetRootForTests();
        StartupTrace::Entries().clear();
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        scene.SetScreenSize(1280, 720);
        bootstrap = BuildClientScene(scene);
    }
    ~TableClient() {
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            scene.Destroy(game);
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    TableClient(const TableClient&) = delete;
    TableClient& operator=(const TableClient&) = delete;

    template <typename T>
    std::shared_ptr<T> Get() {
        return bootstrap->MainContext()->Injection().Get<T>();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(1.0 / 30);
    }
    // Joins a new table as the server reports a join; true when it is the current game after.
    bool JoinTable() {
        // The room service is made on first use and only then listens to the joins.
        rooms = Get<connection::IRoomService>();
        table = MakeFourSeatTable();
        Get<connection::SmartFoxRoomJoinSignal>()->Dispatch(table, nullptr);
        Frames(2);
        return rooms && rooms->CurrentGame() == table;
    }
    // One push as the connection raises it.
    void Push(const std::string& command, const gameserver::SFSObjectPtr& params) {
        auto event = std::make_shared<gameserver::Event>(
            gameserver::Event("extensionResponse", {{"cmd", command}, {"params", params}}));
        Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch(command, params, event);
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    framework::Bootstrap* bootstrap = nullptr;
    std::shared_ptr<connection::IRoomService> rooms;
    gameserver::RoomPtr table;
};

}  // namespace kolvar::app::testing
