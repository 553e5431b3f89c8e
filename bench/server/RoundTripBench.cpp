// One loopback round trip of an extension request: the client sends it, the in-process server
// routes it to its handler, the answer comes back as an extension response drained by
// ProcessEvents. The reference is a bare TCP echo of a packet of the same size over loopback in
// the same run, so the ratio is what the protocol, the server and the client's queue add.

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <thread>

#include "platform/engine/base/Log.h"
#include "platform/gameserver/GameServerClient.h"
#include "server/GameServer.h"

namespace {

using namespace kolvar;

gameserver::SFSObjectPtr Params() {
    auto p = gameserver::SFSObject::NewInstance();
    p->PutInt("card", 12);
    p->PutUtfString("table", "T1");
    return p;
}

struct Fixture {
    Fixture() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        server::ServerOptions options = server::ServerOptions::ForTests();
        options.httpEnabled = false;
        options.controlEnabled = false;
        options.logLevel = engine::LogLevel::Error;
        gameServer = std::make_unique<server::GameServer>(options);
        if (!gameServer->Start().empty()) return;
        gameServer->Run([](server::Zone& zone) {
            zone.Settings().floodLimitPerSecond = 0;  // a benchmark sends far more than a player
            zone.Extensions().Register("$PC", server::ExtensionScope::Zone, [](server::ExtensionRequest& r) {
                r.zone.SendExtension(r.user, "$PC", r.params.Clone());
            });
            return 0;
        });
        client.AddEventListener(gameserver::EventType::kExtensionResponse, [this](const gameserver::Event&) { ++answers; });
        client.AddEventListener(gameserver::EventType::kRoomJoin, [this](const gameserver::Event&) { joined = true; });
        client.Connect("127.0.0.1", gameServer->GamePort(), "Kolvar");
        while (!client.IsConnected() && Pump()) {
        }
        auto guest = gameserver::SFSObject::NewInstance();
        guest->PutBool("isGuest", true);
        client.Send(gameserver::LoginRequest{"asd", "", "", guest});
        while (!joined && Pump()) {
        }
    }
    ~Fixture() {
        client.Disconnect();
        client.ProcessEvents();
        if (gameServer) gameServer->Stop();
    }
    // One drain; false once the bounded wait for the set-up is over.
    bool Pump() {
        client.ProcessEvents();
        std::this_thread::yield();
        return std::chrono::steady_clock::now() < setupDeadline;
    }

    std::chrono::steady_clock::time_point setupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_ptr<server::GameServer> gameServer;
    gameserver::GameServerClient client;
    size_t answers = 0;
    bool joined = false;
};

void BM_ExtensionRoundTrip(benchmark::State& state) {
    Fixture f;
    if (!f.joined) {
        state.SkipWithError("the client did not sign in");
        return;
    }
    const auto params = Params();
    for (auto _ : state) {
        const size_t before = f.answers;
        f.client.Send(gameserver::ExtensionRequest{"$PC", params, nullptr});
        while (f.answers == before) f.client.ProcessEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtensionRoundTrip)->UseRealTime();

// Reference: the same request packet echoed by a bare TCP peer on its own thread.
void BM_BareTcpEchoReference(benchmark::State& state) {
    auto packet = gameserver::PacketEncoder::Encode(
        gameserver::Envelope{1, 13, [] {
                                 auto p = gameserver::SFSObject::NewInstance();
                                 p->PutUtfString("c", "$PC");
                                 p->PutInt("r", -1);
                                 p->PutSFSObject("p", Params());
                                 return p;
                             }()});
    const std::vector<std::uint8_t> bytes = packet.value;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::thread echo([&] {
        asio::ip::tcp::socket peer = acceptor.accept();
        peer.set_option(asio::ip::tcp::no_delay(true));
        std::vector<std::uint8_t> buffer(bytes.size());
        asio::error_code ec;
        while (!ec) {
            asio::read(peer, asio::buffer(buffer), ec);
            if (!ec) asio::write(peer, asio::buffer(buffer), ec);
        }
    });
    asio::ip::tcp::socket socket(io);
    socket.connect(acceptor.local_endpoint());
    socket.set_option(asio::ip::tcp::no_delay(true));
    std::vector<std::uint8_t> back(bytes.size());
    for (auto _ : state) {
        asio::write(socket, asio::buffer(bytes));
        asio::read(socket, asio::buffer(back));
        benchmark::DoNotOptimize(back.data());
    }
    socket.close();
    echo.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTcpEchoReference)->UseRealTime();

}  // namespace
