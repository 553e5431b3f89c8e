/*
 * Checks how the client's command line is parsed, when it runs headless and how screenshots are
 * named. The cases are mostly small tables run through one loop, and failed checks often print the
 * option concerned.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/ClientApp.h"

namespace kolvar::app::testing {
namespace {

TEST(CommandLineTest, OptionsAndErrors) {
    std::string error;
    // Covers both ways to give a value: as the next argument, and after an equals sign as with
    // --config-url.
    auto line = ParseCommandLine({"--headless", "--data-dir", "/d", "--config-url=http://x/c.json",
                                  "--screenshots", "/s", "--resources", "/r", "--exit-after-home"},
                                 error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->dataDir, "/d");
    EXPECT_EQ(line->configUrl, "http://x/c.json");
    EXPECT_EQ(line->screenshots, "/s");
    EXPECT_EQ(line->resources, "/r");
    EXPECT_TRUE(line->exitAfterHome);

    // No arguments at all is valid and leaves the options unset.
    auto empty = ParseCommandLine({}, error);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->headless);
    EXPECT_FALSE(empty->dataDir);

    // A missing value, an unknown option and a stray positional argument must each be refused.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--data-dir"},
                                                {"--bogus"},
                                                {"--headless", "extra"},
                                                {"--resources"}}) {
        // Cleared each round, so a message left by the previous case cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(ParseCommandLine(bad, error)) << bad.back();
        EXPECT_FALSE(error.empty());
    }
}

// Help must be recognised alone, in its short form and between other options.
TEST(CommandLineTest, HelpAndEveryPicture) {
    struct Case {
        std::vector<std::string> args;
        bool help, allScreenshots;
    } cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--headless", "--help", "--data-dir", "/d"}, true, false},
        {{"--all-screenshots"}, false, true},
        {{"--headless"}, false, false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto line = ParseCommandLine(c.args, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->help, c.help) << c.args[0];
        EXPECT_EQ(line->allScreenshots, c.allScreenshots) << c.args[0];
    }
    // The usage names every option the parser takes.
    for (const char* option : {"--headless", "--data-dir", "--config-url", "--screenshots",
                               "--resources", "--exit-after-home", "--all-screenshots", "--help"})
        EXPECT_NE(Usage().find(option), std::string::npos) << option;
}

// No display variable means headless; either DISPLAY or WAYLAND_DISPLAY alone allows a window; the
// flag wins even when a display exists.
TEST(CommandLineTest, HeadlessWithoutADisplay) {
    struct Case {
        bool flag;
        std::map<std::string, std::string> env;
        bool headless;
    };
    for (const Case& c : {Case{false, {}, true}, Case{false, {{"DISPLAY", ":0"}}, false},
                          Case{false, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
                          Case{true, {{"DISPLAY", ":0"}}, true}}) {
        CommandLine line;
        line.headless = c.flag;
        // The environment is passed in as a lookup function, so the result does not depend on the
        // machine running the test.
        auto env = [&c](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(RunsHeadless(line, env), c.headless);
    }
}

// Numbers are padded to at least three digits, so 42 becomes 042, and longer ones such as 1234 are
// not cut.
TEST(CommandLineTest, ScreenshotNamesCountFromOne) {
    EXPECT_EQ(ScreenshotName(1, "SplashView"), "001-SplashView.png");
    EXPECT_EQ(ScreenshotName(42, "HomeView"), "042-HomeView.png");
    EXPECT_EQ(ScreenshotName(1234, "AlertView"), "1234-AlertView.png");
}

}  // namespace
}  // namespace kolvar::app::testing
