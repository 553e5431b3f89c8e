/*
 * Decodes a binary packet in one pass into a flat vector of nodes, parents before children, and
 * reads values from it through lightweight views. Small scalars sit in the node itself, while
 * strings, blobs and number arrays are kept as an offset and length into the packet bytes. A
 * container node stores its child count in a and the index just past its subtree in b, which is
 * what lookup and iteration step by. Views hold a document pointer and a node index, so they are
 * valid while the document and its bytes stay unchanged; another decode, TakeBytes or Clear ends
 * them. ToValue, ToObject and ToArray copy the data into an independent tree.
 */
#include "platform/gameserver/SFSDocument.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace kolvar::gameserver {

namespace {

// String arrays count as containers because their strings are stored as child nodes, unlike number
// arrays, which stay in the packet bytes.
constexpr bool IsContainer(SFSDataType type) {
    return type == SFSDataType::SFSObject || type == SFSDataType::SFSArray ||
           type == SFSDataType::UtfStringArray;
}

// Index of the next sibling, jumping over the whole subtree of a container. With an array at node
// 2 holding two ints at 3 and 4, b is 5 and the result is 5; for the int at 3 it is 4. A
// container's b must already be set, so this cannot be used on one that is still being read.
inline std::uint32_t NextOf(const std::vector<SFSNode>& nodes, std::uint32_t n) {
    return IsContainer(nodes[n].type) ? nodes[n].b : n + 1;
}

// Bounds every length, count and the nesting depth exactly as the tree decoder always has; a
// failure leaves a message with the byte position.
class DocumentReader {
public:
    DocumentReader(std::span<const std::uint8_t> bytes, const CodecLimits& limits,
                   std::vector<SFSNode>& nodes, std::string& error)
        : data_(bytes.data()), size_(bytes.size()), limits_(limits), nodes_(nodes), error_(error) {}

    // The root has a type byte but no key. It becomes node 0 at depth 1, and its body fills in a
    // and b when the children are done.
    bool ReadRoot(SFSDataType root) {
        if (!Need(1)) return false;
        if (data_[pos_++] != static_cast<std::uint8_t>(root))
            return Fail(root == SFSDataType::SFSObject ? "root is not an object"
                                                       : "root is not an array");
        nodes_.emplace_back().type = root;
        return root == SFSDataType::SFSObject ? ObjectBody(0, 1) : ArrayBody(0, 1);
    }

private:
    // Keeps the first message, so an outer level cannot overwrite the more exact inner one. It
    // returns false so that callers can fail in a single return statement.
    [[gnu::cold]] bool Fail(const std::string& message) {
        if (error_.empty()) error_ = message + " at byte " + std::to_string(pos_);
        return false;
    }
    size_t Remaining() const { return size_ - pos_; }
    bool Need(size_t n) {
        // Comparing with the bytes left, rather than adding n to pos_, cannot overflow for a huge
        // n.
        if (Remaining() >= n) [[likely]]
            return true;
        return Fail("truncated");
    }
    // Unchecked big-endian reads: the caller has checked the length.
    std::uint16_t U16() {
        const auto v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t U32() {
        const std::uint32_t v = (std::uint32_t{data_[pos_]} << 24) |
                                (std::uint32_t{data_[pos_ + 1]} << 16) |
                                (std::uint32_t{data_[pos_ + 2]} << 8) | data_[pos_ + 3];
        pos_ += 4;
        return v;
    }

    // Reads a two-byte count and rejects it before anything is allocated for it. minElementBytes
    // is the smallest encoding of one element: 1000 object entries at 3 bytes need at least 3000
    // bytes left. For fixed-width arrays it is the exact width, so success also proves that the
    // whole array is present.
    bool Count(std::uint32_t& count, size_t minElementBytes, const char* what) {
        if (!Need(2)) return false;
        const std::uint16_t n = U16();
        if (n > CodecLimits::kMaxCount) return Fail(std::string(what) + " count above 32767");
        if (static_cast<size_t>(n) * minElementBytes > Remaining())
            return Fail(std::string(what) + " count beyond the data");
        // The total runs over the whole document, so many small containers are limited together
        // just like one large one.
        elements_ += n;
        if (elements_ > limits_.maxElements)
            return Fail("more than " + std::to_string(limits_.maxElements) + " elements");
        count = n;
        return true;
    }

    // Records where the string lies without copying it; a is the offset and b the length in bytes.
    // The content is not checked for valid UTF-8.
    bool Utf(SFSNode& node) {
        if (!Need(2)) return false;
        const std::uint16_t n = U16();
        if (n > CodecLimits::kMaxUtfStringBytes) return Fail("string length above 32767");
        if (!Need(n)) return false;
        node.a = static_cast<std::uint32_t>(pos_);
        node.b = n;
        pos_ += n;
        return true;
    }

    // Same node layout as Utf, but with a four-byte length; Text and ByteArray both use it.
    bool Blob(SFSNode& node) {
        if (!Need(4)) return false;
        const std::uint32_t n = U32();
        if (n > CodecLimits::kMaxBlobBytes) return Fail("negative length");
        if (!Need(n)) return false;
        node.a = static_cast<std::uint32_t>(pos_);
        node.b = n;
        pos_ += n;
        return true;
    }

    // Leaves the elements in the packet in wire order. Here b is the number of elements, not
    // bytes: three ints give b = 3 and advance pos_ by 12.
    bool Numbers(std::uint32_t index, size_t width, const char* what) {
        std::uint32_t count;
        if (!Count(count, width, what)) return false;
        nodes_[index].a = static_cast<std::uint32_t>(pos_);
        nodes_[index].b = count;
        pos_ += count * width;
        return true;
    }

    static constexpr std::uint32_t kFewKeys = 32;

    // Maps a key to one of the 64 bits of the seen mask in ObjectBody, using its length and its
    // first and last bytes. Different keys may collide: "aab" and "acb" both give 21 + 97 + 294 =
    // 412, and 412 & 63 = 28. An empty key has no first byte to read, hence the early return.
    static unsigned KeyHash(const std::uint8_t* key, size_t length) {
        if (length == 0) return 0;
        return static_cast<unsigned>(length * 7 + key[0] + key[length - 1] * 3) & 63;
    }

    // Marks the earlier live entry with the same key as `child` shadowed; false when there is
    // none (only the key's hash repeated).
    bool Shadow(std::uint32_t first, std::uint32_t child) {
        // Walks the completed siblings before child. Each repeat shadows its predecessor, so at
        // most one earlier entry with this key is live and the search can stop at the first match.
        const SFSNode& later = nodes_[child];
        for (std::uint32_t n = first; n < child; n = NextOf(nodes_, n)) {
            SFSNode& entry = nodes_[n];
            if (entry.keyLength == later.keyLength && !(entry.flags & SFSNode::kShadowed) &&
                std::memcmp(data_ + entry.keyOffset, data_ + later.keyOffset, later.keyLength) ==
                    0) {
                entry.flags |= SFSNode::kShadowed;
                return true;
            }
        }
        return false;
    }

    // Reads the entries of an object whose node is already at index. When a key repeats, the last
    // entry wins; earlier ones stay in the vector but are flagged as shadowed. For keys x, y, x
    // the count is 3, live ends at 2, and the first x is skipped by readers.
    bool ObjectBody(std::uint32_t index, size_t depth) {
        if (depth > limits_.maxDepth)
            return Fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        std::uint32_t count;
        if (!Count(count, 3, "object key")) return false;  // key length, type byte
        std::uint32_t live = count;
        std::uint64_t seen = 0;  // one bit per key hash: a repeated key is looked for only on a hit
        const std::uint32_t first = index + 1;
        // Past a few dozen keys nearly every hash bit is a hit, and looking back for each would
        // make an object of many keys (a hostile peer's, say) cost the square of its size: the
        // keys' last entries are then kept in a map.
        const bool manyKeys = count > kFewKeys;
        std::unordered_map<std::string_view, std::uint32_t> lastOfKey;
        // Count has already bounded this number by the data present, so a false count in a short
        // packet cannot cause a large reservation.
        if (manyKeys) lastOfKey.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!Need(2)) return false;
            const std::uint16_t keyLength = U16();
            if (keyLength > CodecLimits::kMaxKeyBytes) return Fail("key longer than 255 bytes");
            if (!Need(keyLength)) return false;
            const auto keyOffset = static_cast<std::uint32_t>(pos_);
            pos_ += keyLength;
            // Taken before Value appends the node, so it is the index this entry will get. Nested
            // values may add many more nodes after it.
            const auto child = static_cast<std::uint32_t>(nodes_.size());
            if (!Value(depth, keyOffset, keyLength)) return false;
            if (manyKeys) {
                // The map keys point into the packet bytes, which do not move during decoding.
                const std::string_view key(reinterpret_cast<const char*>(data_ + keyOffset),
                                           keyLength);
                auto [it, added] = lastOfKey.try_emplace(key, child);
                if (!added) {
                    // Shadows the previous holder of the key and makes this entry the one a
                    // further repeat would shadow.
                    nodes_[it->second].flags |= SFSNode::kShadowed;
                    it->second = child;
                    --live;
                }
                continue;
            }
            const std::uint64_t bit = std::uint64_t{1} << KeyHash(data_ + keyOffset, keyLength);
            // A set bit may be a mere hash collision, so live drops only if Shadow finds a real
            // match.
            if ((seen & bit) && Shadow(first, child)) --live;
            seen |= bit;
        }
        // a counts live entries while b spans shadowed ones too, so a must not be used to find the
        // end of the object. Both are written through the index because adding children may have
        // moved the vector.
        nodes_[index].a = live;
        nodes_[index].b = static_cast<std::uint32_t>(nodes_.size());
        return true;
    }

    bool ArrayBody(std::uint32_t index, size_t depth) {
        if (depth > limits_.maxDepth)
            return Fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        std::uint32_t count;
        // The minimum is one byte per element, since a Null consists of its type byte alone.
        if (!Count(count, 1, "array")) return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Value(depth, 0, 0)) return false;
        nodes_[index].a = count;
        nodes_[index].b = static_cast<std::uint32_t>(nodes_.size());
        return true;
    }

    // Reads one type byte and its payload into a new node. depth is the level of the enclosing
    // container; nested arrays and objects are entered at depth + 1, where their bodies check the
    // limit.
    bool Value(size_t depth, std::uint32_t keyOffset, std::uint16_t keyLength) {
        if (!Need(1)) return false;
        const std::uint8_t type = data_[pos_++];
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        // This reference is valid until the next node is appended. Cases that add children
        // therefore use index afterwards instead of node.
        SFSNode& node = nodes_.emplace_back();
        node.type = static_cast<SFSDataType>(type);
        node.keyLength = keyLength;
        node.keyOffset = keyOffset;
        switch (static_cast<SFSDataType>(type)) {
            case SFSDataType::Null:
                return true;
            case SFSDataType::Bool:
                if (!Need(1)) return false;
                node.a = data_[pos_++];
                return node.a <= 1 || Fail("bool byte not 0 or 1");
            case SFSDataType::Byte:
                if (!Need(1)) return false;
                node.a = data_[pos_++];
                return true;
            case SFSDataType::Short:
                if (!Need(2)) return false;
                // Sign-extended into 32 bits and narrowed again by Short(): wire bytes FF FF
                // become 0xFFFFFFFF here and read back as -1.
                node.a = static_cast<std::uint32_t>(static_cast<std::int16_t>(U16()));
                return true;
            case SFSDataType::Int:
            case SFSDataType::Float:
                if (!Need(4)) return false;
                // Int and Float share this step: the raw 32 bits are kept, and the view's getter
                // decides how to interpret them.
                node.a = U32();
                return true;
            case SFSDataType::Long:
            case SFSDataType::Double:
                if (!Need(8)) return false;
                // The high half comes first on the wire, so the order of these two reads matters.
                // The bytes of 4294967298 (2^32 + 2) give b = 1 and a = 2.
                node.b = U32();
                node.a = U32();
                return true;
            case SFSDataType::UtfString:
                return Utf(node);
            case SFSDataType::Text:
            case SFSDataType::ByteArray:
                return Blob(node);
            case SFSDataType::BoolArray: {
                std::uint32_t count;
                if (!Count(count, 1, "bool array")) return false;
                for (std::uint32_t i = 0; i < count; ++i) {
                    // No Need call is required, as Count has checked one byte per element.
                    // Validating here lets BoolArray() hand out the bytes directly.
                    if (data_[pos_] > 1) {
                        // Steps past the bad byte first, so the reported position matches that of
                        // a single Bool, which is also consumed before its check.
                        ++pos_;
                        return Fail("bool byte not 0 or 1");
                    }
                    ++pos_;
                }
                nodes_[index].a = static_cast<std::uint32_t>(pos_ - count);
                nodes_[index].b = count;
                return true;
            }
            case SFSDataType::ShortArray:
                return Numbers(index, 2, "short array");
            case SFSDataType::IntArray:
                return Numbers(index, 4, "int array");
            case SFSDataType::LongArray:
                return Numbers(index, 8, "long array");
            case SFSDataType::FloatArray:
                return Numbers(index, 4, "float array");
            case SFSDataType::DoubleArray:
                return Numbers(index, 8, "double array");
            case SFSDataType::UtfStringArray: {
                std::uint32_t count;
                if (!Count(count, 2, "string array")) return false;
                for (std::uint32_t i = 0; i < count; ++i) {
                    // Utf appends no nodes, so this reference stays valid during the call. The
                    // outer node reference may not, which is why the parent is updated through
                    // index below.
                    SFSNode& element = nodes_.emplace_back();
                    element.type = SFSDataType::UtfString;
                    if (!Utf(element)) return false;
                }
                nodes_[index].a = count;
                nodes_[index].b = static_cast<std::uint32_t>(nodes_.size());
                return true;
            }
            case SFSDataType::SFSArray:
                return ArrayBody(index, depth + 1);
            case SFSDataType::SFSObject:
                return ObjectBody(index, depth + 1);
            case SFSDataType::Class:
                return Fail("class values are not supported");
        }
        // The switch has no default, so a type byte outside the listed ids ends up here.
        return Fail("unknown type id " + std::to_string(type));
    }

    const std::uint8_t* data_;
    size_t size_;
    const CodecLimits& limits_;
    std::vector<SFSNode>& nodes_;
    std::string& error_;
    size_t pos_ = 0;
    size_t elements_ = 0;
};

// Makes a view over the array's packet bytes, or an empty one when the node has another type. No
// element is converted or widened, so a short array read as ints comes out empty.
template <typename T>
SFSNumberArrayView<T> Numbers(const SFSDocument* doc, const SFSNode& node, SFSDataType type) {
    if (node.type != type) return {};
    return SFSNumberArrayView<T>(doc->Bytes() + node.a, node.b);
}

}  // namespace

// --- document ---

bool SFSDocument::Decode(SFSDataType root, std::span<const std::uint8_t> bytes,
                         const CodecLimits& limits) {
    // Dropping the nodes ends all views of the previous content. The vector keeps its capacity, so
    // decoding repeatedly with one document saves allocations.
    nodes_.clear();
    error_.clear();
    data_ = bytes.data();
    // Node offsets are 32 bits wide, so a larger input could not be addressed.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        error_ = "document larger than 4 GiB";
        return false;
    }
    // Every node takes at least one byte of the packet; most take three or more.
    if (nodes_.capacity() == 0) nodes_.reserve(std::min<size_t>(bytes.size() / 4 + 4, 4096));
    DocumentReader reader(bytes, limits, nodes_, error_);
    if (!reader.ReadRoot(root)) {
        // Drops the partly read nodes, so after a failure Root() and RootArray() return empty
        // views instead of half a document.
        nodes_.clear();
        if (error_.empty()) error_ = "malformed document";
        return false;
    }
    return true;
}

// Copies the input, so the caller may release it after the call.
bool SFSDocument::DecodeObject(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    bytes_.assign(bytes.begin(), bytes.end());
    return Decode(SFSDataType::SFSObject, bytes_, limits);
}
// Takes over the packet's buffer without copying; TakeBytes can hand it back for reuse.
bool SFSDocument::DecodeObject(std::vector<std::uint8_t>&& packet, const CodecLimits& limits) {
    bytes_ = std::move(packet);
    return Decode(SFSDataType::SFSObject, bytes_, limits);
}
bool SFSDocument::DecodeArray(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    bytes_.assign(bytes.begin(), bytes.end());
    return Decode(SFSDataType::SFSArray, bytes_, limits);
}
bool SFSDocument::DecodeArray(std::vector<std::uint8_t>&& packet, const CodecLimits& limits) {
    bytes_ = std::move(packet);
    return Decode(SFSDataType::SFSArray, bytes_, limits);
}
// Borrows the caller's bytes, which must stay alive and unchanged as long as any view is read.
// They are not stored in bytes_, so TakeBytes does not return them.
bool SFSDocument::ViewObject(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    return Decode(SFSDataType::SFSObject, bytes, limits);
}
bool SFSDocument::ViewArray(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    return Decode(SFSDataType::SFSArray, bytes, limits);
}

SFSObjectView SFSDocument::Root() const {
    // Also covers a failed decode, which leaves no nodes, and a document whose root is an array.
    if (nodes_.empty() || nodes_[0].type != SFSDataType::SFSObject) return {};
    return SFSObjectView(this, 0);
}

SFSArrayView SFSDocument::RootArray() const {
    if (nodes_.empty() || nodes_[0].type != SFSDataType::SFSArray) return {};
    return SFSArrayView(this, 0);
}

std::vector<std::uint8_t> SFSDocument::TakeBytes() {
    // The nodes hold offsets into the buffer being given away, so they go first. The error text is
    // kept.
    nodes_.clear();
    data_ = nullptr;
    return std::move(bytes_);
}

void SFSDocument::Clear() {
    nodes_.clear();
    bytes_.clear();
    data_ = nullptr;
    error_.clear();
}

// --- values ---

std::string_view SFSValueView::Key() const {
    // The result points into the packet and is not null-terminated. Elements of an SFSArray were
    // stored with key length 0 and give an empty key.
    if (!doc_) return {};
    const SFSNode& n = Node();
    return {reinterpret_cast<const char*>(doc_->Bytes()) + n.keyOffset, n.keyLength};
}

// Does not skip shadowed entries and has no end check: after the last child it returns the
// parent's b, or the vector's size at the very end. The view must belong to a document.
std::uint32_t SFSValueView::Next() const {
    return NextOf(doc_->Nodes(), node_);
}

// This getter and those below match the stored type exactly and do not convert: Int() on a Short
// gives nullopt even though the number would fit.
std::optional<bool> SFSValueView::Bool() const {
    if (Type() != SFSDataType::Bool) return std::nullopt;
    return Node().a != 0;
}
std::optional<std::uint8_t> SFSValueView::Byte() const {
    if (Type() != SFSDataType::Byte) return std::nullopt;
    return static_cast<std::uint8_t>(Node().a);
}
std::optional<std::int16_t> SFSValueView::Short() const {
    if (Type() != SFSDataType::Short) return std::nullopt;
    return static_cast<std::int16_t>(Node().a);
}
std::optional<std::int32_t> SFSValueView::Int() const {
    if (Type() != SFSDataType::Int) return std::nullopt;
    return static_cast<std::int32_t>(Node().a);
}
std::optional<std::int64_t> SFSValueView::Long() const {
    if (Type() != SFSDataType::Long) return std::nullopt;
    const SFSNode& n = Node();
    // Joins the halves stored by the reader: b = 1 and a = 2 give 4294967298.
    return static_cast<std::int64_t>((std::uint64_t{n.b} << 32) | n.a);
}
std::optional<float> SFSValueView::Float() const {
    if (Type() != SFSDataType::Float) return std::nullopt;
    float v;
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f. The reader has
    // already put the bytes in host order.
    std::memcpy(&v, &Node().a, sizeof v);
    return v;
}
std::optional<double> SFSValueView::Double() const {
    if (Type() != SFSDataType::Double) return std::nullopt;
    const SFSNode& n = Node();
    const std::uint64_t bits = (std::uint64_t{n.b} << 32) | n.a;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
std::optional<std::string_view> SFSValueView::String() const {
    const SFSDataType type = Type();
    // Both string types use the same offset and length layout, so callers need not know which one
    // was sent.
    if (type != SFSDataType::UtfString && type != SFSDataType::Text) return std::nullopt;
    const SFSNode& n = Node();
    return std::string_view(reinterpret_cast<const char*>(doc_->Bytes()) + n.a, n.b);
}
std::span<const std::uint8_t> SFSValueView::BoolArray() const {
    if (Type() != SFSDataType::BoolArray) return {};
    return {doc_->Bytes() + Node().a, Node().b};
}
std::span<const std::uint8_t> SFSValueView::ByteArray() const {
    if (Type() != SFSDataType::ByteArray) return {};
    return {doc_->Bytes() + Node().a, Node().b};
}
// The doc_ test has to come first here and in the getters below: Node() is evaluated as an
// argument, before Numbers can look at the type.
SFSNumberArrayView<std::int16_t> SFSValueView::ShortArray() const {
    return doc_ ? Numbers<std::int16_t>(doc_, Node(), SFSDataType::ShortArray)
                : SFSNumberArrayView<std::int16_t>();
}
SFSNumberArrayView<std::int32_t> SFSValueView::IntArray() const {
    return doc_ ? Numbers<std::int32_t>(doc_, Node(), SFSDataType::IntArray)
                : SFSNumberArrayView<std::int32_t>();
}
SFSNumberArrayView<std::int64_t> SFSValueView::LongArray() const {
    return doc_ ? Numbers<std::int64_t>(doc_, Node(), SFSDataType::LongArray)
                : SFSNumberArrayView<std::int64_t>();
}
SFSNumberArrayView<float> SFSValueView::FloatArray() const {
    return doc_ ? Numbers<float>(doc_, Node(), SFSDataType::FloatArray)
                : SFSNumberArrayView<float>();
}
SFSNumberArrayView<double> SFSValueView::DoubleArray() const {
    return doc_ ? Numbers<double>(doc_, Node(), SFSDataType::DoubleArray)
                : SFSNumberArrayView<double>();
}
// The strings are child nodes, so an ordinary array view can walk them. Array() does not accept
// this type, so callers must ask for the right one.
SFSArrayView SFSValueView::UtfStringArray() const {
    if (Type() != SFSDataType::UtfStringArray) return {};
    return SFSArrayView(doc_, node_);
}
SFSArrayView SFSValueView::Array() const {
    if (Type() != SFSDataType::SFSArray) return {};
    return SFSArrayView(doc_, node_);
}
SFSObjectView SFSValueView::Object() const {
    if (Type() != SFSDataType::SFSObject) return {};
    return SFSObjectView(doc_, node_);
}

// Makes a deep copy that no longer depends on the document. Each case dereferences the getter for
// the type it has just matched, so the optional is filled. Nested containers recurse through
// ToArray and ToObject, no deeper than the decoder's depth limit allowed.
SFSValue SFSValueView::ToValue() const {
    switch (Type()) {
        case SFSDataType::Null:
            return SFSValue::Null();
        case SFSDataType::Bool:
            return SFSValue::Bool(*Bool());
        case SFSDataType::Byte:
            return SFSValue::Byte(*Byte());
        case SFSDataType::Short:
            return SFSValue::Short(*Short());
        case SFSDataType::Int:
            return SFSValue::Int(*Int());
        case SFSDataType::Long:
            return SFSValue::Long(*Long());
        case SFSDataType::Float:
            return SFSValue::Float(*Float());
        case SFSDataType::Double:
            return SFSValue::Double(*Double());
        case SFSDataType::UtfString:
            return SFSValue::UtfString(std::string(*String()));
        case SFSDataType::Text:
            return SFSValue::Text(std::string(*String()));
        case SFSDataType::BoolArray: {
            const auto bytes = BoolArray();
            std::vector<bool> v(bytes.size());
            // Copied one by one because vector<bool> packs its elements and cannot take over the
            // byte layout.
            for (size_t i = 0; i < bytes.size(); ++i) v[i] = bytes[i] != 0;
            return SFSValue::BoolArray(std::move(v));
        }
        case SFSDataType::ByteArray: {
            const auto bytes = ByteArray();
            return SFSValue::ByteArray(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        case SFSDataType::ShortArray:
            return SFSValue::ShortArray(ShortArray().ToVector());
        case SFSDataType::IntArray:
            return SFSValue::IntArray(IntArray().ToVector());
        case SFSDataType::LongArray:
            return SFSValue::LongArray(LongArray().ToVector());
        case SFSDataType::FloatArray:
            return SFSValue::FloatArray(FloatArray().ToVector());
        case SFSDataType::DoubleArray:
            return SFSValue::DoubleArray(DoubleArray().ToVector());
        case SFSDataType::UtfStringArray: {
            const SFSArrayView strings = UtfStringArray();
            std::vector<std::string> v;
            v.reserve(strings.Size());
            for (SFSValueView s : strings) v.emplace_back(*s.String());
            return SFSValue::UtfStringArray(std::move(v));
        }
        case SFSDataType::SFSArray:
            return SFSValue::Array(Array().ToArray());
        case SFSDataType::SFSObject:
            return SFSValue::Object(Object().ToObject());
        case SFSDataType::Class:
            break;
    }
    return SFSValue::Null();  // never decoded
}

// --- iteration ---

SFSChildIterator::SFSChildIterator(const SFSDocument* document, std::uint32_t node,
                                   std::uint32_t end)
    : doc_(document), node_(node), end_(end) {
    // The first child may itself be shadowed, so begin() must move on before it is dereferenced.
    SkipShadowed();
}

// Moves to the next sibling rather than the next node, so a nested container counts as one step.
SFSChildIterator& SFSChildIterator::operator++() {
    node_ = NextOf(doc_->Nodes(), node_);
    SkipShadowed();
    return *this;
}

void SFSChildIterator::SkipShadowed() {
    // Stops at end_ before looking at a node, since end_ may equal the vector's size. For keys x,
    // x, y at nodes 1 to 3, iteration starts at 2.
    const auto& nodes = doc_->Nodes();
    while (node_ < end_ && (nodes[node_].flags & SFSNode::kShadowed)) node_ = NextOf(nodes, node_);
}

// --- objects ---

size_t SFSObjectView::Size() const {
    // Counts live entries, which matches the number of steps from begin() to end().
    return doc_ ? doc_->Nodes()[node_].a : 0;
}

SFSChildIterator SFSObjectView::begin() const {
    if (!doc_) return {};
    // Children start right after their container. An empty object has b = node_ + 1, so begin()
    // equals end().
    return SFSChildIterator(doc_, node_ + 1, doc_->Nodes()[node_].b);
}

SFSChildIterator SFSObjectView::end() const {
    if (!doc_) return {};
    const std::uint32_t end = doc_->Nodes()[node_].b;
    return SFSChildIterator(doc_, end, end);
}

// A linear scan over direct children; nested containers are jumped over, so their keys do not
// match. Code that needs one entry several times should keep the returned view.
std::optional<SFSValueView> SFSObjectView::Find(std::string_view key) const {
    if (!doc_) return std::nullopt;
    const auto& nodes = doc_->Nodes();
    const auto* bytes = doc_->Bytes();
    const std::uint32_t end = nodes[node_].b;
    for (std::uint32_t n = node_ + 1; n < end; n = NextOf(nodes, n)) {
        const SFSNode& entry = nodes[n];
        // The length test is cheap and rules out many keys before any bytes are compared. The flag
        // test lets the scan pass a repeated key's earlier entries and reach the last one.
        if (entry.keyLength == key.size() &&
            std::memcmp(bytes + entry.keyOffset, key.data(), key.size()) == 0 &&
            !(entry.flags & SFSNode::kShadowed))
            return SFSValueView(doc_, n);
    }
    return std::nullopt;
}

// True for a key that is present with a Null value; a missing key gives false.
bool SFSObjectView::IsNull(std::string_view key) const {
    auto value = Find(key);
    return value && value->IsNull();
}

std::optional<SFSDataType> SFSObjectView::GetType(std::string_view key) const {
    auto value = Find(key);
    if (!value) return std::nullopt;
    return value->Type();
}

// Generates three accessors per scalar type. Get returns the fallback both for a missing key and
// for a value of another type, and TryGet returns nullopt in both cases. Name is also the
// SFSValueView getter that is called, so the two names must match.
#define KOLVAR_VIEW_GETTERS(Name, CppType)                                           \
    CppType SFSObjectView::Get##Name(std::string_view key, CppType fallback) const { \
        auto value = Find(key);                                                      \
        return value ? value->Name().value_or(fallback) : fallback;                  \
    }                                                                                \
    std::optional<CppType> SFSObjectView::TryGet##Name(std::string_view key) const { \
        auto value = Find(key);                                                      \
        return value ? value->Name() : std::nullopt;                                 \
    }                                                                                \
    CppType SFSArrayView::Get##Name(size_t index, CppType fallback) const {          \
        return At(index).Name().value_or(fallback);                                  \
    }

KOLVAR_VIEW_GETTERS(Bool, bool)
KOLVAR_VIEW_GETTERS(Byte, std::uint8_t)
KOLVAR_VIEW_GETTERS(Short, std::int16_t)
KOLVAR_VIEW_GETTERS(Int, std::int32_t)
KOLVAR_VIEW_GETTERS(Long, std::int64_t)
KOLVAR_VIEW_GETTERS(Float, float)
KOLVAR_VIEW_GETTERS(Double, double)
#undef KOLVAR_VIEW_GETTERS

std::string_view SFSObjectView::GetUtfString(std::string_view key,
                                             std::string_view fallback) const {
    auto value = Find(key);
    // The result points into the packet or is the fallback itself, so the fallback's storage must
    // live as long as the result is used.
    return value ? value->String().value_or(fallback) : fallback;
}

std::optional<std::string_view> SFSObjectView::TryGetUtfString(std::string_view key) const {
    auto value = Find(key);
    return value ? value->String() : std::nullopt;
}

std::span<const std::uint8_t> SFSObjectView::GetByteArray(std::string_view key) const {
    // A missing key, another type and an array of no bytes all give an empty span; GetType tells
    // them apart.
    auto value = Find(key);
    return value ? value->ByteArray() : std::span<const std::uint8_t>();
}

SFSNumberArrayView<std::int32_t> SFSObjectView::GetIntArray(std::string_view key) const {
    auto value = Find(key);
    return value ? value->IntArray() : SFSNumberArrayView<std::int32_t>();
}

// Returns an empty view rather than failing, so lookups can be chained: with "a" missing,
// GetSFSObject("a").GetInt("b", 5) gives 5.
SFSObjectView SFSObjectView::GetSFSObject(std::string_view key) const {
    auto value = Find(key);
    return value ? value->Object() : SFSObjectView();
}

SFSArrayView SFSObjectView::GetSFSArray(std::string_view key) const {
    auto value = Find(key);
    return value ? value->Array() : SFSArrayView();
}

// The result is not null, even for an empty view, which becomes an empty object.
SFSObjectPtr SFSObjectView::ToObject() const {
    auto object = std::make_shared<SFSObject>();
    if (!doc_) return object;
    // Keys are unique here (a repeated key's earlier entries are shadowed), so entries go in
    // without the per-insert duplicate search of Put.
    object->entries_.reserve(Size());
    for (SFSValueView value : *this) object->entries_.emplace_back(value.Key(), value.ToValue());
    // The entries were added directly, bypassing Put, so the index is rebuilt once after the last
    // of them.
    object->Reindex();
    return object;
}

// --- arrays ---

size_t SFSArrayView::Size() const {
    return doc_ ? doc_->Nodes()[node_].a : 0;
}

SFSChildIterator SFSArrayView::begin() const {
    if (!doc_) return {};
    return SFSChildIterator(doc_, node_ + 1, doc_->Nodes()[node_].b);
}

SFSChildIterator SFSArrayView::end() const {
    if (!doc_) return {};
    const std::uint32_t end = doc_->Nodes()[node_].b;
    return SFSChildIterator(doc_, end, end);
}

// Elements vary in node count, so reaching one means stepping over its predecessors. The view
// remembers its last position to make ascending access cheap: At(5) followed by At(7) takes two
// more steps, while At(3) after that starts over. Indexed loops should therefore keep one view.
// Although const, this changes the cursor, so threads must not share a view.
SFSValueView SFSArrayView::At(size_t index) const {
    if (index >= Size()) return {};
    const auto& nodes = doc_->Nodes();
    // 0 can mark an unset cursor because node 0 is the root and thus no array's element.
    if (cursorNode_ == 0 || index < cursorIndex_) {
        cursorNode_ = node_ + 1;
        cursorIndex_ = 0;
    }
    while (cursorIndex_ < index) {
        cursorNode_ = NextOf(nodes, cursorNode_);
        ++cursorIndex_;
    }
    return SFSValueView(doc_, cursorNode_);
}

std::optional<SFSDataType> SFSArrayView::GetElementType(size_t index) const {
    // Out of range gives nullopt, which keeps it distinct from an element that is really of type
    // Null.
    if (index >= Size()) return std::nullopt;
    return At(index).Type();
}

std::string_view SFSArrayView::GetUtfString(size_t index, std::string_view fallback) const {
    return At(index).String().value_or(fallback);
}

SFSObjectView SFSArrayView::GetSFSObject(size_t index) const {
    return At(index).Object();
}

SFSArrayView SFSArrayView::GetSFSArray(size_t index) const {
    return At(index).Array();
}

SFSArrayPtr SFSArrayView::ToArray() const {
    auto array = std::make_shared<SFSArray>();
    // The size is known from the node, so the array can reserve once before the elements are added
    // in order.
    array->Reserve(Size());
    for (SFSValueView value : *this) array->Add(value.ToValue());
    return array;
}

}  // namespace kolvar::gameserver
