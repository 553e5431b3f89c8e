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
#include "platform/tween/TweenManager.h"

namespace kolvar::signin {

// The forms' fades and shake.
struct FormMotion {
    static constexpr double kFadeSeconds = 0.5;
    static constexpr float kShakeStrength = 100.0f;
    static constexpr tween::ShakeSettings kShake{0.5, 10, 90.0f, false, true};
    // Where a form body waits, off the screen, while its request is out.
    static constexpr float kAsideX = -2000.0f;

    // The object's opacity group from 0 to 1 (the group is added when the layout has none).
    static void FadeIn(tween::TweenManager& tweens, engine::SceneObject& object);
    // From where it is to 0; `done` runs when the fade ends.
    static void FadeOut(tween::TweenManager& tweens, engine::SceneObject& object,
                        std::function<void()> done);
    // Completes whatever runs on the body, then shakes its anchored position.
    static void Shake(tween::TweenManager& tweens, engine::SceneObject& body);
    // Shown: back in place, fading in; hidden: moved aside at once (the vertical place stays).
    static void ShowBody(tween::TweenManager* tweens, engine::SceneObject* body, bool show);
};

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
    Handle<Text> Status;  // optional status line: why the connection failed, when known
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

    void InitAnimation(tween::TweenManager& tweens) {
        if (auto* o = Object()) FormMotion::FadeIn(tweens, *o);
    }
    void CloseAnimation(tween::TweenManager& tweens, std::function<void()> done) {
        if (auto* o = Object()) FormMotion::FadeOut(tweens, *o, std::move(done));
    }
    void Shake(tween::TweenManager& tweens) {
        if (auto* body = Container.Get()) FormMotion::Shake(tweens, *body);
    }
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

    void InitAnimation(tween::TweenManager& tweens) {
        if (auto* o = Background.Get()) FormMotion::FadeIn(tweens, *o);
    }
    void Animate(tween::TweenManager* tweens, bool show) {
        FormMotion::ShowBody(tweens, Container.Get(), show);
    }
};

class TarvelinForgotPasswordView : public engine::View {
public:
    Handle<SceneObject> Background, Container;
    Handle<InputField> UsernameInputField, EmailInputField;
    Handle<Button> DoneButton, CloseButton;
    Handle<Text> TitleText, CloseButtonText, DoneButtonText;

    void InitAnimation(tween::TweenManager& tweens) {
        if (auto* o = Background.Get()) FormMotion::FadeIn(tweens, *o);
    }
    void Animate(tween::TweenManager* tweens, bool show) {
        FormMotion::ShowBody(tweens, Container.Get(), show);
    }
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
