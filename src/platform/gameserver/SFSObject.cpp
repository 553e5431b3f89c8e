/*
 * Implements keyed lookup, typed reads, deep copying, comparison and text output for the object
 * and array containers. A read goes from Find or At, which give a pointer or null, through a check
 * of the type tag, to the stored value or a default. The getters with a default also pass a type
 * mismatch to one process-wide reporter, provided the container carries an origin. Objects keep
 * their entries in a vector, with a hash index beside it once they are large, so code that moves
 * entries must bring the index up to date. Copying, dumping and JSON output recurse into nested
 * containers and need nesting without cycles.
 */
#include "platform/gameserver/SFSObject.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kolvar::gameserver {

namespace {

// Objects with fewer entries than this are searched by a plain scan and keep index_ empty; the
// 16th distinct key put makes Put build the index.
constexpr size_t kIndexThreshold = 16;

// One empty T per type that lives until the program ends, so the array getters can return a
// reference even when there is no value to refer to.
template <typename T>
const T& EmptyOf() {
    static const T empty{};
    return empty;
}

// Compares the tag before taking the alternative, so nothing is converted: an Int is not found
// when Long is asked for. T has to be the alternative that goes with the given type.
template <typename T>
const T* Alt(const SFSValue* value, SFSDataType type) {
    if (value == nullptr || value->Type() != type) return nullptr;
    return value->As<T>();
}

// Both tags are accepted because UTF strings and texts are stored in the same std::string
// alternative.
const std::string* StringAlt(const SFSValue* value) {
    if (value == nullptr) return nullptr;
    if (value->Type() != SFSDataType::UtfString && value->Type() != SFSDataType::Text)
        return nullptr;
    return value->As<std::string>();
}

// Null until SetSFSWrongTypeReporter installs one, and Tell does nothing until then. It is a plain
// pointer without synchronisation, so set it before other threads read marked objects.
SFSWrongTypeReporter gReporter = nullptr;

// Where a getter looked: a key of a marked object, or an element of a marked array.
struct Where {
    // Borrowed from the container's origin_ for the length of one getter call; null for an
    // unmarked container.
    SFSOrigin* origin;
    std::string_view key;
    size_t index = 0;
    // Selects which of the two places counts: index when true, key when false.
    bool element = false;
};

// Silent for unmarked containers and while no reporter is installed. The told count in the origin
// is not changed here, only handed over with it.
void Tell(const Where& where, SFSDataType found, SFSDataType wanted) {
    if (where.origin == nullptr || gReporter == nullptr) return;
    if (!where.element) return gReporter(*where.origin, where.key, found, wanted);
    // An element has no key, so index 3 is told as "element 3". The reporter gets a view of this
    // local string and must copy it to keep it after returning.
    const std::string name = "element " + std::to_string(where.index);
    gReporter(*where.origin, name, found, wanted);
}

// Alt for the getters that hand back a default: a value of another type is told.
template <typename T>
const T* Watched(const SFSValue* value, SFSDataType type, const Where& where) {
    // A missing key or an index beyond the end arrives as a null pointer and is not told. A stored
    // null is told: GetInt on it reports found Null, wanted Int, and then returns the fallback.
    if (value != nullptr && value->Type() != type) Tell(where, value->Type(), type);
    return Alt<T>(value, type);
}

// Scalars and flat arrays hold nothing to mark and fall through. The containers are shared, so the
// mark shows through every other pointer to them as well.
void MarkValue(const SFSValue& value, const SFSOriginPtr& origin) {
    if (const auto* object = value.As<SFSObjectPtr>(); object && *object)
        (*object)->MarkOrigin(origin);
    else if (const auto* array = value.As<SFSArrayPtr>(); array && *array)
        (*array)->MarkOrigin(origin);
}

// A Text value is no mismatch here. When something else is found, the wanted type is told as
// UtfString, even if the caller came through GetText.
const std::string* WatchedString(const SFSValue* value, const Where& where) {
    const std::string* v = StringAlt(value);
    if (value != nullptr && v == nullptr) Tell(where, value->Type(), SFSDataType::UtfString);
    return v;
}

// Uses to_chars because its output does not depend on the locale and, for floating point, is the
// shortest text that reads back to the same value: 0.1f gives 0.1.
template <typename T>
std::string Number(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        // JSON has no spelling for NaN or infinity.
        if (!std::isfinite(v)) return "null";
    }
    // Ample for every type passed in: the longest int64 takes 20 characters and the longest
    // shortest-form double 24, so to_chars cannot run out of room. It writes no terminator, hence
    // the string is built from the range.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Unsigned on purpose: as signed chars, UTF-8 bytes above 0x7f would be negative and would
    // pass the control character test below.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    // Bytes of multi-byte UTF-8 sequences are copied unchanged and not validated.
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

template <typename Vec>
void AppendJsonNumbers(std::string& out, const Vec& values) {
    out += '[';
    bool first = true;
    // Taken by value because vector<bool> yields proxy objects, not references to bool. For the
    // same reason the tests below look at value_type and not at the type of v.
    for (auto v : values) {
        if (!first) out += ',';
        first = false;
        // Has to be split off, since to_chars has no usable overload for bool.
        if constexpr (std::is_same_v<typename Vec::value_type, bool>) {
            out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<typename Vec::value_type, std::uint8_t>) {
            // Bytes are written as numbers from 0 to 255.
            out += Number(static_cast<int>(v));
        } else {
            out += Number(v);
        }
    }
    out += ']';
}

// Declared ahead because values, objects and arrays call each other for nested content.
void AppendJson(std::string& out, const SFSValue& value);

void AppendJsonObject(std::string& out, const SFSObject& object) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : object.Entries()) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendJson(out, value);
    }
    out += '}';
}

void AppendJsonArray(std::string& out, const SFSArray& array) {
    out += '[';
    bool first = true;
    for (const auto& value : array.Items()) {
        if (!first) out += ',';
        first = false;
        AppendJson(out, value);
    }
    out += ']';
}

void AppendJson(std::string& out, const SFSValue& value) {
    // Chooses by the stored alternative, not by the type tag, so wire types are lost in JSON: Int
    // 1 and Long 1 both give 1, and a text looks like a UTF string.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                out += Number(static_cast<int>(v));
            } else if constexpr (std::is_arithmetic_v<T>) {
                // bool and uint8_t are arithmetic types too, so their branches must stay ahead of
                // this one.
                out += Number(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                AppendJsonString(out, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                out += '[';
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ',';
                    AppendJsonString(out, v[i]);
                }
                out += ']';
            } else if constexpr (std::is_same_v<T, SFSArrayPtr>) {
                // The factories never store a null pointer, but a value that was moved from keeps
                // its tag and is left with one.
                if (v)
                    AppendJsonArray(out, *v);
                else
                    out += "null";
            } else if constexpr (std::is_same_v<T, SFSObjectPtr>) {
                if (v)
                    AppendJsonObject(out, *v);
                else
                    out += "null";
            } else {
                // What remains are the vectors of bools, bytes and numbers; string vectors were
                // taken out above because their elements need quoting.
                AppendJsonNumbers(out, v);
            }
        },
        value.Data());
}

// Dump text of a scalar or flat array; containers are handled by the callers.
std::string DumpScalar(const SFSValue& value) {
    switch (value.Type()) {
        case SFSDataType::Null:
            return "null";
        case SFSDataType::UtfString:
        case SFSDataType::Text:
            // Written raw, without quotes or escapes, so a line break in the text also breaks the
            // dump line. Strings inside a string array go through JSON and are quoted.
            return *value.As<std::string>();
        default: {
            std::string json;
            AppendJson(json, value);
            return json;
        }
    }
}

void DumpObject(std::string& out, const SFSObject& object, int depth);
void DumpArray(std::string& out, const SFSArray& array, int depth);

void DumpEntry(std::string& out, std::string_view label, const SFSValue& value, int depth) {
    // Two spaces per level. An Int 5 under "hp" at depth 1 gives "  (int) hp: 5".
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += '(';
    out += SFSDataTypeName(value.Type());
    out += ") ";
    out += label;
    out += ':';
    // A container's line ends after the colon and its content follows one level deeper; an empty
    // container leaves just that line.
    if (value.Type() == SFSDataType::SFSObject) {
        out += '\n';
        if (const auto* object = value.As<SFSObjectPtr>(); object && *object)
            DumpObject(out, **object, depth + 1);
    } else if (value.Type() == SFSDataType::SFSArray) {
        out += '\n';
        if (const auto* array = value.As<SFSArrayPtr>(); array && *array)
            DumpArray(out, **array, depth + 1);
    } else {
        out += ' ';
        out += DumpScalar(value);
        out += '\n';
    }
}

void DumpObject(std::string& out, const SFSObject& object, int depth) {
    for (const auto& [key, value] : object.Entries()) DumpEntry(out, key, value, depth);
}

void DumpArray(std::string& out, const SFSArray& array, int depth) {
    // Elements are labelled by position from 0, so a first element Int 7 reads "(int) 0: 7".
    for (size_t i = 0; i < array.Size(); ++i)
        DumpEntry(out, std::to_string(i), array.Items()[i], depth);
}

}  // namespace

const char* SFSDataTypeName(SFSDataType type) {
    // No default case, which lets a compiler warn when a new enumerator is left out here.
    switch (type) {
        case SFSDataType::Null:
            return "null";
        case SFSDataType::Bool:
            return "bool";
        case SFSDataType::Byte:
            return "byte";
        case SFSDataType::Short:
            return "short";
        case SFSDataType::Int:
            return "int";
        case SFSDataType::Long:
            return "long";
        case SFSDataType::Float:
            return "float";
        case SFSDataType::Double:
            return "double";
        case SFSDataType::UtfString:
            return "utf_string";
        case SFSDataType::BoolArray:
            return "bool_array";
        case SFSDataType::ByteArray:
            return "byte_array";
        case SFSDataType::ShortArray:
            return "short_array";
        case SFSDataType::IntArray:
            return "int_array";
        case SFSDataType::LongArray:
            return "long_array";
        case SFSDataType::FloatArray:
            return "float_array";
        case SFSDataType::DoubleArray:
            return "double_array";
        case SFSDataType::UtfStringArray:
            return "utf_string_array";
        case SFSDataType::SFSArray:
            return "sfs_array";
        case SFSDataType::SFSObject:
            return "sfs_object";
        case SFSDataType::Class:
            return "class";
        case SFSDataType::Text:
            return "text";
    }
    // Reached when a raw number outside the enum, such as 21, was cast to the type.
    return "unknown";
}

SFSValue SFSValue::Array(SFSArrayPtr v) {
    // The tag becomes Null too, so the value equals SFSValue::Null() and GetType does not call it
    // an array.
    if (!v) return {};
    return SFSValue(SFSDataType::SFSArray, std::move(v));
}

SFSValue SFSValue::Object(SFSObjectPtr v) {
    if (!v) return {};
    return SFSValue(SFSDataType::SFSObject, std::move(v));
}

// Only the two shared pointer alternatives need work; copying the others already duplicates their
// content.
SFSValue SFSValue::Clone() const {
    if (const auto* object = As<SFSObjectPtr>(); object && *object)
        return Object((*object)->Clone());
    if (const auto* array = As<SFSArrayPtr>(); array && *array) return Array((*array)->Clone());
    return *this;
}

// The tag is part of equality: a Text and a UtfString with the same characters differ.
bool operator==(const SFSValue& a, const SFSValue& b) {
    if (a.type_ != b.type_) return false;
    // Compared by content here, because the variant's own comparison would only compare the
    // pointers.
    if (const auto* x = a.As<SFSObjectPtr>()) {
        const auto* y = b.As<SFSObjectPtr>();
        // The pointer test covers two nulls and saves the walk for one shared object. It also
        // means that an object holding a NaN equals itself, but not its clone. Equal tags imply
        // the same alternative, so y is not null.
        return *x == *y || (*x && *y && **x == **y);
    }
    if (const auto* x = a.As<SFSArrayPtr>()) {
        const auto* y = b.As<SFSArrayPtr>();
        return *x == *y || (*x && *y && **x == **y);
    }
    return a.data_ == b.data_;
}

// --- SFSObject ---

void SFSObject::Reindex() {
    // Leaves index_ in one of two states, empty or covering every entry; Find relies on there
    // being nothing in between.
    index_.clear();
    if (entries_.size() < kIndexThreshold) return;
    index_.reserve(entries_.size());
    // Positions are stored rather than pointers, because the vector may move its entries as it
    // grows. With a repeated key the later position wins.
    for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].first] = i;
}

const SFSValue* SFSObject::Find(std::string_view key) const {
    // A filled index is complete, so a miss in it is final and no scan follows.
    if (!index_.empty()) {
        // The map is keyed by std::string and has no lookup by view, so each indexed search builds
        // a temporary string.
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// The cast is legitimate since this object is not const here. Callers may replace the value in
// place without touching the index. The pointer holds only until entries are added or removed.
SFSValue* SFSObject::Find(std::string_view key) {
    return const_cast<SFSValue*>(static_cast<const SFSObject*>(this)->Find(key));
}

void SFSObject::Put(std::string_view key, SFSValue value) {
    // Replacing keeps the key's place in the order and its position in the index.
    if (SFSValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
    // Runs after the append because it uses the new entry's position. The 16th entry finds the
    // index empty and builds it whole; the 17th is then added alone, at position 16.
    if (!index_.empty()) {
        index_.emplace(entries_.back().first, entries_.size() - 1);
    } else if (entries_.size() == kIndexThreshold) {
        Reindex();
    }
}

bool SFSObject::IsNull(std::string_view key) const {
    const SFSValue* value = Find(key);
    return value != nullptr && value->IsNull();
}

bool SFSObject::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            // Erasing shifts every later entry down by one, so stored positions are stale. Going
            // from 16 entries to 15 empties the index, and Find scans again.
            if (!index_.empty()) Reindex();
            return true;
        }
    }
    return false;
}

void SFSObject::Clear() {
    // Both go together, or Find would follow old positions into an empty vector. The origin stays,
    // so a cleared object is still marked.
    entries_.clear();
    index_.clear();
}

// Returns copies, so a caller can remove entries while going through the list.
std::vector<std::string> SFSObject::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

std::optional<SFSDataType> SFSObject::GetType(std::string_view key) const {
    const SFSValue* value = Find(key);
    // Keeps a missing key apart from a stored null, which gives Null.
    if (value == nullptr) return std::nullopt;
    return value->Type();
}

// Generates three readers per scalar type. The two Get forms go through Watched and may tell a
// mismatch; TryGet goes through Alt and stays silent. CppType must be the alternative stored under
// WireType, or the value is never found.
#define KOLVAR_SCALAR_GETTERS(Name, CppType, WireType)                                            \
    CppType SFSObject::Get##Name(std::string_view key, CppType fallback) const {                  \
        const auto* v = Watched<CppType>(Find(key), SFSDataType::WireType, {origin_.get(), key}); \
        return v ? *v : fallback;                                                                 \
    }                                                                                             \
    std::optional<CppType> SFSObject::TryGet##Name(std::string_view key) const {                  \
        const auto* v = Alt<CppType>(Find(key), SFSDataType::WireType);                           \
        return v ? std::optional<CppType>(*v) : std::nullopt;                                     \
    }                                                                                             \
    CppType SFSArray::Get##Name(size_t index, CppType fallback) const {                           \
        const auto* v =                                                                           \
            Watched<CppType>(At(index), SFSDataType::WireType, {origin_.get(), {}, index, true}); \
        return v ? *v : fallback;                                                                 \
    }

// Each use expands to the object's getter, its TryGet and the array's getter, here GetBool,
// TryGetBool and the array's GetBool.
KOLVAR_SCALAR_GETTERS(Bool, bool, Bool)
KOLVAR_SCALAR_GETTERS(Byte, std::uint8_t, Byte)
KOLVAR_SCALAR_GETTERS(Short, std::int16_t, Short)
KOLVAR_SCALAR_GETTERS(Int, std::int32_t, Int)
KOLVAR_SCALAR_GETTERS(Long, std::int64_t, Long)
KOLVAR_SCALAR_GETTERS(Float, float, Float)
KOLVAR_SCALAR_GETTERS(Double, double, Double)
#undef KOLVAR_SCALAR_GETTERS

#define KOLVAR_ARRAY_GETTERS(Name, CppType, WireType)                                             \
    const CppType& SFSObject::Get##Name(std::string_view key) const {                             \
        const auto* v = Watched<CppType>(Find(key), SFSDataType::WireType, {origin_.get(), key}); \
        return v ? *v : EmptyOf<CppType>();                                                       \
    }                                                                                             \
    const CppType& SFSArray::Get##Name(size_t index) const {                                      \
        const auto* v =                                                                           \
            Watched<CppType>(At(index), SFSDataType::WireType, {origin_.get(), {}, index, true}); \
        return v ? *v : EmptyOf<CppType>();                                                       \
    }

KOLVAR_ARRAY_GETTERS(BoolArray, std::vector<bool>, BoolArray)
KOLVAR_ARRAY_GETTERS(ByteArray, std::vector<std::uint8_t>, ByteArray)
KOLVAR_ARRAY_GETTERS(ShortArray, std::vector<std::int16_t>, ShortArray)
KOLVAR_ARRAY_GETTERS(IntArray, std::vector<std::int32_t>, IntArray)
KOLVAR_ARRAY_GETTERS(LongArray, std::vector<std::int64_t>, LongArray)
KOLVAR_ARRAY_GETTERS(FloatArray, std::vector<float>, FloatArray)
KOLVAR_ARRAY_GETTERS(DoubleArray, std::vector<double>, DoubleArray)
KOLVAR_ARRAY_GETTERS(UtfStringArray, std::vector<std::string>, UtfStringArray)
#undef KOLVAR_ARRAY_GETTERS

std::string SFSObject::GetUtfString(std::string_view key, std::string_view fallback) const {
    // The result is a copy, so it outlives both the object and the fallback view.
    const std::string* v = WatchedString(Find(key), {origin_.get(), key});
    return v ? *v : std::string(fallback);
}

std::optional<std::string> SFSObject::TryGetUtfString(std::string_view key) const {
    const std::string* v = StringAlt(Find(key));
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

SFSArrayPtr SFSObject::GetSFSArray(std::string_view key) const {
    // Returns the stored pointer itself, so edits through it change this object's content. A
    // stored null also gives nullptr, but is told as a mismatch when the object is marked.
    const auto* v = Watched<SFSArrayPtr>(Find(key), SFSDataType::SFSArray, {origin_.get(), key});
    return v ? *v : nullptr;
}

SFSObjectPtr SFSObject::GetSFSObject(std::string_view key) const {
    const auto* v = Watched<SFSObjectPtr>(Find(key), SFSDataType::SFSObject, {origin_.get(), key});
    return v ? *v : nullptr;
}

SFSObjectPtr SFSObject::Clone() const {
    // The copy starts without an origin, so its getters tell nothing until it is marked.
    auto copy = std::make_shared<SFSObject>();
    copy->entries_.reserve(entries_.size());
    // Appends directly, as the keys come from an existing object and need no search by Put. That
    // bypasses the index, hence the Reindex afterwards.
    for (const auto& [key, value] : entries_) copy->entries_.emplace_back(key, value.Clone());
    copy->Reindex();
    return copy;
}

std::string SFSObject::Dump() const {
    std::string out;
    DumpObject(out, *this, 0);
    return out;
}

std::string SFSObject::ToJson() const {
    std::string out;
    AppendJsonObject(out, *this);
    return out;
}

bool operator==(const SFSObject& a, const SFSObject& b) {
    // Order counts: the same keys and values put in another order compare unequal. Index and
    // origin are left out.
    return a.entries_ == b.entries_;
}

// --- Origins ---

void SetSFSWrongTypeReporter(SFSWrongTypeReporter reporter) {
    // Passing null turns telling off again.
    gReporter = reporter;
}

void SFSObject::MarkOrigin(const SFSOriginPtr& origin) {
    // Stops at anything already carrying this origin, which ends the walk for shared or circular
    // nesting. Mark once the content is complete: a container put in later is not reached by a
    // second call with the same origin.
    if (origin_ == origin) return;
    // Set before going inward, so that a path leading back here meets the check above.
    origin_ = origin;
    for (const auto& entry : entries_) MarkValue(entry.second, origin);
}

void SFSObject::TellWrongType(std::string_view key, SFSDataType found, SFSDataType wanted) const {
    // Compares nothing; the caller has already decided that the types do not fit.
    Tell({origin_.get(), key}, found, wanted);
}

void SFSArray::MarkOrigin(const SFSOriginPtr& origin) {
    // Same rule as for objects; the two walks call each other through MarkValue.
    if (origin_ == origin) return;
    origin_ = origin;
    for (const auto& item : items_) MarkValue(item, origin);
}

// --- SFSArray ---

std::optional<SFSDataType> SFSArray::GetElementType(size_t index) const {
    if (index >= items_.size()) return std::nullopt;
    return items_[index].Type();
}

bool SFSArray::IsNull(size_t index) const {
    // False beyond the end, so false does not prove that an element exists.
    return index < items_.size() && items_[index].IsNull();
}

bool SFSArray::RemoveAt(size_t index) {
    if (index >= items_.size()) return false;
    // Later elements move down: removing index 1 from three leaves the former third at index 1, so
    // a forward loop must not advance after a removal.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::string SFSArray::GetUtfString(size_t index, std::string_view fallback) const {
    // The key stays empty because the element flag makes Tell use the index.
    const std::string* v = WatchedString(At(index), {origin_.get(), {}, index, true});
    return v ? *v : std::string(fallback);
}

SFSArrayPtr SFSArray::GetSFSArray(size_t index) const {
    const auto* v =
        Watched<SFSArrayPtr>(At(index), SFSDataType::SFSArray, {origin_.get(), {}, index, true});
    return v ? *v : nullptr;
}

SFSObjectPtr SFSArray::GetSFSObject(size_t index) const {
    // An index beyond the end gives null silently, while an element of another type gives null and
    // is told.
    const auto* v =
        Watched<SFSObjectPtr>(At(index), SFSDataType::SFSObject, {origin_.get(), {}, index, true});
    return v ? *v : nullptr;
}

SFSArrayPtr SFSArray::Clone() const {
    auto copy = std::make_shared<SFSArray>();
    copy->items_.reserve(items_.size());
    // Clones every element, since copying items_ as a whole would share nested containers with the
    // original. As with objects, the origin is not carried over.
    for (const auto& value : items_) copy->items_.push_back(value.Clone());
    return copy;
}

std::string SFSArray::Dump() const {
    std::string out;
    DumpArray(out, *this, 0);
    return out;
}

std::string SFSArray::ToJson() const {
    std::string out;
    AppendJsonArray(out, *this);
    return out;
}

bool operator==(const SFSArray& a, const SFSArray& b) {
    // Compares length and then elements in order through the SFSValue comparison, so nested
    // containers count by content.
    return a.items_ == b.items_;
}

}  // namespace kolvar::gameserver
