#pragma once
// The connection against the in-process local server with the lobby's handlers. Frames run on
// the manual clock; waiting for the server pumps frames with a bounded real-time deadline.

#include <chrono>
#include <thread>

#include "ConnectionFixture.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"

namespace kolvar::connection::test {

struct ServerFixture : ConnectionFixture {
    std::unique_ptr<server::GameServer> server;

    virtual server::Json Scenario() const { return server::Json::object(); }
    virtual bool WithHttp() const { return false; }

    void SetUp() override {
        server::ServerOptions options = server::ServerOptions::ForTests();
        options.controlEnabled = false;
        options.httpEnabled = WithHttp();
        server = std::make_unique<server::GameServer>(options);
        ASSERT_EQ(server->Start(), "");
        ASSERT_TRUE(server->LoadScenario(server::Json{{"scenario", Scenario()}})["ok"]);
        server->Run([](server::Zone& zone) {
            server::InstallLobbyExtensions(zone);
            return 0;
        });
        ConnectionFixture::SetUp();
        address->address.host = "127.0.0.1";
        address->address.port = server->GamePort();
    }
    void TearDown() override {
        ConnectionFixture::TearDown();
        server->Stop();
    }
    // Runs frames until the condition holds; bounded by real time.
    template <typename Condition>
    bool PumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.Tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Journal entries the server received with that command (extension) or request name.
    std::vector<server::Json> Received(const std::string& cmd) {
        std::vector<server::Json> found;
        const server::Json journal = server->Journal(server::Json{{"after", 0}, {"limit", 100000}});
        for (const auto& e : journal["entries"])
            if (e.value("dir", "") == "in" && e.value("cmd", "") == cmd) found.push_back(e);
        return found;
    }
    bool LoggedIn() { return service->Me() != nullptr; }
    void ConnectAndLogin() {
        service->Login(credentials);
        service->Connect();
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    }
};

}  // namespace kolvar::connection::test
