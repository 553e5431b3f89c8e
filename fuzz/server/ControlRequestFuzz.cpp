// Feeds arbitrary lines to the control interface as a control client that showed the token would:
// each line is read as the control port reads it (bounded nesting) and run against a fresh,
// never-started server (no socket is opened: the bind address is unusable), in order, so that later
// lines see what earlier ones set up. Objects in the input also go through the JSON to typed-object
// conversion and back. No input may crash, hang or grow memory; every answer is an object with
// "ok".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/gameserver/Codec.h"
#include "server/ControlChannel.h"
#include "server/GameServer.h"
#include "server/JsonConversion.h"

using namespace kolvar::server;

namespace {

constexpr int kMaxLines = 16;

// What the server shows of an object (SfsToJson) must read back to the same view: the control
// interface echoes typed objects this way and accepts them again.
void CheckConversion(const Json& json) {
    auto converted = JsonToSfsObject(json);
    if (!converted.object) {
        if (converted.error.empty()) std::abort();
        return;
    }
    const Json shown = SfsToJson(*converted.object);
    auto again = JsonToSfsObject(shown);
    if (again.object && SfsToJson(*again.object) != shown) std::abort();
    (void)kolvar::gameserver::Codec::Encode(*converted.object);
    (void)shown.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The steps of the control port's line handler, with its error handling and no other: an
// exception it would not catch ends the server, so here it ends the run.
void RunLine(GameServer& server, std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return;
    Json request;
    if (!ControlChannel::ParseLine(line, request).empty()) return;
    CheckConversion(request);
    if (request.contains("params") && request["params"].is_object())
        CheckConversion(request["params"]);

    const Json id =
        request.contains("id") && !request["id"].is_structured() ? request["id"] : Json();
    const auto op = request.find("op");
    if (op == request.end() || !op->is_string() || op->get<std::string>() != "wait_until") {
        Json answer = server.Execute(request);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
            std::abort();
        Json out{{"id", id}};
        for (auto it = answer.begin(); it != answer.end(); ++it) out[it.key()] = it.value();
        (void)out.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    // Waiting blocks for real time; the condition check is what reads the input.
    std::string error;
    try {
        (void)server.ConditionHolds(request, error);
        (void)request.value("timeout_ms", std::int64_t{0});
    } catch (const std::exception&) {
        // Answered as bad arguments.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool quiet = (kolvar::base::Log::SetConsoleEnabled(false), true);
    (void)quiet;

    ServerOptions options = ServerOptions::ForTests();
    options.bindAddress = "";  // a port the input reopens fails to bind instead of listening
    options.httpEnabled = false;
    options.controlEnabled = false;
    options.manualClock = true;
    options.seed = 1;
    GameServer server(options);

    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < kMaxLines && !text.empty(); ++n) {
        const size_t end = text.find('\n');
        RunLine(server, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return 0;
}
