#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/base/Log.h"
#include "platform/engine/services/CredentialStore.h"
#include "tests/platform/engine/services/TempFolder.h"

namespace kolvar::engine {
namespace {

using testing::TempFolder;

const std::string kSecret = R"({"user":"ayse","password":"Gizli-Şifre-42"})";
const std::string kToken = "eyJhbGciOiJFUzI1NiJ9.identity-token-value";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 0777;
}

bool NoLineHolds(const base::LogCapture& capture, const std::vector<std::string>& secrets) {
    for (const auto& line : capture.Lines())
        for (const auto& s : secrets)
            if (line.text.find(s) != std::string::npos) return false;
    return true;
}

size_t CountAside(const std::filesystem::path& folder, const std::string& name) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(name + ".unusable-", 0) == 0) ++n;
    return n;
}

TEST(CredentialStore, ValuesSurviveARestartAndDeletionsToo) {
    TempFolder folder;
    base::LogCapture capture;
    {
        CredentialStore store(folder.Path());
        ASSERT_TRUE(store.IsAvailable());
        EXPECT_FALSE(store.Read("login_tarvelin"));
        EXPECT_TRUE(store.Write("login_tarvelin", kSecret));
        EXPECT_TRUE(store.Write("appleIdToken", kToken));
        EXPECT_TRUE(store.Write("empty", ""));
        EXPECT_TRUE(store.Write("appleIdToken", kToken + "-renewed"));
    }
    {
        CredentialStore store(folder.Path());
        EXPECT_EQ(store.Read("login_tarvelin"), kSecret);
        EXPECT_EQ(store.Read("appleIdToken"), kToken + "-renewed");
        EXPECT_EQ(store.Read("empty"), "");
        EXPECT_TRUE(store.Delete("login_tarvelin"));
        EXPECT_TRUE(store.Delete("never-there"));
    }
    CredentialStore store(folder.Path());
    EXPECT_FALSE(store.Contains("login_tarvelin"));
    EXPECT_TRUE(store.Contains("appleIdToken"));
    EXPECT_EQ(capture.Count(base::LogLevel::Error), 0u);
    // Stored values are masked even where a careless line logs them without a telling key.
    base::Log::Info("signed in with ", kToken, "-renewed");
    EXPECT_TRUE(NoLineHolds(capture, {kSecret, kToken}));
}

TEST(CredentialStore, FilesHoldNoValueInTheClearAndArePrivate) {
    TempFolder folder;
    {
        CredentialStore store(folder.Path());
        store.Write("login_tarvelin", kSecret);
        store.Write("copy", kSecret);
    }
    auto sealed = folder.Path() / CredentialStore::kSealedFileName;
    auto key = folder.Path() / CredentialStore::kKeyFileName;
    std::string raw = ReadAll(sealed) + ReadAll(key);
    for (const std::string& fragment : {kSecret, std::string("Gizli"), std::string("password")})
        EXPECT_EQ(raw.find(fragment), std::string::npos) << fragment;
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(ModeOf(sealed), 0600u);
    // A fresh nonce per value: equal values do not give equal boxes.
    std::string text = ReadAll(sealed);
    auto box = [&](const std::string& name) {
        size_t at = text.find("\"" + name + "\":\"") + name.size() + 4;
        return text.substr(at, text.find('"', at) - at);
    };
    EXPECT_NE(box("copy"), box("login_tarvelin"));
}

TEST(CredentialStore, TamperedOrSwappedBoxesDoNotOpen) {
    TempFolder folder;
    {
        CredentialStore store(folder.Path());
        store.Write("a", "secret one");
        store.Write("b", "secret two");
        store.Write("c", "secret six");
    }
    auto sealed = folder.Path() / CredentialStore::kSealedFileName;
    std::string text = ReadAll(sealed);
    auto span = [&](const std::string& name) {
        size_t at = text.find("\"" + name + "\":\"") + name.size() + 4;
        return std::pair<size_t, size_t>(at, text.find('"', at) - at);
    };
    auto [aAt, aLen] = span("a");
    auto [bAt, bLen] = span("b");
    std::string boxA = text.substr(aAt, aLen);
    std::string boxB = text.substr(bAt, bLen);
    ASSERT_EQ(aLen, bLen);  // equal lengths: swap in place
    text.replace(bAt, bLen, boxA);
    text.replace(aAt, aLen, boxB);
    auto [cAt, cLen] = span("c");
    text[cAt + cLen / 2] = text[cAt + cLen / 2] == 'A' ? 'B' : 'A';
    WriteAll(sealed, text);

    base::LogCapture capture;
    CredentialStore store(folder.Path());
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.Read(key)) << key;
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "does not open"));
    EXPECT_TRUE(NoLineHolds(capture, {"secret"}));
}

TEST(CredentialStore, AnUnusableKeyFileIsSetAsideWithWhatItSealed) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& key)> spoil;
    };
    const Case cases[] = {
        {"short key", [](const auto& key) { WriteAll(key, "too short"); }},
        {"long key", [](const auto& key) { WriteAll(key, std::string(64, 'k')); }},
        {"lost key", [](const auto& key) { std::filesystem::remove(key); }},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        auto key = folder.Path() / CredentialStore::kKeyFileName;
        {
            CredentialStore store(folder.Path());
            store.Write("login_tarvelin", kSecret);
        }
        c.spoil(key);
        base::LogCapture capture;
        CredentialStore store(folder.Path());
        ASSERT_TRUE(store.IsAvailable()) << c.name;
        EXPECT_FALSE(store.Contains("login_tarvelin")) << c.name;
        EXPECT_EQ(std::filesystem::file_size(key), 32u) << c.name;
        EXPECT_EQ(ModeOf(key), 0600u) << c.name;
        EXPECT_EQ(CountAside(folder.Path(), CredentialStore::kSealedFileName), 1u) << c.name;
        EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "moved aside")) << c.name;
        EXPECT_TRUE(store.Write("login_tarvelin", "new")) << c.name;
        CredentialStore again(folder.Path());
        EXPECT_EQ(again.Read("login_tarvelin"), "new") << c.name;
    }
}

TEST(CredentialStore, AKeyFileOpenToOthersIsMadePrivateAndAForeignLinkRefused) {
    TempFolder folder;
    auto key = folder.Path() / CredentialStore::kKeyFileName;
    {
        CredentialStore store(folder.Path());
        store.Write("pin", "4242");
    }
    ::chmod(key.c_str(), 0644);
    {
        base::LogCapture capture;
        CredentialStore store(folder.Path());
        EXPECT_EQ(store.Read("pin"), "4242");
        EXPECT_EQ(ModeOf(key), 0600u);
        EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "made private"));
    }
    auto elsewhere = folder.Path() / "elsewhere.key";
    std::filesystem::rename(key, elsewhere);
    std::filesystem::create_symlink(elsewhere, key);
    base::LogCapture capture;
    CredentialStore store(folder.Path());
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.Write("pin", "1"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "cannot read"));
}

TEST(CredentialStore, AGarbledFileIsSetAsideAndTheStoreStartsEmpty) {
    TempFolder folder;
    {
        CredentialStore store(folder.Path());
        store.Write("x", "y");
    }
    WriteAll(folder.Path() / CredentialStore::kSealedFileName, "{not json");
    base::LogCapture capture;
    CredentialStore store(folder.Path());
    EXPECT_TRUE(store.IsAvailable());
    EXPECT_FALSE(store.Contains("x"));
    EXPECT_EQ(CountAside(folder.Path(), CredentialStore::kSealedFileName), 1u);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "is not a credential file"));
}

}  // namespace
}  // namespace kolvar::engine
