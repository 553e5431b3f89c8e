/*
 * Turns object and array trees into tagged big-endian bytes and back. On the way out, EncodeRoot
 * places a Writer at the end of the caller's buffer. Value picks the form for each entry and calls
 * Object or Array again for nested containers. The first error unwinds through every level, and
 * EncodeRoot then cuts the buffer back to its old size. On the way in, DecodeTree parses the bytes
 * into an SFSDocument and converts its root into a tree. The size hint and the document are kept
 * per thread, so concurrent calls on different threads do not share them.
 */
#include "platform/gameserver/Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/gameserver/SFSDocument.h"

namespace kolvar::gameserver {

namespace {

// --- writing ---

// A peer bounds nesting the way we do; deeper documents (or cycles) are refused.
constexpr size_t kMaxEncodeDepth = 32;

// Precondition: T is the alternative that belongs to value.Type(), because the pointer is
// dereferenced without a check. The reference points into value, so it must not outlive it.
template <typename T>
const T& Get(const SFSValue& value) {
    return *value.As<T>();  // the type tag and the stored alternative always agree
}

// One pass: every limit is checked as the value is written. The buffer is sized up front from
// the last document this thread encoded (messages of a kind come in runs) and grown by doubling
// in the rare case it is short, so there is no capacity check per byte, only per value.
class Writer {
public:
    Writer(std::vector<std::uint8_t>& out, size_t start, size_t hint) : out_(out), pos_(start) {
        // From here until EncodeRoot trims it, out_.size() is the room available and pos_ is the
        // real end of the data. Bytes past pos_ are only filler.
        out_.resize(start + std::max<size_t>(hint, 256));
    }
    size_t Position() const { return pos_; }

    // depth is the level of this container, 1 for the root. It is handed to Value unchanged, since
    // Value adds the 1 when it enters a nested container.
    CodecError Object(const SFSObject& object, size_t depth) {
        // Checked before the cast below, so the count always fits in the two bytes written for it.
        if (object.Size() > CodecLimits::kMaxCount) return CodecError::TooManyElements;
        Ensure(3);
        Byte(static_cast<std::uint8_t>(SFSDataType::SFSObject));
        Number(static_cast<std::uint16_t>(object.Size()));
        for (const auto& [key, value] : object.Entries()) {
            if (key.size() > CodecLimits::kMaxKeyBytes) return CodecError::KeyTooLong;
            // A key has no type byte, only a two-byte length and its text: "ab" becomes 00 02 61
            // 62.
            Ensure(2 + key.size());
            Number(static_cast<std::uint16_t>(key.size()));
            Bytes(key.data(), key.size());
            if (auto error = Value(value, depth); error != CodecError::None) return error;
        }
        return CodecError::None;
    }

    CodecError Array(const SFSArray& array, size_t depth) {
        if (array.Size() > CodecLimits::kMaxCount) return CodecError::TooManyElements;
        Ensure(3);
        Byte(static_cast<std::uint8_t>(SFSDataType::SFSArray));
        Number(static_cast<std::uint16_t>(array.Size()));
        for (const auto& value : array.Items())
            if (auto error = Value(value, depth); error != CodecError::None) return error;
        return CodecError::None;
    }

private:
    // Every write below relies on a preceding call that covers it. An exact fit needs no growth,
    // so the comparison is strict.
    void Ensure(size_t n) {
        if (pos_ + n > out_.size()) [[unlikely]]
            Grow(n);
    }
    // Doubling alone may not be enough for one large value, hence the maximum: with 256 bytes,
    // pos_ at 250 and n at 1000, the new size is 1250 and not 512. Growing can move the buffer, so
    // no pointer into out_ may be kept across it.
    [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(out_.size() * 2, pos_ + n)); }

    // Unchecked writes: the caller has ensured the room.
    void Byte(std::uint8_t v) { out_[pos_++] = v; }
    // Copies the bits into an unsigned integer of the same width, so floating-point values are
    // swapped like integers without a numeric conversion. On a little-endian machine the int16
    // value 258 (0x0102) is swapped and goes out as 01 02; one-byte types need no swap.
    template <typename T>
    void Number(T v) {
        using U = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        U bits;
        std::memcpy(&bits, &v, sizeof bits);
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (sizeof(U) == 2) bits = __builtin_bswap16(bits);
            if constexpr (sizeof(U) == 4) bits = __builtin_bswap32(bits);
            if constexpr (sizeof(U) == 8) bits = __builtin_bswap64(bits);
        }
        std::memcpy(out_.data() + pos_, &bits, sizeof bits);
        pos_ += sizeof bits;
    }
    void Bytes(const void* data, size_t size) {
        // An empty vector may give a null data pointer, which memcpy does not allow even for zero
        // bytes.
        if (size == 0) return;
        std::memcpy(out_.data() + pos_, data, size);
        pos_ += size;
    }
    // Writes length and text without a type byte, because string array elements share it. For a
    // single string, Value has already written the tag.
    CodecError Utf(const std::string& text) {
        if (text.size() > CodecLimits::kMaxUtfStringBytes) return CodecError::StringTooLong;
        Ensure(2 + text.size());
        Number(static_cast<std::uint16_t>(text.size()));
        Bytes(text.data(), text.size());
        return CodecError::None;
    }
    // Type byte, two-byte count, then the elements without tags of their own. Three int32 values
    // take 3 + 3 * 4 = 15 bytes, all reserved at once so that the loops need no further check.
    template <typename T>
    CodecError Numbers(SFSDataType type, const SFSValue& value) {
        const auto& v = Get<std::vector<T>>(value);
        if (v.size() > CodecLimits::kMaxCount) return CodecError::TooManyElements;
        Ensure(3 + v.size() * (std::is_same_v<T, bool> ? 1 : sizeof(T)));
        Byte(static_cast<std::uint8_t>(type));
        Number(static_cast<std::uint16_t>(v.size()));
        // vector<bool> packs its elements and has no plain bool storage, so each one is read out
        // and written as a full byte, 0 or 1.
        if constexpr (std::is_same_v<T, bool>) {
            for (bool b : v) Byte(b ? 1 : 0);
        } else {
            for (T x : v) Number(x);
        }
        return CodecError::None;
    }
    // The five extra bytes are the type and a 32-bit length. The limit test comes first, so the
    // cast to 32 bits cannot lose anything.
    CodecError Blob(std::uint8_t type, const void* data, size_t size) {
        if (size > CodecLimits::kMaxBlobBytes) return CodecError::BlobTooLong;
        Ensure(5 + size);
        Byte(type);
        Number(static_cast<std::uint32_t>(size));
        Bytes(data, size);
        return CodecError::None;
    }

    // Writes one value with its type byte. Container and typed array cases write their own tag in
    // the method they call, so they must not write it here as well. depth is the level of the
    // container holding this value.
    CodecError Value(const SFSValue& value, size_t depth) {
        const SFSDataType type = value.Type();
        Ensure(9);  // a type byte and the largest scalar
        switch (type) {
            case SFSDataType::Null:
                Byte(0);
                return CodecError::None;
            case SFSDataType::Bool:
                Byte(1);
                Byte(Get<bool>(value) ? 1 : 0);
                return CodecError::None;
            case SFSDataType::Byte:
                Byte(2);
                Byte(Get<std::uint8_t>(value));
                return CodecError::None;
            case SFSDataType::Short:
                Byte(3);
                Number(Get<std::int16_t>(value));
                return CodecError::None;
            case SFSDataType::Int:
                Byte(4);
                Number(Get<std::int32_t>(value));
                return CodecError::None;
            case SFSDataType::Long:
                Byte(5);
                Number(Get<std::int64_t>(value));
                return CodecError::None;
            case SFSDataType::Float:
                Byte(6);
                Number(Get<float>(value));
                return CodecError::None;
            case SFSDataType::Double:
                Byte(7);
                Number(Get<double>(value));
                return CodecError::None;
            case SFSDataType::UtfString:
                Byte(8);
                return Utf(Get<std::string>(value));
            case SFSDataType::Text: {
                const auto& text = Get<std::string>(value);
                return Blob(20, text.data(), text.size());
            }
            case SFSDataType::ByteArray: {
                const auto& bytes = Get<std::vector<std::uint8_t>>(value);
                return Blob(10, bytes.data(), bytes.size());
            }
            case SFSDataType::BoolArray:
                return Numbers<bool>(type, value);
            case SFSDataType::ShortArray:
                return Numbers<std::int16_t>(type, value);
            case SFSDataType::IntArray:
                return Numbers<std::int32_t>(type, value);
            case SFSDataType::LongArray:
                return Numbers<std::int64_t>(type, value);
            case SFSDataType::FloatArray:
                return Numbers<float>(type, value);
            case SFSDataType::DoubleArray:
                return Numbers<double>(type, value);
            case SFSDataType::UtfStringArray: {
                const auto& strings = Get<std::vector<std::string>>(value);
                // The tag and count use three of the nine bytes reserved at the top; each Utf call
                // then reserves room for its own string.
                if (strings.size() > CodecLimits::kMaxCount) return CodecError::TooManyElements;
                Byte(16);
                Number(static_cast<std::uint16_t>(strings.size()));
                for (const auto& s : strings)
                    if (auto error = Utf(s); error != CodecError::None) return error;
                return CodecError::None;
            }
            case SFSDataType::SFSArray: {
                const auto& array = Get<SFSArrayPtr>(value);
                // A null pointer goes out as a plain null value, so the reader cannot tell that an
                // array was meant, but it does not mistake it for an empty one.
                if (!array) {
                    Byte(0);
                    return CodecError::None;
                }
                // A container at level 32 may still hold scalars, but a further array in it would
                // be level 33 and is refused. This test also ends the recursion when a container
                // holds itself.
                if (depth + 1 > kMaxEncodeDepth) return CodecError::TooDeep;
                return Array(*array, depth + 1);
            }
            case SFSDataType::SFSObject: {
                const auto& object = Get<SFSObjectPtr>(value);
                if (!object) {
                    Byte(0);
                    return CodecError::None;
                }
                if (depth + 1 > kMaxEncodeDepth) return CodecError::TooDeep;
                return Object(*object, depth + 1);
            }
            // Leaves the switch for the error below, where a tag outside the enum would end up
            // too.
            case SFSDataType::Class:
                break;
        }
        return CodecError::ClassValue;
    }

    std::vector<std::uint8_t>& out_;
    // An index and not a pointer, so it stays valid when Grow moves the buffer.
    size_t pos_;
};

// Shared by both root types. lastSize exists once per thread and per Root type, so object and
// array messages keep separate hints.
template <typename Root>
CodecError EncodeRoot(const Root& root, std::vector<std::uint8_t>& out) {
    thread_local size_t lastSize = 0;
    const size_t start = out.size();
    Writer writer(out, start, lastSize);
    CodecError error;
    if constexpr (std::is_same_v<Root, SFSObject>) {
        error = writer.Object(root, 1);
    } else {
        error = writer.Array(root, 1);
    }
    if (error != CodecError::None) {
        // Drops whatever was written before the error, together with the filler. The caller's
        // earlier bytes are intact, although the vector's capacity may have grown.
        out.resize(start);
        return error;
    }
    // Counts only this document, not what the caller already had in out. Failed encodings return
    // earlier and leave the hint alone.
    lastSize = writer.Position() - start;
    // Cuts off the filler that the hint or the doubling left behind the last byte.
    out.resize(writer.Position());
    return CodecError::None;
}

// --- reading ---

// One document per thread, so that the node buffer is reused; it reads the caller's bytes in place.
constexpr size_t kKeptNodes = 65536;

// object and convert must agree: a document viewed as an object is read through its object root,
// an array through its array root. convert runs only after a successful parse. Its result must not
// depend on the document, which is cleared before returning, and it must not decode again on this
// thread, because that would reuse the same document.
template <typename Result, typename Convert>
Result DecodeTree(bool object, std::span<const std::uint8_t> bytes, const CodecLimits& limits,
                  Convert convert) {
    thread_local SFSDocument document;
    Result result;
    const bool ok = object ? document.ViewObject(bytes, limits) : document.ViewArray(bytes, limits);
    if (ok) {
        result.value = convert(document);
    } else {
        result.error = document.Error();
    }
    // Tests capacity, not the current count, so that one huge message does not keep its memory for
    // the life of the thread. Up to 65536 nodes the buffer stays for the next call.
    if (document.Nodes().capacity() > kKeptNodes) {
        document = SFSDocument();
    } else {
        document.Clear();
    }
    return result;
}

}  // namespace

// The limits are spelled out in these texts, so a change to CodecLimits or kMaxEncodeDepth has to
// be repeated here. The pointers refer to literals and are never freed.
const char* CodecErrorText(CodecError error) {
    switch (error) {
        case CodecError::None:
            return "";
        case CodecError::StringTooLong:
            return "string longer than 32767 bytes (use a text)";
        case CodecError::BlobTooLong:
            return "text or byte array longer than 2^31-1 bytes";
        case CodecError::TooManyElements:
            return "object, array or typed array with more than 32767 elements";
        case CodecError::KeyTooLong:
            return "key longer than 255 bytes";
        case CodecError::TooDeep:
            return "nesting deeper than 32";
        case CodecError::ClassValue:
            return "class values cannot be encoded";
    }
    return "unknown encoding error";
}

CodecError Codec::EncodeInto(const SFSObject& object, std::vector<std::uint8_t>& out) {
    return EncodeRoot(object, out);
}
CodecError Codec::EncodeInto(const SFSArray& array, std::vector<std::uint8_t>& out) {
    return EncodeRoot(array, out);
}

std::string Codec::EncodeTo(const SFSObject& object, std::vector<std::uint8_t>& out) {
    return CodecErrorText(EncodeRoot(object, out));
}
std::string Codec::EncodeTo(const SFSArray& array, std::vector<std::uint8_t>& out) {
    return CodecErrorText(EncodeRoot(array, out));
}

// The vector starts empty and a failed encoding restores the starting size, so an error always
// comes with an empty value.
CodecResult<std::vector<std::uint8_t>> Codec::Encode(const SFSObject& object) {
    CodecResult<std::vector<std::uint8_t>> result;
    result.error = EncodeTo(object, result.value);
    return result;
}

CodecResult<std::vector<std::uint8_t>> Codec::Encode(const SFSArray& array) {
    CodecResult<std::vector<std::uint8_t>> result;
    result.error = EncodeTo(array, result.value);
    return result;
}

CodecResult<SFSObjectPtr> Codec::DecodeObject(std::span<const std::uint8_t> bytes,
                                              const CodecLimits& limits) {
    return DecodeTree<CodecResult<SFSObjectPtr>>(
        true, bytes, limits, [](const SFSDocument& d) { return d.Root().ToObject(); });
}

CodecResult<SFSArrayPtr> Codec::DecodeArray(std::span<const std::uint8_t> bytes,
                                            const CodecLimits& limits) {
    return DecodeTree<CodecResult<SFSArrayPtr>>(
        false, bytes, limits, [](const SFSDocument& d) { return d.RootArray().ToArray(); });
}

}  // namespace kolvar::gameserver
