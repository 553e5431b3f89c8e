/*
 * Turns the command line into ServerOptions in one pass from left to right. Options that are not
 * given keep the defaults from the struct, and a repeated one takes its last value. The first bad
 * argument ends the pass with a message in error; the options then hold what was set before it, so
 * a caller has to look at error before using them. File names and addresses are stored without
 * being opened or resolved.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace kolvar::server {

// Port 0 lets the system pick a free port, so several test servers can run side by side.
ServerOptions ServerOptions::ForTests() {
    ServerOptions options;
    options.gamePort = 0;
    options.httpPort = 0;
    options.controlPort = 0;
    options.journal = true;
    return options;
}

namespace {

// Accepts text that is one number from start to end and fits T. For a 16-bit port 65535 passes,
// 70000 is out of range, and 80x stops before the x, so ptr is not end. A leading plus sign or
// space fails too.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

}  // namespace

std::string ServerUsage() {
    return "usage: kolvar-server [--game-port N] [--http-port N] [--control-port N] [--bind "
           "ADDRESS]\n"
           "                     [--scenario FILE] [--seed N] [--clock real|manual] [--state "
           "FILE]\n"
           "                     [--receipt-key-file FILE] [--static-dir DIR]\n"
           "                     [--guest-days N] [--max-guests N]\n"
           "                     [--log-level debug|info|warning|error] [--fast-robots]\n"
           "Port 0 picks a free port. The first line on standard output is\n"
           "\"ready game=<port> http=<port> control=<port> token=<hex>\"; the first line on\n"
           "the control port must be a JSON object carrying that \"token\".\n";
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    ServerOptions& o = parsed.options;
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--bind --seed" makes "--seed" the address. With no
        // argument left, out is unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later still sets error beside help.
            parsed.help = true;
        } else if (arg == "--fast-robots") {
            o.fastRobots = true;
        } else if (arg == "--game-port" || arg == "--http-port" || arg == "--control-port") {
            // The three ports share one check; uint16_t gives the 65535 limit, and the conditional
            // below yields the member itself, which the assignment then fills.
            std::uint16_t port = 0;
            if (!value(v) || !ParseNumber(v, port))
                return fail(arg + " needs a port number 0-65535");
            (arg == "--game-port"   ? o.gamePort
             : arg == "--http-port" ? o.httpPort
                                    : o.controlPort) = port;
        } else if (arg == "--guest-days") {
            int days = 0;
            // ParseNumber accepts a minus sign for int, so the lower limit has to be tested here.
            if (!value(v) || !ParseNumber(v, days) || days < 1 || days > 36500)
                return fail("--guest-days needs a number of days 1-36500");
            o.guestRetentionDays = days;
        } else if (arg == "--max-guests") {
            size_t count = 0;
            if (!value(v) || !ParseNumber(v, count) || count > 10000000)
                return fail("--max-guests needs a count 0-10000000");
            o.maxGuests = count;
        } else if (arg == "--bind") {
            if (!value(v) || v.empty()) return fail("--bind needs an address");
            o.bindAddress = v;
            // Records that an address was given, even one equal to the default, which bindAddress
            // alone could not tell.
            o.explicitBind = true;
        } else if (arg == "--scenario") {
            if (!value(o.scenarioFile) || o.scenarioFile.empty())
                return fail("--scenario needs a file");
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed))
                return fail("--seed needs a non-negative integer");
            o.seed = seed;
        } else if (arg == "--clock") {
            if (!value(v) || (v != "real" && v != "manual"))
                return fail("--clock takes real or manual");
            o.manualClock = v == "manual";
        } else if (arg == "--state") {
            if (!value(o.stateFile) || o.stateFile.empty()) return fail("--state needs a file");
        } else if (arg == "--receipt-key-file") {
            if (!value(o.receiptKeyFile) || o.receiptKeyFile.empty())
                return fail("--receipt-key-file needs a file");
        } else if (arg == "--static-dir") {
            if (!value(o.staticDir) || o.staticDir.empty())
                return fail("--static-dir needs a folder");
        } else if (arg == "--log-level") {
            if (!value(v)) return fail("--log-level needs a level");
            if (v == "debug")
                o.logLevel = base::LogLevel::Debug;
            else if (v == "info")
                o.logLevel = base::LogLevel::Info;
            else if (v == "warning")
                o.logLevel = base::LogLevel::Warning;
            else if (v == "error")
                o.logLevel = base::LogLevel::Error;
            else
                return fail("--log-level takes debug, info, warning or error");
        } else {
            return fail("unknown option " + arg);
        }
    }
    return parsed;
}

}  // namespace kolvar::server
