/*
 * Checks a key-value store by writing through one instance and reading back through a second one
 * opened on the same folder, so the compared values have gone through the disk. Each test declares
 * its TempFolder before its stores, so the stores are destroyed before the folder is removed.
 * Inner scopes end a store's life where a restart is meant, and a forked child stands in for a
 * crash. The last two tests put something unusable at the store's file path before opening it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/base/Log.h"
#include "platform/engine/services/PreferenceStore.h"
#include "tests/platform/engine/services/TempFolder.h"

namespace kolvar::engine {
namespace {

using testing::TempFolder;

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    // rfind with position 0 can match at the start of the name and nowhere else, which makes it a
    // prefix test. Sub-folders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs body in a child process; body ends it with _exit, skipping every destructor as a crash
// would.
void InCrashingChild(const std::function<void()>& body) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child has its own copy of the whole test process. Without the _exit below, a body that
    // returned would let the child go on into the caller's code and delete the folder the parent
    // still needs.
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // False when a signal ended the child, so a genuine fault inside body fails here instead of
    // passing as the intended crash.
    ASSERT_TRUE(WIFEXITED(status));
}

TEST(PreferenceStore, ValuesOfEveryTypeSurviveARestart) {
    TempFolder folder;
    // The quote and the statement after it would break any SQL made by pasting the key in, so the
    // key has to come back as plain data.
    const std::string awkwardKey = "it's'); DROP TABLE preferences; --";
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("music", 1), 1);  // fresh install
        store.SetInt("music", 0);
        store.SetInt("min", INT32_MIN);
        store.SetInt("max", INT32_MAX);
        store.SetFloat("volume", 0.1f);
        store.SetString("loginType", "guest");
        store.SetString("empty", "");
        store.SetString(awkwardKey, "Işık \"quoted\"");
        EXPECT_EQ(store.GetInt("music", 1), 0);  // same run
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("music", 1), 0);
    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("max"), INT32_MAX);
    // Compared exactly: 0.1f has no exact binary form, so a store that rounded it to a few decimal
    // digits would fail here.
    EXPECT_EQ(store.GetFloat("volume"), 0.1f);
    EXPECT_EQ(store.GetString("loginType"), "guest");
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default "x" must not appear.
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetString(awkwardKey), "Işık \"quoted\"");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(PreferenceStore, EachKeyHoldsOneTypeAndOtherTypesReadTheDefault) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("a", 5);
        store.SetString("b", "7");
        store.SetFloat("c", 2.5f);
        store.SetInt("d", 1);
        store.SetString("d", "replaced");  // another type replaces the value
        struct Case {
            const char* key;
            int32_t asInt;
            float asFloat;
            const char* asString;
        };
        // -1, -1.0f and "def" are the defaults passed to the getters below, so they mark a type
        // mismatch. Key b shows that the text "7" is not parsed into a number.
        const Case cases[] = {
            {"a", 5, -1.0f, "def"},
            {"b", -1, -1.0f, "7"},
            {"c", -1, 2.5f, "def"},
            {"d", -1, -1.0f, "replaced"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(store.GetInt(c.key, -1), c.asInt) << c.key;
            EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat) << c.key;
            EXPECT_EQ(store.GetString(c.key, "def"), c.asString) << c.key;
        }
    }
    PreferenceStore store(folder.Path());  // written at quit, without Save
    EXPECT_EQ(store.GetInt("d", -1), -1);
    EXPECT_EQ(store.GetString("d"), "replaced");
    EXPECT_EQ(store.GetInt("a"), 5);
}

TEST(PreferenceStore, DeletionsPersist) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("keep", 1);
        store.SetInt("drop", 2);
        // Saving first puts both keys on disk, so the deletion has to remove a stored value and
        // not merely cancel a pending one.
        store.Save();
        store.DeleteKey("drop");
        EXPECT_FALSE(store.HasKey("drop"));
        store.Save();
    }
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.HasKey("keep"));
        EXPECT_FALSE(store.HasKey("drop"));
        store.DeleteAll();
        store.SetInt("after", 3);  // a key set after DeleteAll survives it
        store.Save();
    }
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(store.HasKey("keep"));
    EXPECT_EQ(store.GetInt("after"), 3);
}

TEST(PreferenceStore, SavedAndFlushedChangesSurviveACrashButUnflushedOnesDoNot) {
    TempFolder folder;
    InCrashingChild([&] {
        PreferenceStore store(folder.Path());
        store.SetInt("saved", 1);
        store.Save();
        store.SetInt("flushed", 2);
        // A failed expectation in the child would never reach the parent's test results, so the
        // child stops early with its own exit code.
        if (!store.IsDirty()) ::_exit(3);
        store.Flush();  // end of frame
        if (store.IsDirty()) ::_exit(4);
        store.SetInt("lost", 3);
        ::_exit(0);  // dies before its frame ends, without running the store's destructor
    });
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("saved"), 1);
    EXPECT_EQ(store.GetInt("flushed"), 2);
    EXPECT_FALSE(store.HasKey("lost"));
}

TEST(PreferenceStore, ACorruptFileIsMovedAsideAndReported) {
    TempFolder folder;
    const std::string garbage(4096, 'x');
    // The temporary stream closes at the end of this statement, so the garbage is fully written
    // before the store opens the file.
    std::ofstream(folder.Path() / PreferenceStore::kFileName, std::ios::binary) << garbage;
    {
        base::LogCapture capture;
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "unreadable"));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("x"));
        store.SetString("x", "fresh");
    }
    auto aside =
        FilesStartingWith(folder.Path(), std::string(PreferenceStore::kFileName) + ".unreadable-");
    // Fatal on a mismatch, because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), garbage);  // kept for inspection, not deleted
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetString("x"), "fresh");
}

TEST(PreferenceStore, AStoreThatCannotBeOpenedRunsInMemoryAndTouchesNothing) {
    TempFolder folder;
    // A folder in the file's place makes opening fail while leaving nothing that could be read as
    // a damaged store.
    std::filesystem::create_directory(folder.Path() / PreferenceStore::kFileName);
    base::LogCapture capture;
    PreferenceStore store(folder.Path());
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "cannot open"));
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("music", 0);
    EXPECT_EQ(store.GetInt("music", 1), 0);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / PreferenceStore::kFileName));
    // The trailing dot leaves out the folder itself and matches a moved-aside copy or any other
    // file named after the store with a dotted suffix.
    EXPECT_TRUE(
        FilesStartingWith(folder.Path(), std::string(PreferenceStore::kFileName) + ".").empty());
}

}  // namespace
}  // namespace kolvar::engine
