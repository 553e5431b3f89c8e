#pragma once
// Binary form of SFSObject/SFSArray: a type byte before every value, big-endian numbers, 16-bit
// counts and string lengths (32-bit for byte arrays and texts). Encoding refuses what a peer could
// misread (strings or counts above 32767, keys above 255 bytes, class values); decoding bounds
// every length, count and the nesting depth. Failures come back as values; nothing throws.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver {

struct CodecLimits {
    // Strings, keys and counts above these are refused in both directions.
    static constexpr size_t kMaxUtfStringBytes = 32767;
    static constexpr size_t kMaxCount = 32767;
    static constexpr size_t kMaxKeyBytes = 255;
    static constexpr size_t kMaxBlobBytes = 0x7fffffff;  // byte arrays and texts

    // Decoding only: nested containers (the root counts as 1) and values in one document.
    size_t maxDepth = 32;
    size_t maxElements = 100000;
};

// Why an object cannot be encoded.
enum class CodecError : std::uint8_t {
    None,
    StringTooLong,    // a UTF string (or string array element) above 32767 bytes
    BlobTooLong,      // a text or byte array above 2^31-1 bytes
    TooManyElements,  // an object, array or typed array above 32767 entries
    KeyTooLong,       // a key above 255 bytes
    TooDeep,          // nesting deeper than 32 (or a cycle)
    ClassValue,
};
const char* CodecErrorText(CodecError error);  // empty for None

template <typename T>
struct CodecResult {
    T value{};
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

class Codec {
public:
    // Appends the encoding to out, sized once for the whole document. On failure out is left as
    // it was.
    static CodecError EncodeInto(const SFSObject& object, std::vector<std::uint8_t>& out);
    static CodecError EncodeInto(const SFSArray& array, std::vector<std::uint8_t>& out);
    // The same with the error as text (empty on success).
    static std::string EncodeTo(const SFSObject& object, std::vector<std::uint8_t>& out);
    static std::string EncodeTo(const SFSArray& array, std::vector<std::uint8_t>& out);

    static CodecResult<std::vector<std::uint8_t>> Encode(const SFSObject& object);
    static CodecResult<std::vector<std::uint8_t>> Encode(const SFSArray& array);

    // The root must be an object (or an array); bytes after the root value are ignored.
    static CodecResult<SFSObjectPtr> DecodeObject(std::span<const std::uint8_t> bytes,
                                                  const CodecLimits& limits = {});
    static CodecResult<SFSArrayPtr> DecodeArray(std::span<const std::uint8_t> bytes,
                                                const CodecLimits& limits = {});
};

}  // namespace kolvar::gameserver
