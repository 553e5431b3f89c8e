/*
 * Fills the prompt's greeting and credit text from the signed-in user's data, hides two other
 * windows while it is open and sends the chosen answer to the server. OnRegister sets the texts,
 * hooks both buttons to Answer and hides the windows; Answer sends once, then ShowOtherWindow
 * brings one window back and fades the prompt out before destroying it. The other windows are
 * found by type name through the component registry, so one that is not there is passed over.
 */
#include "lobby/UserNotificationViewMediator.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

using connection::UserHelper;
using gameserver::SFSObject;

namespace {

constexpr const char* kGreeting = framework::N_("MERHABA {0}");
constexpr const char* kMessage = framework::N_(
    "Hesabınıza {0} çip yatırdık.\nUmarız oyundan keyif alırsınız.\n\nOyunla ilgili önemli "
    "bilgilendirmeleri almak ister misiniz?");

// Reads the amount from the user's private variables. A missing user, variable, object or "p"
// entry gives 0, and the message then names zero chips.
std::int64_t CreditedChips(const gameserver::UserPtr& me) {
    const auto* puv = me ? me->GetVariable(UserHelper::PRIVATE_VARIABLES) : nullptr;
    auto object = puv ? puv->GetSFSObjectValue() : nullptr;
    if (!object || !object->ContainsKey("p")) return 0;
    return object->GetInt("p");
}

}  // namespace

void WindowToggle::Toggle(engine::CanvasGroup* group, bool visible, bool fast) {
    if (!group) return;
    const float alpha = visible ? 1.0f : 0.0f;
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
    auto* tweens = framework::Platform::Current().tweens;
    if (fast || !tweens) {
        // A fade still running on the group would go on changing the alpha after the direct set
        // below, so it is stopped first.
        if (tweens) tweens->KillTweensOf(base::MakeHandle(group));
        group->SetAlpha(alpha);
        return;
    }
    tween::FadeGroup(*tweens, *group, alpha, kSeconds)
        .SetDelay(kDelay)
        .SetEase(tween::Ease::InOutExpo);
}

void UserNotificationViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
}

std::string UserNotificationViewMediator::Greeting(const framework::ILocalizationService* texts,
                                                   const std::string& screenName) {
    // The name is upper-cased before it is put in, so the letters of the translated pattern keep
    // their own case.
    const framework::FormatArgs args{engine::TurkishUpper(screenName)};
    return texts ? texts->_(kGreeting, args) : framework::FormatText(kGreeting, args);
}

std::string UserNotificationViewMediator::CreditMessage(
    const framework::ILocalizationService* texts, std::int64_t chips) {
    const framework::FormatArgs args{framework::CasualNumberHelper::ToCasual(chips, true)};
    return texts ? texts->_(kMessage, args) : framework::FormatText(kMessage, args);
}

void UserNotificationViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    base::Log::Debug(">UserNotification");
    const auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    table::widgets::SetText(
        view->HiText,
        Greeting(s_.Localization.get(), UserHelper::ScreenName(me).value_or(std::string())));
    table::widgets::SetText(view->Message, CreditMessage(s_.Localization.get(), CreditedChips(me)));
    // The click handlers can outlast this mediator, so they hold a weak handle and do nothing once
    // it is gone.
    auto self = base::MakeHandle(this);
    table::widgets::OnClick(view->YesButton, [self] {
        if (self) self->Answer(kYes);
    });
    table::widgets::OnClick(view->LaterButton, [self] {
        if (self) self->Answer(kLater);
    });
    WindowToggle::Toggle(GroupOfView("DailySeriesView"), false, true);
    WindowToggle::Toggle(GroupOfView("FortuneWheelView"), false, true);
}

void UserNotificationViewMediator::Answer(std::int32_t answer) {
    // One answer per prompt: a second tap during the fade sends nothing more.
    if (answered_) return;
    answered_ = true;
    auto params = SFSObject::NewInstance();
    params->PutUtfString("cmd", "an");
    params->PutInt("a", answer);
    s_.Send(connection::SmartFoxExtensionCommands::ChangePrivateUserVariable, params, nullptr);
    ShowOtherWindow();
}

void UserNotificationViewMediator::ShowOtherWindow() {
    // The daily-series window takes precedence: the wheel is looked up only when no canvas group
    // is found for the first.
    if (auto* daily = GroupOfView("DailySeriesView")) {
        WindowToggle::Toggle(daily, true, false);
    } else if (auto* wheel = GroupOfView("FortuneWheelView")) {
        const auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
        if (auto* object = wheel->Object()->FindChild("TQText"))
            if (auto* text = object->Find<engine::Text>())
                text->SetText(
                    framework::CasualNumberHelper::ToCasual(UserHelper::Points(me), true));
        WindowToggle::Toggle(wheel, true, false);
    }
    auto* view = View.Get();
    auto* group = view ? view->Object()->Find<engine::CanvasGroup>() : nullptr;
    auto* tweens = s_.Tweens();
    // Captures the view service and the view's handle instead of this, because it may run after
    // the fade, when the mediator could be gone. If the view has been destroyed meanwhile, the
    // handle is empty and nothing happens.
    auto close = [views = s_.Views, handle = View] {
        if (auto* v = handle.Get(); v && views) views->Destroy(*v);
    };
    // With no canvas group or no tweens there is nothing to fade, so the view goes at once.
    if (!group || !tweens) {
        close();
        return;
    }
    tween::FadeGroup(*tweens, *group, 0.0f, kFadeOutSeconds)
        .SetEase(tween::Ease::OutExpo)
        .OnComplete(close);
}

// Gives null when the type name is not registered, the view service is missing, no view is found
// or the view has no canvas group. Toggle accepts null, so OnRegister passes the result on
// untested.
engine::CanvasGroup* UserNotificationViewMediator::GroupOfView(const char* typeName) const {
    const auto* type = engine::ComponentRegistry::Global().Find(typeName);
    if (!type || !s_.Views) return nullptr;
    auto* view = s_.Views->GetOnly(type->type);
    return view ? view->Object()->Find<engine::CanvasGroup>() : nullptr;
}

}  // namespace kolvar::lobby
