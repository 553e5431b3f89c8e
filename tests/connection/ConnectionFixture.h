#pragma once
// A main context on a scene with the connection wired as the program wires it (its configure
// function, then the main context's own table of its commands), the development sign-in values,
// and a frame loop on the manual clock.

#include <gtest/gtest.h>

#include <memory>

#include "app/ConnectionCommands.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IConnectionHost.h"
#include "connection/IGameServerAddress.h"
#include "connection/IRoomService.h"
#include "connection/SmartFoxService.h"
#include "connection/SmartFoxServiceConfig.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/inject/Context.h"
#include "tests/platform/gameserver/ServerRoom.h"

namespace kolvar::connection::test {

// A room as the server would describe it (the game flag only comes that way).
inline gameserver::RoomPtr MakeRoom(std::int32_t id, const std::string& name,
                                    const std::string& group, bool game,
                                    std::int16_t maxUsers = 2) {
    return gameserver::testing::ServerRoom(id, name, group, game, maxUsers);
}

// Where the game server is, as the test sets it.
struct AddressValues : IGameServerAddress {
    std::optional<GameServerAddress> Address() const override { return address; }
    GameServerAddress address{"127.0.0.1", 9933, "Kolvar"};
};

// A guest's credentials, as the sign-in area would pass them.
inline LoginCredentials GuestCredentials() {
    LoginCredentials credentials;
    credentials.Id = "asd";
    credentials.Password = "qjx";
    credentials.IsGuest = true;
    credentials.SkipPHP = true;
    return credentials;
}

struct ConnectionFixture : ::testing::Test {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::SceneObject* root = nullptr;
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<SmartFoxService> service;
    std::shared_ptr<IRoomService> rooms;
    std::shared_ptr<AddressValues> address;
    LoginCredentials credentials = GuestCredentials();
    std::shared_ptr<ConnectionHostValues> host;

    // Extra wiring after the connection's (e.g. a probe at the end of the response sequence).
    virtual void MoreBindings(inject::CommandBinder&, inject::InjectionBinder&) {}
    // Other configure functions of the main context (e.g. the pictures').
    virtual void MoreWiring(inject::CommandBinder&, inject::InjectionBinder&,
                            inject::MediationBinder&) {}

    void SetUp() override {
        inject::Context::ResetRootForTests();
        ConnectionRegistry::ResetAllForTests();
        root = scene.CreateObject("Bootstrap");
        address = std::make_shared<AddressValues>();
        host = std::make_shared<ConnectionHostValues>();
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{[this](inject::CommandBinder& c,
                                                           inject::InjectionBinder& i,
                                                           inject::MediationBinder& m) {
                i.BindValue<IGameServerAddress>(address, inject::Sharing::Shared);
                i.BindValue<IConnectionHost>(host, inject::Sharing::Shared);
                SmartFoxServiceConfig::Configure(c, i, m);
                app::ConnectionCommands::Bind(c);
                MoreBindings(c, i);
                MoreWiring(c, i, m);
            }});
        service =
            std::static_pointer_cast<SmartFoxService>(context->Injection().Get<ISmartFoxService>());
        rooms = context->Injection().Get<IRoomService>();
        // The table screen records the joined table when it opens; these tests have no screens.
        context->Injection().Get<SmartFoxRoomJoinSignal>()->AddListener(
            [](const RoomPtr& room, const EventPtr&) {
                if (room && room->IsGame()) ConnectionRegistry::joinedGameRoom = room;
            });
    }
    void TearDown() override {
        context.reset();
        inject::Context::ResetRootForTests();
        ConnectionRegistry::ResetAllForTests();
    }

    template <typename S>
    std::shared_ptr<S> Signal() {
        return context->Injection().Get<S>();
    }
};

}  // namespace kolvar::connection::test
