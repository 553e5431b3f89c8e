#pragma once
// The card game's four clips, placed in the scene; the last one made is the instance.

#include "framework/Audio.h"
#include "platform/engine/Component.h"
#include "platform/inject/InstanceHandle.h"

namespace kolvar::cardgame {

class KolvarSounds : public engine::Component {
public:
    static inline inject::InstanceHandle<KolvarSounds> Instance{"KolvarSounds.Instance"};

    void Awake() override { Instance.Set(this); }
    void OnDestroy() override { Instance.Clear(this); }

    framework::ClipRef CardDeal, CardPlay, CardSweep, Kolvar;
    // Clips named after their fields (the mixer finds Audio/<name>).
    void UseDefaultClips();

    // The deal clip's length: the spacing of the repeated deal sound.
    static constexpr double kCardDealSeconds = 0.15;
};

}  // namespace kolvar::cardgame
