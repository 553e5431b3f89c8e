// Feeds arbitrary bytes to the packet reader, split at a point chosen by the input, then
// re-encodes whatever decoded: no input may crash, hang or allocate without bound, and a decoded
// object must encode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/gameserver/Codec.h"
#include "platform/gameserver/Framing.h"

using namespace kolvar::gameserver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::span<const std::uint8_t> bytes(data, size);

    // The payload decoder on its own.
    auto direct = Codec::DecodeObject(bytes);
    if (direct.Ok()) {
        auto again = Codec::Encode(*direct.value);
        (void)again;
        (void)direct.value->ToJson();
        (void)direct.value->Dump();
    }
    (void)Codec::DecodeArray(bytes);

    // The stream reader, cut in two reads.
    const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    FrameReader reader;
    std::vector<SFSObjectPtr> out;
    if (reader.Feed(bytes.first(cut), out).empty()) reader.Feed(bytes.subspan(cut), out);
    for (const auto& object : out) {
        auto encoded = Codec::Encode(*object);
        if (!encoded.Ok()) std::abort();  // whatever decodes is within the encoder's limits too
        // Compared as bytes: a decoded NaN never equals itself.
        auto decoded = Codec::DecodeObject(encoded.value);
        if (!decoded.Ok() || Codec::Encode(*decoded.value).value != encoded.value) std::abort();
    }
    return 0;
}
