/*
 * Tests the prompt that tells a player about credited chips: its greeting, the answer it sends and
 * how it treats the two reward windows. The fixture builds a temporary resource folder out of
 * links to the real one plus two written layouts, and gives the signed-in user a name, a credit
 * and a chip balance. Tests that involve the windows create them before the prompt, because hiding
 * happens when the prompt opens. A press then sends the answer and starts the fades, which move
 * when the loop is advanced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "connection/UserHelper.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "tests/lobby/LobbyPanelsFixture.h"

namespace kolvar::lobby::testing {
namespace {

namespace fs = std::filesystem;

// The two reward windows the prompt hides and brings back, as their owners will lay them out: a
// canvas group on the root and, for the wheel, its chip text.
class DailySeriesView : public engine::View {};
class FortuneWheelView : public engine::View {};

class NotificationPrompt : public LobbyPanelsFixture {
protected:
    void SetUp() override {
        LobbyPanelsFixture::SetUp();
        // The names must equal the component types in the layouts written below, otherwise the
        // views could not be built from them.
        engine::ComponentRegistry::Global().Register<DailySeriesView>("DailySeriesView");
        engine::ComponentRegistry::Global().Register<FortuneWheelView>("FortuneWheelView");
        // The build's resources with the two windows' layouts beside its own.
        dir =
            fs::temp_directory_path() /
            ("kolvar-prompt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same seed and test name may have left. Removing a
        // tree deletes links without following them, so the build's own resources stay untouched.
        fs::remove_all(dir);
        fs::create_directories(dir / "Views");
        const fs::path built = KOLVAR_TEST_RESOURCES;
        for (const char* sub : {"Sprites", "Languages", "Fonts"})
            if (fs::exists(built / sub)) fs::create_directory_symlink(built / sub, dir / sub);
        // Views is a real folder with its files linked one by one. A link to the whole folder
        // would send the two new layouts into the build's resources.
        for (const auto& entry : fs::directory_iterator(built / "Views"))
            fs::create_symlink(entry.path(), dir / "Views" / entry.path().filename());
        Write("DailySeriesView", "");
        Write("FortuneWheelView",
              R"(, "children": [{"name": "TQText", "components": [{"type": "Text"}]}])");
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(dir));

        // This amount is the credit, shown by the prompt as "10.000 çip". The balance set below is
        // a different number, 1234567, so a mix-up of the two would show.
        auto puv = SFSObject::NewInstance();
        puv->PutInt("p", 10000);
        smartFox->me->SetVariable(Variable::Object(connection::UserHelper::PRIVATE_VARIABLES, puv));
        smartFox->me->SetVariable(Variable::String(connection::UserHelper::SCREEN_NAME, "ali"));
        auto chips = SFSObject::NewInstance();
        chips->PutLong("p", 1234567);
        smartFox->me->SetVariable(Variable::Object(connection::UserHelper::POINTS, chips));
    }
    void TearDown() override {
        // The base is torn down first, while the resource folder still exists. A failed removal is
        // ignored and does not throw out of the teardown.
        LobbyPanelsFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // The children text is pasted in right after the components array, so it must be empty or
    // begin with a comma, as the wheel's does.
    void Write(const std::string& type, const std::string& children) {
        std::ofstream(dir / "Views" / (type + ".json"))
            << R"({"root": {"name": ")" << type
            << R"(", "components": [{"type": "CanvasGroup"}, {"type": ")" << type << R"("}])"
            << children << "}}";
    }
    // Creates the window and hands back the canvas group on its root. A failed creation is
    // recorded and gives null, so callers assert on the result before using it.
    template <typename V>
    engine::CanvasGroup* Window() {
        auto* view = views->Create<V>();
        EXPECT_NE(view, nullptr);
        return view ? view->Object()->template Find<engine::CanvasGroup>() : nullptr;
    }
    fs::path dir;
};

TEST_F(NotificationPrompt, GreetsByNameInTurkishCapitalsAndShowsTheCreditInFull) {
    auto* prompt = Open<UserNotificationView>();
    ASSERT_NE(prompt, nullptr);
    // Turkish capitals: "i" becomes the dotted "İ", while the dotless "ı" in the cases below
    // becomes "I".
    EXPECT_EQ(prompt->HiText->GetText(), "MERHABA ALİ");
    EXPECT_NE(prompt->Message->GetText().find("Hesabınıza 10.000 çip yatırdık."),
              std::string::npos);

    // Names are only put into the pattern; braces or markup in them stay as they are.
    const struct {
        const char* name;
        const char* greeting;
    } cases[] = {{"ılık ışık", "MERHABA ILIK IŞIK"},
                 {"çiğdem öğüt", "MERHABA ÇİĞDEM ÖĞÜT"},
                 {"{0}<b>", "MERHABA {0}<B>"}};
    for (const auto& c : cases)
        EXPECT_EQ(UserNotificationViewMediator::Greeting(nullptr, c.name), c.greeting);
}

TEST_F(NotificationPrompt, AnswersGoToTheServerAndThePromptFadesAway) {
    // Goes through pointers to the button members, so both buttons run the same steps; yes must
    // send 1 and later must send 2.
    for (const auto& [button, answer] : {std::pair{&UserNotificationView::YesButton, 1},
                                         {&UserNotificationView::LaterButton, 2}}) {
        SCOPED_TRACE(answer);
        smartFox->sent.clear();
        auto* prompt = Open<UserNotificationView>();
        ASSERT_NE(prompt, nullptr);
        (prompt->*button)->Press();
        (prompt->*button)->Press();
        // The button was pressed twice, yet one message may go out: the first answer counts.
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0], "$CPUV {\"cmd\":\"an\",\"a\":" + std::to_string(answer) + "}");
        // At 0.3 s the prompt is still fading and by 0.6 s it is gone, which also clears the way
        // for the next button's prompt.
        loop.Advance(0.3);
        EXPECT_TRUE(views->Has<UserNotificationView>());
        loop.Advance(0.3);
        EXPECT_FALSE(views->Has<UserNotificationView>());
    }
}

TEST_F(NotificationPrompt, HidesBothWindowsAtOnceAndBringsBackOnlyTheDailySeries) {
    auto* daily = Window<DailySeriesView>();
    auto* wheel = Window<FortuneWheelView>();
    ASSERT_TRUE(daily && wheel);
    auto* prompt = Open<UserNotificationView>();
    // No time passes between opening and these checks, so the windows vanish at once instead of
    // fading.
    for (auto* group : {daily, wheel}) {
        EXPECT_FLOAT_EQ(group->Alpha(), 0);
        EXPECT_FALSE(group->Interactable());
        EXPECT_FALSE(group->BlocksRaycasts());
    }
    prompt->LaterButton->Press();
    // Input comes back with the press, but the picture waits: alpha is still 0 at 0.45 s and full
    // by 1.05 s.
    EXPECT_TRUE(daily->Interactable());
    loop.Advance(0.45);
    EXPECT_FLOAT_EQ(daily->Alpha(), 0);
    loop.Advance(0.6);
    EXPECT_FLOAT_EQ(daily->Alpha(), 1);
    // With both windows present the daily series takes precedence and the wheel stays hidden and
    // dead to input.
    EXPECT_FLOAT_EQ(wheel->Alpha(), 0);
    EXPECT_FALSE(wheel->Interactable());
}

TEST_F(NotificationPrompt, WheelAloneGetsTheChipsInFullBeforeItComesBack) {
    auto* wheel = Window<FortuneWheelView>();
    ASSERT_NE(wheel, nullptr);
    auto* text = wheel->Object()->FindChild("TQText")->Find<engine::Text>();
    auto* prompt = Open<UserNotificationView>();
    prompt->YesButton->Press();
    // Read before the loop moves, so the balance is already written in full while the wheel is
    // still invisible.
    EXPECT_EQ(text->GetText(), "1.234.567");
    loop.Advance(1.1);
    EXPECT_FLOAT_EQ(wheel->Alpha(), 1);
    EXPECT_TRUE(wheel->BlocksRaycasts());
}

}  // namespace
}  // namespace kolvar::lobby::testing
