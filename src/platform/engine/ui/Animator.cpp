/*
 * Tracks which named state is playing and for how long, with the clock growing each update until
 * Play() resets it.
 */
#include "platform/engine/ui/Animator.h"

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"

namespace kolvar::engine {

bool Animator::Play(const std::string& name) {
    if (StateLength(name) < 0) {
        base::Log::Warning("Animator: no state \"", name, "\"");
        return false;
    }
    current_ = name;
    time_ = 0;
    return true;
}

// The first match wins among duplicate names.
float Animator::StateLength(const std::string& name) const {
    for (const State& s : states_)
        if (s.name == name) return s.length;
    return -1;
}

// Not clamped: 3 seconds into a 2-second state gives 1.5.
float Animator::NormalizedTime() const {
    float len = CurrentStateLength();
    return len > 0 ? time_ / len : 0.0f;
}

void Animator::Awake() {
    // A state played before Awake is kept.
    if (current_.empty()) {
        if (!default_.empty())
            Play(default_);
        else if (!states_.empty())
            Play(states_.front().name);
    }
}

void Animator::Update() {
    time_ += float(GetScene().GetTime().GameDelta()) * speed_;
}

}  // namespace kolvar::engine
