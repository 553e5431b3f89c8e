#include "platform/engine/ui/Mask.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/base/Log.h"

namespace kolvar::engine {

bool Mask::PassesMasks(const SceneObject& object, Vector2 screen) {
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        Mask* m = o->Find<Mask>();
        if (m && m->Enabled() && !o->Rect().ContainsScreenPoint(screen)) return false;
    }
    return true;
}

bool Animator::Play(const std::string& name) {
    if (StateLength(name) < 0) {
        Log::Warning("Animator: no state \"", name, "\"");
        return false;
    }
    current_ = name;
    time_ = 0;
    return true;
}

float Animator::StateLength(const std::string& name) const {
    for (const State& s : states_)
        if (s.name == name) return s.length;
    return -1;
}

float Animator::NormalizedTime() const {
    float len = CurrentStateLength();
    return len > 0 ? time_ / len : 0.0f;
}

void Animator::Awake() {
    if (current_.empty()) {
        if (!default_.empty()) Play(default_);
        else if (!states_.empty()) Play(states_.front().name);
    }
}

void Animator::Update() { time_ += float(GetScene().GetTime().GameDelta()) * speed_; }

}  // namespace kolvar::engine
