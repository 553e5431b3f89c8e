// kolvar-server: the local game server as a program. The first line on standard output is the
// ready line with the chosen ports; the program ends on SIGTERM or SIGINT, and when its parent
// dies.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "server/ServerOptions.h"
#include "server/Zone.h"
#include "server/chat/GlobalChatArea.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/lobby/PictureRoute.h"
#include "server/signin/SigninExtension.h"
#include "server/social/SocialArea.h"
#include "server/table/TableArea.h"

namespace {
constexpr std::chrono::seconds kStopWait{5};
}  // namespace

int main(int argc, char** argv) {
    using kolvar::base::Log;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = kolvar::server::ParseServerOptions(args);
    if (parsed.help) {
        std::cout << kolvar::server::ServerUsage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "kolvar-server: " << parsed.error << "\n" << kolvar::server::ServerUsage();
        return 2;
    }

    // Signals are taken by sigwait below, so every thread started later must block them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a closed socket must not end the program.
    signal(SIGPIPE, SIG_IGN);

    // End with the parent: it asked for the server and will not stop it any more.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;

    kolvar::server::GameServer server(parsed.options);
    if (auto error = server.Start(); !error.empty()) {
        Log::Error("kolvar-server: ", error);
        std::cerr << "kolvar-server: " << error << "\n";
        return 1;
    }
    // The areas of the game beyond the core: the lobby with its profile pictures (a route of the
    // HTTP side), the card table, the global chat, blocks, friends' invitations and gifts, the
    // sign-in.
    server.Run([&](kolvar::server::Zone& zone) {
        kolvar::server::InstallLobbyExtensions(zone);
        kolvar::server::InstallTableArea(zone, {server.Options().fastRobots});
        kolvar::server::InstallGlobalChat(zone);
        kolvar::server::InstallSocialArea(zone);
    });
    auto pictures = kolvar::server::InstallPictureRoute(server.Http());
    auto signin = kolvar::server::InstallSigninHandlers(server);
    std::cout << server.ReadyLine() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    Log::Info("server: stopping on signal ", received);
    // A stop skips the loop's backlog, so it is quick; should anything still hold it up, the
    // program ends anyway rather than keep its parent waiting.
    std::thread([] {
        std::this_thread::sleep_for(kStopWait);
        Log::Error("kolvar-server: the stop took longer than ", kStopWait.count(),
                   " s; ending without it");
        _exit(1);
    }).detach();
    server.Stop();
    return 0;
}
