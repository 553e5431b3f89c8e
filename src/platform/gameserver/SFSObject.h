#pragma once
// The game server's typed key/value object and its heterogeneous array. Every value keeps the wire
// type it was put or decoded with, so what is sent is exactly what the caller chose. Objects and
// arrays are shared references (std::shared_ptr): a settings object edited in place is the one
// that is sent. Getters never throw: a missing key or a value of another type gives the default.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kolvar::gameserver {

// Wire type ids, one byte before every value.
enum class SFSDataType : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Short = 3,
    Int = 4,
    Long = 5,
    Float = 6,
    Double = 7,
    UtfString = 8,
    BoolArray = 9,
    ByteArray = 10,
    ShortArray = 11,
    IntArray = 12,
    LongArray = 13,
    FloatArray = 14,
    DoubleArray = 15,
    UtfStringArray = 16,
    SFSArray = 17,
    SFSObject = 18,
    Class = 19,  // Java class serialisation: never built, refused by the decoder
    Text = 20,
};

const char* SFSDataTypeName(SFSDataType type);

// What a received object is (a server command, say), shared by it and everything inside it, so
// that a getter handing back a default for a value of another type can say of which message and
// which key, whenever it reads. Only marked objects tell; the tolerant readers (TryGet..., Find,
// GetType) never do.
struct SFSOrigin {
    std::string name;
    int told = 0;  // how many values of this message the reporter has heard of
};
using SFSOriginPtr = std::shared_ptr<SFSOrigin>;
// Installed once by whoever marks objects; called on the reading thread.
using SFSWrongTypeReporter = void (*)(SFSOrigin& origin, std::string_view key, SFSDataType found,
                                      SFSDataType wanted);
void SetSFSWrongTypeReporter(SFSWrongTypeReporter reporter);

class SFSObject;
class SFSArray;
using SFSObjectPtr = std::shared_ptr<SFSObject>;
using SFSArrayPtr = std::shared_ptr<SFSArray>;

// One typed value. UTF strings and texts share the string alternative; the type tells them apart.
class SFSValue {
public:
    using Storage =
        std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t,
                     float, double, std::string, std::vector<bool>, std::vector<std::uint8_t>,
                     std::vector<std::int16_t>, std::vector<std::int32_t>,
                     std::vector<std::int64_t>, std::vector<float>, std::vector<double>,
                     std::vector<std::string>, SFSArrayPtr, SFSObjectPtr>;

    SFSValue() = default;  // null

    static SFSValue Null() { return {}; }
    static SFSValue Bool(bool v) { return SFSValue(SFSDataType::Bool, v); }
    static SFSValue Byte(std::uint8_t v) { return SFSValue(SFSDataType::Byte, v); }
    static SFSValue Short(std::int16_t v) { return SFSValue(SFSDataType::Short, v); }
    static SFSValue Int(std::int32_t v) { return SFSValue(SFSDataType::Int, v); }
    static SFSValue Long(std::int64_t v) { return SFSValue(SFSDataType::Long, v); }
    static SFSValue Float(float v) { return SFSValue(SFSDataType::Float, v); }
    static SFSValue Double(double v) { return SFSValue(SFSDataType::Double, v); }
    static SFSValue UtfString(std::string v) {
        return SFSValue(SFSDataType::UtfString, std::move(v));
    }
    static SFSValue Text(std::string v) { return SFSValue(SFSDataType::Text, std::move(v)); }
    static SFSValue BoolArray(std::vector<bool> v) {
        return SFSValue(SFSDataType::BoolArray, std::move(v));
    }
    static SFSValue ByteArray(std::vector<std::uint8_t> v) {
        return SFSValue(SFSDataType::ByteArray, std::move(v));
    }
    static SFSValue ShortArray(std::vector<std::int16_t> v) {
        return SFSValue(SFSDataType::ShortArray, std::move(v));
    }
    static SFSValue IntArray(std::vector<std::int32_t> v) {
        return SFSValue(SFSDataType::IntArray, std::move(v));
    }
    static SFSValue LongArray(std::vector<std::int64_t> v) {
        return SFSValue(SFSDataType::LongArray, std::move(v));
    }
    static SFSValue FloatArray(std::vector<float> v) {
        return SFSValue(SFSDataType::FloatArray, std::move(v));
    }
    static SFSValue DoubleArray(std::vector<double> v) {
        return SFSValue(SFSDataType::DoubleArray, std::move(v));
    }
    static SFSValue UtfStringArray(std::vector<std::string> v) {
        return SFSValue(SFSDataType::UtfStringArray, std::move(v));
    }
    // A null pointer is stored as a null value.
    static SFSValue Array(SFSArrayPtr v);
    static SFSValue Object(SFSObjectPtr v);

    SFSDataType Type() const { return type_; }
    bool IsNull() const { return type_ == SFSDataType::Null; }
    // Read-only: the type tag and the stored alternative always agree.
    const Storage& Data() const { return data_; }

    // The value when it has exactly this C++ alternative, else null.
    template <typename T>
    const T* As() const {
        return std::get_if<T>(&data_);
    }

    // Deep copy: nested objects and arrays are copied, not shared.
    SFSValue Clone() const;

    friend bool operator==(const SFSValue& a, const SFSValue& b);

private:
    template <typename T>
    SFSValue(SFSDataType type, T&& v) : type_(type), data_(std::forward<T>(v)) {}

    SFSDataType type_ = SFSDataType::Null;
    Storage data_;
};

// Keys in insertion order; putting an existing key replaces its value in place.
class SFSObject {
public:
    SFSObject() = default;
    SFSObject(const SFSObject&) = default;
    SFSObject& operator=(const SFSObject&) = default;
    SFSObject(SFSObject&&) noexcept = default;
    SFSObject& operator=(SFSObject&&) noexcept = default;

    static SFSObjectPtr NewInstance() { return std::make_shared<SFSObject>(); }

    void Put(std::string_view key, SFSValue value);
    void PutNull(std::string_view key) { Put(key, SFSValue::Null()); }
    void PutBool(std::string_view key, bool v) { Put(key, SFSValue::Bool(v)); }
    void PutByte(std::string_view key, std::uint8_t v) { Put(key, SFSValue::Byte(v)); }
    void PutShort(std::string_view key, std::int16_t v) { Put(key, SFSValue::Short(v)); }
    void PutInt(std::string_view key, std::int32_t v) { Put(key, SFSValue::Int(v)); }
    void PutLong(std::string_view key, std::int64_t v) { Put(key, SFSValue::Long(v)); }
    void PutFloat(std::string_view key, float v) { Put(key, SFSValue::Float(v)); }
    void PutDouble(std::string_view key, double v) { Put(key, SFSValue::Double(v)); }
    void PutUtfString(std::string_view key, std::string v) {
        Put(key, SFSValue::UtfString(std::move(v)));
    }
    void PutText(std::string_view key, std::string v) { Put(key, SFSValue::Text(std::move(v))); }
    void PutBoolArray(std::string_view key, std::vector<bool> v) {
        Put(key, SFSValue::BoolArray(std::move(v)));
    }
    void PutByteArray(std::string_view key, std::vector<std::uint8_t> v) {
        Put(key, SFSValue::ByteArray(std::move(v)));
    }
    void PutShortArray(std::string_view key, std::vector<std::int16_t> v) {
        Put(key, SFSValue::ShortArray(std::move(v)));
    }
    void PutIntArray(std::string_view key, std::vector<std::int32_t> v) {
        Put(key, SFSValue::IntArray(std::move(v)));
    }
    void PutLongArray(std::string_view key, std::vector<std::int64_t> v) {
        Put(key, SFSValue::LongArray(std::move(v)));
    }
    void PutFloatArray(std::string_view key, std::vector<float> v) {
        Put(key, SFSValue::FloatArray(std::move(v)));
    }
    void PutDoubleArray(std::string_view key, std::vector<double> v) {
        Put(key, SFSValue::DoubleArray(std::move(v)));
    }
    void PutUtfStringArray(std::string_view key, std::vector<std::string> v) {
        Put(key, SFSValue::UtfStringArray(std::move(v)));
    }
    void PutSFSArray(std::string_view key, SFSArrayPtr v) {
        Put(key, SFSValue::Array(std::move(v)));
    }
    void PutSFSObject(std::string_view key, SFSObjectPtr v) {
        Put(key, SFSValue::Object(std::move(v)));
    }

    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    bool Contains(std::string_view key) const { return ContainsKey(key); }
    // True for a present null value only.
    bool IsNull(std::string_view key) const;
    size_t Size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    bool Remove(std::string_view key);
    void Clear();
    void Reserve(size_t count) { entries_.reserve(count); }
    std::vector<std::string> Keys() const;
    // Type of the value under key; nullopt when the key is missing.
    std::optional<SFSDataType> GetType(std::string_view key) const;

    const SFSValue* Find(std::string_view key) const;
    SFSValue* Find(std::string_view key);

    bool GetBool(std::string_view key, bool fallback = false) const;
    std::uint8_t GetByte(std::string_view key, std::uint8_t fallback = 0) const;
    std::int16_t GetShort(std::string_view key, std::int16_t fallback = 0) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    std::int64_t GetLong(std::string_view key, std::int64_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    double GetDouble(std::string_view key, double fallback = 0) const;
    // UTF strings and texts both read as strings.
    std::string GetUtfString(std::string_view key, std::string_view fallback = {}) const;
    std::string GetText(std::string_view key, std::string_view fallback = {}) const {
        return GetUtfString(key, fallback);
    }
    const std::vector<bool>& GetBoolArray(std::string_view key) const;
    const std::vector<std::uint8_t>& GetByteArray(std::string_view key) const;
    const std::vector<std::int16_t>& GetShortArray(std::string_view key) const;
    const std::vector<std::int32_t>& GetIntArray(std::string_view key) const;
    const std::vector<std::int64_t>& GetLongArray(std::string_view key) const;
    const std::vector<float>& GetFloatArray(std::string_view key) const;
    const std::vector<double>& GetDoubleArray(std::string_view key) const;
    const std::vector<std::string>& GetUtfStringArray(std::string_view key) const;
    SFSArrayPtr GetSFSArray(std::string_view key) const;    // null when missing or not an array
    SFSObjectPtr GetSFSObject(std::string_view key) const;  // null when missing or not an object

    std::optional<bool> TryGetBool(std::string_view key) const;
    std::optional<std::uint8_t> TryGetByte(std::string_view key) const;
    std::optional<std::int16_t> TryGetShort(std::string_view key) const;
    std::optional<std::int32_t> TryGetInt(std::string_view key) const;
    std::optional<std::int64_t> TryGetLong(std::string_view key) const;
    std::optional<float> TryGetFloat(std::string_view key) const;
    std::optional<double> TryGetDouble(std::string_view key) const;
    std::optional<std::string> TryGetUtfString(std::string_view key) const;

    // Entries in order, for walks that need types and values together.
    const std::vector<std::pair<std::string, SFSValue>>& Entries() const { return entries_; }

    SFSObjectPtr Clone() const;
    // Stable, indented "(type) key: value" lines.
    std::string Dump() const;
    // JSON text, keys in order.
    std::string ToJson() const;

    friend bool operator==(const SFSObject& a, const SFSObject& b);

    // Marks this object and every object and array inside it.
    void MarkOrigin(const SFSOriginPtr& origin);
    // For readers of their own (Find and a type switch): tells the reporter when marked.
    void TellWrongType(std::string_view key, SFSDataType found, SFSDataType wanted) const;

private:
    friend class SFSObjectView;  // builds decoded objects without Put's duplicate search
    void Reindex();

    std::vector<std::pair<std::string, SFSValue>> entries_;
    // Built once an object grows past a few keys, so that large decoded objects stay linear.
    std::unordered_map<std::string, size_t> index_;
    SFSOriginPtr origin_;
};

class SFSArray {
public:
    SFSArray() = default;
    SFSArray(const SFSArray&) = default;
    SFSArray& operator=(const SFSArray&) = default;
    SFSArray(SFSArray&&) noexcept = default;
    SFSArray& operator=(SFSArray&&) noexcept = default;

    static SFSArrayPtr NewInstance() { return std::make_shared<SFSArray>(); }

    void Add(SFSValue value) { items_.push_back(std::move(value)); }
    void AddNull() { Add(SFSValue::Null()); }
    void AddBool(bool v) { Add(SFSValue::Bool(v)); }
    void AddByte(std::uint8_t v) { Add(SFSValue::Byte(v)); }
    void AddShort(std::int16_t v) { Add(SFSValue::Short(v)); }
    void AddInt(std::int32_t v) { Add(SFSValue::Int(v)); }
    void AddLong(std::int64_t v) { Add(SFSValue::Long(v)); }
    void AddFloat(float v) { Add(SFSValue::Float(v)); }
    void AddDouble(double v) { Add(SFSValue::Double(v)); }
    void AddUtfString(std::string v) { Add(SFSValue::UtfString(std::move(v))); }
    void AddText(std::string v) { Add(SFSValue::Text(std::move(v))); }
    void AddBoolArray(std::vector<bool> v) { Add(SFSValue::BoolArray(std::move(v))); }
    void AddByteArray(std::vector<std::uint8_t> v) { Add(SFSValue::ByteArray(std::move(v))); }
    void AddShortArray(std::vector<std::int16_t> v) { Add(SFSValue::ShortArray(std::move(v))); }
    void AddIntArray(std::vector<std::int32_t> v) { Add(SFSValue::IntArray(std::move(v))); }
    void AddLongArray(std::vector<std::int64_t> v) { Add(SFSValue::LongArray(std::move(v))); }
    void AddFloatArray(std::vector<float> v) { Add(SFSValue::FloatArray(std::move(v))); }
    void AddDoubleArray(std::vector<double> v) { Add(SFSValue::DoubleArray(std::move(v))); }
    void AddUtfStringArray(std::vector<std::string> v) {
        Add(SFSValue::UtfStringArray(std::move(v)));
    }
    void AddSFSArray(SFSArrayPtr v) { Add(SFSValue::Array(std::move(v))); }
    void AddSFSObject(SFSObjectPtr v) { Add(SFSValue::Object(std::move(v))); }

    size_t Size() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    // Null beyond the end.
    std::optional<SFSDataType> GetElementType(size_t index) const;
    bool IsNull(size_t index) const;
    const SFSValue* At(size_t index) const {
        return index < items_.size() ? &items_[index] : nullptr;
    }
    bool RemoveAt(size_t index);
    void Clear() { items_.clear(); }
    void Reserve(size_t count) { items_.reserve(count); }

    bool GetBool(size_t index, bool fallback = false) const;
    std::uint8_t GetByte(size_t index, std::uint8_t fallback = 0) const;
    std::int16_t GetShort(size_t index, std::int16_t fallback = 0) const;
    std::int32_t GetInt(size_t index, std::int32_t fallback = 0) const;
    std::int64_t GetLong(size_t index, std::int64_t fallback = 0) const;
    float GetFloat(size_t index, float fallback = 0) const;
    double GetDouble(size_t index, double fallback = 0) const;
    std::string GetUtfString(size_t index, std::string_view fallback = {}) const;
    std::string GetText(size_t index, std::string_view fallback = {}) const {
        return GetUtfString(index, fallback);
    }
    const std::vector<bool>& GetBoolArray(size_t index) const;
    const std::vector<std::uint8_t>& GetByteArray(size_t index) const;
    const std::vector<std::int16_t>& GetShortArray(size_t index) const;
    const std::vector<std::int32_t>& GetIntArray(size_t index) const;
    const std::vector<std::int64_t>& GetLongArray(size_t index) const;
    const std::vector<float>& GetFloatArray(size_t index) const;
    const std::vector<double>& GetDoubleArray(size_t index) const;
    const std::vector<std::string>& GetUtfStringArray(size_t index) const;
    SFSArrayPtr GetSFSArray(size_t index) const;
    SFSObjectPtr GetSFSObject(size_t index) const;

    const std::vector<SFSValue>& Items() const { return items_; }

    SFSArrayPtr Clone() const;
    std::string Dump() const;
    std::string ToJson() const;

    friend bool operator==(const SFSArray& a, const SFSArray& b);

    void MarkOrigin(const SFSOriginPtr& origin);

private:
    std::vector<SFSValue> items_;
    SFSOriginPtr origin_;
};

// The names the client layer uses for the same types.
using KvObject = SFSObject;
using KvArray = SFSArray;
using KvValue = SFSValue;

}  // namespace kolvar::gameserver
