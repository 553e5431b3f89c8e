/*
 * Pins the binary form of game objects and arrays, checking it in both directions. Two tables pair
 * builders with the exact hex expected; the tests encode the built value, decode the hex on its
 * own and compare both results. Later tests probe the borders: sizes and nesting the encoder must
 * refuse, malformed or cut input the decoder must turn into an error, and a cap on total elements.
 * Finally a seeded generator builds random nested documents and sends them through encode, decode
 * and encode again. Encode and decode report failure in the returned result, so tests check Ok()
 * or the error text instead of catching exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "TestHex.h"
#include "platform/gameserver/Codec.h"

namespace kolvar::gameserver {
namespace {

using test::FromHex;
using test::ToHex;

// Wraps one value under the one-letter key "k", so the expected hex starts with the same six
// bytes, 12 0001 0001 6b, and the rest of the string is just the type byte and payload under test.
SFSObjectPtr WithK(SFSValue value) {
    auto object = SFSObject::NewInstance();
    object->Put("k", std::move(value));
    return object;
}

struct ObjectVector {
    const char* name;
    std::function<SFSObjectPtr()> build;
    // A std::string rather than a literal pointer because one entry computes its hex: the
    // 32767-byte string appends ToHex of its body to a short prefix.
    std::string hex;
};

// Returns builders instead of finished objects, so an object is created only when its vector runs
// and no two vectors share mutable state.
std::vector<ObjectVector> ObjectVectors() {
    // Captures the value by copy: the returned builder outlives this call and hands a copy to
    // WithK each time it runs.
    auto k = [](SFSValue v) { return [v] { return WithK(v); }; };
    // Same idea for arrays. The fill function is also held by copy, since a reference to the
    // parameter would dangle once arrayOf returns.
    auto arrayOf = [](std::function<void(SFSArray&)> fill) {
        return [fill] {
            auto array = SFSArray::NewInstance();
            fill(*array);
            return WithK(SFSValue::Array(array));
        };
    };
    // Numbers are big-endian and negatives two's complement. Read "short 1234" as 12 object, 0001
    // one entry, 0001 6b key length and key, 03 type, 04d2 value; -2 ends in fffe. Lengths and
    // counts take two bytes, except for text (14) and byte arrays (0a), which take four: "hi" is
    // 08 0002 6869 as a UTF string but 14 00000002 6869 as text.
    return {
        {"empty object", [] { return SFSObject::NewInstance(); }, "120000"},
        {"null", k(SFSValue::Null()), "12000100016b00"},
        {"bool true", k(SFSValue::Bool(true)), "12000100016b0101"},
        {"bool false", k(SFSValue::Bool(false)), "12000100016b0100"},
        {"byte 7", k(SFSValue::Byte(7)), "12000100016b0207"},
        {"byte 127", k(SFSValue::Byte(127)), "12000100016b027f"},
        {"byte 200", k(SFSValue::Byte(200)), "12000100016b02c8"},
        {"byte 255", k(SFSValue::Byte(255)), "12000100016b02ff"},
        {"short 1234", k(SFSValue::Short(1234)), "12000100016b0304d2"},
        {"short -2", k(SFSValue::Short(-2)), "12000100016b03fffe"},
        {"int 1", k(SFSValue::Int(1)), "12000100016b0400000001"},
        {"int -1", k(SFSValue::Int(-1)), "12000100016b04ffffffff"},
        {"int max", k(SFSValue::Int(2147483647)), "12000100016b047fffffff"},
        {"int 123456789", k(SFSValue::Int(123456789)), "12000100016b04075bcd15"},
        {"long 1", k(SFSValue::Long(1)), "12000100016b050000000000000001"},
        {"long -2", k(SFSValue::Long(-2)), "12000100016b05fffffffffffffffe"},
        {"long 2^53-1", k(SFSValue::Long(9007199254740991LL)), "12000100016b05001fffffffffffff"},
        {"long -(2^53-1)", k(SFSValue::Long(-9007199254740991LL)),
         "12000100016b05ffe0000000000001"},
        {"long 1234567890123", k(SFSValue::Long(1234567890123LL)),
         "12000100016b050000011f71fb04cb"},
        {"float 1.5", k(SFSValue::Float(1.5f)), "12000100016b063fc00000"},
        {"float 0.1", k(SFSValue::Float(0.1f)), "12000100016b063dcccccd"},
        {"float -2.25", k(SFSValue::Float(-2.25f)), "12000100016b06c0100000"},
        {"double 1.5", k(SFSValue::Double(1.5)), "12000100016b073ff8000000000000"},
        {"double 0.1", k(SFSValue::Double(0.1)), "12000100016b073fb999999999999a"},
        {"double -2.25", k(SFSValue::Double(-2.25)), "12000100016b07c002000000000000"},
        {"utf hi", k(SFSValue::UtfString("hi")), "12000100016b0800026869"},
        {"utf empty", k(SFSValue::UtfString("")), "12000100016b080000"},
        {"utf multibyte", k(SFSValue::UtfString("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")),
         "12000100016b080009c3a9e282acf09f9880"},
        {"utf 32767 bytes", k(SFSValue::UtfString(std::string(32767, 'x'))),
         "12000100016b087fff" + ToHex(std::vector<std::uint8_t>(32767, 'x'))},
        {"text hi", k(SFSValue::Text("hi")), "12000100016b14000000026869"},
        {"text empty", k(SFSValue::Text("")), "12000100016b1400000000"},
        {"text e-acute", k(SFSValue::Text("\xc3\xa9")), "12000100016b1400000002c3a9"},
        {"bool[] t,f,t", k(SFSValue::BoolArray({true, false, true})), "12000100016b090003010001"},
        {"bool[] empty", k(SFSValue::BoolArray({})), "12000100016b090000"},
        {"byte[] 01 02 ff", k(SFSValue::ByteArray({1, 2, 255})), "12000100016b0a000000030102ff"},
        {"byte[] empty", k(SFSValue::ByteArray({})), "12000100016b0a00000000"},
        {"short[]", k(SFSValue::ShortArray({1, -1, 300})), "12000100016b0b00030001ffff012c"},
        {"int[]", k(SFSValue::IntArray({1, -1, 70000})),
         "12000100016b0c000300000001ffffffff00011170"},
        {"long[]", k(SFSValue::LongArray({1, -1, 1LL << 40})),
         "12000100016b0d00030000000000000001ffffffffffffffff0000010000000000"},
        {"float[]", k(SFSValue::FloatArray({1.5f, -0.5f})), "12000100016b0e00023fc00000bf000000"},
        {"double[]", k(SFSValue::DoubleArray({1.5, -0.5})),
         "12000100016b0f00023ff8000000000000bfe0000000000000"},
        {"utf[] a,bc,empty", k(SFSValue::UtfStringArray({"a", "bc", ""})),
         "12000100016b100003000161000262630000"},
        {"utf[] e-acute", k(SFSValue::UtfStringArray({"\xc3\xa9"})), "12000100016b1000010002c3a9"},
        {"nested object",
         [] {
             // A nested object has the same layout as a root: 12 0001, then key 0001 78, then 04
             // 00000005. Its leading 12 doubles as the type byte of the outer entry.
             auto inner = SFSObject::NewInstance();
             inner->PutInt("x", 5);
             return WithK(SFSValue::Object(inner));
         },
         "12000100016b1200010001780400000005"},
        {"empty nested object", [] { return WithK(SFSValue::Object(SFSObject::NewInstance())); },
         "12000100016b120000"},
        {"array int, utf", arrayOf([](SFSArray& a) {
             // Array elements carry a type byte but no key: 11 0002, then 04 00000005, then 08
             // 0001 61.
             a.AddInt(5);
             a.AddUtfString("a");
         }),
         "12000100016b110002040000000508000161"},
        {"a then b",
         [] {
             // Together with the next vector this fixes key order: entries are written in the
             // order they were inserted, not sorted. Replacing the container with a sorting or
             // hashing one would break one of the two.
             auto o = SFSObject::NewInstance();
             o->PutInt("a", 1);
             o->PutBool("b", true);
             return o;
         },
         "12000200016104000000010001620101"},
        {"b then a",
         [] {
             auto o = SFSObject::NewInstance();
             o->PutBool("b", true);
             o->PutInt("a", 1);
             return o;
         },
         "12000200016201010001610400000001"},
        {"multibyte key",
         [] {
             // The key length counts bytes, not characters: this single character is two bytes in
             // UTF-8, so the key is written 0002 c3a9.
             auto o = SFSObject::NewInstance();
             o->PutInt("\xc3\xa9", 1);
             return o;
         },
         "1200010002c3a90400000001"},
        {"empty key",
         [] {
             // An empty key is legal and takes only its length, 0000, with the type byte 04
             // straight after it.
             auto o = SFSObject::NewInstance();
             o->PutInt("", 1);
             return o;
         },
         "12000100000400000001"},
    };
}

struct ArrayVector {
    const char* name;
    std::function<void(SFSArray&)> fill;
    const char* hex;
};

// Arrays may also stand at the root, with DecodeArray as the matching reader. These entries need
// no captures and no computed hex, so plain literals are enough.
const ArrayVector kArrayVectors[] = {
    {"empty", [](SFSArray&) {}, "110000"},
    {"null true byte",
     [](SFSArray& a) {
         a.AddNull();
         a.AddBool(true);
         a.AddByte(3);
     },
     "1100030001010203"},
    {"short int long",
     [](SFSArray& a) {
         // The same number under three types keeps three widths: 03 0003, 04 00000003 and 05 with
         // eight bytes. The encoder must not shrink a value to the smallest type that fits.
         a.AddShort(3);
         a.AddInt(3);
         a.AddLong(3);
     },
     "1100030300030400000003050000000000000003"},
    {"float double utf text",
     [](SFSArray& a) {
         // The last two elements hold the same letter and differ in type byte and length width: 08
         // 0001 61 against 14 00000001 61.
         a.AddFloat(1);
         a.AddDouble(1);
         a.AddUtfString("a");
         a.AddText("a");
     },
     "110004063f800000073ff000000000000008000161140000000161"},
    {"object and array",
     [](SFSArray& a) {
         auto o = SFSObject::NewInstance();
         o->PutByte("z", 1);
         auto inner = SFSArray::NewInstance();
         inner->AddBool(false);
         a.AddSFSObject(o);
         a.AddSFSArray(inner);
     },
     "11000212000100017a02011100010100"},
    {"typed arrays",
     [](SFSArray& a) {
         // Counts are in elements, not bytes: the two ints are 0c 0002 followed by eight bytes.
         // Elements inside a typed array have no type byte of their own, unlike those of a general
         // array.
         a.AddIntArray({1, 2});
         a.AddUtfStringArray({"q"});
         a.AddBoolArray({true});
         a.AddByteArray({9});
         a.AddShortArray({2});
         a.AddLongArray({3});
         a.AddFloatArray({1});
         a.AddDoubleArray({1});
     },
     "1100080c00020000000100000002100001000171090001010a00000001090b000100020d000100000000000000030"
     "e00013f8000000f00013ff0000000000000"},
};

TEST(CodecVectors, ObjectsEncodeAndDecodeByteExactly) {
    for (const auto& v : ObjectVectors()) {
        SCOPED_TRACE(v.name);
        auto object = v.build();
        auto encoded = Codec::Encode(*object);
        // Stops the test here on failure, because the lines below use the result's value. The
        // trace set above names the vector that failed.
        ASSERT_TRUE(encoded.Ok()) << encoded.error;
        EXPECT_EQ(ToHex(encoded.value), v.hex);

        // Decodes the expected hex, not the encoder's output, so a mistake made the same way in
        // both directions cannot cancel itself out.
        auto decoded = Codec::DecodeObject(FromHex(v.hex));
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        EXPECT_EQ(*decoded.value, *object);
        // Encoding the decoded object again shows that decoding kept what the bytes depend on,
        // such as key order and the exact numeric type.
        EXPECT_EQ(ToHex(Codec::Encode(*decoded.value).value), v.hex);
    }
}

TEST(CodecVectors, ArraysEncodeAndDecodeByteExactly) {
    for (const auto& v : kArrayVectors) {
        SCOPED_TRACE(v.name);
        SFSArray array;
        v.fill(array);
        auto encoded = Codec::Encode(array);
        ASSERT_TRUE(encoded.Ok()) << encoded.error;
        EXPECT_EQ(ToHex(encoded.value), v.hex);
        auto decoded = Codec::DecodeArray(FromHex(v.hex));
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        EXPECT_EQ(*decoded.value, array);
    }
}

// Text and UTF strings can hold the same characters, so the type must survive decoding or a
// re-encode would pick the other length width. The byte check fixes the sign: ff reads back as
// 255, not -1.
TEST(CodecVectors, DecodedTypesAreKept) {
    auto decoded = Codec::DecodeObject(FromHex("12000100016b1400000002c3a9"));
    ASSERT_TRUE(decoded.Ok());
    EXPECT_EQ(decoded.value->GetType("k"), SFSDataType::Text);
    EXPECT_EQ(decoded.value->GetText("k"), "\xc3\xa9");
    auto bytes = Codec::DecodeObject(FromHex("12000100016b02ff"));
    EXPECT_EQ(bytes.value->GetByte("k"), 255);
}

TEST(CodecVectors, RepeatedKeyKeepsTheLastValue) {
    // {k: int 1, k: int 2}
    auto decoded = Codec::DecodeObject(FromHex("12000200016b040000000100016b0400000002"));
    ASSERT_TRUE(decoded.Ok());
    // The wire count is 2 but the object ends with one key, so the declared count and Size() may
    // differ after decoding.
    EXPECT_EQ(decoded.value->Size(), 1u);
    EXPECT_EQ(decoded.value->GetInt("k"), 2);
}

// Decoding ends when the root is complete: 120000 is a whole empty object and the two ff bytes
// after it are not an error. Callers cannot take success as proof that the input was used up.
TEST(CodecVectors, TrailingBytesAfterTheRootAreIgnored) {
    auto decoded = Codec::DecodeObject(FromHex("120000ffff"));
    EXPECT_TRUE(decoded.Ok());
}

// What a peer would misread is refused instead of being written modulo 65536.
TEST(CodecEncodeLimits, RefusesWhatAPeerCannotRead) {
    struct Case {
        const char* name;
        std::function<void(SFSObject&)> fill;
        bool ok;
    };
    // Cases sit on both sides of a border. Two-byte lengths and counts stop at 32767, the largest
    // positive signed short; 65536 is here because it would wrap to 0000 and look like an empty
    // string. Text and byte arrays have four-byte lengths, so 70000 passes. Keys have a tighter
    // limit of 255 bytes.
    const Case cases[] = {
        {"string of 32767 bytes",
         [](SFSObject& o) { o.PutUtfString("s", std::string(32767, 'a')); }, true},
        {"string of 32768 bytes",
         [](SFSObject& o) { o.PutUtfString("s", std::string(32768, 'a')); }, false},
        {"string of 65536 bytes",
         [](SFSObject& o) { o.PutUtfString("s", std::string(65536, 'a')); }, false},
        {"text of 70000 bytes", [](SFSObject& o) { o.PutText("s", std::string(70000, 'a')); },
         true},
        {"string array element too long",
         [](SFSObject& o) {
             // The first element is fine and the second is not: one oversized element refuses the
             // whole value, even after part of it could have been written.
             o.PutUtfStringArray("s", {"a", std::string(40000, 'b')});
         },
         false},
        {"int array of 32767",
         [](SFSObject& o) { o.PutIntArray("s", std::vector<std::int32_t>(32767)); }, true},
        {"int array of 32768",
         [](SFSObject& o) { o.PutIntArray("s", std::vector<std::int32_t>(32768)); }, false},
        {"bool array of 40000", [](SFSObject& o) { o.PutBoolArray("s", std::vector<bool>(40000)); },
         false},
        {"byte array of 70000",
         [](SFSObject& o) { o.PutByteArray("s", std::vector<std::uint8_t>(70000)); }, true},
        {"array of 32768",
         [](SFSObject& o) {
             auto a = SFSArray::NewInstance();
             for (int i = 0; i < 32768; ++i) a->AddNull();
             o.PutSFSArray("s", a);
         },
         false},
        {"key of 255 bytes", [](SFSObject& o) { o.PutInt(std::string(255, 'k'), 1); }, true},
        {"key of 256 bytes", [](SFSObject& o) { o.PutInt(std::string(256, 'k'), 1); }, false},
        {"object of 32768 keys",
         [](SFSObject& o) {
             // The keys must be distinct for the object to reach 32768 entries, one over the
             // limit; to_string of the counter guarantees that.
             for (int i = 0; i < 32768; ++i) o.PutNull(std::to_string(i));
         },
         false},
        {"nesting of 32",
         [](SFSObject& o) {
             SFSObjectPtr inner = SFSObject::NewInstance();
             // Counts levels with the root included: one innermost object, 30 wrappers and the
             // root make 32, the deepest accepted.
             for (int i = 0; i < 30; ++i) {
                 auto outer = SFSObject::NewInstance();
                 outer->PutSFSObject("n", inner);
                 inner = outer;
             }
             o.PutSFSObject("n", inner);
         },
         true},
        {"nesting of 33",
         [](SFSObject& o) {
             SFSObjectPtr inner = SFSObject::NewInstance();
             // One more wrapper than above: 1 + 31 + the root = 33 levels, the first depth
             // refused.
             for (int i = 0; i < 31; ++i) {
                 auto outer = SFSObject::NewInstance();
                 outer->PutSFSObject("n", inner);
                 inner = outer;
             }
             o.PutSFSObject("n", inner);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFSObject object;
        c.fill(object);
        // Starts with a marker byte so that the failure check can detect both lost content and
        // half-written output. An empty buffer would hide a codec that clears it on error.
        std::vector<std::uint8_t> out = {0xaa};
        auto error = Codec::EncodeTo(object, out);
        // EncodeTo returns the error text itself, and an empty string means success.
        EXPECT_EQ(error.empty(), c.ok) << error;
        if (!c.ok) {
            EXPECT_EQ(out, std::vector<std::uint8_t>{0xaa})
                << "a failed encode leaves the buffer as it was";
        }
    }
}

TEST(CodecEncodeLimits, ASelfContainingObjectIsRefusedNotOverflowed) {
    auto object = SFSObject::NewInstance();
    // The object is now its own child, so an encoder that followed children without a bound would
    // recurse until the stack ran out.
    object->PutSFSObject("self", object);
    auto result = Codec::Encode(*object);
    EXPECT_FALSE(result.Ok());
    object->Remove("self");  // break the cycle for the leak checker
}

// Every malformed input is an error value, never a crash or a large allocation.
TEST(CodecDecodeErrors, MalformedInputGivesAnError) {
    struct Case {
        const char* name;
        std::string hex;
    };
    std::string deep;
    // Each copy is an object whose value for "n" is the next copy, whose leading 12 serves as the
    // type byte. With the closing empty object there are 34 levels, and the bytes are otherwise
    // well formed, so depth is the only reason to fail.
    for (int i = 0; i < 33; ++i) deep += "12000100016e";  // {n: {n: ...}}
    deep += "120000";
    std::string deepArray;
    // The same construction for arrays: 110001 holds one element, which is the next array. Forty
    // of these plus an empty one, placed under a root object below, pass the limit of 32.
    for (int i = 0; i < 40; ++i) deepArray += "110001";
    deepArray += "110000";
    // Large declared sizes come with almost no data: 7fffffff text bytes with one present, 7fff
    // array entries with none or few. The decoder must compare a size with what remains before
    // reserving memory for it. Values such as 8000 and ffff are negative as signed shorts. The
    // long key is complete, 256 bytes plus a null value, so only its length can be at fault.
    const Case cases[] = {
        {"empty input", ""},
        {"root not an object", "110000"},
        {"root a string", "080000"},
        {"count cut", "1200"},
        {"key length cut", "12000100"},
        {"key cut", "120001000a6b"},
        {"type missing", "12000100016b"},
        {"int cut", "12000100016b040000"},
        {"long cut", "12000100016b0500000000000000"},
        {"double cut", "12000100016b073ff8"},
        {"string body cut", "12000100016b080005616263"},
        {"string length negative", "12000100016b088000"},
        {"text length negative", "12000100016b1480000000"},
        {"text length beyond the data", "12000100016b147fffffff41"},
        {"byte array length beyond the data",
         "12000100016b0a00100000"
         "00"},
        {"byte array length negative", "12000100016b0aff000000"},
        {"bool 2", "12000100016b0102"},
        {"bool array element 2", "12000100016b0900020102"},
        {"unknown type 21", "12000100016b15"},
        {"unknown type ff", "12000100016bff"},
        {"class value", "12000100016b1300"},
        {"object count beyond the data", "127fff"},
        {"object count negative", "12ffff"},
        {"array count negative", "12000100016b11ffff"},
        {"array count beyond the data", "12000100016b117fff00"},
        {"int array count beyond the data", "12000100016b0c7fff00000001"},
        {"string array element cut", "12000100016b100002000161"},
        {"key longer than 255",
         "120001"
         "0100" +
             std::string(512, '6') + "00"},
        {"nesting deeper than 32", deep},
        {"array nesting deeper than 32", "12000100016b" + deepArray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Codec::DecodeObject(test::FromHex(c.hex));
        EXPECT_FALSE(result.Ok());
        // A failed decode yields no partly filled object, only the error.
        EXPECT_EQ(result.value, nullptr);
    }
}

TEST(CodecDecodeErrors, EveryTruncationOfAValidDocumentFails) {
    // The captured login request's payload: every type of container and most scalars.
    const auto full = test::FromHex(
        "120003000163020000016103000100017012000400027a6e080004546573740002756e080005616c6963650002"
        "7077"
        "080020353231316466303763643436623535383530393665333731346636323232333800017012000700016e04"
        "00"
        "00002a000162010100017308000368657900016f1200010001780201000269610c000300000001000000020000"
        "00"
        "0300027361100002000161000162000361727211000204000000090800017a");
    // Guards the loop below: if the full document failed to decode, every prefix would fail too
    // and prove nothing.
    ASSERT_TRUE(Codec::DecodeObject(full).Ok());
    // Runs from the empty prefix to one byte short of the end. It relies on the document having no
    // spare tail, since bytes after the root are ignored and cutting only those would still
    // decode.
    for (size_t n = 0; n < full.size(); ++n) {
        // The span views the full buffer without copying, so a read past n would meet the real
        // next bytes and could show up here as a wrongful success.
        auto result = Codec::DecodeObject(std::span(full.data(), n));
        EXPECT_FALSE(result.Ok()) << "prefix of " << n << " bytes";
    }
}

TEST(CodecDecodeErrors, ElementBudgetBoundsOneDocument) {
    // 30 000 nulls in each of 4 arrays: every count is legal, the total is not.
    SFSObject object;
    // Four arrays of 30000 make 120000 nulls. Each count is below 32767, so the encoder accepts
    // the document, and only the decoder's running total refuses it.
    for (int k = 0; k < 4; ++k) {
        auto array = SFSArray::NewInstance();
        for (int i = 0; i < 30000; ++i) array->AddNull();
        object.PutSFSArray(std::to_string(k), array);
    }
    auto bytes = Codec::Encode(object);
    ASSERT_TRUE(bytes.Ok());
    EXPECT_FALSE(Codec::DecodeObject(bytes.value).Ok());
    // The same bytes pass once the budget is 200000, which shows that the earlier refusal came
    // from the element total and not from the shape of the data.
    CodecLimits generous;
    generous.maxElements = 200000;
    EXPECT_TRUE(Codec::DecodeObject(bytes.value, generous).Ok());
}

// --- randomised round trips ---

class RandomDocument {
public:
    // The seed fixes the sequence of draws, so a failing document can be rebuilt from its seed
    // with the same standard library; the distribution's exact results are not the same across
    // libraries.
    explicit RandomDocument(unsigned seed) : rng_(seed) {}

    SFSValue Value(int depth) {
        // From depth 4 on, the two container cases, 17 and 18, are out of range, which ends the
        // recursion. Starting at depth 1 this gives at most three containers below the root, far
        // from the nesting limit of 32.
        const int maxType = depth >= 4 ? 16 : 18;
        // The case numbers only select a kind and are not wire type codes: case 9 makes Text,
        // which is written as 14.
        switch (Pick(0, maxType)) {
            case 0:
                return SFSValue::Null();
            case 1:
                return SFSValue::Bool(Pick(0, 1) == 1);
            case 2:
                return SFSValue::Byte(static_cast<std::uint8_t>(Pick(0, 255)));
            case 3:
                return SFSValue::Short(static_cast<std::int16_t>(Pick(-32768, 32767)));
            case 4:
                return SFSValue::Int(static_cast<std::int32_t>(rng_()));
            case 5:
                // Joins two 32-bit draws to cover the whole 64-bit range, negatives included.
                return SFSValue::Long(
                    static_cast<std::int64_t>((std::uint64_t(rng_()) << 32) | rng_()));
            case 6:
                return SFSValue::Float(FloatBits());
            case 7:
                return SFSValue::Double(DoubleBits());
            case 8:
                return SFSValue::UtfString(String());
            case 9:
                return SFSValue::Text(String());
            case 10: {
                std::vector<bool> v(Count());
                for (size_t i = 0; i < v.size(); ++i) v[i] = Pick(0, 1);
                return SFSValue::BoolArray(v);
            }
            case 11: {
                std::vector<std::uint8_t> v(Count());
                for (auto& x : v) x = static_cast<std::uint8_t>(rng_());
                return SFSValue::ByteArray(v);
            }
            case 12: {
                std::vector<std::int16_t> v(Count());
                for (auto& x : v) x = static_cast<std::int16_t>(rng_());
                return SFSValue::ShortArray(v);
            }
            case 13: {
                std::vector<std::int32_t> v(Count());
                for (auto& x : v) x = static_cast<std::int32_t>(rng_());
                return SFSValue::IntArray(v);
            }
            case 14: {
                std::vector<std::int64_t> v(Count());
                // The shift moves a 32-bit draw up by 20 bits, giving values from 0 to just under
                // 2^52, so most need more than four bytes.
                for (auto& x : v) x = static_cast<std::int64_t>(rng_()) << 20;
                return SFSValue::LongArray(v);
            }
            case 15: {
                std::vector<double> v(Count());
                for (auto& x : v) x = DoubleBits();
                return SFSValue::DoubleArray(v);
            }
            case 16: {
                std::vector<std::string> v(Count());
                for (auto& x : v) x = String();
                return SFSValue::UtfStringArray(v);
            }
            case 17:
                return SFSValue::Object(Object(depth + 1));
            default: {
                auto array = SFSArray::NewInstance();
                // Count() is drawn once, as the loop's start value, and i runs down to zero.
                // Written as an upper bound it would be drawn again on each pass.
                for (size_t i = Count(); i > 0; --i) array->Add(Value(depth + 1));
                return SFSValue::Array(array);
            }
        }
    }

    SFSObjectPtr Object(int depth) {
        auto object = SFSObject::NewInstance();
        // Keys come from String(), so they can be empty or repeat, and the values share the depth
        // passed in. Only the step from a value into a container raises the depth.
        for (size_t i = Count(); i > 0; --i) object->Put(String(), Value(depth));
        return object;
    }

private:
    // Both ends are inclusive, so Pick(0, 10) covers the eleven string pieces below and Count()
    // gives zero to six.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    size_t Count() { return static_cast<size_t>(Pick(0, 6)); }
    // Joins up to five pieces of one to four UTF-8 bytes, quotes, a newline and an empty piece
    // among them. The result is valid UTF-8 of at most 20 bytes, well inside the limits for both
    // keys and strings.
    std::string String() {
        static const char* pieces[] = {
            "a",  "Z",  "0",  " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
            "\"", "\\", "\n", ""};
        std::string s;
        for (int i = Pick(0, 5); i > 0; --i) s += pieces[Pick(0, 10)];
        return s;
    }
    // Finite values only: NaN never compares equal, and the codec copies bits anyway.
    float FloatBits() {
        float f;
        // Draws raw bits, so tiny, huge and negative numbers turn up as well. An exponent of all
        // ones means infinity or NaN and is drawn again, about one time in 256. memcpy
        // reinterprets the bits without breaking aliasing rules.
        do {
            std::uint32_t bits = rng_();
            std::memcpy(&f, &bits, 4);
        } while (!std::isfinite(f));
        return f;
    }
    double DoubleBits() {
        double d;
        do {
            std::uint64_t bits = (std::uint64_t(rng_()) << 32) | rng_();
            std::memcpy(&d, &bits, 8);
        } while (!std::isfinite(d));
        return d;
    }
    // Shared by all the draws above, and each one advances it, so adding or reordering a draw
    // changes the documents that every seed produces.
    std::mt19937 rng_;
};

TEST(CodecRoundTrip, RandomDocumentsSurviveEncodeAndDecode) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Puts the seed in the failure output, which is what is needed to rebuild the document.
        SCOPED_TRACE(seed);
        RandomDocument random(seed);
        auto object = random.Object(1);
        auto encoded = Codec::Encode(*object);
        ASSERT_TRUE(encoded.Ok()) << encoded.error;
        auto decoded = Codec::DecodeObject(encoded.value);
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        EXPECT_EQ(*decoded.value, *object) << object->Dump();
        // Comparing bytes as well as values also catches changes in key order or in bit patterns
        // that compare equal, such as 0.0 and -0.0.
        EXPECT_EQ(Codec::Encode(*decoded.value).value, encoded.value);
    }
}

}  // namespace
}  // namespace kolvar::gameserver
