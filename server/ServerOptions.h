#pragma once
// Command line of kolvar-server, also the settings of the in-process server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace kolvar::server {

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    bool explicitBind = false;  // --bind given: logins cross the socket unencrypted
    std::uint16_t gamePort = 9933;
    std::uint16_t httpPort = 9934;
    std::uint16_t controlPort = 9935;
    std::string scenarioFile;
    std::optional<std::uint64_t> seed;
    bool manualClock = false;
    std::string stateFile;
    std::string receiptKeyFile;
    std::string staticDir;  // served under /static/ by the HTTP side; empty = none
    base::LogLevel logLevel = base::LogLevel::Info;
    bool fastRobots = false;
    bool httpEnabled = true;     // in-process tests may run without the HTTP side
    bool controlEnabled = true;  // or without the control port
    // The journal of every message: off in a running server (the control port's "journal" op
    // turns it on), on for in-process tests.
    bool journal = false;
    // A game connection that has not sent its handshake within the first time, or not signed
    // in within the second, is closed.
    int handshakeTimeoutMs = 10000;
    int signInTimeoutMs = 60000;
    // Guest accounts not signed in for this many days are removed, and beyond maxGuests the
    // longest unseen ones, whenever the state is saved (and at start), so the state file stays
    // bounded however many new guests arrive.
    int guestRetentionDays = 30;
    size_t maxGuests = 20000;

    // Ephemeral ports everywhere: what tests use.
    static ServerOptions ForTests();
};

struct ParsedOptions {
    ServerOptions options;
    std::string error;  // empty on success
    bool help = false;
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();

}  // namespace kolvar::server
