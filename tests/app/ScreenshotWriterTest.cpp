/*
 * Checks a writer that stores named pictures as numbered PNG files in one folder. The tests pass
 * small textures to Save, then let the writer finish, either by ending its scope or by calling
 * Flush, and only after that look at the folder or the failure count. The helpers at the top build
 * the textures and read back file names and permission bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/ScreenshotWriter.h"
#include "platform/render/ImageCodec.h"
#include "tests/platform/engine/services/TempFolder.h"

namespace kolvar::app {
namespace {

// Only the permission bits are kept, so the result compares directly with 0700 or 0600. The struct
// starts zeroed and the stat result is not looked at, so a missing path yields 0 and fails those
// comparisons.
mode_t ModeOf(const std::filesystem::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 0777;
}

// An 8 by 4 picture is 128 bytes of RGBA. Every byte starts at 0xFF and only each fourth one is
// replaced, so green, blue and alpha stay at 255.
std::shared_ptr<const engine::Texture> Pixels(uint8_t red) {
    std::vector<uint8_t> rgba(8 * 4 * 4, 0xFF);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    return std::make_shared<engine::Texture>(8, 4, std::move(rgba));
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order. Sorting by the three-digit prefix gives the order
    // of saving.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AppScreenshotWriter, OnePictureOfEachTypeOrEveryOne) {
    struct Case {
        bool everyType;
        std::vector<std::string> expected;
    } cases[] = {
        {false, {"001-SplashView.png", "002-LoginView.png", "003-HomeView.png"}},
        {true,
         {"001-SplashView.png", "002-LoginView.png", "003-SplashView.png", "004-LoginView.png",
          "005-HomeView.png"}},
    };
    for (const auto& c : cases) {
        engine::testing::TempFolder temp;
        const auto folder = temp.Path() / "data" / "screenshots";
        {
            ScreenshotWriter writer(folder, c.everyType);
            // A sign-in that fails after each connection opens the same screens again.
            for (const char* name : {"SplashView", "LoginView", "SplashView", "LoginView"})
                writer.Save(name, Pixels(10));
            // With everyType false the two repeated screens take no number, so this fifth Save
            // becomes 003; with true it becomes 005.
            writer.Save("HomeView", Pixels(20));
            EXPECT_EQ(writer.Wants("SplashView"), c.everyType);
            EXPECT_TRUE(writer.Wants("AlertView"));
        }  // written by the end
        EXPECT_EQ(Names(folder), c.expected);
    }
}

TEST(AppScreenshotWriter, PicturesArePrivateAndDecodeToThePixels) {
    engine::testing::TempFolder temp;
    const auto folder = temp.Path() / "shots";
    // The writer comes before the part file because nothing else in this test creates the folder.
    ScreenshotWriter writer(folder, false);
    // A part file left with open modes by an earlier run must not keep them.
    std::ofstream(folder / "001-SplashView.png.part") << "old";
    ::chmod((folder / "001-SplashView.png.part").c_str(), 0666);
    auto pixels = Pixels(77);
    ASSERT_TRUE(writer.Save("SplashView", pixels));
    // Failures and the files are read only after Flush, which waits for the pending picture.
    writer.Flush();
    EXPECT_EQ(writer.Failures(), 0);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder / "001-SplashView.png"), 0600u);
    EXPECT_FALSE(std::filesystem::exists(folder / "001-SplashView.png.part"));

    std::ifstream in(folder / "001-SplashView.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    render::ImageCodec codec;
    std::string error;
    auto decoded = codec.Decode(png, error);
    ASSERT_TRUE(decoded) << error;
    // PNG is lossless, so the decoded bytes must match exactly.
    EXPECT_EQ(decoded->Pixels(), pixels->Pixels());
}

TEST(AppScreenshotWriter, UnwritableFolderCountsFailures) {
    engine::testing::TempFolder temp;
    const auto file = temp.Path() / "not-a-folder";
    // A regular file takes the place of the folder, so no directory can be made there and the one
    // Save has to fail.
    std::ofstream(file) << "x";
    ScreenshotWriter writer(file, false);
    writer.Save("SplashView", Pixels(1));
    writer.Flush();
    EXPECT_EQ(writer.Failures(), 1);
}

}  // namespace
}  // namespace kolvar::app
