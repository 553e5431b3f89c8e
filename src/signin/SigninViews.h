#pragma once
// The screens of start-up and sign-in: the fields their layouts bind.

#include <functional>
#include <string>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace kolvar::signin {

using base::Handle;
using engine::Button;
using engine::Image;
using engine::InputField;
using engine::RawImage;
using engine::SceneObject;
using engine::Text;

class SplashView : public engine::View {
public:
    Handle<Image> Logo;
    Handle<Text> Status;  // optional status line
};

class MaintenanceView : public engine::View {
public:
    Handle<Image> Logo;
    Handle<Text> RetryText;
    Handle<Button> RetryButton;
    std::string RetryMessage;
    std::function<void()> RetryAction;
    void SetRetry(std::string message, std::function<void()> action) {
        RetryMessage = std::move(message);
        RetryAction = std::move(action);
    }
};

class LoginView : public engine::View {
public:
    Handle<Image> Logo;
    Handle<SceneObject> ButtonContainer;
    Handle<Button> SignInWithAppleButton, FacebookLoginButton, TarvelinLoginButton,
        GuestLoginButton;
    Handle<Text> FacebookLoginButtonText, TarvelinLoginButtonText, GuestLoginButtonText;
    Handle<Button> TermOfUseButton, PrivacyButton;
    Handle<Text> TermOfUseButtonText, PrivacyButtonText;
};

class TarvelinLoginView : public engine::View {
public:
    Handle<SceneObject> Container;
    Handle<InputField> UsernameInputField, PasswordInputField;
    Handle<Button> LoginButton, CloseButton, TarvelinSignupButton, TarvelinForgotPasswordButton;
    Handle<Text> TitleText, CloseButtonText, LoginButtonText, TarvelinSignupButtonText,
        TarvelinForgotPasswordButtonText;
};

class TarvelinSignupView : public engine::View {
public:
    Handle<SceneObject> Background, Container;
    Handle<InputField> UsernameInputField, EmailInputField, PasswordInputField,
        RePasswordInputField, CaptchaInputField;
    Handle<Text> GuestInfo;
    Handle<Button> CaptchaButton, SignupButton, CloseButton;
    Handle<engine::ToggleGroup> GenderToggleGroup;
    Handle<RawImage> Captcha;
    Handle<Text> TitleText, CloseButtonText, SignupButtonText, FemaleText, MaleText;
};

class TarvelinForgotPasswordView : public engine::View {
public:
    Handle<SceneObject> Background, Container;
    Handle<InputField> UsernameInputField, EmailInputField;
    Handle<Button> DoneButton, CloseButton;
    Handle<Text> TitleText, CloseButtonText, DoneButtonText;
};

class AccountDeletingView : public engine::View {
public:
    Handle<Image> Logo;
    Handle<Button> CloseButton, ControlButton;
    Handle<Text> MessageText, ControlButtonText;
};

// Registers the view components with the layout loader.
void RegisterSigninComponents();

}  // namespace kolvar::signin
