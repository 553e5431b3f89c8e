#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/base/Log.h"
#include "platform/engine/services/DataFolder.h"
#include "tests/platform/engine/services/TempFolder.h"

namespace kolvar::engine {
namespace {

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
}

TEST(DataFolder, PicksTheFirstSourceThatNamesAFolder) {
    struct Case {
        std::optional<std::string> cli;
        std::map<std::string, std::string> env;
        std::optional<std::string> expected;
    };
    const std::map<std::string, std::string> all = {
        {"KOLVAR_DATA_DIR", "/k"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}};
    const Case cases[] = {
        {"/cli", all, "/cli"},
        {std::nullopt, all, "/k"},
        {std::string(), all, "/k"},  // an empty --data-dir names nothing
        {std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/kolvar"},
        {std::nullopt, {{"KOLVAR_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}}, "/x/kolvar"},
        {std::nullopt, {{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/kolvar"},
        {std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/kolvar"},
        {std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = DataFolderPath(c.cli, FakeEnvironment(c.env));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.cli.value_or("-");
        if (got) {
            EXPECT_EQ(got->string(), *c.expected);
        }
    }
}

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(DataFolder, IsCreatedWithParentsPrivateToTheUser) {
    testing::TempFolder temp;
    auto folder =
        ResolveDataFolder(std::nullopt, FakeEnvironment({{"HOME", temp.Path().string()}}));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, temp.Path() / ".local" / "share" / "kolvar");
    EXPECT_EQ(ModeOf(*folder), 0700u);
    EXPECT_EQ(ModeOf(temp.Path() / ".local"), 0700u);
}

TEST(DataFolder, NarrowsAnExistingOpenFolderAndRefusesAFile) {
    testing::TempFolder temp;
    auto open = temp.Path() / "open";
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    auto folder = ResolveDataFolder(open.string() + "/");
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, open);
    EXPECT_EQ(ModeOf(open), 0700u);

    base::LogCapture capture;
    auto file = temp.Path() / "file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_FALSE(ResolveDataFolder(file.string()));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "is not a folder"));
}

TEST(DataFolder, LooseModesInsideAreNarrowedWithAWarningAndLinksAreLeftAlone) {
    testing::TempFolder temp;
    auto data = temp.Path() / "data";
    auto outside = temp.Path() / "outside.txt";
    std::filesystem::create_directories(data / "screenshots");
    struct Entry {
        std::filesystem::path path;
        mode_t before, after;
    } entries[] = {
        {data / "local-server.json", 0666, 0600},
        {data / "preferences.sqlite", 0644, 0600},
        {data / "credentials.key", 0600, 0600},
        {data / "screenshots", 0755, 0700},
        {data / "screenshots" / "001-SplashView.png", 0644, 0600},
        {outside, 0644, 0644},  // reached only through a link in the folder
    };
    for (const auto& e : entries) {
        if (!std::filesystem::is_directory(e.path)) std::fclose(std::fopen(e.path.c_str(), "w"));
        ::chmod(e.path.c_str(), e.before);
    }
    std::filesystem::create_symlink(outside, data / "link.txt");
    ::chmod(data.c_str(), 0700);

    base::LogCapture capture;
    auto folder = ResolveDataFolder(data.string());
    ASSERT_TRUE(folder);
    for (const auto& e : entries) EXPECT_EQ(ModeOf(e.path), e.after) << e.path;
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "local-server.json"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "0666 to 0600"));
    EXPECT_FALSE(capture.Contains(base::LogLevel::Warning, "credentials.key"));
    EXPECT_EQ(NarrowFolderModes(data), 0);  // nothing left to narrow
}

}  // namespace
}  // namespace kolvar::engine
