/*
 * Checks the in-memory SFSObject and SFSArray containers without encoding anything. Values are put
 * in, then read through typed getters, listed by key or printed as a dump or JSON. The tests fix
 * the rules that callers depend on: a getter gives a default instead of failing, keys keep their
 * insertion order, and nested containers are shared until they are cloned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestHex.h"
#include "platform/gameserver/SFSObject.h"

namespace kolvar::gameserver {
namespace {

// The three keys stand for the ways a read can miss: no entry, an entry of another type and an
// entry holding null. The getters treat them alike.
TEST(SFSObjectGetters, MissingOrWronglyTypedValuesGiveDefaults) {
    SFSObject o;
    o.PutShort("short", 7);
    o.PutUtfString("text", "hi");
    o.PutNull("nothing");
    o.PutIntArray("ints", {1});
    // Every getter against a key that is missing, and one holding another type.
    for (const char* key : {"absent", "text", "nothing"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(o.GetBool(key));
        EXPECT_EQ(o.GetByte(key), 0);
        EXPECT_EQ(o.GetInt(key), 0);
        EXPECT_EQ(o.GetLong(key), 0);
        EXPECT_EQ(o.GetDouble(key), 0.0);
        EXPECT_TRUE(o.GetBoolArray(key).empty());
        EXPECT_TRUE(o.GetLongArray(key).empty());
        EXPECT_TRUE(o.GetUtfStringArray(key).empty());
        EXPECT_EQ(o.GetSFSObject(key), nullptr);
        EXPECT_EQ(o.GetSFSArray(key), nullptr);
        EXPECT_FALSE(o.TryGetInt(key));
    }
    EXPECT_EQ(o.GetInt("short"), 0) << "a short is not an int";
    // The caller's default is also used when the key exists with another type, so -1 comes back
    // and not the stored 7.
    EXPECT_EQ(o.GetInt("short", -1), -1);
    EXPECT_EQ(o.GetShort("short"), 7);
    EXPECT_EQ(o.GetUtfString("absent", "fallback"), "fallback");
    EXPECT_EQ(o.GetUtfString("ints"), "");
    EXPECT_EQ(o.TryGetUtfString("text"), "hi");
    EXPECT_TRUE(o.IsNull("nothing"));
    // Only a stored null counts as null. A missing key does not, which lets callers tell the two
    // apart.
    EXPECT_FALSE(o.IsNull("absent"));
    EXPECT_FALSE(o.IsNull("text"));
    EXPECT_TRUE(o.ContainsKey("nothing"));
    EXPECT_FALSE(o.Contains("absent"));

    SFSArray a;
    a.AddInt(3);
    EXPECT_EQ(a.GetInt(0), 3);
    // An index past the end behaves like a missing key and gives 0.
    EXPECT_EQ(a.GetInt(1), 0);
    EXPECT_EQ(a.GetUtfString(0), "");
    EXPECT_EQ(a.GetElementType(0), SFSDataType::Int);
    EXPECT_FALSE(a.GetElementType(5));
}

TEST(SFSObjectOrder, ReplacingAKeyKeepsItsPlace) {
    SFSObject o;
    o.PutInt("a", 1);
    o.PutInt("b", 2);
    o.PutInt("c", 3);
    // The new value has another type, yet "a" stays first: replacing changes the value and leaves
    // the position alone.
    o.PutUtfString("a", "again");
    EXPECT_EQ(o.Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(o.GetUtfString("a"), "again");
    // Removing a key gives up its place, so putting "b" back appends it and the order becomes a,
    // c, b.
    o.Remove("b");
    o.PutInt("b", 4);
    EXPECT_EQ(o.Keys(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(o.Size(), 3u);
}

TEST(SFSObjectOrder, LargeObjectsStayConsistentThroughTheIndex) {
    SFSObject o;
    for (int i = 0; i < 100; ++i) o.PutInt("k" + std::to_string(i), i);
    // Removal moves later entries forward, k50 from position 50 to 49 and k99 from 99 to 98. The
    // lookups below fail if remembered positions are not adjusted.
    o.Remove("k10");
    o.PutInt("k50", -50);
    // This key was removed above, so it is added at the end and brings the size back to 100.
    o.PutInt("k10", 10);
    EXPECT_EQ(o.Size(), 100u);
    EXPECT_EQ(o.GetInt("k50"), -50);
    EXPECT_EQ(o.GetInt("k99"), 99);
    EXPECT_EQ(o.Keys().back(), "k10");
    auto copy = o.Clone();
    EXPECT_EQ(copy->GetInt("k77"), 77);
}

TEST(SFSObjectSharing, NestedObjectsAreSharedAndCloneCopiesDeeply) {
    auto settings = SFSObject::NewInstance();
    settings->PutInt("sound", 1);
    SFSObject root;
    root.PutSFSObject("settings", settings);
    settings->PutInt("sound", 0);  // edited in place after being put
    EXPECT_EQ(root.GetSFSObject("settings")->GetInt("sound"), 0);

    auto clone = root.Clone();
    // The edit goes to the clone's own nested object, so the original must still read 0. A shallow
    // copy would show 5 in both.
    clone->GetSFSObject("settings")->PutInt("sound", 5);
    EXPECT_EQ(settings->GetInt("sound"), 0);
    EXPECT_EQ(clone->GetSFSObject("settings")->GetInt("sound"), 5);
}

TEST(SFSObjectText, DumpListsTypesKeysAndValuesInOrder) {
    SFSObject o;
    o.PutUtfString("name", "al");
    o.PutLong("chips", 1234567890123LL);
    auto inner = SFSObject::NewInstance();
    inner->PutBool("ok", true);
    inner->PutIntArray("cards", {1, 2});
    o.PutSFSObject("p", inner);
    auto list = SFSArray::NewInstance();
    list->AddByte(200);
    list->AddNull();
    o.PutSFSArray("l", list);
    // A container prints its header line and then its children, indented by two spaces. Array
    // elements use their index where an object has a key, and the byte 200 is printed as a number,
    // not as a character.
    EXPECT_EQ(o.Dump(),
              "(utf_string) name: al\n"
              "(long) chips: 1234567890123\n"
              "(sfs_object) p:\n"
              "  (bool) ok: true\n"
              "  (int_array) cards: [1,2]\n"
              "(sfs_array) l:\n"
              "  (byte) 0: 200\n"
              "  (null) 1: null\n");
}

TEST(SFSObjectText, JsonIsExactAndEscaped) {
    struct Case {
        const char* name;
        SFSValue value;
        const char* json;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so longs must be printed as
    // integers. A float needs its own shortest form, since 0.1f widened to double would print
    // extra digits. JSON has no notation for NaN or infinity, so both become null.
    const Case cases[] = {
        {"long beyond 2^53", SFSValue::Long(9007199254740993LL), "9007199254740993"},
        {"long minimum", SFSValue::Long(std::numeric_limits<std::int64_t>::min()),
         "-9223372036854775808"},
        {"float shortest", SFSValue::Float(0.1f), "0.1"},
        {"double shortest", SFSValue::Double(0.1), "0.1"},
        {"double large", SFSValue::Double(1e300), "1e+300"},
        {"nan", SFSValue::Double(std::nan("")), "null"},
        {"infinity", SFSValue::Float(std::numeric_limits<float>::infinity()), "null"},
        {"byte", SFSValue::Byte(255), "255"},
        {"byte array", SFSValue::ByteArray({0, 127, 255}), "[0,127,255]"},
        {"bool array", SFSValue::BoolArray({true, false}), "[true,false]"},
        {"escapes", SFSValue::UtfString("a\"b\\c\n\t\x01"), R"("a\"b\\c\n\t\u0001")"},
        {"utf-8 kept", SFSValue::Text("\xc3\xa7"), "\"\xc3\xa7\""},
        {"string array", SFSValue::UtfStringArray({"x", "\""}), R"(["x","\""])"},
        {"null", SFSValue::Null(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFSObject o;
        // Each value is wrapped in an object under "v", so the expected text is the case's JSON
        // inside that fixed frame.
        o.Put("v", c.value);
        EXPECT_EQ(o.ToJson(), std::string("{\"v\":") + c.json + "}");
    }
    SFSObject nested;
    nested.PutInt("b", 1);
    auto arr = SFSArray::NewInstance();
    // Empty containers must still print their brackets, and the keys must appear as inserted, "b"
    // before "a".
    arr->AddSFSObject(SFSObject::NewInstance());
    arr->AddSFSArray(SFSArray::NewInstance());
    nested.PutSFSArray("a", arr);
    EXPECT_EQ(nested.ToJson(), R"({"b":1,"a":[{},[]]})");
}

TEST(SFSObjectValues, NullContainersAreStoredAsNull) {
    SFSObject o;
    // A null pointer still creates an entry. The key is present and holds null, and reading it as
    // an object gives a null pointer back.
    o.PutSFSObject("o", nullptr);
    o.PutSFSArray("a", nullptr);
    EXPECT_TRUE(o.IsNull("o"));
    EXPECT_TRUE(o.IsNull("a"));
    EXPECT_EQ(o.GetSFSObject("o"), nullptr);
}

}  // namespace
}  // namespace kolvar::gameserver
