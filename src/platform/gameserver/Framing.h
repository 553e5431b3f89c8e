#pragma once
// Packets on the TCP stream: one header byte (0x80 binary, 0x20 zlib-compressed, 0x08 four-byte
// length), a big-endian length of the payload that follows, then the payload, one encoded root
// object. The message envelope inside is {c: byte controller, a: short action, p: object}.
//
// PacketEncoder turns an object into one packet; FrameReader is the receiving state machine that
// accepts a stream cut anywhere (several packets in one read, one packet over many reads, a read
// ending inside the length) and bounds every announced and inflated size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gameserver/Codec.h"
#include "platform/gameserver/SFSDocument.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver {

namespace PacketHeader {
inline constexpr std::uint8_t kBinary = 0x80;
inline constexpr std::uint8_t kEncrypted = 0x40;
inline constexpr std::uint8_t kCompressed = 0x20;
inline constexpr std::uint8_t kBlueBoxed = 0x10;
inline constexpr std::uint8_t kBigSized = 0x08;
}  // namespace PacketHeader

// Controller ids of the envelope.
inline constexpr std::uint8_t kSystemController = 0;
inline constexpr std::uint8_t kExtensionController = 1;

struct Envelope {
    std::uint8_t controller = 0;
    std::int16_t action = 0;
    SFSObjectPtr params;  // never null once parsed

    // {c, a, p} in that order; a null params object is sent as an empty one.
    SFSObjectPtr ToObject() const;
    // Null when c or a is missing or wrongly typed; a missing p reads as an empty object.
    static std::optional<Envelope> FromObject(const SFSObjectPtr& root);
    // The same from a decoded packet: only p is copied into a tree.
    static std::optional<Envelope> FromView(const SFSObjectView& root);
};

struct EncoderSettings {
    // Payloads strictly larger than this many bytes are compressed; nullopt compresses nothing.
    std::optional<size_t> compressionThreshold;
    // Largest payload (after compression) the peer accepts; nullopt = no limit beyond the
    // 4-byte length field.
    std::optional<size_t> maxPayloadSize;
};

class PacketEncoder {
public:
    // Whole packet (header, length, payload). Errors: an object that cannot be encoded, or a
    // payload above maxPayloadSize ("Message size is too big: N; the server limit is: M").
    static CodecResult<std::vector<std::uint8_t>> Encode(const SFSObject& root,
                                                         const EncoderSettings& settings = {});
    static CodecResult<std::vector<std::uint8_t>> Encode(const Envelope& envelope,
                                                         const EncoderSettings& settings = {});
    // Frames an already encoded payload.
    static CodecResult<std::vector<std::uint8_t>> Frame(std::span<const std::uint8_t> payload,
                                                        const EncoderSettings& settings = {});
};

// zlib helpers, exposed for tests and for the server side.
CodecResult<std::vector<std::uint8_t>> ZlibCompress(std::span<const std::uint8_t> data);
// Fails when the output would exceed maxOutput bytes or the stream is damaged or incomplete.
CodecResult<std::vector<std::uint8_t>> ZlibInflate(std::span<const std::uint8_t> data,
                                                   size_t maxOutput);

struct FrameLimits {
    static constexpr size_t kDefaultMaxBytes = 8u * 1024u * 1024u;
    size_t maxAnnouncedLength = kDefaultMaxBytes;  // the length field, before inflating
    size_t maxInflatedLength = kDefaultMaxBytes;
    CodecLimits codec;
};

class FrameReader {
public:
    explicit FrameReader(FrameLimits limits = {}) : limits_(limits) {}

    // Consumes bytes and appends every complete packet's root object to out. Returns an error text
    // for a malformed or oversized packet; after an error the reader stays failed (the connection
    // must be closed), and out keeps the packets completed before the fault.
    std::string Feed(std::span<const std::uint8_t> bytes, std::vector<SFSObjectPtr>& out);
    // The same, handing every packet's root to onPacket as a view of the reader's one reused
    // document, valid during the call only: nothing is copied into a tree unless the handler does.
    // A handler returning false stops the feed there (the rest of the bytes are not read).
    using PacketHandler = std::function<bool(const SFSObjectView& root)>;
    std::string Feed(std::span<const std::uint8_t> bytes, const PacketHandler& onPacket);

    // Limits for the packets not yet started (one being read keeps its announced length); a
    // handler may change them for the packets after its own.
    void SetLimits(const FrameLimits& limits) { limits_ = limits; }
    const FrameLimits& Limits() const { return limits_; }

    bool Failed() const { return !error_.empty(); }
    // True between packets (nothing buffered).
    bool Idle() const { return state_ == State::Header; }
    void Reset();

private:
    enum class State { Header, Length, Payload };

    std::string Fail(std::string message);
    std::string FinishPacket(const PacketHandler& onPacket, bool& stop);

    FrameLimits limits_;
    State state_ = State::Header;
    std::uint8_t header_ = 0;
    size_t lengthBytes_ = 0;  // 2 or 4
    size_t lengthRead_ = 0;   // bytes of the length field seen so far
    std::uint32_t length_ = 0;
    std::vector<std::uint8_t> payload_;
    SFSDocument document_;  // takes the payload buffer while a packet is read, then gives it back
    std::string error_;
};

}  // namespace kolvar::gameserver
