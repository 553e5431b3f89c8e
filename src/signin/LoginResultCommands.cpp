/*
 * Holds the commands around the game server login: sending the credentials, clearing them after a
 * refusal, storing the road for the next automatic sign-in, and logging out. LoginService holds
 * the state they share, and its Info record decides which save command acts. Most finish within
 * Execute; DisconnectCommand retains itself until the server answers or a timer runs out.
 */
#include "signin/LoginResultCommands.h"

#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/inject/InjectionBinder.h"
#include "signin/LoginService.h"
#include "signin/SigninKeys.h"
#include "signin/SigninRoads.h"

namespace kolvar::signin {

using base::Log;

void LoginResultCommand::Execute() {
    // A failed road also loses its stored credentials, so automatic sign-in does not repeat it.
    // Success needs nothing here.
    if (!Status && LoginService) LoginService->ClearAuthenticationData(true, VO.Type);
}

void LoginWithSmartFoxCommand::Execute() {
    if (!Status || !SmartFoxService) return;
    connection::LoginCredentials credentials;
    // The login takes plain strings, so a value that is not set goes out as an empty one.
    credentials.Id = Info.Id.value_or("");
    credentials.Password = Info.Password.value_or("");
    credentials.Guest = Info.Guest;
    credentials.IsFacebook = Info.IsFacebook;
    credentials.IsApple = Info.IsApple;
    credentials.IsGuest = Info.IsGuest;
    credentials.SkipPHP = Info.SkipPHP;
    // LoginInfoVO has no fields for the Apple token, name and email, so they come from what the
    // Apple road stored on the device.
    if (Info.IsApple && LoginService) {
        credentials.AppleIdToken = LoginService->StoredAppleIdToken();
        credentials.AppleDisplayName = LoginService->StoredAppleDisplayName();
        credentials.AppleEmail = LoginService->StoredAppleEmail();
    }
    SmartFoxService->Login(credentials);
}

void LoginErrorCommand::Execute() {
    if (!LoginService) return;
    // A refusal with no record of ours (nothing signed in through a road) clears as NONE.
    auto info = LoginService->Info();
    LoginService->ClearAuthenticationData(true, info ? info->Type : LoginType::NONE);
}

void SaveServices::Inject(inject::Injector& in) {
    LoginService = in.Get<ILoginService>();
    ConfigLoaderService = in.Get<IConfigLoaderService>();
    Storage = in.Get<ISigninStorage>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
}

namespace {

// Covers the null tests for the save commands: once this holds, LoginService, its record and
// Storage can be used directly. ConfigLoaderService is not covered and may still be null.
bool Is(const SaveServices& s, LoginType type) {
    auto info = s.LoginService ? s.LoginService->Info() : nullptr;
    return info && info->Type == type && s.Storage;
}

void StoreType(const SaveServices& s, const char* type) {
    s.Storage->SetString(keys::kLoginType, type);
}

}  // namespace

// Stores the type alone, as the Apple road keeps its token, name and email on the device itself.
void SaveAppleLoginCredentialsCommand::Execute() {
    if (!Is(s, LoginType::APPLE)) return;
    StoreType(s, keys::kTypeApple);
    s.Storage->Save();
    Fail();  // stored: the later steps stand down
}

void SaveFacebookLoginCredentialsCommand::Execute() {
    if (!Is(s, LoginType::FACEBOOK)) return;
    StoreType(s, keys::kTypeFacebook);
    s.Storage->Save();
    Fail();
}

void SaveTarvelinLoginCredentialsCommand::Execute() {
    if (!Is(s, LoginType::TARVELIN)) return;
    auto info = s.LoginService->Info();
    TarvelinLoginRequestVO record{info->Id.value_or(""), info->Username.value_or(""),
                                  info->Password.value_or("")};
    StoreType(s, keys::kTypeTarvelin);
    // A reader must build the key through Suffixed in the same way, or it will not find the
    // record.
    auto key = LoginService::Suffixed(keys::kLoginTarvelin, s.ConfigLoaderService.get());
    if (!s.Storage->WriteProtected(key, TarvelinRecordJson(record)))
        Log::Warning("Login : member credentials could not be kept");
    s.Storage->DeleteKey(key);  // never a plain copy
    s.Storage->Save();
    Fail();
}

// Stores the name the server knows the guest by, not the one in the record, so it needs a
// signed-in user.
void SaveGuestLoginCredentialsCommand::Execute() {
    if (!Is(s, LoginType::GUEST)) return;
    auto info = s.LoginService->Info();
    auto me = s.SmartFoxService ? s.SmartFoxService->Me() : nullptr;
    std::string name;
    if (me) {
        if (const auto* v = me->GetVariable("screenName"); v && !v->IsNull())
            name = v->GetStringValue();
        // With no screenName, a user named 42 is stored as "Misafir_42". The prefix keeps the name
        // from being empty whenever there is a user.
        if (name.empty()) name = "Misafir_" + me->Name();
    }
    if (name.empty()) return;  // no signed-in user to take a name from
    // Written through the pointer that Info returned, so that record and the stored name agree.
    info->Id = name;
    info->Username = name;
    StoreType(s, keys::kTypeGuest);
    s.Storage->SetString(LoginService::Suffixed(keys::kLoginGuest, s.ConfigLoaderService.get()),
                         name);
    s.Storage->Save();
    Fail();
}

void DisconnectCommand::Inject(inject::Injector& in) {
    LoginService = in.Get<ILoginService>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
    SmartFoxLogoutResult = in.Get<connection::SmartFoxLogoutResultSignal>();
    // The tween manager is optional: it is asked for only when bound, and Execute falls back to
    // the platform's.
    if (in.Binder().HasBinding<tween::TweenManager>()) Tweens = in.Get<tween::TweenManager>();
}

void DisconnectCommand::Execute() {
    // Must come before anything that can reach Finish, whose Release is the counterpart of this
    // call.
    Retain();
    // The shallow form forgets the stored road, which stops automatic sign-in, but does not ask
    // for stored credentials to be removed.
    if (LoginService) LoginService->ClearAuthenticationData(false, LoginType::NONE);
    auto self = base::MakeHandle(this);
    if (SmartFoxLogoutResult)
        token_ = SmartFoxLogoutResult->AddOnce(self, [self](const gameserver::EventPtr&) {
            if (self) self->Finish();
        });
    // A server that never answers the logout must not keep the user signed in.
    tween::TweenManager* tweens = Tweens ? Tweens.get() : framework::Platform::Current().tweens;
    if (tweens)
        watchdog_ = tweens->Delay(self, kLogoutWaitSeconds, [self] {
            if (self) self->Finish();
        });
    // Sent last, so that the listener and the timer are in place even if the answer comes during
    // the call.
    if (SmartFoxService)
        SmartFoxService->Logout();
    else
        Finish();
}

// The server's answer, the timer and the missing-service path all end here. The first one wins and
// the flag turns the others away, so Release runs once for the one Retain.
void DisconnectCommand::Finish() {
    if (finished_) return;
    finished_ = true;
    // Whichever path came first, the other may still be pending: the timer after an answer, the
    // listener after a timeout.
    watchdog_.Kill();
    if (SmartFoxLogoutResult && token_) SmartFoxLogoutResult->RemoveListener(token_);
    // Disconnects after a timeout too, and before Release, after which the command should no
    // longer be used.
    if (SmartFoxService) SmartFoxService->Client().Disconnect();
    Release();
}

}  // namespace kolvar::signin
