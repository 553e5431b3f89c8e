/*
 * Compile-time string constants that give sign-in one spelling for the names it stores data under
 * and for the login type names.
 */
#pragma once
// Every key sign-in keeps on the device.

namespace kolvar::signin::keys {

// The text is what counts on a device: renaming a constant is harmless, but changing its value
// leaves data saved under the old key unreachable.
inline constexpr const char* kLoginType = "loginType";
inline constexpr const char* kLoginGuest = "login_guest";
inline constexpr const char* kLoginTarvelin = "login_tarvelin";  // protected store
inline constexpr const char* kLoginFacebook = "login_facebook";
inline constexpr const char* kLoginApple = "login_apple";
inline constexpr const char* kAppleUserId = "appleUserId";
inline constexpr const char* kAppleDisplayName = "appleDisplayName";
inline constexpr const char* kAppleEmail = "appleEmail";
inline constexpr const char* kAppleIdToken = "appleIdToken";  // protected store
inline constexpr const char* kCustomSuffix = "_custom";

inline constexpr const char* kTypeApple = "apple";
inline constexpr const char* kTypeFacebook = "facebook";
inline constexpr const char* kTypeTarvelin = "tarvelin";
inline constexpr const char* kTypeGuest = "guest";

}  // namespace kolvar::signin::keys
