/*
 * Checks reading of encoded packets through SFSDocument and its views, with the mutable SFSObject
 * tree as the reference. Most tests encode a tree with Codec, decode the bytes into a document and
 * compare what the views return with what was put in. Packets that the tree cannot produce, such
 * as ones with repeated keys or cut off early, are written as hex. The remaining tests cover reuse
 * of one document, ownership of its buffer and the check of the root's kind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestHex.h"
#include "platform/gameserver/Codec.h"
#include "platform/gameserver/SFSDocument.h"

namespace kolvar::gameserver {
namespace {

// One of every type, with nesting, as a room or table message would carry.
SFSObjectPtr EveryType() {
    auto o = SFSObject::NewInstance();
    o->PutNull("null");
    o->PutBool("bool", true);
    // 200 does not fit a signed byte, so it would come back negative if bytes were read as signed.
    o->PutByte("byte", 200);
    o->PutShort("short", -2);
    o->PutInt("int", -70000);
    // The magnitude is above 32 bits, so a read that drops the upper half would be noticed.
    o->PutLong("long", -(std::int64_t{1} << 40) - 3);
    o->PutFloat("float", 1.5f);
    o->PutDouble("double", -0.25);
    o->PutUtfString("utf", "h\xc3\xa9llo");
    // 300 characters are more than a one-byte length could express.
    o->PutText("text", std::string(300, 't'));
    o->PutBoolArray("bools", {true, false, true});
    o->PutByteArray("bytes", {0, 1, 255});
    o->PutShortArray("shorts", {-1, 32767});
    o->PutIntArray("ints", {1, -2, 3});
    o->PutLongArray("longs", {std::int64_t{1} << 62, -1});
    o->PutFloatArray("floats", {0.5f});
    o->PutDoubleArray("doubles", {1e300, -2});
    // The empty string in the middle checks that an element without characters does not shift the
    // ones after it.
    o->PutUtfStringArray("strings", {"a", "", "ccc"});
    // This object is put both inside the array and directly under "object", so one tree node is
    // encoded at two depths.
    auto inner = SFSObject::NewInstance();
    inner->PutInt("x", 7);
    auto array = SFSArray::NewInstance();
    array->AddInt(1);
    array->AddSFSObject(inner);
    array->AddUtfString("two");
    auto nested = SFSArray::NewInstance();
    nested->AddShort(5);
    array->AddSFSArray(nested);
    array->AddNull();
    o->PutSFSArray("array", array);
    o->PutSFSObject("object", inner);
    return o;
}

SFSDocument Decoded(const SFSObject& object) {
    SFSDocument document;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a document.
    EXPECT_TRUE(document.DecodeObject(Codec::Encode(object).value)) << document.Error();
    return document;
}

TEST(SFSDocument, ViewReadsWhatTheTreeHolds) {
    const auto tree = EveryType();
    const SFSDocument document = Decoded(*tree);
    const SFSObjectView root = document.Root();
    ASSERT_TRUE(root.Valid());
    EXPECT_EQ(root.Size(), tree->Size());
    EXPECT_TRUE(root.IsNull("null"));
    EXPECT_EQ(root.GetBool("bool"), true);
    EXPECT_EQ(root.GetByte("byte"), 200);
    EXPECT_EQ(root.GetShort("short"), -2);
    EXPECT_EQ(root.GetInt("int"), -70000);
    EXPECT_EQ(root.GetLong("long"), -(std::int64_t{1} << 40) - 3);
    EXPECT_EQ(root.GetFloat("float"), 1.5f);
    EXPECT_EQ(root.GetDouble("double"), -0.25);
    EXPECT_EQ(root.GetUtfString("utf"), "h\xc3\xa9llo");
    EXPECT_EQ(root.GetText("text"), std::string(300, 't'));
    EXPECT_EQ(root.GetType("text"), SFSDataType::Text);
    EXPECT_EQ(root.GetIntArray("ints").ToVector(), (std::vector<std::int32_t>{1, -2, 3}));
    EXPECT_EQ(root.Find("longs")->LongArray().ToVector(), tree->GetLongArray("longs"));
    EXPECT_EQ(root.Find("doubles")->DoubleArray().ToVector(), tree->GetDoubleArray("doubles"));
    EXPECT_EQ(root.Find("shorts")->ShortArray()[0], -1);
    EXPECT_EQ(root.GetByteArray("bytes").size(), 3u);
    EXPECT_EQ(root.GetByteArray("bytes")[2], 255);
    // Index 2 lies behind the empty string, so reaching "ccc" means stepping over an element of
    // length zero.
    EXPECT_EQ(root.Find("strings")->UtfStringArray().GetUtfString(2), "ccc");

    const SFSArrayView array = root.GetSFSArray("array");
    ASSERT_EQ(array.Size(), 5u);
    // Out of order on purpose: the view's cursor must restart for an earlier index.
    EXPECT_EQ(array.GetUtfString(2), "two");
    EXPECT_EQ(array.GetSFSObject(1).GetInt("x"), 7);
    EXPECT_EQ(array.GetInt(0), 1);
    EXPECT_EQ(array.GetSFSArray(3).GetShort(0), 5);
    EXPECT_EQ(array.GetElementType(4), SFSDataType::Null);
    // Index 5 is one past the last of the five elements and gives no type, whereas index 4 holds a
    // null and does have one.
    EXPECT_FALSE(array.GetElementType(5));
    EXPECT_EQ(root.GetSFSObject("object").GetInt("x"), 7);

    // The copy into a tree is the tree that was sent.
    EXPECT_EQ(*root.ToObject(), *tree);
    std::vector<std::string> keys;
    // Iteration must follow the order of the tree's keys, so the two lists are compared as
    // sequences.
    for (SFSValueView entry : root) keys.emplace_back(entry.Key());
    EXPECT_EQ(keys, tree->Keys());
}

TEST(SFSDocument, MissingOrMistypedReadsGiveTheFallback) {
    const SFSDocument document = Decoded(*EveryType());
    const SFSObjectView root = document.Root();
    EXPECT_EQ(root.GetInt("missing", 9), 9);
    EXPECT_EQ(root.GetInt("short", 9), 9);  // a short is not an int
    // Types must match exactly: an int is not widened to a long, even though its value would fit.
    EXPECT_FALSE(root.TryGetLong("int"));
    EXPECT_EQ(root.GetUtfString("int", "f"), "f");
    EXPECT_TRUE(root.GetIntArray("shorts").empty());
    EXPECT_FALSE(root.GetSFSObject("array").Valid());
    EXPECT_FALSE(root.GetSFSArray("object").Valid());
    EXPECT_FALSE(root.IsNull("missing"));
    // An invalid view reads as empty, all the way down.
    const SFSObjectView none = root.GetSFSObject("missing");
    EXPECT_EQ(none.Size(), 0u);
    // Chaining through missing containers needs no checks in between; the fallback 3 given at the
    // end comes back.
    EXPECT_EQ(none.GetSFSArray("a").GetInt(0, 3), 3);
    EXPECT_EQ(none.begin(), none.end());
    // Even an invalid view converts to a real, empty object, not to a null pointer.
    EXPECT_TRUE(none.ToObject()->IsEmpty());
}

TEST(SFSDocument, RepeatedKeyReadsAsOneEntryWithTheLastValue) {
    // {k: 1, j: 5, k: 2, k: 3}
    SFSDocument document;
    // The packet announces four entries. After its key, each has type 04 and a four-byte value, so
    // k is read as 1, 2 and 3 in turn.
    ASSERT_TRUE(
        document.DecodeObject(test::FromHex("120004"
                                            "00016b0400000001"
                                            "00016a0400000005"
                                            "00016b0400000002"
                                            "00016b0400000003")));
    const SFSObjectView root = document.Root();
    // Size counts distinct keys, 2, and not the 4 entries in the packet.
    EXPECT_EQ(root.Size(), 2u);
    EXPECT_EQ(root.GetInt("k"), 3);
    std::vector<std::string> keys;
    for (SFSValueView entry : root) keys.emplace_back(entry.Key());
    // A repeated key takes the place of its last occurrence, so k comes after j although it was
    // also the first entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"j", "k"}));
    const auto tree = root.ToObject();
    EXPECT_EQ(tree->Size(), 2u);
    EXPECT_EQ(tree->GetInt("k"), 3);
}

TEST(SFSDocument, RepeatedKeysAmongManyKeysReadAsOneEntryEachWithTheLastValue) {
    // 1,000 keys, then every tenth again with a new value: the map path of wide objects must
    // shadow exactly what the short path does.
    std::string hex = "120000";
    auto key = [](int i) {  // "k000" to "k999"
        char text[8], buffer[32];
        std::snprintf(text, sizeof text, "k%03d", i);
        std::snprintf(buffer, sizeof buffer, "0004%02x%02x%02x%02x", text[0], text[1], text[2],
                      text[3]);
        return std::string(buffer);
    };
    auto value = [](int v) {
        char buffer[16];
        // The cast gives %x the unsigned type it needs and keeps the two's complement bits: -10
        // becomes fffffff6.
        std::snprintf(buffer, sizeof buffer, "04%08x", static_cast<unsigned>(v));
        return std::string(buffer);
    };
    int count = 0;
    for (int i = 0; i < 1000; ++i, ++count) hex += key(i) + value(i);
    // Keys 0, 10 and so on up to 990 are sent again with negated values, which adds 100 entries to
    // the first 1,000.
    for (int i = 0; i < 1000; i += 10, ++count) hex += key(i) + value(-i);
    char size[8];
    std::snprintf(size, sizeof size, "%04x", count);
    // The number of entries is known only now, so it replaces the four zero digits after the type
    // byte: 1,100 is written as 044c.
    hex.replace(2, 4, size);
    SFSDocument document;
    ASSERT_TRUE(document.DecodeObject(test::FromHex(hex))) << document.Error();
    const auto tree = document.Root().ToObject();
    EXPECT_EQ(document.Root().Size(), 1000u);
    EXPECT_EQ(tree->Size(), 1000u);
    EXPECT_EQ(tree->GetInt("k001"), 1);
    EXPECT_EQ(tree->GetInt("k010"), -10);
    EXPECT_EQ(document.Root().GetInt("k990"), -990);
    size_t repeated = 0;
    // Values sent once are 1 to 999 and positive, while the repeated keys hold 0, -10 and so on to
    // -990. Counting values of zero or less therefore finds the 100 repeated keys.
    for (const auto& [k, v] : tree->Entries())
        if (v.As<std::int32_t>() && *v.As<std::int32_t>() <= 0) ++repeated;
    EXPECT_EQ(repeated, 100u);
}

TEST(SFSDocument, ReusedDocumentReadsOnlyTheLatestPacket) {
    SFSDocument document;
    ASSERT_TRUE(document.DecodeObject(Codec::Encode(*EveryType()).value));
    SFSObject small;
    small.PutUtfString("c", "tick");
    ASSERT_TRUE(document.DecodeObject(Codec::Encode(small).value));
    EXPECT_EQ(document.Root().Size(), 1u);
    EXPECT_EQ(document.Root().GetUtfString("c"), "tick");
    EXPECT_FALSE(document.Root().ContainsKey("int"));

    // This packet announces one int but ends before its value. The failed decode must also drop
    // the earlier packet, so that no old data can be read as if it were new.
    EXPECT_FALSE(document.DecodeObject(test::FromHex("12000100016b0400")));
    EXPECT_FALSE(document.Ok());
    EXPECT_FALSE(document.Error().empty());
    EXPECT_FALSE(document.Root().Valid());

    // The vector form keeps the caller's buffer rather than copying it.
    auto packet = Codec::Encode(small).value;
    // Moving a vector keeps its storage, so the address taken before the move can show that
    // nothing was copied on the way in or out.
    const auto* data = packet.data();
    ASSERT_TRUE(document.DecodeObject(std::move(packet)));
    EXPECT_EQ(document.Bytes(), data);
    EXPECT_EQ(document.TakeBytes().data(), data);
    // Once the bytes are handed over the document has nothing to read, so its root becomes
    // invalid.
    EXPECT_FALSE(document.Root().Valid());
}

TEST(SFSDocument, RootKindIsChecked) {
    SFSDocument document;
    // An array with one element, an int of hex 2a, which is 42.
    const auto array = test::FromHex("110001040000002a");
    EXPECT_FALSE(document.DecodeObject(array));
    // The same document accepts the bytes as an array right after refusing them as an object, so a
    // failed decode does not block later ones.
    ASSERT_TRUE(document.DecodeArray(array));
    EXPECT_FALSE(document.Root().Valid());
    EXPECT_EQ(document.RootArray().GetInt(0), 42);
    EXPECT_EQ(document.RootArray().ToArray()->GetInt(0), 42);
}

}  // namespace
}  // namespace kolvar::gameserver
