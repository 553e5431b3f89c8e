#pragma once
// Signals of sign-in. Every signal is its own type.

#include <cstdint>
#include <vector>

#include "platform/inject/Signal.h"
#include "signin/LoginInfoVO.h"
#include "signin/LoginType.h"

namespace kolvar::signin {

class LoginStartSignal : public inject::Signal<LoginType> {};
class LoginResultSignal : public inject::Signal<bool, LoginInfoVO> {};
class GuestLoginSignal : public inject::Signal<> {};
class FacebookLoginSignal : public inject::Signal<> {};
class AppleLoginSignal : public inject::Signal<> {};
class TarvelinLoginSignal : public inject::Signal<TarvelinLoginRequestVO> {};
class SaveLoginCredentialsSignal : public inject::Signal<> {};
// A sign-up or password-reset refusal was acknowledged: bring the form back.
class SignupFailedSignal : public inject::Signal<> {};
// A captcha picture arrived (PNG or JPEG bytes).
class CaptchaSignal : public inject::Signal<std::vector<std::uint8_t>> {};

}  // namespace kolvar::signin
