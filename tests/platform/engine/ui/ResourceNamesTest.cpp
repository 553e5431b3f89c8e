/*
 * Checks that resource names are refused before they can lead outside the resource folder, first
 * as plain strings, then as names put together from parts, then against real files on disk. A
 * refusal comes back as a result that tests false. The last test settles how the folder itself is
 * chosen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/ResourceNames.h"

namespace kolvar::engine {
namespace {

TEST(ResourceNamesTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // Dashes and inner blanks pass; separators of both kinds, a drive colon, a leading dot or
    // tilde, a tab and the empty name do not. Two dots are refused even inside a word, as in x..y.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"ButtonRed", true}, {"Game-Background", true},
                 {"a b", true},       {"../etc", false},
                 {"..", false},       {"a/b", false},
                 {"a\\b", false},     {"/etc/passwd", false},
                 {"C:evil", false},   {"", false},
                 {"~root", false},    {".hidden", false},
                 {"x..y", false},     {"tab\there", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSafeResourceName(c.name), c.safe) << c.name;
}

TEST(ResourceNamesTest, ViewNamesAreBuiltFromCheckedParts) {
    base::LogCapture log;
    // An empty leading part vanishes together with its slash.
    EXPECT_EQ(ViewResourceName("", "", "AlertView"), "Views/AlertView");
    EXPECT_EQ(ViewResourceName("", "Kolvar", "WaitingView"), "Views/Kolvar/WaitingView");
    EXPECT_EQ(ViewResourceName("WebGL", "Kolvar", "HomeView"), "Views/WebGL/HomeView");
    // A dash is fine in a plain resource name but not in a view name.
    EXPECT_FALSE(ViewResourceName("", "", "Alert-View"));
    EXPECT_FALSE(ViewResourceName("", "", "../AlertView"));
    EXPECT_FALSE(ViewResourceName("..", "", "AlertView"));
    EXPECT_FALSE(ViewResourceName("a/b", "", "AlertView"));
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "refused"));
    EXPECT_EQ(CatalogueResourceName("Turkish"), "Languages/Turkish");
    EXPECT_FALSE(SpriteResourceName("../../x"));
}

TEST(ResourceLocatorTest, ReadsInsideTheRootOnlyAndBoundsTheSize) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("kolvar-ui-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "res" / "Views");
    std::ofstream(root / "res" / "Views" / "A.json") << "{}";
    // Lies exactly where Views/../../secret would lead from res, so the refusal below can't be
    // mistaken for a missing file.
    std::ofstream(root / "secret.json") << "secret";
    ResourceLocator loc(root / "res");
    base::LogCapture log;
    static constexpr std::string_view json[] = {".json"};
    EXPECT_TRUE(loc.ReadBytes("Views/A", json, 100));
    EXPECT_FALSE(loc.ReadBytes("Views/../../secret", json, 100));
    EXPECT_FALSE(loc.ReadBytes("/etc/passwd", {}, 100));
    EXPECT_FALSE(loc.ReadBytes("Views/A", json, 1));  // larger than allowed
    EXPECT_FALSE(loc.ReadBytes("Views/Missing", json, 100));
    EXPECT_TRUE(log.Contains("Views/Missing"));
    // Listed names carry the folder but no extension, the form ReadBytes takes.
    EXPECT_EQ(loc.List("Views", ".json"), std::vector<std::string>{"Views/A"});
    fs::remove_all(root);
}

TEST(ResourceLocatorTest, CommandLineChoosesTheFolder) {
    const char* a[] = {"kolvar", "--headless", "--resources", "/tmp/r"};
    // The cast only fits the char* const type of argv; the literals behind it must not be written
    // to.
    EXPECT_EQ(
        ResourceLocator::FromCommandLine(std::span<char* const>(const_cast<char**>(a), 4)).Root(),
        "/tmp/r");
    const char* b[] = {"kolvar", "--resources=/tmp/q"};
    EXPECT_EQ(
        ResourceLocator::FromCommandLine(std::span<char* const>(const_cast<char**>(b), 2)).Root(),
        "/tmp/q");
    const char* c[] = {"kolvar"};
    EXPECT_EQ(
        ResourceLocator::FromCommandLine(std::span<char* const>(const_cast<char**>(c), 1)).Root(),
        ResourceLocator::ExecutableDirectory() / "resources");
}

}  // namespace
}  // namespace kolvar::engine
