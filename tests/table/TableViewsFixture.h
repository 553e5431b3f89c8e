/*
 * Builds a small running client around one table room, so that a view can be created, driven by
 * time and checked without a server. SetUp first resets the state shared by the whole process,
 * then makes the scene, the room and the local user, and last the context, which binds the fakes
 * and the signals. Tests act through the room, the signals and the clock, and read the results
 * from the views, the model and the records the fakes keep. TearDown has to undo the shared state
 * again, because it holds pointers to members of the fixture.
 */
#pragma once
// A scene with a context wired as the main context wires the table, over fakes: the built layouts
// and sprites, a manual clock driving frames, tweens and routines, a table room the test fills,
// a recording room service, connection and neighbour screens, and pictures the test answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/Audio.h"
#include "framework/LibraryManager.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/SystemSignals.h"
#include "framework/ViewManagerConfig.h"
#include "framework/ViewManagerService.h"
#include "framework/ViewSignals.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/gameserver/Variable.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "signin/ILoginService.h"
#include "table/GameInterfaceSignals.h"
#include "table/ITableNeighbours.h"
#include "table/IngameModel.h"
#include "table/TableComponents.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/CurrentTableRoomService.h"

namespace kolvar::table::testing {

using gameserver::Room;
using gameserver::SFSObject;
using gameserver::User;
using gameserver::UserPtr;
using gameserver::Variable;

class RecordingRooms : public CurrentTableRoomService {
public:
    void SpectatorToPlayer(std::int32_t seat) override { seated.push_back(seat); }
    void LeaveGame() override { ++leaves; }
    void StartGame() override { ++starts; }
    // Both overloads add to the same count, but only this one sets startedIn. After a start
    // without a room it stays as it was, so a test can tell which way a view took.
    void StartGame(const RoomPtr& room) override {
        ++starts;
        startedIn = room;
    }
    std::vector<std::int32_t> seated;
    int leaves = 0, starts = 0;
    RoomPtr startedIn;
};

class RecordingNeighbours : public ITableNeighbours {
public:
    void OpenProfile(const UserPtr& user, bool giftPanel) override {
        profiles.emplace_back(user, giftPanel);
    }
    void OpenInvite() override { ++invites; }
    // Returns a reference to the member, so the fake has to outlive whoever keeps the list.
    const std::vector<std::string>& GiftSprites() const override { return gifts; }
    std::vector<std::pair<UserPtr, bool>> profiles;
    int invites = 0;
    // Position n holds "Gift-n", so a wrong index shows at once in the sprite's name. Valid
    // positions are 0 to 5.
    std::vector<std::string> gifts{"Gift-0", "Gift-1", "Gift-2", "Gift-3", "Gift-4", "Gift-5"};
};

// The sign-in record only: Facebook or not.
class FixedLogin : public signin::ILoginService {
public:
    // Info hands out this same object, so a change a test makes to it is seen by those who already
    // hold the pointer as well as by later callers.
    std::shared_ptr<signin::LoginInfoVO> info = std::make_shared<signin::LoginInfoVO>();
    std::shared_ptr<signin::LoginInfoVO> Info() const override { return info; }
    bool HasLoginInfo() const override { return true; }
    bool TryLogin() override { return false; }
    bool IsCustomLoginEnabled() const override { return false; }
    std::shared_ptr<signin::LoginInfoVO> GetCustomLoginInfo() const override { return nullptr; }
    void ClearAuthenticationData(bool, signin::LoginType) override {}
    std::string StoredAppleIdToken() const override { return {}; }
    std::string StoredAppleDisplayName() const override { return {}; }
    std::string StoredAppleEmail() const override { return {}; }
};

// Keeps every request for the test to answer.
class HeldPictures : public connection::IProfilePictureService {
public:
    std::shared_ptr<connection::TexturePromise> Load(const std::optional<std::string>&) override {
        return Hold();
    }
    std::shared_ptr<connection::TexturePromise> Load(const UserPtr& user, bool) override {
        // Only requests by user are listed, while Hold adds a promise for each of the three
        // overloads. The lists match by index only as long as no picture is requested in the other
        // two ways.
        users.push_back(user);
        return Hold();
    }
    std::shared_ptr<connection::TexturePromise> Load(const connection::WhoLookUser&,
                                                     bool) override {
        return Hold();
    }
    std::shared_ptr<connection::TexturePromise> Hold() {
        // The list and the caller share the promise, which stays open until the test resolves or
        // fails it. A view can thus be checked while its picture is still on the way.
        promises.push_back(std::make_shared<connection::TexturePromise>());
        return promises.back();
    }
    std::vector<UserPtr> users;
    std::vector<std::shared_ptr<connection::TexturePromise>> promises;
};

// Every picture decodes to a blank texture of the PNG's size: the tests look at which sprite is
// shown, not at its pixels.
class BlankDecoder : public engine::IImageDecoder {
public:
    std::shared_ptr<engine::Texture> Decode(std::span<const uint8_t> bytes, std::string&) override {
        // Reads four bytes as a big-endian number, the byte order of PNG: 00 00 01 00 gives 256.
        // Input too short for them gives 0 instead of a read past the end.
        auto be = [&](size_t at) {
            return bytes.size() < at + 4 ? 0
                                         : int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 |
                                               int(bytes[at + 2]) << 8 | int(bytes[at + 3]);
        };
        // A PNG has its width at byte 16 and its height at byte 20, after the signature and the
        // head of the first chunk. The clamp turns 0 or a negative value into 1 and cuts 2048 to
        // 1024, so the buffer below has at least one pixel and at most 4 MiB.
        int w = std::clamp(be(16), 1, 1024), h = std::clamp(be(20), 1, 1024);
        return std::make_shared<engine::Texture>(
            w, h, std::vector<unsigned char>(size_t(w) * size_t(h) * 4, 255));
    }
};

class TableViewsFixture : public ::testing::Test {
protected:
    // Further bindings of a test: commands and mediators of the views under test.
    virtual void Bind(inject::CommandBinder&, inject::InjectionBinder&, inject::MediationBinder&) {}

    void SetUp() override {
        inject::Context::ResetRootForTests();
        // The locator and the decoder are set before loadAssets, so that whatever it loads already
        // goes through them.
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().Clear();
        engine::SpriteStore::Default().SetDecoder(&decoder);
        framework::LibraryManager::loadAssets();
        RegisterTableComponents();
        auto& platform = framework::Platform::Current();
        // Starts from a fresh platform, so nothing set by an earlier test remains. The pointers
        // assigned next lead to members of this fixture and must not outlive it.
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.clock = &loop.Clock();
        // The screens show their source texts, which the tests read.
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
        scene.SetScreenSize(1280, 720);
        // The canvas sits on the context's root itself, as in the client's scene.
        root = scene.CreateObject("Bootstrap");
        canvas = root;
        canvas->Add<engine::Canvas>();

        table = std::make_shared<Room>(10, "Masa27");
        table->SetMaxUsers(4);
        rooms->game = table;
        // The user's name "1007" and the screen name "Alice" differ, so a check on a shown text
        // tells which of the two a view uses.
        smartFox->me = std::make_shared<User>(7, "1007", true);
        smartFox->me->SetVariable(Variable::String("screenName", "Alice"));

        // Comes after the room and the user, since objects made by the context may read them
        // through the fakes as soon as they exist.
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &framework::LocalizationConfig::Configure,
                       &framework::RoutineRunnerServiceConfig::Configure,
                       &framework::ViewManagerConfig::Configure,
                       [this](inject::CommandBinder& c, inject::InjectionBinder& i,
                              inject::MediationBinder& m) {
                           i.BindValue<connection::IRoomService>(rooms);
                           i.BindValue<connection::ISmartFoxService>(smartFox);
                           i.BindValue<connection::IProfilePictureService>(pictures);
                           i.BindValue<ITableNeighbours>(neighbours);
                           i.BindValue<signin::ILoginService>(login);
                           // The deleter does nothing because the fixture owns the manager as a
                           // plain member. An ordinary shared pointer would delete it a second
                           // time.
                           i.BindValue<tween::TweenManager>(
                               std::shared_ptr<tween::TweenManager>(&tweens, [](auto*) {}));
                           i.BindSingleton<framework::PlayAudioSignal>();
                           i.BindSingleton<connection::SmartFoxRoomVariablesUpdateSignal>();
                           i.BindSingleton<connection::SmartFoxPublicMessageSignal>();
                           i.BindSingleton<connection::SmartFoxUserVariablesUpdateSignal>();
                           i.BindSingleton<connection::SmartFoxExtensionResponseSignal>();
                           i.BindSingleton<IngameActiveSlotChangedSignal>();
                           i.BindSingleton<StartGameSignal>();
                           i.BindSingleton<GameStartingSignal>();
                           i.BindSingleton<GameStartedSignal>();
                           i.BindSingleton<GameFinishedReadySignal>();
                           i.BindSingleton<GameFinishedSignal>();
                           i.BindSingleton<GameIdleSignal>();
                           i.BindSingleton<PutGameFinishedDetailsSignal>();
                           i.BindSingleton<framework::SystemMessageSignal>();
                           i.BindSingleton<IIngameModel, IngameModel>();
                           // Runs after the fixture's own bindings, so a test can build on them.
                           // The members views and model are still null at this point, and an
                           // override must not use them.
                           Bind(c, i, m);
                       }});
        views = Get<framework::IViewManagerService>();
        views->SetRoot(&canvas->Rect());
        model = Get<IIngameModel>();
        // Counts each dispatch of the signal, whatever clip it carries.
        Get<framework::PlayAudioSignal>()->AddListener(
            [this](const framework::ClipRef&, float) { ++clicks; });
    }

    void TearDown() override {
        // The context goes first, while the root object it was built on still exists. The frame
        // after the root's removal then lets the scene finish it, with the tweens and the clock
        // still in place.
        context.reset();
        scene.Destroy(root);
        loop.AdvanceFrames(1);
        // Drops the pointers to the tweens and the clock before these are destroyed with the
        // fixture. The sprite store below gives up its decoder for the same reason.
        framework::Platform::Current() = framework::Platform{};
        inject::Context::ResetRootForTests();
        engine::SpriteStore::Default().Clear();
        engine::SpriteStore::Default().SetDecoder(nullptr);
    }

    template <typename T>
    std::shared_ptr<T> Get() {
        // Works only between SetUp and TearDown, while the context exists.
        return context->Injection().Get<T>();
    }

    // Seat n of the table: held by `userName`, or free when it is empty.
    void SetSeat(std::int32_t n, const std::string& userName) {
        auto seat = SFSObject::NewInstance();
        seat->PutInt("slotId", n);
        seat->PutUtfString("userName", userName);
        // SetSeat(2, "1007") stores the variable "slot2" with slotId 2 and userName "1007". Only
        // the room changes: a view that is already open hears of it when the test dispatches the
        // update signal itself.
        table->SetVariable(Variable::Object("slot" + std::to_string(n), seat));
    }
    void SetGameState(std::int32_t state) { table->SetVariable(Variable::Int("GameState", state)); }
    void SetSettings(SFSObjectPtr settings) {
        table->SetVariable(Variable::Object("settings", std::move(settings)));
    }

    static UserPtr MakeUser(std::int32_t id, const std::string& name,
                            const std::string& screenName) {
        // The last argument is false here and true for the local user made in SetUp.
        auto user = std::make_shared<User>(id, name, false);
        user->SetVariable(Variable::String("screenName", screenName));
        return user;
    }

    void Frames(int n = 1) { loop.AdvanceFrames(n); }
    void Advance(double seconds) { loop.Advance(seconds); }

    BlankDecoder decoder;
    engine::Scene scene;
    // The loop refers to the scene, and frameTweens below to both the loop and the tweens. Members
    // are built in this order and destroyed in reverse, so none of them outlives what it refers
    // to.
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::SceneObject* root = nullptr;
    // The same object as root, not a child of it, so destroying root removes the canvas too.
    engine::SceneObject* canvas = nullptr;
    // The room service returns this same room, so what the helpers above set on it is what the
    // views read.
    std::shared_ptr<Room> table;
    std::shared_ptr<RecordingRooms> rooms = std::make_shared<RecordingRooms>();
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
    std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<FixedLogin> login = std::make_shared<FixedLogin>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;
    std::shared_ptr<IIngameModel> model;
    int clicks = 0;
};

}  // namespace kolvar::table::testing
