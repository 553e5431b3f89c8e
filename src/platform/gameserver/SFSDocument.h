#pragma once
// A decoded packet kept as one flat, reusable array of nodes over the packet's own bytes, with
// read-only views in the shape of SFSObject/SFSArray. Decoding allocates nothing once the
// document's buffers have grown, and a value is read only when asked for. ToObject() copies a view
// into an SFSObject tree for a caller that keeps or modifies it.
//
// Nodes are in document order: a container is followed by its whole subtree and records its child
// count and the index just past that subtree, so a sibling is one step away. Strings, byte arrays
// and number arrays are an offset and a length into the packet. A view is valid while its document
// is neither decoded again nor destroyed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/Codec.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver {

struct SFSNode {
    SFSDataType type = SFSDataType::Null;
    std::uint8_t flags = 0;
    std::uint16_t keyLength = 0;  // object entries: the key is at keyOffset in the packet
    std::uint32_t keyOffset = 0;
    // Containers (objects, arrays, string arrays): live child count and the index past the
    // subtree. Strings, texts, byte and number arrays: offset and length (elements for number
    // arrays). Scalars: the value's bits, low word in a.
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    // An object entry whose key comes again later in the same object: the later value wins.
    static constexpr std::uint8_t kShadowed = 1;
};

class SFSDocument;
class SFSObjectView;
class SFSArrayView;

// Numbers of a short/int/long/float/double array, read from the packet's big-endian bytes.
template <typename T>
class SFSNumberArrayView {
public:
    SFSNumberArrayView() = default;
    SFSNumberArrayView(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T operator[](size_t i) const {
        using U =
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
        U bits = 0;
        const std::uint8_t* p = data_ + i * sizeof(T);
        for (size_t k = 0; k < sizeof(T); ++k) bits = static_cast<U>((bits << 8) | p[k]);
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::vector<T> ToVector() const {
        std::vector<T> out(size_);
        for (size_t i = 0; i < size_; ++i) out[i] = (*this)[i];
        return out;
    }

private:
    const std::uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// One value of a document: an object entry (with its key) or an array element.
class SFSValueView {
public:
    SFSValueView() = default;
    SFSValueView(const SFSDocument* document, std::uint32_t node) : doc_(document), node_(node) {}

    bool Valid() const { return doc_ != nullptr; }
    SFSDataType Type() const { return doc_ ? Node().type : SFSDataType::Null; }
    bool IsNull() const { return Type() == SFSDataType::Null; }
    std::string_view Key() const;

    // The value when it has exactly this wire type (strings: UTF string or text), else nullopt.
    std::optional<bool> Bool() const;
    std::optional<std::uint8_t> Byte() const;
    std::optional<std::int16_t> Short() const;
    std::optional<std::int32_t> Int() const;
    std::optional<std::int64_t> Long() const;
    std::optional<float> Float() const;
    std::optional<double> Double() const;
    std::optional<std::string_view> String() const;
    // Empty views for another type.
    std::span<const std::uint8_t> BoolArray() const;  // each byte 0 or 1
    std::span<const std::uint8_t> ByteArray() const;
    SFSNumberArrayView<std::int16_t> ShortArray() const;
    SFSNumberArrayView<std::int32_t> IntArray() const;
    SFSNumberArrayView<std::int64_t> LongArray() const;
    SFSNumberArrayView<float> FloatArray() const;
    SFSNumberArrayView<double> DoubleArray() const;
    SFSArrayView UtfStringArray() const;  // an array of UTF string values
    SFSArrayView Array() const;
    SFSObjectView Object() const;

    // A tree copy of this value.
    SFSValue ToValue() const;

    std::uint32_t NodeIndex() const { return node_; }

private:
    friend class SFSObjectView;
    friend class SFSArrayView;
    const SFSNode& Node() const;
    // Index just past this value's subtree.
    std::uint32_t Next() const;

    const SFSDocument* doc_ = nullptr;
    std::uint32_t node_ = 0;
};

// Walks the live entries of an object or the elements of an array in order.
class SFSChildIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SFSValueView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SFSValueView;

    SFSChildIterator() = default;
    SFSChildIterator(const SFSDocument* document, std::uint32_t node, std::uint32_t end);
    SFSValueView operator*() const { return SFSValueView(doc_, node_); }
    SFSChildIterator& operator++();
    SFSChildIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    friend bool operator==(const SFSChildIterator& a, const SFSChildIterator& b) {
        return a.node_ == b.node_;
    }

private:
    void SkipShadowed();

    const SFSDocument* doc_ = nullptr;
    std::uint32_t node_ = 0;
    std::uint32_t end_ = 0;
};

// Read-only object. An invalid view (a missing or mistyped key) reads as an empty object.
class SFSObjectView {
public:
    SFSObjectView() = default;
    SFSObjectView(const SFSDocument* document, std::uint32_t node) : doc_(document), node_(node) {}

    bool Valid() const { return doc_ != nullptr; }
    explicit operator bool() const { return Valid(); }
    size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }
    SFSChildIterator begin() const;
    SFSChildIterator end() const;

    std::optional<SFSValueView> Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key).has_value(); }
    bool IsNull(std::string_view key) const;  // a present null only
    std::optional<SFSDataType> GetType(std::string_view key) const;

    bool GetBool(std::string_view key, bool fallback = false) const;
    std::uint8_t GetByte(std::string_view key, std::uint8_t fallback = 0) const;
    std::int16_t GetShort(std::string_view key, std::int16_t fallback = 0) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    std::int64_t GetLong(std::string_view key, std::int64_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    double GetDouble(std::string_view key, double fallback = 0) const;
    std::string_view GetUtfString(std::string_view key, std::string_view fallback = {}) const;
    std::string_view GetText(std::string_view key, std::string_view fallback = {}) const {
        return GetUtfString(key, fallback);
    }
    std::optional<bool> TryGetBool(std::string_view key) const;
    std::optional<std::uint8_t> TryGetByte(std::string_view key) const;
    std::optional<std::int16_t> TryGetShort(std::string_view key) const;
    std::optional<std::int32_t> TryGetInt(std::string_view key) const;
    std::optional<std::int64_t> TryGetLong(std::string_view key) const;
    std::optional<float> TryGetFloat(std::string_view key) const;
    std::optional<double> TryGetDouble(std::string_view key) const;
    std::optional<std::string_view> TryGetUtfString(std::string_view key) const;
    std::span<const std::uint8_t> GetByteArray(std::string_view key) const;
    SFSNumberArrayView<std::int32_t> GetIntArray(std::string_view key) const;
    SFSObjectView GetSFSObject(std::string_view key) const;
    SFSArrayView GetSFSArray(std::string_view key) const;

    // A tree copy; an empty object for an invalid view.
    SFSObjectPtr ToObject() const;

private:
    const SFSDocument* doc_ = nullptr;
    std::uint32_t node_ = 0;
};

// Read-only array (also the elements of a string array). Reading elements in order is constant
// time per element; the view remembers where the last read stopped.
class SFSArrayView {
public:
    SFSArrayView() = default;
    SFSArrayView(const SFSDocument* document, std::uint32_t node) : doc_(document), node_(node) {}

    bool Valid() const { return doc_ != nullptr; }
    explicit operator bool() const { return Valid(); }
    size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }
    SFSChildIterator begin() const;
    SFSChildIterator end() const;

    // An invalid value beyond the end.
    SFSValueView At(size_t index) const;
    std::optional<SFSDataType> GetElementType(size_t index) const;

    bool GetBool(size_t index, bool fallback = false) const;
    std::uint8_t GetByte(size_t index, std::uint8_t fallback = 0) const;
    std::int16_t GetShort(size_t index, std::int16_t fallback = 0) const;
    std::int32_t GetInt(size_t index, std::int32_t fallback = 0) const;
    std::int64_t GetLong(size_t index, std::int64_t fallback = 0) const;
    float GetFloat(size_t index, float fallback = 0) const;
    double GetDouble(size_t index, double fallback = 0) const;
    std::string_view GetUtfString(size_t index, std::string_view fallback = {}) const;
    SFSObjectView GetSFSObject(size_t index) const;
    SFSArrayView GetSFSArray(size_t index) const;

    SFSArrayPtr ToArray() const;

private:
    const SFSDocument* doc_ = nullptr;
    std::uint32_t node_ = 0;
    mutable std::uint32_t cursorIndex_ = 0;  // element index of cursorNode_
    mutable std::uint32_t cursorNode_ = 0;   // 0: not started
};

class SFSDocument {
public:
    SFSDocument() = default;
    // Views point into the document: it is neither copied nor moved while they live.
    SFSDocument(const SFSDocument&) = delete;
    SFSDocument& operator=(const SFSDocument&) = delete;
    SFSDocument(SFSDocument&&) noexcept = default;
    SFSDocument& operator=(SFSDocument&&) noexcept = default;

    // The root must be an object (or an array); bytes after the root value are ignored. The bytes
    // are copied into the document's buffer (reused from the last decode); the vector overload
    // keeps the given buffer instead. On failure the document is empty and Error() tells why.
    bool DecodeObject(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});
    bool DecodeObject(std::vector<std::uint8_t>&& packet, const CodecLimits& limits = {});
    bool DecodeArray(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});
    bool DecodeArray(std::vector<std::uint8_t>&& packet, const CodecLimits& limits = {});
    // The same over bytes the caller keeps unchanged while the views are used: nothing copied.
    bool ViewObject(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});
    bool ViewArray(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});

    bool Ok() const { return !nodes_.empty(); }
    const std::string& Error() const { return error_; }
    // Invalid views unless the last decode of that root kind succeeded.
    SFSObjectView Root() const;
    SFSArrayView RootArray() const;

    // Hands the packet buffer back (for reuse by the caller) and empties the document.
    std::vector<std::uint8_t> TakeBytes();
    void Clear();

    const std::vector<SFSNode>& Nodes() const { return nodes_; }
    const std::uint8_t* Bytes() const { return data_; }

private:
    bool Decode(SFSDataType root, std::span<const std::uint8_t> bytes, const CodecLimits& limits);

    std::vector<std::uint8_t> bytes_;  // the kept packet, unless the caller keeps it
    const std::uint8_t* data_ = nullptr;
    std::vector<SFSNode> nodes_;
    std::string error_;
};

// --- inline reads ---

inline const SFSNode& SFSValueView::Node() const {
    return doc_->Nodes()[node_];
}

}  // namespace kolvar::gameserver
