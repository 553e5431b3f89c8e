// Every sign-in screen's layout loads with its fields bound, drawn headless at the client's
// reference size; the screenshots land in <build>/screenshots/signin for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/LibraryManager.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/render/Renderer.h"
#include "signin/SigninViews.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::signin {
namespace {

namespace fs = std::filesystem;
using namespace render::testing;
using render::Rgba8;

// Member order matters here. The loop is built from the scene, so the scene is declared first.
// Destruction runs the other way: the renderer goes before the loop, and the loop before the
// scene. The canvas pointer owns nothing and is valid only while the scene lives.
class SigninLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locator and sprite store are reached through static calls and outlive a
        // test, so both are set afresh before anything is loaded.
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().Clear();
        // As the program starts: the library's border table, then the screens' own borders.
        framework::LibraryManager::loadAssets();
        RegisterSigninComponents();
        // A null renderer doesn't fail the set-up. Shoot then returns without a picture, while
        // ExpectShown and LoginView assert on the renderer before they read pixels.
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        canvas = scene.CreateObject("Canvas");
        canvas->Add<engine::Canvas>();
        auto* scaler = canvas->Add<engine::CanvasScaler>();
        // The reference resolution equals the renderer's size, so the ratios are 1280/1280 and
        // 720/720, both 1. Whatever the match value, one layout unit is one pixel, which the pixel
        // limits in LoginView count on.
        scaler->SetReferenceResolution({1280, 720});
        scaler->SetMatchWidthOrHeight(0.5f);
    }

    // Both failures are recorded with EXPECT, because gtest's ASSERT macros can't be used in a
    // function that returns a value. The caller must therefore assert on the returned pointer
    // before using it. The picture is taken before the component is looked up, so a layout without
    // its view component still leaves a screenshot.
    template <typename V>
    V* Load(const std::string& type) {
        engine::LayoutLoader loader(scene);
        std::string error;
        auto* object = loader.LoadView(type, "", "", canvas, &error);
        EXPECT_TRUE(object) << type << ": " << error;
        if (!object) return nullptr;
        Shoot(type);
        auto* view = object->Find<V>();
        EXPECT_TRUE(view) << type;
        return view;
    }

    // The text shows: its rectangle drawn with the text differs from the same drawn without it.
    void ExpectShown(const base::Handle<engine::Text>& text, const char* what) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(text) << what;
        ASSERT_TRUE(renderer);
        loop.Advance(1.0 / 60);
        // Kept by value, since the picture must outlast the next frame, which is drawn without the
        // text.
        render::PixelBuffer with = renderer->Screen();
        text->SetEnabled(false);
        // Switching the text off reaches the screen only with a new frame. Without this step both
        // pictures would be the same and the check would fail for visible text.
        loop.Advance(1.0 / 60);
        auto region = RegionOf(with, *text->Object());
        EXPECT_GT(Changed(with, renderer->Screen(), region), 0.02) << what << ": nothing to see";
        // Put back and drawn again, so that the next check or screenshot starts from the whole
        // screen.
        text->SetEnabled(true);
        loop.Advance(1.0 / 60);
    }

    // Draws a frame first, so changes made since the last one are in the picture. The name is the
    // file name: a second call with the same name writes to the same path.
    void Shoot(const std::string& name) {
        loop.Advance(1.0 / 60);
        if (!renderer) return;
        fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "signin";
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<render::Renderer> renderer;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(SigninLayoutTest, MaintenanceView) {
    auto* v = Load<MaintenanceView>("MaintenanceView");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->RetryText && v->RetryButton && v->Logo);
    EXPECT_FALSE(v->RetryButton->Object()->ActiveSelf());  // hidden until the mediator shows it
    // The layout has the button hidden, so the first picture lacks it. This second state, with a
    // two-line message and Turkish letters, gets a name of its own to keep both pictures.
    v->RetryText->SetText("Bağlantı sağlanamadı!\nLütfen daha sonra tekrar deneyiniz.");
    v->RetryButton->Object()->SetActive(true);
    Shoot("MaintenanceView-Retry");
    ExpectShown(v->RetryText, "retry text");
}

TEST_F(SigninLayoutTest, LoginView) {
    auto* v = Load<LoginView>("LoginView");
    ASSERT_TRUE(v);
    for (bool bound :
         {bool(v->GuestLoginButton), bool(v->FacebookLoginButton), bool(v->TarvelinLoginButton),
          bool(v->SignInWithAppleButton), bool(v->GuestLoginButtonText), bool(v->TermOfUseButton),
          bool(v->PrivacyButton), bool(v->ButtonContainer)})
        EXPECT_TRUE(bound);
    // The screen's mediator gives the Apple button its language's sprite.
    auto* apple = v->SignInWithAppleButton->Object();
    apple->Find<engine::Image>()->SetSpriteByName("Login-SignInWithApple-TR");
    // Load has already written a picture under this name. This one replaces it, so the file shows
    // the Apple button with its sprite set.
    Shoot("LoginView");
    ASSERT_TRUE(renderer);
    // No frame is advanced after this, so all the regions below are measured on the frame Shoot
    // drew.
    const auto& screen = renderer->Screen();

    // Each road button shows its caption (white letters on it) in its own colour.
    struct Case {
        const char* name;
        engine::SceneObject* button;
        // Three of the tests compare channels with each other, so shading within a button doesn't
        // matter. A pixel of r 60, g 90, b 150 counts as Facebook's, since 150 is above both 60 +
        // 60 and 90 + 20.
        bool (*colour)(Rgba8);
    } cases[] = {
        {"Apple", apple,
         [](Rgba8 p) {
             return Near(p, {17, 17, 17, 255}, 12);
         }},
        {"Facebook", v->FacebookLoginButton->Object(),
         [](Rgba8 p) { return p.b > p.r + 60 && p.b > p.g + 20; }},
        {"Tarvelin", v->TarvelinLoginButton->Object(),
         [](Rgba8 p) { return p.r > p.g + 40 && p.b > p.g + 60; }},
        {"Guest", v->GuestLoginButton->Object(),
         [](Rgba8 p) { return p.g > p.r + 60 && p.g > p.b + 40; }},
    };
    for (const auto& c : cases) {
        auto region = RegionOf(screen, *c.button, 6);
        // Shares of a collapsed button would mean nothing, so the test stops here.
        ASSERT_GT(region.Width(), 100) << c.name;
        auto letters = Share(screen, region, Whitish);
        EXPECT_GT(letters, 0.03) << c.name << ": no caption to be seen";
        // The upper limit keeps a blank white box from passing as a caption. In a region of 300 by
        // 60, 18,000 pixels, the letters must cover more than 540 and fewer than 7,200, and the
        // button's colour more than 7,200.
        EXPECT_LT(letters, 0.4) << c.name;
        EXPECT_GT(Share(screen, region, c.colour), 0.4) << c.name << ": not the button's colour";
    }
    // Nothing is drawn through the Apple caption: letters make short white runs, a stroke across
    // them a long one.
    EXPECT_LT(LongestRun(screen, RegionOf(screen, *apple, 6), Whitish), 40);
}

TEST_F(SigninLayoutTest, MemberForms) {
    auto* login = Load<TarvelinLoginView>("TarvelinLoginView");
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->UsernameInputField && login->PasswordInputField && login->LoginButton &&
                login->TarvelinSignupButton && login->TarvelinForgotPasswordButton);
    EXPECT_EQ(login->PasswordInputField->GetContentType(),
              engine::InputField::ContentType::Password);
    for (auto [text, what] : {std::pair{login->TitleText, "member title"},
                              std::pair{login->LoginButtonText, "member login button"}})
        ExpectShown(text, what);
    // Each form is destroyed before the next is loaded under the same canvas, or it would still be
    // drawn in the next one's pictures. The view pointer must not be used after this.
    scene.Destroy(login->Object());
    auto* signup = Load<TarvelinSignupView>("TarvelinSignupView");
    ASSERT_TRUE(signup);
    EXPECT_TRUE(signup->Captcha && signup->CaptchaInputField && signup->GenderToggleGroup &&
                signup->SignupButton && signup->GuestInfo && signup->Container);
    EXPECT_EQ(signup->PasswordInputField->GetContentType(),
              engine::InputField::ContentType::Password);
    EXPECT_EQ(signup->RePasswordInputField->GetContentType(),
              engine::InputField::ContentType::Password);
    for (auto [text, what] : {std::pair{signup->TitleText, "sign-up title"},
                              std::pair{signup->SignupButtonText, "sign-up button"},
                              std::pair{signup->GuestInfo, "guest note"}})
        ExpectShown(text, what);
    scene.Destroy(signup->Object());
    auto* forgot = Load<TarvelinForgotPasswordView>("TarvelinForgotPasswordView");
    ASSERT_TRUE(forgot);
    EXPECT_TRUE(forgot->UsernameInputField && forgot->EmailInputField && forgot->DoneButton);
    ExpectShown(forgot->TitleText, "forgotten-password title");
    ExpectShown(forgot->DoneButtonText, "send button");
    scene.Destroy(forgot->Object());
    auto* notice = Load<AccountDeletingView>("AccountDeletingView");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->ControlButton && notice->CloseButton && notice->MessageText);
    // ExpectShown compares frames with and without the text, so the message needs letters before
    // it is checked.
    notice->MessageText->SetText("Hesabınızın silme işlemine devam ediliyor!");
    Shoot("AccountDeletingView-Message");
    ExpectShown(notice->MessageText, "deletion message");
    ExpectShown(notice->ControlButtonText, "control button");
}

}  // namespace
}  // namespace kolvar::signin
