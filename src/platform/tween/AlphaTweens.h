#pragma once
// Fades and colour tweens for anything trackable with Alpha()/SetAlpha(float) (canvas groups,
// images, texts) or GetColour()/SetColour(colour). The tween is bound to that component: it
// dies with it, and KillTweensOf(its handle) finds it.

#include <concepts>

#include "platform/base/Handle.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::tween {

template <typename T>
concept HasAlpha = std::derived_from<T, base::Trackable> && requires(T t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};

template <typename T>
concept HasColour = std::derived_from<T, base::Trackable> && requires(T t) {
    requires ColourLike<std::remove_cvref_t<decltype(t.GetColour())>>;
    t.SetColour(t.GetColour());
};

// The alpha to `to` over `seconds`; claims the alpha.
template <HasAlpha T>
Tween Fade(TweenManager& manager, T& component, float to, double seconds) {
    base::Handle<T> h = base::MakeHandle(&component);
    return manager.To<float>(
        h, Property::Alpha, [h] { return h ? static_cast<float>(h->Alpha()) : 0.0f; },
        [h](const float& a) {
            if (h) h->SetAlpha(a);
        },
        to, seconds);
}

// The whole colour, alpha included; claims colour and alpha.
template <HasColour T>
Tween TweenColour(TweenManager& manager, T& component,
                  const std::remove_cvref_t<decltype(component.GetColour())>& to, double seconds) {
    using C = std::remove_cvref_t<decltype(component.GetColour())>;
    base::Handle<T> h = base::MakeHandle(&component);
    return manager.To<C>(
        h, Property::Colour | Property::Alpha, [h] { return h ? C(h->GetColour()) : C{}; },
        [h](const C& c) {
            if (h) h->SetColour(c);
        },
        to, seconds);
}

}  // namespace kolvar::tween
