/*
 * Checks web addresses and passes accepted ones to a child process or, in the recording variant,
 * to a list. Both Open methods start with IsOpenableWebAddress, which gets the scheme from
 * SchemeOf and then checks the host and the characters.
 */
#include "platform/standins/BrowserOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "platform/base/Log.h"

extern char** environ;

namespace kolvar::standins {

using base::Log;

std::string SchemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    if (!valid) return {};
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsOpenableWebAddress(std::string_view url) {
    std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        base::Log::Warning("Browser opener refused: ", scheme);
        return false;
    }
    std::string_view rest = url.substr(scheme.size() + 1);
    bool hasHost = rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
    bool clean = std::none_of(url.begin(), url.end(),
                              [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
    if (!hasHost || !clean) {
        base::Log::Warning("Browser opener refused: ", scheme, " (malformed address)");
        return false;
    }
    return true;
}

bool DesktopBrowserOpener::Open(std::string_view url) {
    if (!IsOpenableWebAddress(url)) return false;
    std::string address(url);
    std::string program = program_;
    // The argument array needs writable strings, hence the local copies.
    char* argv[] = {program.data(), address.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Gives the child an empty standard input, so that it cannot read from this program's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. Success means that the program was started,
    // not that a page was shown.
    if (rc != 0) {
        base::Log::Error("Browser opener: cannot start ", program, ": ", std::strerror(rc));
        return false;
    }
    // Reap the child whenever it ends, so that it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, which is then simply repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool RecordingBrowserOpener::Open(std::string_view url) {
    if (!IsOpenableWebAddress(url)) {
        refused.emplace_back(url);
        return false;
    }
    opened.emplace_back(url);
    return true;
}

}  // namespace kolvar::standins
