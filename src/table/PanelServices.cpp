/*
 * Gives the table panels one tolerant route to the shared services: without a localization
 * service, sound signal, connection or view manager, the matching call returns the plain text or
 * does nothing. Texts are translated first and formatted after, sounds go out through the audio
 * signal, and requests go through the connection. Inject has to run before the other members are
 * of use, apart from the static Clip and Tweens, which need none of the injected pointers.
 */
#include "table/PanelServices.h"

#include <map>
#include <vector>

#include "framework/Platform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"

namespace kolvar::table {

void PanelServices::Inject(inject::Injector& in) {
    Views = in.Get<framework::IViewManagerService>();
    Localization = in.Get<framework::ILocalizationService>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    SmartFox = in.Get<connection::ISmartFoxService>();
    Rooms = in.Get<connection::IRoomService>();
}

std::string PanelServices::T(const std::string& text) const {
    return Localization ? Localization->_(text) : text;
}

// The text is looked up with its placeholders still in place; filling them in first would give a
// different key for each value.
std::string PanelServices::T(const std::string& text, const framework::FormatArgs& args) const {
    // Formatted here: the service hands an untranslated text back unformatted.
    return framework::FormatText(T(text), args);
}

void PanelServices::Play(const framework::ClipRef& clip) const {
    if (PlayAudio && clip) PlayAudio->Dispatch(clip, 1.0f);
}

void PanelServices::Click() const {
    Play(framework::Sounds::ClickClip());
}

tween::TweenManager* PanelServices::Tweens() const {
    return framework::Platform::Current().tweens;
}

void PanelServices::Send(const std::string& command, gameserver::SFSObjectPtr params,
                         gameserver::RoomPtr room) const {
    if (!SmartFox) return;
    SmartFox->Send(gameserver::ExtensionRequest{command, std::move(params), std::move(room)},
                   connection::SmartFoxQueueType::NONE);
}

// Looks only at the direct children of the view root and needs an exact name match. The views are
// collected before any is destroyed, since destroying one can change the child list being walked.
void PanelServices::DestroyByName(const std::string& typeName) const {
    auto* root = Views ? Views->GetRoot() : nullptr;
    if (!root) return;
    std::vector<engine::View*> found;
    auto& canvas = root->Object();
    for (size_t i = 0; i < canvas.ChildCount(); ++i)
        if (auto* child = canvas.Child(i); child && child->Name() == typeName)
            if (auto* view = child->Find<engine::View>()) found.push_back(view);
    for (auto* view : found) Views->Destroy(*view);
}

// The member pointer picks the field from whichever Sounds instance is alive at the time of the
// call, so the result can differ once a scene has its own clip.
framework::ClipRef PanelServices::Clip(framework::ClipRef framework::Sounds::*field,
                                       const char* name) {
    if (auto* sounds = framework::Sounds::Instance.Get(); sounds && sounds->*field)
        return sounds->*field;
    // Kept for the whole run, so asking again for the same name returns the same silent clip.
    static std::map<std::string, framework::ClipRef> silent;
    auto& clip = silent[name];
    if (!clip) clip = std::make_shared<engine::AudioClip>(engine::AudioClip{name, 0.1});
    return clip;
}

}  // namespace kolvar::table
