/*
 * Tells an accept loop how to go on after an error: stop, retry at once, or wait. For an
 * exhaustion error it empties the shared descriptor array, uses the freed room to accept and close
 * waiting connections, then fills the array again. A mutex guards each release and refill, but not
 * the stretch between them. KeepDescriptorReserve has to run before the shortage, or there is
 * nothing to give back.
 */
#include "server/AcceptErrors.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/base/Log.h"

namespace kolvar::server {

using base::Log;

namespace {

constexpr size_t kReserve = 4;

std::mutex reserveMutex;
std::array<int, kReserve> reserve = {-1, -1, -1, -1};

void ReleaseReserve() {
    std::lock_guard lock(reserveMutex);
    for (int& fd : reserve)
        if (fd >= 0) ::close(fd), fd = -1;
}

bool OutOfDescriptors(const asio::error_code& error) {
    // Accept errors come from the system, so the number alone tells them.
    const int value = error.value();
    return value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM;
}

}  // namespace

void KeepDescriptorReserve() {
    std::lock_guard lock(reserveMutex);
    // A slot whose open fails holds -1 again, so the next call retries it; filled slots are left
    // alone.
    for (int& fd : reserve)
        if (fd < 0) fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

std::optional<std::chrono::milliseconds> AfterAcceptError(asio::ip::tcp::acceptor& acceptor,
                                                          const asio::error_code& error) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return std::nullopt;
    if (!OutOfDescriptors(error)) return std::chrono::milliseconds(0);

    static std::chrono::steady_clock::time_point lastWarning;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWarning > std::chrono::seconds(5)) {
        lastWarning = now;
        // strerror, not the error's category: a virtual call the sanitizers check needs a
        // descriptor of its own, and there is none left.
        Log::Warning("server: out of file descriptors (", std::strerror(error.value()),
                     "); refusing waiting connections for a moment");
    }
    ReleaseReserve();
    const int listener = acceptor.native_handle();
    // Each connection is closed before the next accept, so one free descriptor can serve all four
    // rounds. The zero-timeout poll ends the loop on an empty backlog, where accept4 could block
    // on a blocking listener.
    for (size_t i = 0; i < kReserve; ++i) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        ::close(fd);
    }
    KeepDescriptorReserve();
    return kAcceptBackoff;
}

}  // namespace kolvar::server
