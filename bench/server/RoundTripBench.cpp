// One loopback round trip of an extension request: the client sends it, the in-process server
// routes it to its handler, the answer comes back as an extension response drained by
// ProcessEvents. The reference is a bare TCP echo of a packet of the same size over loopback in
// the same run, so the ratio is what the protocol, the server and the client's queue add.

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <thread>

#include "platform/base/Log.h"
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
        base::Log::SetMinimumLevel(base::LogLevel::Error);
        server::ServerOptions options = server::ServerOptions::ForTests();
        options.httpEnabled = false;
        options.controlEnabled = false;
        options.logLevel = base::LogLevel::Error;
        gameServer = std::make_unique<server::GameServer>(options);
        if (!gameServer->Start().empty()) return;
        gameServer->Run([](server::Zone& zone) {
            zone.Settings().floodLimitPerSecond = 0;  // a benchmark sends far more than a player
            zone.Extensions().Register("$PC", server::ExtensionScope::Zone,
                                       [](server::ExtensionRequest& r) {
                                           r.zone.SendExtension(r.user, "$PC", r.params.Clone());
                                       });
            return 0;
        });
        client.AddEventListener(gameserver::EventType::kExtensionResponse,
                                [this](const gameserver::Event&) { ++answers; });
        client.AddEventListener(gameserver::EventType::kRoomJoin,
                                [this](const gameserver::Event&) { joined = true; });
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

    std::chrono::steady_clock::time_point setupDeadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_ptr<server::GameServer> gameServer;
    gameserver::GameServerClient client;
    size_t answers = 0;
    bool joined = false;
};

std::vector<std::uint8_t> RequestPacket() {
    gameserver::Envelope envelope;
    envelope.controller = 1;
    envelope.action = 13;
    envelope.params = gameserver::SFSObject::NewInstance();
    envelope.params->PutUtfString("c", "$PC");
    envelope.params->PutInt("r", -1);
    envelope.params->PutSFSObject("p", Params());
    return gameserver::PacketEncoder::Encode(envelope).value;
}

// A bare TCP echo of the request packet over loopback, served by a thread of its own.
class BareEcho {
public:
    BareEcho()
        : bytes_(RequestPacket()),
          acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          socket_(io_) {
        echo_ = std::thread([this] {
            asio::ip::tcp::socket peer = acceptor_.accept();
            peer.set_option(asio::ip::tcp::no_delay(true));
            std::vector<std::uint8_t> buffer(bytes_.size());
            asio::error_code ec;
            while (!ec) {
                asio::read(peer, asio::buffer(buffer), ec);
                if (!ec) asio::write(peer, asio::buffer(buffer), ec);
            }
        });
        socket_.connect(acceptor_.local_endpoint());
        socket_.set_option(asio::ip::tcp::no_delay(true));
        back_.resize(bytes_.size());
    }
    ~BareEcho() {
        asio::error_code ignored;
        socket_.close(ignored);
        echo_.join();
    }
    void RoundTrip() {
        asio::write(socket_, asio::buffer(bytes_));
        asio::read(socket_, asio::buffer(back_));
        benchmark::DoNotOptimize(back_.data());
    }
    // Mean seconds of one round trip over n.
    double Measure(int n) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) RoundTrip();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
    std::vector<std::uint8_t> back_;
    std::thread echo_;
};

void BM_ExtensionRoundTrip(benchmark::State& state) {
    Fixture f;
    if (!f.joined) {
        state.SkipWithError("the client did not sign in");
        return;
    }
    const auto params = Params();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const size_t before = f.answers;
        f.client.Send(gameserver::ExtensionRequest{"$PC", params, nullptr});
        while (f.answers == before) f.client.ProcessEvents();
    }
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    // The reference in the same run: what loopback TCP alone costs for the same bytes.
    BareEcho reference;
    const double bare = reference.Measure(2000);
    state.counters["bare_tcp_us"] = bare * 1e6;
    state.counters["ratio_to_bare_tcp"] = bare > 0 ? ours / bare : 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtensionRoundTrip)->UseRealTime();

void BM_BareTcpEchoReference(benchmark::State& state) {
    BareEcho echo;
    for (auto _ : state) echo.RoundTrip();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTcpEchoReference)->UseRealTime();

}  // namespace
