/*
 * Makes the sign-in views known to the engine by name. It first gives some sprites their slicing
 * borders, then registers each view class and pairs names with the members they fill. Both the
 * sprite store and the component registry are shared objects, so the function leaves its results
 * there and returns nothing. It has to run before a sign-in screen is built.
 */
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/SpriteStore.h"
#include "signin/SigninViews.h"

namespace kolvar::signin {

// The compiler checks the member pointers but not the strings. Renaming a member therefore breaks
// the build here, while a mistyped string does not and has to be found by eye.
void RegisterSigninComponents() {
    // The sprite library's table lacks these, and the screens' layouts slice them: without a
    // border the panels and buttons stretch their rims.
    auto& sprites = engine::SpriteStore::Default();
    // Equal borders on all four sides keep the corners intact when the panel grows in either
    // direction.
    sprites.SetBorder("PanelLight", {24, 24, 24, 24});
    sprites.SetBorder("InputFieldBackground", {16, 16, 16, 16});
    // Two of the four borders are zero, so these buttons are sliced along one axis only. Both
    // colours share the values, which keeps their shape the same.
    for (const char* name : {"ButtonGreen", "ButtonGrey"}) sprites.SetBorder(name, {60, 0, 60, 0});
    auto& r = engine::ComponentRegistry::Global();
    // A name belongs to the view it is chained to, so "Logo" can appear again under other views
    // without a clash.
    r.Register<SplashView>("SplashView")
        .Ref("Logo", &SplashView::Logo)
        .Ref("Status", &SplashView::Status);
    // RetryMessage and RetryAction have no entry because they are plain values, not parts of the
    // layout. They must be set before the mediator's OnRegister, which reads both to fill the text
    // and to decide whether the button will appear.
    r.Register<MaintenanceView>("MaintenanceView")
        .Ref("Logo", &MaintenanceView::Logo)
        .Ref("RetryText", &MaintenanceView::RetryText)
        .Ref("RetryButton", &MaintenanceView::RetryButton)
        .Ref("Status", &MaintenanceView::Status);
    // The Apple button has no text entry, unlike the other three roads: LoginViewMediator swaps
    // its whole sprite by language instead. A button that is left unbound is skipped by the widget
    // helpers, so its road just cannot be clicked.
    r.Register<LoginView>("LoginView")
        .Ref("Logo", &LoginView::Logo)
        .Ref("ButtonContainer", &LoginView::ButtonContainer)
        .Ref("SignInWithAppleButton", &LoginView::SignInWithAppleButton)
        .Ref("FacebookLoginButton", &LoginView::FacebookLoginButton)
        .Ref("TarvelinLoginButton", &LoginView::TarvelinLoginButton)
        .Ref("GuestLoginButton", &LoginView::GuestLoginButton)
        .Ref("FacebookLoginButtonText", &LoginView::FacebookLoginButtonText)
        .Ref("TarvelinLoginButtonText", &LoginView::TarvelinLoginButtonText)
        .Ref("GuestLoginButtonText", &LoginView::GuestLoginButtonText)
        .Ref("TermOfUseButton", &LoginView::TermOfUseButton)
        .Ref("PrivacyButton", &LoginView::PrivacyButton)
        .Ref("TermOfUseButtonText", &LoginView::TermOfUseButtonText)
        .Ref("PrivacyButtonText", &LoginView::PrivacyButtonText);
    // This view is created when the Tarvelin button of the sign-in screen is clicked. Its field
    // names recur in the sign-up view but point to members of another class, so a change to one
    // form has to be repeated in the other.
    r.Register<TarvelinLoginView>("TarvelinLoginView")
        .Ref("Container", &TarvelinLoginView::Container)
        .Ref("UsernameInputField", &TarvelinLoginView::UsernameInputField)
        .Ref("PasswordInputField", &TarvelinLoginView::PasswordInputField)
        .Ref("LoginButton", &TarvelinLoginView::LoginButton)
        .Ref("CloseButton", &TarvelinLoginView::CloseButton)
        .Ref("TarvelinSignupButton", &TarvelinLoginView::TarvelinSignupButton)
        .Ref("TarvelinForgotPasswordButton", &TarvelinLoginView::TarvelinForgotPasswordButton)
        .Ref("TitleText", &TarvelinLoginView::TitleText)
        .Ref("CloseButtonText", &TarvelinLoginView::CloseButtonText)
        .Ref("LoginButtonText", &TarvelinLoginView::LoginButtonText)
        .Ref("TarvelinSignupButtonText", &TarvelinLoginView::TarvelinSignupButtonText)
        .Ref("TarvelinForgotPasswordButtonText",
             &TarvelinLoginView::TarvelinForgotPasswordButtonText);
    // Ref takes members of different kinds here, such as input fields, buttons, texts and a toggle
    // group. The password is entered twice, so the two fields need distinct names.
    r.Register<TarvelinSignupView>("TarvelinSignupView")
        .Ref("Background", &TarvelinSignupView::Background)
        .Ref("Container", &TarvelinSignupView::Container)
        .Ref("UsernameInputField", &TarvelinSignupView::UsernameInputField)
        .Ref("EmailInputField", &TarvelinSignupView::EmailInputField)
        .Ref("PasswordInputField", &TarvelinSignupView::PasswordInputField)
        .Ref("RePasswordInputField", &TarvelinSignupView::RePasswordInputField)
        .Ref("CaptchaInputField", &TarvelinSignupView::CaptchaInputField)
        .Ref("GuestInfo", &TarvelinSignupView::GuestInfo)
        .Ref("CaptchaButton", &TarvelinSignupView::CaptchaButton)
        .Ref("SignupButton", &TarvelinSignupView::SignupButton)
        .Ref("CloseButton", &TarvelinSignupView::CloseButton)
        .Ref("GenderToggleGroup", &TarvelinSignupView::GenderToggleGroup)
        .Ref("Captcha", &TarvelinSignupView::Captcha)
        .Ref("TitleText", &TarvelinSignupView::TitleText)
        .Ref("CloseButtonText", &TarvelinSignupView::CloseButtonText)
        .Ref("SignupButtonText", &TarvelinSignupView::SignupButtonText)
        .Ref("FemaleText", &TarvelinSignupView::FemaleText)
        .Ref("MaleText", &TarvelinSignupView::MaleText);
    // Asks for a user name and an email address but no password, so this form has just two input
    // fields to bind.
    r.Register<TarvelinForgotPasswordView>("TarvelinForgotPasswordView")
        .Ref("Background", &TarvelinForgotPasswordView::Background)
        .Ref("Container", &TarvelinForgotPasswordView::Container)
        .Ref("UsernameInputField", &TarvelinForgotPasswordView::UsernameInputField)
        .Ref("EmailInputField", &TarvelinForgotPasswordView::EmailInputField)
        .Ref("DoneButton", &TarvelinForgotPasswordView::DoneButton)
        .Ref("CloseButton", &TarvelinForgotPasswordView::CloseButton)
        .Ref("TitleText", &TarvelinForgotPasswordView::TitleText)
        .Ref("CloseButtonText", &TarvelinForgotPasswordView::CloseButtonText)
        .Ref("DoneButtonText", &TarvelinForgotPasswordView::DoneButtonText);
    // The control button has a text entry of its own, while the close button is registered without
    // one.
    r.Register<AccountDeletingView>("AccountDeletingView")
        .Ref("Logo", &AccountDeletingView::Logo)
        .Ref("CloseButton", &AccountDeletingView::CloseButton)
        .Ref("ControlButton", &AccountDeletingView::ControlButton)
        .Ref("MessageText", &AccountDeletingView::MessageText)
        .Ref("ControlButtonText", &AccountDeletingView::ControlButtonText);
}

}  // namespace kolvar::signin
