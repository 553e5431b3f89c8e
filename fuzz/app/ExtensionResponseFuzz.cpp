// Feeds server pushes built from arbitrary bytes through the client's whole response handling
// with a table current: the main context's response sequence and the card game's. Each input is a
// short run of records, one push each: a byte choosing the command string, a two-byte length and
// that many bytes decoded by the protocol's own decoder (bytes that do not decode send an empty
// object, so every handler also sees all its keys missing). Frames run between the pushes, so
// the animations and timers a push starts run over the next one. No push may crash the client or
// make a sanitizer report; a table screen stays up throughout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "app/ClientScene.h"
#include "app/MainContext.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarExtensionCommands.h"
#include "connection/IRoomService.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "connection/SmartFoxSignals.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/gameserver/Codec.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/Room.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/TweenManager.h"

using namespace kolvar;
using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

namespace {

using cardgame::KolvarExtensionCommands;
using connection::SmartFoxExtensionCommands;

// The strings the two sequences act on; the first byte of a record picks one (modulo the count).
constexpr std::array kCommands = {
    KolvarExtensionCommands::GetScoreboard,
    KolvarExtensionCommands::SetFirstCards,
    KolvarExtensionCommands::SetNextPlayer,
    KolvarExtensionCommands::MiddleCards,
    KolvarExtensionCommands::TurnCards,
    KolvarExtensionCommands::LastCardWinner,
    KolvarExtensionCommands::PlayedCard,
    KolvarExtensionCommands::SetHalfGame,
    KolvarExtensionCommands::CardMoveNotAccepted,
    KolvarExtensionCommands::DoubleScore,
    KolvarExtensionCommands::VSCommand,
    "$LC",
    "$GP",
    "$KU",
    "$GF",
    "$SGT",
    "$SG",
    "$GCM",
    SmartFoxExtensionCommands::PickGameType,
    SmartFoxExtensionCommands::RoomSubscribeFailed,
    SmartFoxExtensionCommands::PlayNowRequest,
    SmartFoxExtensionCommands::SystemMessage,
    SmartFoxExtensionCommands::Captcha,
    SmartFoxExtensionCommands::SendEmail,
    SmartFoxExtensionCommands::UserVariableUpdate,
    SmartFoxExtensionCommands::SetUserSettings,
    SmartFoxExtensionCommands::GroupList,
};

constexpr int kMaxRecords = 8;

// A four-seat table as the room list describes it, with its settings and pot.
gameserver::RoomPtr MakeTable() {
    auto array = SFSArray::NewInstance();
    array->AddInt(40);
    array->AddUtfString("Masa40");
    array->AddUtfString("caylakvesk");
    array->AddBool(true);
    array->AddBool(false);
    array->AddBool(false);
    array->AddShort(0);
    array->AddShort(4);
    array->AddSFSArray(SFSArray::NewInstance());
    array->AddShort(0);
    array->AddShort(0);
    auto room = gameserver::Room::FromArray(*array);
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 101);
    settings->PutInt("timer", 15);
    room->SetVariable(gameserver::Variable::Object("settings", settings));
    room->SetVariable(gameserver::Variable::Int("CKP", 500));
    room->SetVariable(gameserver::Variable::Int("rosi", 1));
    return room;
}

// One headless client per input, so that a finding replays on its own.
struct Client {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    framework::Bootstrap* bootstrap = nullptr;

    Client() {
        inject::Context::ResetRootForTests();
        app::StartupTrace::Entries().clear();
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        scene.SetScreenSize(1280, 720);
        bootstrap = app::BuildClientScene(scene);
    }
    ~Client() {
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            scene.Destroy(game);
        if (auto* root = scene.FindByName("Bootstrap")) scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return bootstrap->MainContext()->Injection().Get<T>();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(1.0 / 30);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Refused values log a line each; the console would cost more than the handling.
    static const bool once = [] {
        base::Log::SetConsoleEnabled(false);
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_FUZZ_RESOURCES));
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        app::RegisterClientComponents();
        return true;
    }();
    (void)once;

    Client client;
    if (!client.bootstrap) {
        std::fprintf(stderr, "no bootstrap\n");
        std::abort();
    }
    // The room service is made on first use and only then listens to the joins.
    auto rooms = client.Get<connection::IRoomService>();
    auto table = MakeTable();
    client.Get<connection::SmartFoxRoomJoinSignal>()->Dispatch(table, nullptr);
    client.Frames(2);
    if (!rooms || rooms->CurrentGame() != table) {
        std::fprintf(stderr, "no table %d\n", !!rooms);
        std::abort();
    }
    auto responses = client.Get<connection::SmartFoxExtensionResponseSignal>();

    std::span<const std::uint8_t> rest(data, size);
    for (int record = 0; record < kMaxRecords && rest.size() >= 3; ++record) {
        const std::string command = kCommands[rest[0] % kCommands.size()];
        const size_t length = std::min<size_t>((size_t{rest[1]} << 8) | rest[2], rest.size() - 3);
        auto body = rest.subspan(3, length);
        rest = rest.subspan(3 + length);
        auto decoded = gameserver::Codec::DecodeObject(body);
        SFSObjectPtr params = decoded.Ok() ? decoded.value : SFSObject::NewInstance();
        auto event = std::make_shared<gameserver::Event>(
            gameserver::Event("extensionResponse", {{"cmd", command}, {"params", params}}));
        responses->Dispatch(command, params, event);
        client.Frames(3);
    }
    // Long enough for the deal animations and the move timer to run out.
    client.Frames(90);
    return 0;
}
