// Feeds server pushes built from arbitrary bytes through the client's whole response handling
// with a table current: the main context's response sequence and the card game's. Each input is a
// short run of records, one push each: a byte choosing the command string, a two-byte length and
// that many bytes decoded by the protocol's own decoder (bytes that do not decode send an empty
// object, so every handler also sees all its keys missing). Frames run between the pushes, so
// the animations and timers a push starts run over the next one. No push may crash the client or
// make a sanitizer report; a table screen stays up throughout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/gameserver/Codec.h"
#include "tests/app/TableClient.h"

using namespace kolvar;
using app::testing::kHandledCommands;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

namespace {

constexpr int kMaxRecords = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Refused values log a line each; the console would cost more than the handling.
    static const bool once = [] {
        base::Log::SetConsoleEnabled(false);
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_FUZZ_RESOURCES));
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
        app::RegisterClientComponents();
        return true;
    }();
    (void)once;

    // One headless client per input, so that a finding replays on its own.
    app::testing::TableClient client;
    if (!client.bootstrap) {
        std::fprintf(stderr, "no bootstrap\n");
        std::abort();
    }
    if (!client.JoinTable()) {
        std::fprintf(stderr, "no table\n");
        std::abort();
    }

    std::span<const std::uint8_t> rest(data, size);
    for (int record = 0; record < kMaxRecords && rest.size() >= 3; ++record) {
        const std::string command = kHandledCommands[rest[0] % kHandledCommands.size()];
        const size_t length = std::min<size_t>((size_t{rest[1]} << 8) | rest[2], rest.size() - 3);
        auto body = rest.subspan(3, length);
        rest = rest.subspan(3 + length);
        auto decoded = gameserver::Codec::DecodeObject(body);
        SFSObjectPtr params = decoded.Ok() ? decoded.value : SFSObject::NewInstance();
        client.Push(command, params);
        client.Frames(3);
    }
    // Long enough for the deal animations and the move timer to run out.
    client.Frames(90);
    return 0;
}
