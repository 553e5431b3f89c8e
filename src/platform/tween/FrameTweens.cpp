/*
 * Registers the manager's update as a frame-loop hook for as long as this object lives; the hook
 * holds the manager by reference, so the manager must outlive it too.
 */
#include "platform/tween/FrameTweens.h"

#include "platform/engine/Random.h"

namespace kolvar::tween {

FrameTweens::FrameTweens(engine::FrameLoop& loop, TweenManager& manager)
    : loop_(loop),
      hook_(loop.AddHook(engine::FramePhase::Tweens, [&manager](const engine::FrameInfo& frame) {
          manager.UpdateMicros(frame.realDeltaMicros);
      })) {
    manager.SetRandom([](float lo, float hi) { return engine::Random::Shared().Range(lo, hi); });
}

FrameTweens::~FrameTweens() {
    loop_.RemoveHook(hook_);
}

}  // namespace kolvar::tween
