/*
 * Turns a sign-in choice into a login record and hands it on through LoginResult. Each Execute
 * first announces its road with LoginStart, then looks for an identity in storage, in typed text
 * or in a platform token. Success dispatches true with a filled record, while a missing or
 * unsendable identity dispatches false with a blank one. The commands share RoadServices for the
 * injected services, the size check and the failure paths. The Facebook road may wait for
 * callbacks, so it alone retains itself until it is done.
 */
#include "signin/SigninRoads.h"

#include <nlohmann/json.hpp>

#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/gameserver/Codec.h"
#include "signin/LoginService.h"
#include "signin/SigninKeys.h"

namespace kolvar::signin {

using base::Log;
using framework::SOManager;

void RoadServices::Inject(inject::Injector& in) {
    LoginStart = in.Get<LoginStartSignal>();
    LoginResult = in.Get<LoginResultSignal>();
    Storage = in.Get<ISigninStorage>();
    ConfigLoaderService = in.Get<IConfigLoaderService>();
    Settings = in.Get<SigninSettings>();
    Login = in.Get<ILoginService>();
}

LoginInfoVO RoadServices::NewRecord() const {
    LoginInfoVO info;
    if (Settings) info.Password = Settings->GuestPassword;
    return info;
}

void RoadServices::Fail() const {
    if (LoginResult) LoginResult->Dispatch(false, NewRecord());
}

// Lengths are counted in bytes, not letters: "ş" takes two in UTF-8. An unset value passes.
bool RoadServices::Sendable(const LoginInfoVO& info) {
    auto fits = [](const std::optional<std::string>& v) {
        return !v || v->size() <= gameserver::CodecLimits::kMaxUtfStringBytes;
    };
    return fits(info.Id) && fits(info.Username) && fits(info.Password) && fits(info.Guest);
}

void RoadServices::Damaged(LoginType stored) const {
    Log::Warning("Login : the stored ", LoginTypeName(stored),
                 " sign-in is too long to send; it is forgotten");
    // The stored sign-in is cleared before the failure goes out, so listeners of the result run
    // after it is gone.
    if (Login) Login->ClearAuthenticationData(true, stored);
    Fail();
}

namespace {

// Gives an empty string both without storage and without a stored name; callers take empty as "no
// guest yet". The key depends on the loaded configuration, so it is built at each call.
std::string StoredGuestName(const RoadServices& s) {
    if (!s.Storage) return {};
    auto key = LoginService::Suffixed(keys::kLoginGuest, s.ConfigLoaderService.get());
    return s.Storage->HasKey(key) ? s.Storage->GetString(key) : std::string();
}

}  // namespace

// The shared marks are set before the first signal, so listeners already see a guest sign-in and
// no pending conversion.
void GuestLogin2Command::Execute() {
    SOManager::convertGuestToFacebookUser = false;
    SOManager::isGuest = true;
    if (s.LoginStart) s.LoginStart->Dispatch(LoginType::GUEST);
    std::string name = StoredGuestName(s);
    // A stored name wins. With none stored, the default settings give "asd", which then serves as
    // both Id and Username.
    if (name.empty()) name = s.Settings ? s.Settings->NewGuestName : std::string("asd");
    LoginInfoVO info = s.NewRecord();
    info.Type = LoginType::GUEST;
    info.Id = name;
    info.Username = name;
    info.IsGuest = true;
    info.SkipPHP = true;
    if (!RoadServices::Sendable(info)) return s.Damaged(LoginType::GUEST);
    if (s.LoginResult) s.LoginResult->Dispatch(true, info);
}

// Retain keeps the command alive while the platform calls back, and Release in Done ends that.
// Each path must therefore reach Done exactly once, including the one without a Facebook service.
void FacebookLogin2Command::Execute() {
    Retain();
    if (s.LoginStart) s.LoginStart->Dispatch(LoginType::FACEBOOK);
    if (!Facebook) {
        Done();
        return;
    }
    if (Facebook->IsInitialized()) {
        Facebook->ReportActivation();
        Login();
    } else {
        // The callback holds a handle, not a bare pointer, so an answer that arrives after the
        // command is gone does nothing.
        Facebook->Start([self = base::MakeHandle(this)] {
            if (self) self->InitCallback();
        });
    }
}

void FacebookLogin2Command::InitCallback() {
    // Start also calls back when it did not succeed, so the state is asked again here. Done then
    // finds out whether there is a token.
    if (!Facebook->IsInitialized()) {
        Done();
        return;
    }
    Facebook->ReportActivation();
    Login();
}

void FacebookLogin2Command::Login() {
    // A session that is still open is used as it is, without asking the user again.
    if (Facebook->IsLoggedIn()) {
        Done();
        return;
    }
    std::vector<std::string> permissions(std::begin(kPermissions), std::end(kPermissions));
    Facebook->SignIn(permissions, [self = base::MakeHandle(this)](const auto&) {
        if (self) self->Done();  // the current token decides, not the result
    });
}

void FacebookLogin2Command::Done() {
    // A missing service, a missing token and an empty token all end in the same failure.
    auto token = Facebook ? Facebook->AccessToken() : std::nullopt;
    if (token && !token->empty()) {
        std::string guest;
        // The conversion mark is used up only once a token exists, so a cancelled sign-in leaves
        // it set. With the mark set, the stored guest name travels along with the token; otherwise
        // Guest stays empty.
        if (SOManager::convertGuestToFacebookUser) {
            SOManager::convertGuestToFacebookUser = false;
            guest = StoredGuestName(s);
        }
        LoginInfoVO info = s.NewRecord();
        info.Type = LoginType::FACEBOOK;
        info.Id = *token;
        info.Guest = guest;
        info.IsFacebook = true;
        info.SkipPHP = true;
        // An over-long guest name costs the guest sign-in, and otherwise the Facebook one is
        // forgotten.
        if (!RoadServices::Sendable(info))
            s.Damaged(guest.size() > gameserver::CodecLimits::kMaxUtfStringBytes
                          ? LoginType::GUEST
                          : LoginType::FACEBOOK);
        else if (s.LoginResult)
            s.LoginResult->Dispatch(true, info);
    } else {
        s.Fail();
    }
    // Comes last because the retained command may go away once it is released.
    Release();
}

void AppleLogin2Command::Execute() {
    if (s.LoginStart) s.LoginStart->Dispatch(LoginType::APPLE);
    // Works from the user id that OnLogin saved earlier; no request goes to Apple here.
    std::string id = s.Storage ? s.Storage->GetString(keys::kAppleUserId) : std::string();
    if (id.empty()) {
        s.Fail();
        return;
    }
    LoginInfoVO info = s.NewRecord();
    info.Type = LoginType::APPLE;
    info.Id = id;
    info.IsApple = true;
    info.SkipPHP = true;
    if (!RoadServices::Sendable(info)) return s.Damaged(LoginType::APPLE);
    if (s.LoginResult) s.LoginResult->Dispatch(true, info);
}

void AppleLogin2Command::OnLogin(const standins::AppleSignInAnswer& a) {
    if (a.userId.empty() || !s.Storage) {
        s.Fail();
        return;
    }
    // An exception from storage also ends in a failed result, so the screens are not left waiting.
    try {
        // The identity token, the name and the address stay out of the log.
        Log::Info("Apple : state ", a.credentialState, " detection ", a.userDetectionStatus,
                  a.error.empty() ? "" : " with an error");
        s.Storage->SetString(keys::kAppleUserId, a.userId);
        // Empty values don't overwrite what is stored. Apple sends the name and address only at
        // the first authorization, so later answers would otherwise wipe them.
        if (!a.displayName.empty()) s.Storage->SetString(keys::kAppleDisplayName, a.displayName);
        if (!a.email.empty()) s.Storage->SetString(keys::kAppleEmail, a.email);
        if (!a.identityToken.empty())
            s.Storage->WriteProtected(keys::kAppleIdToken, a.identityToken);
        // Saved before the result is dispatched, so the id is already kept when listeners run.
        s.Storage->Save();
        LoginInfoVO info = s.NewRecord();
        info.Type = LoginType::APPLE;
        info.Id = a.userId;
        info.IsApple = true;
        info.SkipPHP = true;
        if (s.LoginResult) s.LoginResult->Dispatch(true, info);
    } catch (...) {
        s.Fail();
    }
}

// Parses without exceptions. A missing or null field stays empty, but a field of another type
// rejects the whole record: {"Username":"ada"} gives a record with no password, {"Username":5}
// gives none.
std::optional<TarvelinLoginRequestVO> ParseTarvelinRecord(const std::string& json) {
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    TarvelinLoginRequestVO r;
    auto read = [&](const char* key, std::string& field) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        field = it->get<std::string>();
        return true;
    };
    if (!read("Id", r.Id) || !read("Username", r.Username) || !read("Password", r.Password))
        return std::nullopt;
    return r;
}

// The fields must be valid UTF-8, since dump throws on anything else.
std::string TarvelinRecordJson(const TarvelinLoginRequestVO& record) {
    nlohmann::json doc = {
        {"Id", record.Id}, {"Username", record.Username}, {"Password", record.Password}};
    return doc.dump();
}

void TarvelinLogin2Command::Execute() {
    SOManager::convertGuestToFacebookUser = false;
    if (s.LoginStart) s.LoginStart->Dispatch(LoginType::TARVELIN);
    std::optional<TarvelinLoginRequestVO> record;
    if (s.Storage) {
        auto key = LoginService::Suffixed(keys::kLoginTarvelin, s.ConfigLoaderService.get());
        auto stored = LoginService::ReadSecret(*s.Storage, key);
        if (stored && !stored->empty()) record = ParseTarvelinRecord(*stored);
    }
    // Typed values replace the stored record only when both are filled in. A name typed without a
    // password leaves the stored record in use.
    if (!RequestVO.Username.empty() && !RequestVO.Password.empty()) record = RequestVO;
    if (!record || record->Username.empty() || record->Password.empty()) {
        s.Fail();
        return;
    }
    LoginInfoVO info = s.NewRecord();
    info.Type = LoginType::TARVELIN;
    // The login name goes out as Id too; the record's own Id is not used.
    info.Id = record->Username;
    info.Username = record->Username;
    info.Password = record->Password;
    info.SkipPHP = true;
    if (!RoadServices::Sendable(info)) {
        // Typed text that long is only refused; a stored record is damaged.
        if (record->Username == RequestVO.Username && record->Password == RequestVO.Password)
            return s.Fail();
        return s.Damaged(LoginType::TARVELIN);
    }
    if (s.LoginResult) s.LoginResult->Dispatch(true, info);
}

}  // namespace kolvar::signin
