#pragma once
// Puts a tween manager on a frame loop: it advances in the tweens phase by the frame's real
// delta, and its shakes draw from the engine's shared random source. The loop must outlive it.

#include "platform/engine/FrameLoop.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::tween {

class FrameTweens {
public:
    FrameTweens(engine::FrameLoop& loop, TweenManager& manager);
    ~FrameTweens();
    FrameTweens(const FrameTweens&) = delete;
    FrameTweens& operator=(const FrameTweens&) = delete;

private:
    engine::FrameLoop& loop_;
    engine::FrameLoop::HookId hook_;
};

}  // namespace kolvar::tween
