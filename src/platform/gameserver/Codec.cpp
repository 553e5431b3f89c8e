#include "platform/gameserver/Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace kolvar::gameserver {

namespace {

// --- writing ---

class Writer {
public:
    // Writes straight into the buffer, grown ahead in large steps; Finish trims it.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out), pos_(out.size()) {
        out_.resize(pos_ + 256);
    }
    void Finish(size_t end) { out_.resize(end); }
    size_t Position() const { return pos_; }

    std::string WriteObject(const SFSObject& object, size_t depth) {
        if (object.Size() > CodecLimits::kMaxCount)
            return "object has " + std::to_string(object.Size()) + " keys, more than 32767";
        Byte(static_cast<std::uint8_t>(SFSDataType::SFSObject));
        U16(static_cast<std::uint16_t>(object.Size()));
        for (const auto& [key, value] : object.Entries()) {
            if (key.size() > CodecLimits::kMaxKeyBytes) return "key longer than 255 bytes";
            U16(static_cast<std::uint16_t>(key.size()));
            Bytes(key.data(), key.size());
            if (auto error = WriteValue(value, depth); !error.empty()) return error;
        }
        return {};
    }

    std::string WriteArray(const SFSArray& array, size_t depth) {
        if (array.Size() > CodecLimits::kMaxCount)
            return "array has " + std::to_string(array.Size()) + " elements, more than 32767";
        Byte(static_cast<std::uint8_t>(SFSDataType::SFSArray));
        U16(static_cast<std::uint16_t>(array.Size()));
        for (const auto& value : array.Items())
            if (auto error = WriteValue(value, depth); !error.empty()) return error;
        return {};
    }

private:
    void Ensure(size_t n) {
        if (pos_ + n > out_.size()) [[unlikely]]
            Grow(n);
    }
    [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(out_.size() * 2, pos_ + n)); }
    template <typename T>
    void Number(T v) {
        using U = std::make_unsigned_t<
            std::conditional_t<std::is_floating_point_v<T>,
                               std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
        U bits;
        std::memcpy(&bits, &v, sizeof bits);
        Ensure(sizeof(U));
        std::uint8_t* p = out_.data() + pos_;
        for (size_t i = 0; i < sizeof(U); ++i)
            p[i] = static_cast<std::uint8_t>(bits >> (8 * (sizeof(U) - 1 - i)));
        pos_ += sizeof(U);
    }
    void Byte(std::uint8_t v) {
        Ensure(1);
        out_[pos_++] = v;
    }
    void U16(std::uint16_t v) { Number(v); }
    void U32(std::uint32_t v) { Number(v); }
    void Bytes(const void* data, size_t size) {
        if (size == 0) return;
        Ensure(size);
        std::memcpy(out_.data() + pos_, data, size);
        pos_ += size;
    }

    std::string Utf(const std::string& text) {
        if (text.size() > CodecLimits::kMaxUtfStringBytes)
            return "string of " + std::to_string(text.size()) +
                   " bytes, more than 32767 (use a text)";
        U16(static_cast<std::uint16_t>(text.size()));
        Bytes(text.data(), text.size());
        return {};
    }

    template <typename Vec>
    std::string Typed(SFSDataType type, const Vec& values) {
        if (values.size() > CodecLimits::kMaxCount)
            return std::string(SFSDataTypeName(type)) + " has more than 32767 elements";
        Byte(static_cast<std::uint8_t>(type));
        U16(static_cast<std::uint16_t>(values.size()));
        for (auto v : values) {
            if constexpr (std::is_same_v<typename Vec::value_type, bool>) {
                Byte(v ? 1 : 0);
            } else {
                Number(static_cast<typename Vec::value_type>(v));
            }
        }
        return {};
    }

    std::string WriteValue(const SFSValue& value, size_t depth) {
        const SFSDataType type = value.Type();
        const auto& data = value.Data();
        switch (type) {
            case SFSDataType::Null:
                Byte(0);
                return {};
            case SFSDataType::Bool:
                Byte(1);
                Byte(std::get<bool>(data) ? 1 : 0);
                return {};
            case SFSDataType::Byte:
                Byte(2);
                Byte(std::get<std::uint8_t>(data));
                return {};
            case SFSDataType::Short:
                Byte(3);
                Number(std::get<std::int16_t>(data));
                return {};
            case SFSDataType::Int:
                Byte(4);
                Number(std::get<std::int32_t>(data));
                return {};
            case SFSDataType::Long:
                Byte(5);
                Number(std::get<std::int64_t>(data));
                return {};
            case SFSDataType::Float:
                Byte(6);
                Number(std::get<float>(data));
                return {};
            case SFSDataType::Double:
                Byte(7);
                Number(std::get<double>(data));
                return {};
            case SFSDataType::UtfString:
                Byte(8);
                return Utf(std::get<std::string>(data));
            case SFSDataType::Text: {
                const auto& text = std::get<std::string>(data);
                if (text.size() > CodecLimits::kMaxBlobBytes)
                    return "text longer than 2^31-1 bytes";
                Byte(20);
                U32(static_cast<std::uint32_t>(text.size()));
                Bytes(text.data(), text.size());
                return {};
            }
            case SFSDataType::BoolArray:
                return Typed(type, std::get<std::vector<bool>>(data));
            case SFSDataType::ByteArray: {
                const auto& bytes = std::get<std::vector<std::uint8_t>>(data);
                if (bytes.size() > CodecLimits::kMaxBlobBytes)
                    return "byte array longer than 2^31-1 bytes";
                Byte(10);
                U32(static_cast<std::uint32_t>(bytes.size()));
                Bytes(bytes.data(), bytes.size());
                return {};
            }
            case SFSDataType::ShortArray:
                return Typed(type, std::get<std::vector<std::int16_t>>(data));
            case SFSDataType::IntArray:
                return Typed(type, std::get<std::vector<std::int32_t>>(data));
            case SFSDataType::LongArray:
                return Typed(type, std::get<std::vector<std::int64_t>>(data));
            case SFSDataType::FloatArray:
                return Typed(type, std::get<std::vector<float>>(data));
            case SFSDataType::DoubleArray:
                return Typed(type, std::get<std::vector<double>>(data));
            case SFSDataType::UtfStringArray: {
                const auto& strings = std::get<std::vector<std::string>>(data);
                if (strings.size() > CodecLimits::kMaxCount)
                    return "string array has more than 32767 elements";
                Byte(16);
                U16(static_cast<std::uint16_t>(strings.size()));
                for (const auto& s : strings)
                    if (auto error = Utf(s); !error.empty()) return error;
                return {};
            }
            case SFSDataType::SFSArray: {
                const auto& array = std::get<SFSArrayPtr>(data);
                if (!array) {
                    Byte(0);
                    return {};
                }
                if (depth + 1 > kMaxEncodeDepth) return "nesting deeper than 32";
                return WriteArray(*array, depth + 1);
            }
            case SFSDataType::SFSObject: {
                const auto& object = std::get<SFSObjectPtr>(data);
                if (!object) {
                    Byte(0);
                    return {};
                }
                if (depth + 1 > kMaxEncodeDepth) return "nesting deeper than 32";
                return WriteObject(*object, depth + 1);
            }
            case SFSDataType::Class:
                break;
        }
        return "class values cannot be encoded";
    }

public:
    // A peer bounds nesting the way we do; deeper documents (or cycles) are refused.
    static constexpr size_t kMaxEncodeDepth = 32;

private:
    std::vector<std::uint8_t>& out_;
    size_t pos_;
};

template <typename Root>
std::string EncodeRoot(const Root& root, std::vector<std::uint8_t>& out) {
    const size_t start = out.size();
    Writer writer(out);
    std::string error;
    if constexpr (std::is_same_v<Root, SFSObject>) {
        error = writer.WriteObject(root, 1);
    } else {
        error = writer.WriteArray(root, 1);
    }
    writer.Finish(error.empty() ? writer.Position() : start);
    return error;
}

// --- reading ---

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const CodecLimits& limits)
        : bytes_(bytes), limits_(limits) {}

    bool ReadRootObject(SFSObjectPtr& out) {
        std::uint8_t type;
        if (!Byte(type)) return false;
        if (type != static_cast<std::uint8_t>(SFSDataType::SFSObject))
            return Fail("root is not an object");
        out = std::make_shared<SFSObject>();
        return ReadObjectBody(*out, 1);
    }

    bool ReadRootArray(SFSArrayPtr& out) {
        std::uint8_t type;
        if (!Byte(type)) return false;
        if (type != static_cast<std::uint8_t>(SFSDataType::SFSArray))
            return Fail("root is not an array");
        out = std::make_shared<SFSArray>();
        return ReadArrayBody(*out, 1);
    }

    std::string error;

private:
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message) + " at byte " + std::to_string(pos_);
        return false;
    }
    SFSValue Failed(bool& ok, bool = false) {
        ok = false;
        return {};
    }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool Need(size_t n) { return Remaining() >= n || Fail("truncated"); }

    bool Byte(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = bytes_[pos_++];
        return true;
    }
    template <typename U>
    U RawUnsigned() {
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | bytes_[pos_ + i]);
        pos_ += sizeof(U);
        return v;
    }
    template <typename T>
    bool Number(T& out) {
        if (!Need(sizeof(T))) return false;
        if constexpr (sizeof(T) == 2) {
            auto bits = RawUnsigned<std::uint16_t>();
            std::memcpy(&out, &bits, sizeof out);
        } else if constexpr (sizeof(T) == 4) {
            auto bits = RawUnsigned<std::uint32_t>();
            std::memcpy(&out, &bits, sizeof out);
        } else {
            auto bits = RawUnsigned<std::uint64_t>();
            std::memcpy(&out, &bits, sizeof out);
        }
        return true;
    }

    bool Count(size_t& count, size_t minElementBytes, const char* what) {
        std::uint16_t n;
        if (!Number(n)) return false;
        if (n > CodecLimits::kMaxCount) return Fail(std::string(what) + " count above 32767");
        if (static_cast<size_t>(n) * minElementBytes > Remaining())
            return Fail(std::string(what) + " count beyond the data");
        count = n;
        return Spend(n);
    }

    bool Spend(size_t n) {
        elements_ += n;
        return elements_ <= limits_.maxElements ||
               Fail("more than " + std::to_string(limits_.maxElements) + " elements");
    }

    bool Utf(std::string& out) {
        std::uint16_t n;
        if (!Number(n)) return false;
        if (n > CodecLimits::kMaxUtfStringBytes) return Fail("string length above 32767");
        if (!Need(n)) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

    bool Blob(size_t& size) {
        std::uint32_t n;
        if (!Number(n)) return false;
        if (n > CodecLimits::kMaxBlobBytes) return Fail("negative length");
        if (!Need(n)) return false;
        size = n;
        return true;
    }

    template <typename T>
    bool TypedArray(std::vector<T>& out, const char* what) {
        size_t count;
        if (!Count(count, sizeof(T), what)) return false;
        out.resize(count);
        for (size_t i = 0; i < count; ++i) Number(out[i]);
        return true;
    }

    bool ReadObjectBody(SFSObject& object, size_t depth) {
        if (depth > limits_.maxDepth)
            return Fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        size_t count;
        if (!Count(count, 3, "object key")) return false;  // key length, type byte
        object.Reserve(count);
        std::string key;
        for (size_t i = 0; i < count; ++i) {
            std::uint16_t keyLength;
            if (!Number(keyLength)) return false;
            if (keyLength > CodecLimits::kMaxKeyBytes) return Fail("key longer than 255 bytes");
            if (!Need(keyLength)) return false;
            key.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), keyLength);
            pos_ += keyLength;
            bool ok = true;
            SFSValue value = ReadValue(depth, ok);
            if (!ok) return false;
            object.Put(key, std::move(value));  // a repeated key keeps the last value
        }
        return true;
    }

    bool ReadArrayBody(SFSArray& array, size_t depth) {
        if (depth > limits_.maxDepth)
            return Fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        size_t count;
        if (!Count(count, 1, "array")) return false;
        array.Reserve(count);
        for (size_t i = 0; i < count; ++i) {
            bool ok = true;
            array.Add(ReadValue(depth, ok));
            if (!ok) return false;
        }
        return true;
    }

    // Returned by value so that the result is built in place; ok turns false on an error.
    SFSValue ReadValue(size_t depth, bool& ok) {
        std::uint8_t type;
        if (!Byte(type)) return Failed(ok);
        switch (static_cast<SFSDataType>(type)) {
            case SFSDataType::Null:
                return SFSValue::Null();
            case SFSDataType::Bool: {
                std::uint8_t b;
                if (!Byte(b)) return Failed(ok);
                if (b > 1) return Failed(ok, Fail("bool byte not 0 or 1"));
                return SFSValue::Bool(b == 1);
            }
            case SFSDataType::Byte: {
                std::uint8_t b;
                if (!Byte(b)) return Failed(ok);
                return SFSValue::Byte(b);
            }
            case SFSDataType::Short: {
                std::int16_t v;
                if (!Number(v)) return Failed(ok);
                return SFSValue::Short(v);
            }
            case SFSDataType::Int: {
                std::int32_t v;
                if (!Number(v)) return Failed(ok);
                return SFSValue::Int(v);
            }
            case SFSDataType::Long: {
                std::int64_t v;
                if (!Number(v)) return Failed(ok);
                return SFSValue::Long(v);
            }
            case SFSDataType::Float: {
                float v;
                if (!Number(v)) return Failed(ok);
                return SFSValue::Float(v);
            }
            case SFSDataType::Double: {
                double v;
                if (!Number(v)) return Failed(ok);
                return SFSValue::Double(v);
            }
            case SFSDataType::UtfString: {
                std::string s;
                if (!Utf(s)) return Failed(ok);
                return SFSValue::UtfString(std::move(s));
            }
            case SFSDataType::Text: {
                size_t n;
                if (!Blob(n)) return Failed(ok);
                std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
                pos_ += n;
                return SFSValue::Text(std::move(text));
            }
            case SFSDataType::BoolArray: {
                size_t count;
                if (!Count(count, 1, "bool array")) return Failed(ok);
                std::vector<bool> v(count);
                for (size_t i = 0; i < count; ++i) {
                    std::uint8_t b = bytes_[pos_++];
                    if (b > 1) return Failed(ok, Fail("bool byte not 0 or 1"));
                    v[i] = b == 1;
                }
                return SFSValue::BoolArray(std::move(v));
            }
            case SFSDataType::ByteArray: {
                size_t n;
                if (!Blob(n)) return Failed(ok);
                const auto* p = bytes_.data() + pos_;
                pos_ += n;
                return SFSValue::ByteArray(std::vector<std::uint8_t>(p, p + n));
            }
            case SFSDataType::ShortArray: {
                std::vector<std::int16_t> v;
                if (!TypedArray(v, "short array")) return Failed(ok);
                return SFSValue::ShortArray(std::move(v));
            }
            case SFSDataType::IntArray: {
                std::vector<std::int32_t> v;
                if (!TypedArray(v, "int array")) return Failed(ok);
                return SFSValue::IntArray(std::move(v));
            }
            case SFSDataType::LongArray: {
                std::vector<std::int64_t> v;
                if (!TypedArray(v, "long array")) return Failed(ok);
                return SFSValue::LongArray(std::move(v));
            }
            case SFSDataType::FloatArray: {
                std::vector<float> v;
                if (!TypedArray(v, "float array")) return Failed(ok);
                return SFSValue::FloatArray(std::move(v));
            }
            case SFSDataType::DoubleArray: {
                std::vector<double> v;
                if (!TypedArray(v, "double array")) return Failed(ok);
                return SFSValue::DoubleArray(std::move(v));
            }
            case SFSDataType::UtfStringArray: {
                size_t count;
                if (!Count(count, 2, "string array")) return Failed(ok);
                std::vector<std::string> v(count);
                for (size_t i = 0; i < count; ++i)
                    if (!Utf(v[i])) return Failed(ok);
                return SFSValue::UtfStringArray(std::move(v));
            }
            case SFSDataType::SFSArray: {
                auto array = std::make_shared<SFSArray>();
                if (!ReadArrayBody(*array, depth + 1)) return Failed(ok);
                return SFSValue::Array(std::move(array));
            }
            case SFSDataType::SFSObject: {
                auto object = std::make_shared<SFSObject>();
                if (!ReadObjectBody(*object, depth + 1)) return Failed(ok);
                return SFSValue::Object(std::move(object));
            }
            case SFSDataType::Class:
                return Failed(ok, Fail("class values are not supported"));
        }
        return Failed(ok, Fail("unknown type id " + std::to_string(type)));
    }

    std::span<const std::uint8_t> bytes_;
    const CodecLimits& limits_;
    size_t pos_ = 0;
    size_t elements_ = 0;
};

}  // namespace

std::string Codec::EncodeTo(const SFSObject& object, std::vector<std::uint8_t>& out) {
    return EncodeRoot(object, out);
}
std::string Codec::EncodeTo(const SFSArray& array, std::vector<std::uint8_t>& out) {
    return EncodeRoot(array, out);
}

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
    CodecResult<SFSObjectPtr> result;
    Reader reader(bytes, limits);
    if (!reader.ReadRootObject(result.value)) {
        result.value = nullptr;
        result.error = reader.error.empty() ? "malformed object" : reader.error;
    }
    return result;
}

CodecResult<SFSArrayPtr> Codec::DecodeArray(std::span<const std::uint8_t> bytes,
                                            const CodecLimits& limits) {
    CodecResult<SFSArrayPtr> result;
    Reader reader(bytes, limits);
    if (!reader.ReadRootArray(result.value)) {
        result.value = nullptr;
        result.error = reader.error.empty() ? "malformed array" : reader.error;
    }
    return result;
}

}  // namespace kolvar::gameserver
