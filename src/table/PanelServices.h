#pragma once
// What the table screen's panels share: the view manager, texts, sounds, the connection and the
// tweens, and the one way they send a table request (queue type NONE: dropped while offline).

#include <memory>
#include <string>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::table {

// The binding of T, or none without a complaint: the panels and rows also run in contexts that
// bind only part of the main context (the connection's own tests).
template <typename T>
std::shared_ptr<T> Optional(inject::Injector& in) {
    return in.Binder().template HasBinding<T>() ? in.Get<T>() : nullptr;
}

struct PanelServices {
    void Inject(inject::Injector& in);

    std::string T(const std::string& text) const;
    std::string T(const std::string& text, const framework::FormatArgs& args) const;
    void Play(const framework::ClipRef& clip) const;
    void Click() const;
    tween::TweenManager* Tweens() const;
    // Sends an extension request to `room` (the zone when null).
    void Send(const std::string& command, gameserver::SFSObjectPtr params,
              gameserver::RoomPtr room) const;

    // Destroys the open views of a type that another part of the table screen owns, found by the
    // name the view manager gives their objects.
    void DestroyByName(const std::string& typeName) const;

    // The scene's clip of that field, or a silent clip of that name when the scene has none (the
    // request still goes out, so it can be heard or counted).
    static framework::ClipRef Clip(framework::ClipRef framework::Sounds::*field, const char* name);

    std::shared_ptr<framework::IViewManagerService> Views;
    std::shared_ptr<framework::ILocalizationService> Localization;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<connection::ISmartFoxService> SmartFox;
    std::shared_ptr<connection::IRoomService> Rooms;
};

// The small widget steps the panels repeat; each does nothing on a missing element.
namespace widgets {

inline void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}
inline void Show(const base::Handle<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
inline void Show(const base::Handle<engine::Button>& button, bool shown) {
    if (auto* b = button.Get()) b->Object()->SetActive(shown);
}
template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

}  // namespace widgets

}  // namespace kolvar::table
