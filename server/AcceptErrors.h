#pragma once
// What an accept loop does when an accept fails: it keeps accepting. Out of file descriptors,
// it hands back a small reserve of descriptors it keeps for that moment, takes the connections
// that wait in the backlog and closes them at once (their peers see a close, not a hang), takes
// the reserve again and pauses briefly before the next accept. The reserve also leaves room for
// the work already under way (a state save, an answer) when the process is at its limit.

#include <asio.hpp>
#include <chrono>
#include <optional>

namespace kolvar::server {

// How long an accept loop pauses once the process ran out of descriptors.
inline constexpr std::chrono::milliseconds kAcceptBackoff{100};

// Opens the reserve (a few descriptors of /dev/null), once per process; later calls refill it.
void KeepDescriptorReserve();

// After a failed accept on acceptor: nothing when the acceptor was closed (the loop ends),
// otherwise the pause before the next accept (zero for a peer that gave up before the accept).
std::optional<std::chrono::milliseconds> AfterAcceptError(asio::ip::tcp::acceptor& acceptor,
                                                          const asio::error_code& error);

}  // namespace kolvar::server
