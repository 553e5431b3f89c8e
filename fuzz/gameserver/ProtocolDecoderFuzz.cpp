// Feeds arbitrary bytes to the document decoder and the packet reader, split at a point chosen by
// the input, then reads every value through the views and re-encodes whatever decoded: no input
// may crash, hang or allocate without bound, a decoded object must encode again, and the views
// must read what the tree copy holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/gameserver/Codec.h"
#include "platform/gameserver/Framing.h"
#include "platform/gameserver/SFSDocument.h"

using namespace kolvar::gameserver;

namespace {

// Reads every value through every accessor; the results only have to be in bounds.
size_t Walk(SFSValueView value, size_t depth) {
    size_t seen = 1 + value.Key().size();
    seen += value.Bool().value_or(false) + value.Byte().value_or(0) +
            static_cast<size_t>(value.Short().value_or(0) != 0) +
            static_cast<size_t>(value.Int().value_or(0) != 0) +
            static_cast<size_t>(value.Long().value_or(0) != 0) +
            static_cast<size_t>(value.Float().value_or(0) != 0) +
            static_cast<size_t>(value.Double().value_or(0) != 0);
    if (auto s = value.String()) seen += s->size() ? static_cast<unsigned char>(s->back()) : 0;
    for (auto b : value.BoolArray()) seen += b;
    for (auto b : value.ByteArray()) seen += b;
    auto shorts = value.ShortArray();
    for (size_t i = 0; i < shorts.size(); ++i) seen += static_cast<size_t>(shorts[i] != 0);
    auto ints = value.IntArray();
    for (size_t i = 0; i < ints.size(); ++i) seen += static_cast<size_t>(ints[i] != 0);
    auto longs = value.LongArray();
    for (size_t i = 0; i < longs.size(); ++i) seen += static_cast<size_t>(longs[i] != 0);
    auto floats = value.FloatArray();
    for (size_t i = 0; i < floats.size(); ++i) seen += static_cast<size_t>(floats[i] != 0);
    auto doubles = value.DoubleArray();
    for (size_t i = 0; i < doubles.size(); ++i) seen += static_cast<size_t>(doubles[i] != 0);
    for (SFSValueView s : value.UtfStringArray()) seen += s.String()->size();
    if (auto array = value.Array()) {
        if (depth > 64) std::abort();  // deeper than the decoder allows
        size_t count = 0;
        for (SFSValueView element : array) {
            seen += Walk(element, depth + 1);
            ++count;
        }
        if (count != array.Size()) std::abort();
        // Indexed reads from the end back to the start restart the view's cursor.
        for (size_t i = array.Size(); i-- > 0;)
            if (!array.At(i).Valid()) std::abort();
        if (array.At(array.Size()).Valid()) std::abort();
    }
    if (auto object = value.Object()) {
        if (depth > 64) std::abort();
        size_t count = 0;
        for (SFSValueView entry : object) {
            seen += Walk(entry, depth + 1);
            // Every live key finds its own entry.
            auto found = object.Find(entry.Key());
            if (!found || found->NodeIndex() != entry.NodeIndex()) std::abort();
            ++count;
        }
        if (count != object.Size()) std::abort();
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::span<const std::uint8_t> bytes(data, size);

    // The document and its views.
    SFSDocument document;
    if (document.DecodeObject(bytes)) {
        (void)Walk(SFSValueView(&document, 0), 1);
        auto tree = document.Root().ToObject();
        auto fromTree = Codec::Encode(*tree);
        std::vector<std::uint8_t> again;
        if (!fromTree.Ok() ||
            Codec::EncodeInto(*Codec::DecodeObject(bytes).value, again) != CodecError::None ||
            again != fromTree.value)
            std::abort();
    }
    if (document.DecodeArray(bytes)) (void)Walk(SFSValueView(&document, 0), 1);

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
