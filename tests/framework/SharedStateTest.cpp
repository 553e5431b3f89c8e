/*
 * Exercises state that outlives a single screen: the static fields, user sorting and log of
 * SOManager, the sprite lookup of LibraryManager, and saved preferences. SOManager and the default
 * sprite store are shared by the whole process, so the tests touching them clear what they need
 * first. The persistence test opens one store after another on the same folder, so that values can
 * reach the later ones through the file alone. The last test goes through the fixture and compares
 * the injected service with the preferences object behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FrameworkFixture.h"
#include "framework/LibraryManager.h"
#include "platform/base/Log.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/gameserver/Variable.h"

namespace kolvar::framework::testing {
namespace {

// The function-local static gives each user a fresh id for the whole run, and the same number as
// text is its second constructor argument. The screen name is stored as a user variable, which
// Names reads back through SOManager::ScreenNameOf.
gameserver::UserPtr MakeUser(const std::string& screenName, int16_t privilege) {
    static int32_t id = 1;
    const int32_t mine = id++;
    auto user = std::make_shared<gameserver::User>(mine, std::to_string(mine));
    user->SetPrivilegeId(privilege);
    user->SetVariable(gameserver::Variable::String("screenName", screenName));
    return user;
}

std::vector<std::string> Names(const std::vector<gameserver::UserPtr>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(SOManager::ScreenNameOf(*u));
    return out;
}

TEST(SortUserTest, StaffFirstThenTurkishOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int16_t>> users;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"staff ranks",
         {{"Zeynep", 0}, {"ali", 9}, {"Mert", 3}, {"Ahmet", 5}},
         {"Mert", "ali", "Ahmet", "Zeynep"}},
        {"same staff rank by name", {{"Zafer", 3}, {"Can", 3}}, {"Can", "Zafer"}},
        {"operators by name, not rank", {{"Deniz", 7}, {"Burak", 4}}, {"Burak", "Deniz"}},
        {"dotless before dotted",
         {{"iyi", 0}, {"ılık", 0}, {"Işık", 0}, {"İpek", 0}},
         {"ılık", "Işık", "İpek", "iyi"}},
        {"Turkish letters in place",
         {{"Şule", 0}, {"Sevgi", 0}, {"Çınar", 0}, {"Cem", 0}, {"Tuna", 0}},
         {"Cem", "Çınar", "Sevgi", "Şule", "Tuna"}},
        {"case does not count", {{"bora", 0}, {"Ayşe", 0}, {"BERK", 0}}, {"Ayşe", "BERK", "bora"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gameserver::UserPtr> users;
        for (const auto& [n, p] : c.users) users.push_back(MakeUser(n, p));
        SOManager::SortUser(users);
        EXPECT_EQ(Names(users), c.expected);
    }
}

// Reset clears session data such as the group, the wheel time and the friend list, while the
// purchase tab, the next room and the log survive it. Code that relies on Reset for a clean start
// still has to clear the log itself.
TEST(SharedStateTest, ResetKeepsNavigationPurchaseAndLog) {
    SOManager::ResetLog();
    SOManager::purchaseTab = SOManager::TarvelinPurchaseTab::Gem;
    SOManager::nextRoomName = "salon";
    SOManager::joinedGroup = "group";
    SOManager::FortuneWheelTime = "00:10";
    SOManager::myFriends = std::vector<std::any>{};
    SOManager::Log("line");
    SOManager::Reset();
    EXPECT_EQ(SOManager::purchaseTab, SOManager::TarvelinPurchaseTab::Gem);
    EXPECT_EQ(SOManager::nextRoomName, "salon");
    EXPECT_EQ(SOManager::GetLog(), "line\n");
    EXPECT_TRUE(SOManager::joinedGroup.empty());
    EXPECT_TRUE(SOManager::FortuneWheelTime.empty());
    EXPECT_FALSE(SOManager::myFriends.has_value());
    SOManager::setPurchhase("", "");
    EXPECT_EQ(SOManager::purchaseTab, SOManager::TarvelinPurchaseTab::Chip);
    SOManager::nextReset();
    // Reset does not touch the log, and statics outlive the test, so it is emptied here for
    // whichever test runs next.
    SOManager::ResetLog();
}

TEST(SharedStateTest, StaffLogKeepsTheNewestSixteenThousandCharacters) {
    SOManager::ResetLog();
    const std::string line(99, 'a');  // 100 with its line break
    // One digit, 98 letters and the line break make 100 characters, so 200 calls write 20,000 and
    // push the oldest lines out.
    for (int i = 0; i < 200; ++i) SOManager::Log(std::to_string(i % 10) + line.substr(1));
    SOManager::Log("en yeni satır ğüşiöç");
    const std::string& log = SOManager::GetLog();
    // The budget counts code points, not bytes: letters such as ğ and ş take two bytes in UTF-8,
    // so size() would give a larger number.
    EXPECT_LE(engine::CodePointCount(log), SOManager::kMaxLogCodePoints);
    EXPECT_EQ(log.rfind("en yeni satır ğüşiöç\n", 0), 0u);  // newest first
    EXPECT_EQ(log.back(), '\n');                            // only whole lines kept
    // A single line longer than the budget is cut at a character boundary.
    SOManager::ResetLog();
    std::string huge;
    // 17,000 letters are 34,000 bytes. A cut made by byte position could split a letter, and the
    // count below would no longer match the limit.
    for (int i = 0; i < 17000; ++i) huge += "ş";
    SOManager::Log(huge);
    EXPECT_EQ(engine::CodePointCount(SOManager::GetLog()), SOManager::kMaxLogCodePoints);
    SOManager::ResetLog();
}

TEST(SpriteLibraryTest, NamesBordersAndFailures) {
    engine::SpriteStore::Default().Clear();
    LibraryManager::loadAssets();
    base::LogCapture capture;
    // An empty name means no sprite is wanted: the answer is null and nothing is logged, unlike
    // the refused and missing names below.
    EXPECT_EQ(LibraryManager::getSprite(""), nullptr);
    EXPECT_EQ(capture.Lines().size(), 0u);
    // Names are plain keys, not paths: a slash, a backslash or ".." is refused before it can count
    // as a missing asset.
    for (const char* bad : {"../Views/AlertView", "Sprites/ButtonRed", "a\\b", ".."}) {
        EXPECT_EQ(LibraryManager::getSprite(bad), nullptr) << bad;
        EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, "refused")) << bad;
    }
    EXPECT_EQ(LibraryManager::getSprite("Yok"), nullptr);
    // A miss is not remembered, so asking again logs again; hence two lines are expected for two
    // calls.
    EXPECT_EQ(LibraryManager::getSprite("Yok"), nullptr);
    size_t notFound = 0;
    for (const auto& l : capture.Lines())
        if (l.text.find("Asset : Yok Not Found") != std::string::npos) ++notFound;
    EXPECT_EQ(notFound, 2u);
    const auto red = LibraryManager::getBorder("ButtonRed");
    EXPECT_EQ(std::vector<float>({red.left, red.bottom, red.right, red.top}),
              std::vector<float>({60, 0, 60, 0}));
    const auto shadow = LibraryManager::getBorder("Game-Background-Shadow");
    EXPECT_EQ(shadow.left + shadow.bottom + shadow.right + shadow.top, 0);
    EXPECT_EQ(engine::SpriteStore::Default().BorderOf("ButtonRed").left, 60);
}

TEST(FilePersistenceTest, KeepsItsTableInsideTheDataFolder) {
    // The process id keeps parallel runs apart. The extra "data" level gives the test a parent
    // folder of its own, where it can check that no file lands outside the data folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kolvar-save-" + std::to_string(::getpid())) / "data";
    std::filesystem::remove_all(folder.parent_path());
    std::filesystem::create_directories(folder);
    {
        FilePersistenceService store(folder);
        EXPECT_EQ(store.GetInt("music", 1), 1);
        store.SetInt("music", 0);
        store.SetString("loginType", "guest");
        store.SetFloat("f", 0.5f);
        store.DeleteKey("f");
        EXPECT_EQ(store.File(), folder / FilePersistenceService::kFileName);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "save.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "save.dat"));
    {
        FilePersistenceService again(folder);
        EXPECT_EQ(again.GetInt("music", 1), 0);
        EXPECT_EQ(again.GetString("loginType", ""), "guest");
        EXPECT_FALSE(again.HasKey("f"));
        EXPECT_EQ(again.GetString("music", "x"), "x");  // another type reads the default
        again.DeleteAll();                              // memory only until the next write
    }
    {
        FilePersistenceService third(folder);
        // The key is back because DeleteAll emptied memory alone and destroying the store did not
        // write the emptied table.
        EXPECT_TRUE(third.HasKey("music"));
    }
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the next store opens it. That store starts without the old keys instead of failing.
    std::ofstream(folder / "save.dat") << "not a table";
    FilePersistenceService broken(folder);
    EXPECT_FALSE(broken.HasKey("music"));
    std::filesystem::remove_all(folder.parent_path());
}

class PreferenceServiceTest : public FrameworkFixture {};

// Writes and deletes are checked in both directions, because code may use either the service or
// the preferences object and must see the same values.
TEST_F(PreferenceServiceTest, OneStoreForTheServiceAndDirectUse) {
    auto service = Get<IPersistenceService>();
    EXPECT_EQ(service->GetInt("music", 1), 1);
    service->SetInt("music", 0);
    EXPECT_EQ(preferences.GetInt("music", 1), 0);
    preferences.SetInt("RadioEnabled", 1);
    EXPECT_EQ(service->GetInt("RadioEnabled", 0), 1);
    EXPECT_TRUE(service->HasKey("RadioEnabled"));
    service->DeleteKey("RadioEnabled");
    EXPECT_FALSE(preferences.HasKey("RadioEnabled"));
}

}  // namespace
}  // namespace kolvar::framework::testing
