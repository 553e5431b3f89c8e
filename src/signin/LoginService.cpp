/*
 * Remembers the last successful sign-in in memory and manages what is stored for the next start.
 * Inject fetches the signals and the storage, and PostConstruct then subscribes to the road
 * results that fill the record. TryLogin reads the stored road type and dispatches the matching
 * signal, whose outcome comes back through the result signal. The static key helpers keep secrets
 * in the protected store and delete both copies together.
 */
#include "signin/LoginService.h"

#include "platform/base/Log.h"
#include "signin/SigninKeys.h"

namespace kolvar::signin {

using base::Log;

void LoginService::Inject(inject::Injector& in) {
    settings = in.Get<SigninSettings>();
    loginResult = in.Get<LoginResultSignal>();
    appleLogin = in.Get<AppleLoginSignal>();
    facebookLogin = in.Get<FacebookLoginSignal>();
    tarvelinLogin = in.Get<TarvelinLoginSignal>();
    guestLogin = in.Get<GuestLoginSignal>();
    storage = in.Get<ISigninStorage>();
    facebook = in.Get<standins::IFacebookPlatform>();
}

// Has to follow Inject: with loginResult still null no listener is added, and Info() would stay
// empty.
void LoginService::PostConstruct() {
    if (loginResult) loginResult->AddListener(this, &LoginService::OnLoginResult);
}

void LoginService::OnLoginResult(const bool& ok, const LoginInfoVO& info) {
    // A failed result leaves the earlier record in place. A success makes a new object instead of
    // changing the old one, so a holder of an earlier Info() keeps what it had.
    if (ok) info_ = std::make_shared<LoginInfoVO>(info);
}

// Reading can also write here, because ReadSecret moves a plain copy over. A missing token and an
// empty one both come back as an empty string.
std::string LoginService::StoredAppleIdToken() const {
    if (!storage) return {};
    return ReadSecret(*storage, keys::kAppleIdToken).value_or(std::string());
}
std::string LoginService::StoredAppleDisplayName() const {
    return storage ? storage->GetString(keys::kAppleDisplayName) : std::string();
}
std::string LoginService::StoredAppleEmail() const {
    return storage ? storage->GetString(keys::kAppleEmail) : std::string();
}

// An unknown type string counts as no stored road, so the screen offers its buttons instead of
// trying to sign in.
bool LoginService::HasLoginInfo() const {
    if (!storage || !storage->HasKey(keys::kLoginType)) return false;
    auto type = storage->GetString(keys::kLoginType);
    return type == keys::kTypeApple || type == keys::kTypeFacebook || type == keys::kTypeTarvelin ||
           type == keys::kTypeGuest;
}

// True means that a road is stored, not that the sign-in worked; the outcome arrives later through
// the result signal. HasLoginInfo lets only four types through, so the last branch can only be the
// guest road.
bool LoginService::TryLogin() {
    if (!HasLoginInfo()) return false;
    auto type = storage->GetString(keys::kLoginType);
    if (type == keys::kTypeApple) {
        if (appleLogin) appleLogin->Dispatch();
    } else if (type == keys::kTypeFacebook) {
        if (facebookLogin) facebookLogin->Dispatch();
    } else if (type == keys::kTypeTarvelin) {
        if (tarvelinLogin) tarvelinLogin->Dispatch(TarvelinLoginRequestVO{});
    } else if (guestLogin) {
        guestLogin->Dispatch();
    }
    return true;
}

bool LoginService::IsCustomLoginEnabled() const {
    return settings && settings->UseCustomLogin;
}

std::shared_ptr<LoginInfoVO> LoginService::GetCustomLoginInfo() const {
    return settings ? settings->CustomLoginInfo : nullptr;
}

// A key "k" stays "k" with a null config or with custom config off, and becomes "k" plus
// kCustomSuffix with it on. The two environments thus keep separate credentials.
std::string LoginService::Suffixed(const char* key, const IConfigLoaderService* config) {
    std::string k = key;
    if (config && config->IsCustomConfigEnabled()) k += keys::kCustomSuffix;
    return k;
}

// The protected value wins over a plain one. Only a key absent from both stores gives nullopt; an
// empty plain value comes back as an empty string.
std::optional<std::string> LoginService::ReadSecret(ISigninStorage& store, const std::string& key) {
    if (auto value = store.ReadProtected(key)) {
        if (store.HasKey(key)) {  // a stale plain copy beside the protected one
            store.DeleteKey(key);
            store.Save();
        }
        return value;
    }
    if (!store.HasKey(key)) return std::nullopt;
    std::string plain = store.GetString(key);
    // Never leave a secret in the plain store: move it, and delete the plain copy at once.
    if (!plain.empty() && !store.WriteProtected(key, plain))
        Log::Warning("Login : could not move ", key, " into the protected store");
    store.DeleteKey(key);
    store.Save();
    return plain;
}

// Does not save; the caller does so once after its last deletion.
void LoginService::DeleteEverywhere(ISigninStorage& store, const std::string& key) {
    store.DeleteKey(key);
    store.DeleteProtected(key);
}

// A shallow clear removes only the road type, which is enough to stop the automatic sign-in while
// the credentials stay. A deep clear also deletes the credentials of the target road.
void LoginService::ClearAuthenticationData(bool deep, LoginType target) {
    if (!storage) return;
    // The type must be read before it is deleted below, or the Facebook session would never be
    // signed out.
    if (storage->GetString(keys::kLoginType) == keys::kTypeFacebook && facebook) {
        try {
            facebook->SignOut();
        } catch (...) {
            // A failing social log-out must not keep the clear from going on.
        }
    }
    Log::Info("Login : clear ", deep ? "True" : "False", " ", LoginTypeName(target));
    storage->DeleteKey(keys::kLoginType);
    if (deep) {
        // Deletes a key under both names that Suffixed can produce, whichever config is in use
        // now.
        auto both = [&](const char* key) {
            DeleteEverywhere(*storage, key);
            DeleteEverywhere(*storage, std::string(key) + keys::kCustomSuffix);
        };
        // NONE stands for Apple, Facebook and Tarvelin together but not for guest, so guest
        // credentials go only when GUEST is named.
        if (target == LoginType::GUEST) both(keys::kLoginGuest);
        if (target == LoginType::APPLE || target == LoginType::NONE) {
            DeleteEverywhere(*storage, keys::kLoginApple);
            DeleteEverywhere(*storage, keys::kAppleUserId);
            // The identity token and the person's name and address go with the user id.
            DeleteEverywhere(*storage, keys::kAppleIdToken);
            DeleteEverywhere(*storage, keys::kAppleDisplayName);
            DeleteEverywhere(*storage, keys::kAppleEmail);
        }
        if (target == LoginType::FACEBOOK || target == LoginType::NONE)
            DeleteEverywhere(*storage, keys::kLoginFacebook);
        if (target == LoginType::TARVELIN || target == LoginType::NONE) both(keys::kLoginTarvelin);
    }
    storage->Save();
}

}  // namespace kolvar::signin
