/*
 * Checks which addresses an opener accepts and how an accepted one reaches the desktop's program.
 * The first test runs a table through RecordingBrowserOpener, which keeps accepted addresses in
 * `opened` and the others in `refused`, while a LogCapture collects the warnings. The second
 * starts a real process through DesktopBrowserOpener: a small script in a temporary folder plays
 * the browser and writes down the arguments it was given.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/base/Log.h"
#include "platform/standins/BrowserOpener.h"

namespace kolvar::standins {
namespace {

using base::LogCapture;
using base::LogLevel;

TEST(BrowserOpener, OpensOnlyWebAddressesAndLogsTheRefusedScheme) {
    struct Case {
        const char* url;
        bool opened;
        const char* logged;  // the refusal line, when refused
    };
    // The scheme is matched without regard to case and logged in lower case, so FILE gives "file";
    // an address with no scheme logs an empty one. The last three have an allowed scheme but are
    // refused for a missing host, a space and a line break.
    const Case cases[] = {
        {"https://kolvar.example/help?a=1&b=2", true, nullptr},
        {"http://127.0.0.1:8080/", true, nullptr},
        {"HTTPS://kolvar.example/", true, nullptr},
        {"javascript:alert(1)", false, "Browser opener refused: javascript"},
        {"file:///etc/passwd", false, "Browser opener refused: file"},
        {"FILE:///etc/passwd", false, "Browser opener refused: file"},
        {"ftp://kolvar.example/", false, "Browser opener refused: ftp"},
        {"intent://scan/#Intent;end", false, "Browser opener refused: intent"},
        {"kolvar.example/help", false, "Browser opener refused: "},
        {"https:///no-host", false, "Browser opener refused: https"},
        {"https://kolvar.example/a b", false, "Browser opener refused: https"},
        {"https://kolvar.example/\n--new-window", false, "Browser opener refused: https"},
    };
    for (const auto& c : cases) {
        // A new capture and opener for each case keep the counts from carrying over.
        base::LogCapture capture;
        RecordingBrowserOpener opener;
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(opener.opened.size(), 1u) << c.url;
            EXPECT_EQ(opener.opened[0], c.url);  // the whole address, unchanged
            EXPECT_EQ(capture.Count(base::LogLevel::Warning), 0u) << c.url;
        } else {
            EXPECT_TRUE(opener.opened.empty()) << c.url;
            EXPECT_EQ(opener.refused, std::vector<std::string>{c.url});
            EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, c.logged)) << c.url;
        }
    }
}

TEST(BrowserOpener, TheDesktopOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    std::string folderPattern =
        (std::filesystem::temp_directory_path() / "kolvar-opener-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable string, and
    // the folder path is taken only afterwards.
    ASSERT_TRUE(::mkdtemp(folderPattern.data()));
    std::filesystem::path folder = folderPattern;
    std::filesystem::path out = folder / "args";
    std::filesystem::path marker = folder / "pwned";
    std::filesystem::path program = folder / "fake-opener";
    {
        // Writes its argument count and arguments, one per line.
        std::ofstream script(program);
        // The script fills a .tmp file and then renames it, so once `out` exists its content is
        // complete and the waiting test cannot read half of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod(program.c_str(), 0700);
    // A shell would run the touch command and create the marker file. ${IFS} takes the place of a
    // space, which Open would refuse.
    const std::string url =
        "https://kolvar.example/?a=1&b=$(touch${IFS}" + marker.string() + ");c=`id`|x";

    DesktopBrowserOpener opener(program.string());
    ASSERT_TRUE(opener.Open(url));
    // The test does not rely on Open waiting for the program, so it polls for up to ten seconds.
    // If the file never comes, the text read is empty and the comparison fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::ifstream in(out);
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    base::LogCapture capture;
    // The address is acceptable here, so the false result comes from the program that does not
    // exist.
    EXPECT_FALSE(
        DesktopBrowserOpener((folder / "missing").string()).Open("https://kolvar.example/"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "cannot start"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kolvar::standins
