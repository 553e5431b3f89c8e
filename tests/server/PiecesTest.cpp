// The server's small pieces: options, generator, clock, login hash, state file and JSON mapping.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/gameserver/LoginHash.h"
#include "server/Journal.h"
#include "server/JsonConversion.h"
#include "server/Random.h"
#include "server/ServerClock.h"
#include "server/ServerOptions.h"
#include "server/StateStore.h"

namespace kolvar::server {
namespace {

// These tests call the server's supporting code directly, without a zone or a running process.
// Failure is reported as a value: a non-empty error text, an empty optional, a null object or
// false, and bad input is checked against that convention. The state file tests each work in their
// own temporary directory, while the timer tests move a manual clock by hand, so they do not wait
// for real time.
TEST(ServerOptions, ParsesEveryOptionAndRefusesBadOnes) {
    auto parsed = ParseServerOptions({"--game-port",
                                      "0",
                                      "--http-port",
                                      "8001",
                                      "--control-port",
                                      "8002",
                                      "--seed",
                                      "77",
                                      "--clock",
                                      "manual",
                                      "--state",
                                      "/tmp/s.json",
                                      "--receipt-key-file",
                                      "/tmp/k",
                                      "--bind",
                                      "0.0.0.0",
                                      "--log-level",
                                      "debug",
                                      "--fast-robots",
                                      "--scenario",
                                      "/tmp/sc.json"});
    ASSERT_EQ(parsed.error, "");
    const auto& o = parsed.options;
    // Zero is a valid port, although -1 and 65536 are refused below.
    EXPECT_EQ(o.gamePort, 0);
    EXPECT_EQ(o.httpPort, 8001);
    EXPECT_EQ(o.controlPort, 8002);
    EXPECT_EQ(o.seed, 77u);
    EXPECT_TRUE(o.manualClock);
    EXPECT_EQ(o.stateFile, "/tmp/s.json");
    EXPECT_EQ(o.receiptKeyFile, "/tmp/k");
    EXPECT_TRUE(o.explicitBind);
    EXPECT_EQ(o.bindAddress, "0.0.0.0");
    EXPECT_EQ(o.logLevel, base::LogLevel::Debug);
    EXPECT_TRUE(o.fastRobots);
    EXPECT_EQ(o.scenarioFile, "/tmp/sc.json");

    // With no arguments the loopback address is used but explicitBind stays false, which tells the
    // default apart from the same address given by hand.
    const auto defaults = ParseServerOptions({}).options;
    EXPECT_EQ(defaults.gamePort, 9933);
    EXPECT_EQ(defaults.httpPort, 9934);
    EXPECT_EQ(defaults.controlPort, 9935);
    EXPECT_EQ(defaults.bindAddress, "127.0.0.1");
    EXPECT_FALSE(defaults.explicitBind);

    // The cases cover a missing value, a port just past 65535 or below zero, text for a number, a
    // negative seed, words outside a fixed set, an empty address and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--game-port"},         {"--game-port", "65536"},
        {"--game-port", "-1"},   {"--http-port", "x"},
        {"--seed", "-3"},        {"--clock", "fast"},
        {"--log-level", "loud"}, {"--state"},
        {"--bind", ""},          {"--what"},
    };
    for (const auto& args : bad) EXPECT_NE(ParseServerOptions(args).error, "") << args[0];
}

TEST(Random, ASeedReplaysTheSameDrawsAndAnotherSeedDoesNot) {
    // The third seed differs by only one, so even neighbouring seeds must give different
    // sequences.
    Random a(12345), b(12345), c(12346);
    std::vector<std::uint64_t> da, db, dc;
    for (int i = 0; i < 8; ++i) {
        da.push_back(a.Next());
        db.push_back(b.Next());
        dc.push_back(c.Next());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    Random d(12345);
    // Drawing advances a generator, so d is compared with a fresh one while still at its start.
    EXPECT_EQ(d.Hex(32), Random(12345).Hex(32));
    // The argument counts hex digits, not bytes.
    EXPECT_EQ(d.Hex(32).size(), 32u);
}

TEST(Random, MatchesTheReferenceGeneratorSeededThroughSplitMix) {
    // splitmix64 from 0 gives the state; the first xoshiro256** output is rotl(s1 * 5, 7) * 9.
    std::uint64_t x = 0;
    // The lambda holds x by reference, so each call moves the state on and returns the next word.
    auto splitmix = [&x] {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    // This first word is s0. It is dropped because the first output depends on s1 alone.
    splitmix();
    const std::uint64_t s1 = splitmix();
    const std::uint64_t m = s1 * 5;
    // The two shifts add up to 64 bits, which makes them a left rotation by 7. The multiplications
    // wrap modulo 2^64, as unsigned arithmetic does.
    EXPECT_EQ(Random(0).Next(), ((m << 7) | (m >> 57)) * 9);
}

TEST(Random, BelowStaysInRangeAndUnseededDrawsDiffer) {
    Random r(1);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.Below(7), 7u);
    // A bound of zero has no valid result below it, so the answer is defined as 0.
    EXPECT_EQ(r.Below(0), 0u);
    Random os;
    // Both strings come from one generator, so this compares successive draws. With 128 bits each,
    // an accidental match is negligible.
    EXPECT_NE(os.Hex(32), os.Hex(32));
}

TEST(ServerClock, ManualTimersFireInDueOrderWithTheClockAtTheirDueTime) {
    ServerClock clock;
    clock.SetManual();
    const auto start = clock.NowMs();
    // Each entry pairs a label with the milliseconds elapsed when the timer ran.
    std::vector<std::pair<int, std::int64_t>> fired;
    // Scheduled first but due last, so firing in order of insertion would be noticed.
    clock.Schedule(300, [&] { fired.push_back({3, clock.NowMs() - start}); });
    // When this runs the clock reads 100, not the 250 the advance is heading for. The inner delay
    // of 50 therefore falls due at 150 and still fires within the same call.
    clock.Schedule(100, [&] {
        fired.push_back({1, clock.NowMs() - start});
        // Scheduled while advancing, due inside the same advance.
        clock.Schedule(50, [&] { fired.push_back({2, clock.NowMs() - start}); });
    });
    // Its due time of 200 lies inside the first advance, so a failed cancel would add label 9 to
    // the list.
    const auto cancelled = clock.Schedule(200, [&] { fired.push_back({9, 0}); });
    clock.Cancel(cancelled);
    clock.Advance(250);
    EXPECT_EQ(fired, (std::vector<std::pair<int, std::int64_t>>{{1, 100}, {2, 150}}));
    // After the last due timer at 150 the clock still moves on to the full 250.
    EXPECT_EQ(clock.NowMs() - start, 250);
    // This lands exactly on 300, so a timer due at the target time must fire.
    clock.Advance(50);
    EXPECT_EQ(fired.back(), (std::pair<int, std::int64_t>{3, 300}));
    EXPECT_FALSE(clock.NextDue().has_value());
}

TEST(ServerClock, SetDateMovesUnixTimeOnly) {
    ServerClock clock;
    clock.SetManual();
    const auto now = clock.NowMs();
    // The later difference in NowMs is exactly 5000, which shows that setting the date did not
    // shift the time base timers use.
    clock.SetUnixSeconds(1'700'000'000);
    EXPECT_EQ(clock.UnixSeconds(), 1'700'000'000);
    // The argument is in milliseconds, so Unix time gains 5 seconds.
    clock.Advance(5000);
    EXPECT_EQ(clock.UnixSeconds(), 1'700'000'005);
    EXPECT_EQ(clock.NowMs() - now, 5000);
    EXPECT_FALSE(ServerClock().Advance(10)) << "a real clock is not advanced by hand";
}

TEST(LoginHash, IsTheLowercaseMd5OfTokenAndPassword) {
    // The expected digest is written out, so the hash function is not merely compared with itself.
    EXPECT_EQ(gameserver::LoginPasswordHash("0123456789abcdef0123456789abcdef", "secret"),
              "5211df07cd46b5585096e3714f622238");
    EXPECT_TRUE(gameserver::LoginHashMatches("0123456789abcdef0123456789abcdef", "secret",
                                             "5211df07cd46b5585096e3714f622238"));
    // The same digest in capitals is refused: the comparison is case-sensitive.
    EXPECT_FALSE(gameserver::LoginHashMatches("0123456789abcdef0123456789abcdef", "secret",
                                              "5211DF07CD46B5585096E3714F622238"));
    EXPECT_FALSE(gameserver::LoginHashMatches("0123456789abcdef0123456789abcdef", "secret", ""));
}

// Gives each test a directory named after the process id and the test, so tests running in
// parallel processes do not share files. The key file and the temporary file sit beside path with
// a suffix added.
class StateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kolvar-state-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that died before TearDown may have left files under a reused process id,
        // and an old key or state would change the results.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "local-server.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static unsigned Mode(const std::string& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        // The mask drops the file type bits and leaves the permissions.
        return info.st_mode & 0777;
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(StateFileTest, AccountsSurviveWithPasswordsSealedAndFilesPrivate) {
    std::map<std::string, Account> accounts;
    Account a;
    a.userName = "100001";
    a.id = 100001;
    a.loginName = "ali";
    // Non-ASCII letters check that the password's bytes come back unchanged.
    a.password = "çok-gizli-parola";
    // This amount does not fit in 32 bits, so a narrowing on save or load would show.
    a.chips = 1234567890123;
    a.bans.push_back(Ban{"100002", 10, 0, "spam", 1, ""});
    accounts[a.userName] = a;
    {
        // The store lives only in this block, so the second one below has to get the key and the
        // accounts from disk. OpenKey comes before Save because passwords are sealed with that
        // key.
        StateStore store(path);
        ASSERT_EQ(store.OpenKey(), "");
        ASSERT_EQ(store.Save(accounts), "");
    }
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(path + ".key"), 0600u);
    // A leftover temporary file would mean that the save had not finished its replacement.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const std::string text = *ReadWholeFile(path);
    EXPECT_EQ(text.find("çok-gizli-parola"), std::string::npos) << "no clear password on disk";
    EXPECT_NE(text.find("sealedPassword"), std::string::npos);

    StateStore again(path);
    ASSERT_EQ(again.OpenKey(), "");
    std::map<std::string, Account> loaded;
    ASSERT_EQ(again.Load(loaded), "");
    // The count is asserted first because operator[] would insert an empty account for a missing
    // name.
    ASSERT_EQ(loaded.count("100001"), 1u);
    EXPECT_EQ(loaded["100001"].password, "çok-gizli-parola");
    EXPECT_EQ(loaded["100001"].chips, 1234567890123);
    ASSERT_EQ(loaded["100001"].bans.size(), 1u);
    EXPECT_EQ(loaded["100001"].bans[0].reason, "spam");
}

TEST_F(StateFileTest, AnotherKeyOrADamagedFileIsAnErrorNotAnEmptyState) {
    std::map<std::string, Account> accounts;
    Account a;
    a.userName = "100001";
    a.password = "x";
    accounts[a.userName] = a;
    {
        StateStore store(path);
        ASSERT_EQ(store.OpenKey(), "");
        ASSERT_EQ(store.Save(accounts), "");
    }
    // With the key file gone, OpenKey still succeeds, but the new store's key cannot open the
    // password sealed earlier, so the failure has to come from Load.
    std::filesystem::remove(path + ".key");
    StateStore otherKey(path);
    ASSERT_EQ(otherKey.OpenKey(), "");
    std::map<std::string, Account> loaded;
    EXPECT_NE(otherKey.Load(loaded), "");

    // The JSON breaks off inside the array, as a half-written file would.
    ASSERT_EQ(WriteFileAtomically(path, "{\"accounts\": [", 0600), "");
    EXPECT_NE(otherKey.Load(loaded), "");
    std::filesystem::remove(path);
    EXPECT_EQ(otherKey.Load(loaded), "") << "a missing file is a fresh start";
}

TEST_F(StateFileTest, SealedSecretsDoNotOpenWhenTampered) {
    StateStore store(path);
    ASSERT_EQ(store.OpenKey(), "");
    std::string sealed = store.Seal("pin-1234");
    EXPECT_NE(store.Seal("pin-1234"), sealed) << "a fresh nonce each time";
    EXPECT_EQ(store.Unseal(sealed), "pin-1234");
    // The replacement always differs from the character there, and both letters belong to the
    // base64 alphabet. The text still decodes, so it is the seal's own check that must fail.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.Unseal(sealed).has_value());
    EXPECT_FALSE(store.Unseal("not base64!").has_value());
}

TEST_F(StateFileTest, ReceiptKeyIsRawBytesOrHex) {
    const std::string raw = (dir / "raw.key").string(), hex = (dir / "hex.key").string(),
                      bad = (dir / "bad.key").string();
    // Here 32 raw bytes are taken as they stand, so index 5 holds 7.
    ASSERT_EQ(WriteFileAtomically(raw, std::string(32, '\x07'), 0600), "");
    // 64 hex digits also make 32 bytes, each "aa" pair giving 0xaa, and the trailing newline is
    // tolerated.
    ASSERT_EQ(WriteFileAtomically(hex, std::string(64, 'a') + "\n", 0600), "");
    // Five bytes fit neither form.
    ASSERT_EQ(WriteFileAtomically(bad, "short", 0600), "");
    std::string error;
    EXPECT_EQ(ReadReceiptKey(raw, error)->at(5), 7);
    EXPECT_EQ(ReadReceiptKey(hex, error)->at(0), 0xaa);
    EXPECT_FALSE(ReadReceiptKey(bad, error).has_value());
    EXPECT_FALSE(ReadReceiptKey((dir / "missing").string(), error).has_value());
}

TEST(JsonConversion, PlainAndTypedValuesMapToTheExpectedWireTypes) {
    using gameserver::SFSDataType;
    // Plain numbers are typed by size: 5 fits an Int, while 5000000000 exceeds 2147483647 and
    // becomes a Long. Arrays of one element type get the matching typed array; mixed and empty
    // ones fall back to SFSArray. A "$type" wrapper overrides the choice, so 3 can be sent as a
    // Long.
    const Json j = Json::parse(R"({
      "i": 5, "l": 5000000000, "d": 1.5, "s": "x", "b": true, "n": null, "o": {"k": 1},
      "ia": [1, 2], "sa": ["a"], "ba": [true], "mixed": [1, "a"], "empty": [],
      "long": {"$type": "long", "value": 3}, "short": {"$type": "short", "value": -2},
      "byte": {"$type": "byte", "value": 255}, "bytes": {"$type": "byte_array", "value": [1, 2]},
      "arr": {"$type": "sfs_array", "value": [1, 2]}, "text": {"$type": "text", "value": "t"}
    })");
    auto result = JsonToSfsObject(j);
    // The object is dereferenced next, so a failed conversion has to stop the test here.
    ASSERT_NE(result.object, nullptr) << result.error;
    const auto& o = *result.object;
    const std::pair<const char*, SFSDataType> expected[] = {
        {"i", SFSDataType::Int},
        {"l", SFSDataType::Long},
        {"d", SFSDataType::Double},
        {"s", SFSDataType::UtfString},
        {"b", SFSDataType::Bool},
        {"n", SFSDataType::Null},
        {"o", SFSDataType::SFSObject},
        {"ia", SFSDataType::IntArray},
        {"sa", SFSDataType::UtfStringArray},
        {"ba", SFSDataType::BoolArray},
        {"mixed", SFSDataType::SFSArray},
        {"empty", SFSDataType::SFSArray},
        {"long", SFSDataType::Long},
        {"short", SFSDataType::Short},
        {"byte", SFSDataType::Byte},
        {"bytes", SFSDataType::ByteArray},
        {"arr", SFSDataType::SFSArray},
        {"text", SFSDataType::Text},
    };
    for (const auto& [key, type] : expected) EXPECT_EQ(o.GetType(key), type) << key;
    EXPECT_EQ(o.Keys().front(), "i") << "keys keep their order";
    // Bytes read back as unsigned, so 255 does not turn into -1.
    EXPECT_EQ(o.GetByte("byte"), 255);

    // A typed value is refused rather than bent to fit: 40000 is over the short limit of 32767, 1
    // is not a bool, "what" is no known type, and 1e300 is beyond the range of a float. One bad
    // member makes the whole object null.
    for (const char* bad :
         {R"({"x": {"$type": "short", "value": 40000}})", R"({"x": {"$type": "bool", "value": 1}})",
          R"({"x": {"$type": "what", "value": 1}})",
          R"({"x": {"$type": "float", "value": 1e300}})"})
        EXPECT_EQ(JsonToSfsObject(Json::parse(bad)).object, nullptr) << bad;
    EXPECT_EQ(SfsToJson(o)["l"], 5000000000LL);
}

TEST(Journal, RecordsNothingUntilTurnedOnAndKeepsTheNewestWithinItsBytes) {
    // The same envelope is recorded throughout, so entries take equal space and the limits can be
    // given in whole entries.
    gameserver::Envelope e;
    e.params = gameserver::SFSObject::NewInstance();
    e.params->PutUtfString("m", std::string(200, 'x'));
    Journal journal;
    journal.Record(0, true, 1, "", e);
    journal.Note(0, 1, "http GET /config.json 200");
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_EQ(journal.Bytes(), 0u);

    journal.SetEnabled(true);
    journal.Record(0, true, 1, "", e);
    // One entry's size is measured, not assumed, since it includes more than the 200 characters of
    // text.
    const size_t one = journal.Bytes();
    ASSERT_GT(one, 200u);
    journal.SetMaxBytes(one * 10);
    // With the entry already there, 101 are recorded under a limit of ten, so the 91 oldest have
    // to go.
    for (int i = 0; i < 100; ++i) journal.Record(i, true, 1, "", e);
    EXPECT_LE(journal.Bytes(), one * 10);
    EXPECT_EQ(journal.Entries().size(), 10u);
    EXPECT_EQ(journal.Entries().back().seq, journal.LastSeq()) << "the newest stays";
    // Lowering the limit trims at once, without waiting for the next record.
    journal.SetMaxBytes(one * 3);
    EXPECT_EQ(journal.Entries().size(), 3u);
}

TEST(JsonConversion, LongArraysCanBeSummarisedByLength) {
    gameserver::SFSObject o;
    o.PutByteArray("blob", std::vector<std::uint8_t>(1000, 1));
    auto nested = gameserver::SFSArray::NewInstance();
    for (int i = 0; i < 20; ++i) nested->AddInt(i);
    o.PutSFSArray("list", nested);
    o.PutIntArray("short", {1, 2});
    // Arrays longer than 10 shrink to an object holding their length, whether byte array or
    // SFSArray. The two-element one stays as it is, and without the limit, all 1000 bytes are
    // written out.
    const Json j = SfsToJson(o, 10);
    EXPECT_EQ(j["blob"], (Json{{"$items", 1000}}));
    EXPECT_EQ(j["list"], (Json{{"$items", 20}}));
    EXPECT_EQ(j["short"], (Json{1, 2}));
    EXPECT_EQ(SfsToJson(o)["blob"].size(), 1000u);
}

}  // namespace
}  // namespace kolvar::server
