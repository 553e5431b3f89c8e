// Guests signing in over loopback to the in-process server, as the program runs it (journal off)
// and with the journal on as tests run it: sign-ins per second, and the server's heap per
// signed-in guest. The guests are a forked child's sockets, so the parent's heap is the server's
// alone. The reference in the same run is a bare TCP connect and close to the same process, so
// the ratio is what the handshake, the login and the zone add to a connection.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "tests/server/support/TestPeer.h"

namespace {

using namespace kolvar;

constexpr int kGuests = 400;

size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The child: kGuests sign-ins one after another, then the seconds they took through the pipe;
// the sockets stay open until the parent writes a byte.
[[noreturn]] void SignInGuests(std::uint16_t port, bool bare, int toParent, int fromParent) {
    std::vector<std::unique_ptr<server::testing::TestPeer>> peers;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> sockets;
    asio::io_context io;
    int ok = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kGuests; ++i) {
        if (bare) {
            auto socket = std::make_unique<asio::ip::tcp::socket>(io);
            asio::error_code ec;
            socket->connect({asio::ip::make_address("127.0.0.1"), port}, ec);
            if (!ec) ++ok;
            sockets.push_back(std::move(socket));
            continue;
        }
        auto peer = std::make_unique<server::testing::TestPeer>();
        if (peer->Connect(port) && peer->LoginNewGuest()) ++ok;
        peers.push_back(std::move(peer));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    (void)!write(toParent, &ok, sizeof ok);
    (void)!write(toParent, &seconds, sizeof seconds);
    char c = 0;
    (void)!read(fromParent, &c, 1);
    _exit(0);
}

struct Run {
    double seconds = 0;
    int signedIn = 0;
    double heapPerGuest = 0;
};

Run SignIns(bool journal, bool bare) {
    base::Log::SetMinimumLevel(base::LogLevel::Error);
    server::ServerOptions options = server::ServerOptions::ForTests();
    options.httpEnabled = false;
    options.controlEnabled = false;
    options.journal = journal;
    options.logLevel = base::LogLevel::Error;
    server::GameServer gameServer(options);
    Run run;
    if (!gameServer.Start().empty()) return run;
    gameServer.Run([](server::Zone& zone) {
        zone.Settings().floodLimitPerSecond = 0;
        return 0;
    });
    const size_t before = HeapInUse();
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return run;
    const pid_t child = fork();
    if (child == 0) SignInGuests(gameServer.GamePort(), bare, up[1], down[0]);
    close(up[1]);
    close(down[0]);
    int ok = 0;
    if (ReadAll(up[0], &ok, sizeof ok) && ReadAll(up[0], &run.seconds, sizeof run.seconds)) {
        // Every login has been answered; the zone is settled once the count matches.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const size_t want = bare ? static_cast<size_t>(ok) : 0;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto [sessions, users] = gameServer.Run([](server::Zone& zone) {
                return std::make_pair(zone.SessionCount(), zone.Users().size());
            });
            if ((bare && sessions >= want) || (!bare && users >= static_cast<size_t>(ok))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.signedIn = ok;
        const size_t after = HeapInUse();
        run.heapPerGuest =
            ok > 0 ? (static_cast<double>(after) - static_cast<double>(before)) / ok : 0;
    }
    (void)!write(down[1], "x", 1);
    close(down[1]);
    close(up[0]);
    waitpid(child, nullptr, 0);
    gameServer.Stop();
    return run;
}

void Report(benchmark::State& state, bool journal) {
    Run reference, run;
    for (auto _ : state) {
        reference = SignIns(false, true);
        run = SignIns(journal, false);
        state.SetIterationTime(run.seconds);
    }
    state.counters["guests"] = run.signedIn;
    state.counters["signins_per_s"] = run.seconds > 0 ? run.signedIn / run.seconds : 0;
    state.counters["heap_per_guest_KB"] = run.heapPerGuest / 1024.0;
    state.counters["connect_per_s"] =
        reference.seconds > 0 ? reference.signedIn / reference.seconds : 0;
    state.counters["heap_per_connection_KB"] = reference.heapPerGuest / 1024.0;
    state.counters["ratio_to_connect"] =
        reference.seconds > 0 ? run.seconds / reference.seconds : 0;
}

void BM_GuestSignIns_JournalOff(benchmark::State& state) {
    Report(state, false);
}
void BM_GuestSignIns_JournalOn(benchmark::State& state) {
    Report(state, true);
}
BENCHMARK(BM_GuestSignIns_JournalOff)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuestSignIns_JournalOn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
