/*
 * Wraps envelopes into length-prefixed packets and takes such packets out of a byte stream again.
 * Sending runs from Envelope::ToObject through the codec to Frame, which compresses if asked and
 * writes header, length and body. Receiving goes through Feed, which keeps its place in the
 * current packet between calls, so input may be split at any byte. FinishPacket then inflates and
 * decodes a full payload and shows its root to the handler. An error is stored in the reader, and
 * Reset clears it.
 */
#include "platform/gameserver/Framing.h"

#include <zlib.h>

#include <algorithm>

namespace kolvar::gameserver {

SFSObjectPtr Envelope::ToObject() const {
    auto root = SFSObject::NewInstance();
    root->PutByte("c", controller);
    root->PutShort("a", action);
    // Null params are sent as an empty object, so "p" is present in each envelope written here.
    root->PutSFSObject("p", params ? params : SFSObject::NewInstance());
    return root;
}

// Only "c" and "a" are required. A missing "p" becomes an empty object, so callers need not test
// params for null after a successful read.
std::optional<Envelope> Envelope::FromObject(const SFSObjectPtr& root) {
    if (!root) return std::nullopt;
    auto c = root->TryGetByte("c");
    auto a = root->TryGetShort("a");
    if (!c || !a) return std::nullopt;
    Envelope envelope;
    envelope.controller = *c;
    envelope.action = *a;
    envelope.params = root->GetSFSObject("p");
    if (!envelope.params) envelope.params = SFSObject::NewInstance();
    return envelope;
}

std::optional<Envelope> Envelope::FromView(const SFSObjectView& root) {
    auto c = root.TryGetByte("c");
    auto a = root.TryGetShort("a");
    if (!c || !a) return std::nullopt;
    Envelope envelope;
    envelope.controller = *c;
    envelope.action = *a;
    envelope.params = root.GetSFSObject("p").ToObject();  // an empty object when missing
    return envelope;
}

CodecResult<std::vector<std::uint8_t>> ZlibCompress(std::span<const std::uint8_t> data) {
    CodecResult<std::vector<std::uint8_t>> result;
    // compressBound gives the worst case, so one call with this buffer is enough. size goes in as
    // the room available and comes out as the real length, hence the second resize.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    result.value.resize(size);
    if (compress2(result.value.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        result.value.clear();
        result.error = "zlib compression failed";
        return result;
    }
    result.value.resize(size);
    return result;
}

// Inflates through a fixed chunk, because the final size is not known beforehand. The result grows
// by at most 16384 bytes per round and is checked against maxOutput before each append.
CodecResult<std::vector<std::uint8_t>> ZlibInflate(std::span<const std::uint8_t> data,
                                                   size_t maxOutput) {
    CodecResult<std::vector<std::uint8_t>> result;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.error = "zlib init failed";
        return result;
    }
    // zlib declares its input pointer non-const by default, but inflate only reads from it.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = sizeof chunk - stream.avail_out;
        // With a limit of 20000, a first full chunk of 16384 passes, and a second full one would
        // make 32768 and is refused before it is stored.
        if (result.value.size() + produced > maxOutput) {
            status = Z_MEM_ERROR;
            result.error = "inflated payload larger than " + std::to_string(maxOutput) + " bytes";
            break;
        }
        result.value.insert(result.value.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    // Each exit from the loop leads here, so the memory held by zlib is released on failure as
    // well.
    inflateEnd(&stream);
    // Only a stream that reached its end marker counts. Output from a truncated or damaged one is
    // thrown away, so an error never comes with partial data.
    if (status != Z_STREAM_END) {
        if (result.error.empty()) result.error = "damaged zlib payload";
        result.value.clear();
    }
    return result;
}

// Lays out one header byte, a big-endian length of two or four bytes, then the body. The header
// flags must match what follows, since the reader uses them to choose the length width and whether
// to inflate.
CodecResult<std::vector<std::uint8_t>> PacketEncoder::Frame(std::span<const std::uint8_t> payload,
                                                            const EncoderSettings& settings) {
    CodecResult<std::vector<std::uint8_t>> result;
    std::uint8_t header = PacketHeader::kBinary;
    std::vector<std::uint8_t> compressed;
    std::span<const std::uint8_t> body = payload;
    // Without a threshold nothing is compressed, and a payload exactly at the threshold still goes
    // out plain.
    if (settings.compressionThreshold && payload.size() > *settings.compressionThreshold) {
        auto deflated = ZlibCompress(payload);
        if (!deflated) {
            result.error = deflated.error;
            return result;
        }
        compressed = std::move(deflated.value);
        // body only points at these bytes, so compressed is declared outside this block to live
        // until they are copied into the packet.
        body = compressed;
        header |= PacketHeader::kCompressed;
    }
    // Compares the size after compression, so a large payload passes if it shrinks enough.
    if (settings.maxPayloadSize && body.size() > *settings.maxPayloadSize) {
        result.error = "Message size is too big: " + std::to_string(body.size()) +
                       "; the server limit is: " + std::to_string(*settings.maxPayloadSize);
        return result;
    }
    if (body.size() > 0xffffffffu) {
        result.error = "payload too large for the length field";
        return result;
    }
    // 65535 bytes still fit the two-byte length; 65536 switches to four bytes and sets the flag.
    const bool big = body.size() > 0xffff;
    if (big) header |= PacketHeader::kBigSized;
    auto& out = result.value;
    out.reserve(1 + (big ? 4 : 2) + body.size());
    out.push_back(header);
    const auto size = static_cast<std::uint32_t>(body.size());
    // The high half is written only in the long form. A body of 70000 bytes (0x00011170) gets the
    // length 00 01 11 70.
    if (big) {
        out.push_back(static_cast<std::uint8_t>(size >> 24));
        out.push_back(static_cast<std::uint8_t>(size >> 16));
    }
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), body.begin(), body.end());
    return result;
}

CodecResult<std::vector<std::uint8_t>> PacketEncoder::Encode(const SFSObject& root,
                                                             const EncoderSettings& settings) {
    std::vector<std::uint8_t> payload;
    if (auto error = Codec::EncodeInto(root, payload); error != CodecError::None) {
        CodecResult<std::vector<std::uint8_t>> result;
        result.error = CodecErrorText(error);
        return result;
    }
    return Frame(payload, settings);
}

CodecResult<std::vector<std::uint8_t>> PacketEncoder::Encode(const Envelope& envelope,
                                                             const EncoderSettings& settings) {
    return Encode(*envelope.ToObject(), settings);
}

// Returns the reader to a packet boundary, as needed for a new byte stream, and gives up the
// buffers along with any half-read packet.
void FrameReader::Reset() {
    state_ = State::Header;
    header_ = 0;
    lengthBytes_ = lengthRead_ = 0;
    length_ = 0;
    payload_.clear();
    payload_.shrink_to_fit();
    document_ = SFSDocument();
    error_.clear();
}

// Stores the message so that later Feed calls return it again. The buffers are released because
// the position of the next packet is no longer known.
std::string FrameReader::Fail(std::string message) {
    error_ = std::move(message);
    payload_.clear();
    payload_.shrink_to_fit();
    document_ = SFSDocument();
    return error_;
}

// Runs once the payload is complete. The root view given to onPacket is valid only during that
// call, since the bytes behind it are taken out of the document right afterwards.
std::string FrameReader::FinishPacket(const PacketHandler& onPacket, bool& stop) {
    const bool compressed = header_ & PacketHeader::kCompressed;
    bool decoded;
    if (compressed) {
        auto result = ZlibInflate(payload_, limits_.maxInflatedLength);
        if (!result) return Fail(result.error);
        decoded = document_.DecodeObject(std::move(result.value), limits_.codec);
    } else {
        // Moves the buffer instead of copying it. The document owns the bytes while the handler
        // reads them, and payload_ gets them back below to reuse their capacity.
        decoded = document_.DecodeObject(std::move(payload_), limits_.codec);
    }
    if (!decoded) return Fail("undecodable payload: " + document_.Error());
    // Set before the handler runs, so the next Feed starts at a header even if the handler asks to
    // stop.
    state_ = State::Header;
    stop = !onPacket(document_.Root());
    auto bytes = document_.TakeBytes();
    // For a compressed packet the document held the inflated bytes, and payload_ still has its own
    // buffer, so there is nothing to put back.
    if (!compressed) payload_ = std::move(bytes);
    payload_.clear();
    // Keep moderate buffers for the next packet, not ones sized for the largest ever seen.
    if (payload_.capacity() > 65536) payload_.shrink_to_fit();
    if (document_.Nodes().capacity() > 65536) document_ = SFSDocument();
    return {};
}

// Converts each root to an object inside the handler, because the view does not outlive it. It
// never asks to stop, so all complete packets in bytes are collected.
std::string FrameReader::Feed(std::span<const std::uint8_t> bytes, std::vector<SFSObjectPtr>& out) {
    return Feed(bytes, [&out](const SFSObjectView& root) {
        out.push_back(root.ToObject());
        return true;
    });
}

// A small state machine: Header, Length, Payload, then Header again. One call may finish several
// packets or only part of one; state_ and the members hold the rest until more bytes come.
std::string FrameReader::Feed(std::span<const std::uint8_t> bytes, const PacketHandler& onPacket) {
    if (Failed()) return error_;
    size_t pos = 0;
    while (pos < bytes.size()) {
        switch (state_) {
            case State::Header: {
                header_ = bytes[pos++];
                if (!(header_ & PacketHeader::kBinary))
                    return Fail("packet header without the binary bit");
                if (header_ & PacketHeader::kEncrypted)
                    return Fail("encrypted packets are not supported");
                if (header_ & PacketHeader::kBlueBoxed)
                    return Fail("tunnelled packets are not supported");
                lengthBytes_ = (header_ & PacketHeader::kBigSized) ? 4 : 2;
                lengthRead_ = 0;
                length_ = 0;
                state_ = State::Length;
                break;
            }
            case State::Length: {
                while (pos < bytes.size() && lengthRead_ < lengthBytes_) {
                    // Shifts in one byte at a time, high byte first, so 01 02 gives 258.
                    // lengthRead_ survives the call, so the length itself may arrive in pieces.
                    length_ = (length_ << 8) | bytes[pos++];
                    ++lengthRead_;
                }
                if (lengthRead_ < lengthBytes_) break;
                // An empty payload would never be finished on its own, as the Payload step runs
                // only when another byte is waiting.
                if (length_ < 1) return Fail("announced packet length 0");
                if (length_ > limits_.maxAnnouncedLength)
                    return Fail("announced packet length " + std::to_string(length_) +
                                " above the limit of " +
                                std::to_string(limits_.maxAnnouncedLength));
                payload_.clear();
                // Grow as bytes arrive rather than trusting the announced size up front.
                payload_.reserve(std::min<size_t>(length_, 65536));
                state_ = State::Payload;
                break;
            }
            case State::Payload: {
                // Takes no more than this packet still needs. With 10 bytes announced, 4 stored
                // and 20 waiting, it takes 6 and leaves 14 for the next header.
                const size_t take =
                    std::min(bytes.size() - pos, static_cast<size_t>(length_) - payload_.size());
                payload_.insert(payload_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                bytes.begin() + static_cast<std::ptrdiff_t>(pos + take));
                pos += take;
                if (payload_.size() == length_) {
                    bool stop = false;
                    if (auto error = FinishPacket(onPacket, stop); !error.empty()) return error;
                    // Stops at once: the bytes after this packet are neither read nor kept by the
                    // reader.
                    if (stop) return {};
                }
                break;
            }
        }
    }
    return {};
}

}  // namespace kolvar::gameserver
