/*
 * Runs the duel matchmaking screen from search to match. Registration clears older panels, starts
 * listening for the duel signal, fills in the local player's side and starts the looping strip.
 * Each later signal either updates the estimated wait or reveals the opponent, after which leaving
 * is no longer possible. Pictures appear in two steps, a default by gender at once and the loaded
 * one when it arrives. Callbacks hold handles and test them, since the mediator or an element may
 * be gone by then.
 */
#include "table/VSViewMediator.h"

#include <cctype>

#include "connection/UserHelper.h"
#include "framework/LibraryManager.h"
#include "platform/engine/ui/RichText.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::table {

namespace {
void ShowDefault(const Handle<RawImage>& image, const std::string& gender) {
    auto* target = image.Get();
    if (!target) return;
    if (auto sprite = framework::SpriteHelper::ToSprite(VSViewMediator::DefaultPictureFor(gender)))
        target->SetTexture(sprite->TextureRef());
}
}  // namespace

const char* VSViewMediator::DefaultPictureFor(const std::string& gender) {
    // Only a one-letter value can match: "F" and "f" give the female picture, while "female" or an
    // empty string gives the male one. The cast matters because tolower is undefined for negative
    // char values.
    return gender.size() == 1 && std::tolower(static_cast<unsigned char>(gender[0])) == 'f'
               ? "Game-Female"
               : "Game-Male";
}

void VSViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    pictures_ = Optional<connection::IProfilePictureService>(in);
    vs_ = in.Get<VSSignal>();
    exitRoom_ = in.Get<ExitRoomSignal>();
}

void VSViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // A new search never shows leftovers of the previous game.
    if (s_.Views) {
        s_.Views->Destroy(std::type_index(typeid(DoubleView)));
        s_.Views->Destroy(std::type_index(typeid(ScoreboardView)));
        for (const char* type : {"GameStartingView", "GameFinishedView"}) s_.DestroyByName(type);
    }
    auto self = base::MakeHandle(this);
    if (auto* exit = view->exitButton.Get())
        exit->onClick.AddListener([self] {
            if (self) self->OnExitButtonClicked();
        });
    if (vs_)
        listener_ = vs_->AddListener([self](std::int32_t kind, const gameserver::SFSObjectPtr& d) {
            if (self) self->OnVSSignal(kind, d);
        });
    LoadMyProfile();
    WaitAnimation();
}

// Undoes what outlasts a single call: the signal listener and the view's running countdown.
void VSViewMediator::OnRemove() {
    if (vs_) vs_->RemoveListener(listener_);
    if (auto* view = View.Get()) view->StopWait();
}

void VSViewMediator::LoadMyProfile() {
    auto* view = View.Get();
    auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    if (!view) return;
    // The default goes in first, so the frame has a picture while the real one loads or if it
    // never comes.
    ShowDefault(view->ProfilePicture, connection::UserHelper::Gender(me).value_or(std::string()));
    if (auto* name = view->UserName.Get())
        name->SetText(
            engine::EscapeRichText(connection::UserHelper::ScreenName(me).value_or(std::string())));
    if (pictures_ && me) ShowWhenLoaded(pictures_->Load(me, false), view->ProfilePicture);
}

// Moves the strip from y 0 to kStripTravel, then calls itself on completion to jump back to 0 and
// repeat. At 1190 units in 0.75 s that is about 1587 units per second, and linear easing keeps the
// speed equal across each restart. The loop stops once the mediator, the view or the strip is
// gone.
void VSViewMediator::WaitAnimation() {
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    auto* strip = view ? view->vsWait.Get() : nullptr;
    if (!strip || !tweens) return;
    auto position = strip->LocalPosition();
    strip->SetLocalPosition({position.x, 0, position.z});
    auto self = base::MakeHandle(this);
    tween::MoveLocalY(*tweens, *strip, kStripTravel, kStripSeconds)
        .SetEase(tween::Ease::Linear)
        .OnComplete([self] {
            if (self) self->WaitAnimation();
        });
}

void VSViewMediator::OnVSSignal(std::int32_t kind, const gameserver::SFSObjectPtr& data) {
    auto* view = View.Get();
    // Kind 0 is the raw server message from VSCommand; only kind 1 is shown here.
    if (kind != 1 || !view || !data) return;
    // A message with "time" means the search goes on, so only the countdown changes. One without
    // it is taken as the opponent found.
    if (data->ContainsKey("time")) {
        view->UpdateWait(s_.Tweens(), s_.Localization.get(),
                         static_cast<float>(data->GetInt("time")));
        return;
    }
    // Zero hides the countdown.
    view->UpdateWait(s_.Tweens(), s_.Localization.get(), 0);
    // Hiding the button also blocks the exit path, because OnExitButtonClicked ignores a click
    // while the button is inactive.
    if (auto* exit = view->exitButton.Get()) exit->Object()->SetActive(false);
    if (auto* name = view->UserNameRight.Get())
        name->SetText(engine::EscapeRichText(data->GetUtfString("screenName")));
    if (auto* box = view->UserNameRightContainer.Get()) box->Object().SetActive(true);
    std::string gender = data->GetUtfString("Gender");
    ShowDefault(view->ProfilePictureRight, gender);
    // Slides the holder from wherever the layout placed it to y 0.
    if (auto* holder = view->ProfilePictureRightContainer.Get(); holder && s_.Tweens())
        tween::MoveLocalY(*s_.Tweens(), *holder, 0.0f, kSlideSeconds);
    auto profile = data->GetSFSObject("profile");
    if (pictures_ && profile && profile->ContainsKey("big"))
        ShowWhenLoaded(pictures_->Load(profile->GetUtfString("big")), view->ProfilePictureRight);
}

void VSViewMediator::OnExitButtonClicked() {
    auto* view = View.Get();
    auto* exit = view ? view->exitButton.Get() : nullptr;
    if (!exit || !exit->Object()->ActiveSelf()) return;
    // Deactivated before the dispatch, so a second click fails the check above and the exit signal
    // goes out once.
    exit->Object()->SetActive(false);
    s_.Click();
    if (exitRoom_) exitRoom_->Dispatch();
}

void VSViewMediator::ShowWhenLoaded(const std::shared_ptr<connection::TexturePromise>& promise,
                                    Handle<RawImage> target) {
    if (!promise) return;
    // The target is looked up again on arrival, and an empty texture leaves the default picture in
    // place.
    promise->Then(View, [target](const std::shared_ptr<engine::Texture>& texture) {
        if (auto* image = target.Get(); image && texture) image->SetTexture(texture);
    });
}

}  // namespace kolvar::table
