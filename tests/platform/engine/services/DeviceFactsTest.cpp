#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "platform/base/Log.h"
#include "platform/engine/services/DeviceFacts.h"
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

TEST(DeviceFacts, LanguageComesFromTheLocaleVariablesInPosixOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {{{"LANG", "tr_TR.UTF-8"}}, SystemLanguage::Turkish},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "tr_TR"}}, SystemLanguage::Turkish},
        {{{"LANG", "tr_TR"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "en_US.UTF-8"}},
         SystemLanguage::English},
        {{{"LC_ALL", ""}, {"LANG", "de"}}, SystemLanguage::German},
        {{{"LANG", "TR_tr@euro"}}, SystemLanguage::Turkish},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown},
        {{{"LANG", "POSIX"}}, SystemLanguage::Unknown},
        {{{"LANG", "xx_YY"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromEnvironment(FakeEnvironment(c.env)), c.expected);
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Turkish), "Turkish");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::English), "English");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(DeviceFacts, DeviceIdentifierIsMadeOnceAndKeptPerDataFolder) {
    testing::TempFolder folder;
    testing::TempFolder other;
    std::string first = DeviceFacts(folder.Path(), FakeEnvironment({})).DeviceIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(DeviceFacts(folder.Path(), FakeEnvironment({})).DeviceIdentifier(), first);
    EXPECT_NE(DeviceFacts(other.Path(), FakeEnvironment({})).DeviceIdentifier(), first);
    struct stat info {};
    ::stat((folder.Path() / DeviceFacts::kDeviceIdFileName).c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::ofstream(folder.Path() / DeviceFacts::kDeviceIdFileName, std::ios::trunc) << "not an id";
    base::LogCapture capture;
    std::string replaced = DeviceFacts(folder.Path(), FakeEnvironment({})).DeviceIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DeviceFacts(folder.Path(), FakeEnvironment({})).DeviceIdentifier(), replaced);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "holds no identifier"));
}

TEST(DeviceFacts, FixedFactsScreenAndFullScreen) {
    testing::TempFolder folder;
    DeviceFacts facts(folder.Path(), FakeEnvironment({{"LANG", "tr_TR.UTF-8"}}));
    EXPECT_EQ(facts.PlatformName(), "android");
    EXPECT_EQ(facts.ApplicationIdentifier(), DeviceFacts::kApplicationIdentifier);
    EXPECT_EQ(facts.Language(), SystemLanguage::Turkish);
    EXPECT_EQ(facts.DataFolder(), folder.Path());
    EXPECT_TRUE(facts.NoAdPlatformAvailable());
    facts.SetScreenSize(1920, 1080);
    EXPECT_EQ(facts.ScreenWidth(), 1920);
    EXPECT_EQ(facts.ScreenHeight(), 1080);
    std::vector<bool> applied;
    facts.OnFullScreenChanged([&](bool on) { applied.push_back(on); });
    facts.SetFullScreen(true);
    facts.SetFullScreen(true);  // no change, nothing applied
    facts.SetFullScreen(false);
    EXPECT_FALSE(facts.IsFullScreen());
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kolvar::engine
