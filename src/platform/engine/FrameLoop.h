#pragma once
// The frame. Tick() runs one frame with the real delta from the clock; Tick(seconds) with a given
// delta; Advance(seconds) runs 60 Hz frames and moves a manual clock along. Phases, in order:
//   1 Clocks       real delta from the clock, game delta = real × time scale
//   2 MainThread   the main-thread queue drains
//   3 Input        input hooks
//   4 Start        waiting components start (views register with their mediators)
//   5 Update       components and mediators, hierarchy pre-order
//   6 Routines     routines resume
//   7 Tweens       tween hooks, by the real delta
//   8 LateUpdate   as phase 5
//   9 EndOfFrame   layout pass, drawing, end-of-frame waits, preference flush (by hook order)
// Other layers plug in with AddHook; hooks of one phase run by order, then by registration. A
// hook added during a frame first runs in the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/IClock.h"

namespace kolvar::engine {

class Scene;
class ManualClock;

enum class FramePhase : int {
    Clocks = 1,
    MainThread = 2,
    Input = 3,
    Start = 4,
    Update = 5,
    Routines = 6,
    Tweens = 7,
    LateUpdate = 8,
    EndOfFrame = 9,
};

struct FrameInfo {
    int64_t frame = 0;
    double realDelta = 0;
    double gameDelta = 0;
    int64_t realDeltaMicros = 0;
    int64_t gameDeltaMicros = 0;
};

class FrameLoop {
public:
    using Hook = std::function<void(const FrameInfo&)>;
    using HookId = uint64_t;

    // Orders of the built-in work inside phases; hooks choose theirs around them.
    static constexpr int kBuiltInOrder = 0;       // phases 2, 4, 5, 6, 8
    static constexpr int kLayoutOrder = -100;     // phase 9: layout pass
    static constexpr int kDrawOrder = 0;          // phase 9: drawing (render)
    static constexpr int kEndOfFrameOrder = 100;  // phase 9: end-of-frame routine waits
    static constexpr int kFlushOrder = 200;       // phase 9: preference flush

    static constexpr int kAdvanceRate = 60;

    // A null clock means a ManualClock owned by the loop.
    explicit FrameLoop(Scene& scene, std::shared_ptr<IClock> clock = nullptr);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    HookId AddHook(FramePhase phase, Hook hook, int order = 0);
    void RemoveHook(HookId id);

    void Tick();
    void Tick(double realDeltaSeconds);
    void TickMicros(int64_t realDeltaMicros);
    // Runs round(seconds × 60) frames (at least one for a positive time) of exactly 1/60 s in
    // total whole microseconds; a manual clock advances with them.
    void Advance(double seconds);
    void AdvanceFrames(int frames);

    Scene& GetScene() const { return *scene_; }
    IClock& Clock() const { return *clock_; }
    // The clock when it is a manual one, else null.
    ManualClock* Manual() const { return manual_; }
    bool InFrame() const { return inFrame_; }
    FramePhase CurrentPhase() const { return phase_; }

private:
    struct Entry {
        FramePhase phase;
        int order;
        uint64_t id;
        Hook hook;
        bool removed = false;
    };
    void RunPhase(FramePhase phase, const FrameInfo& info);
    void MergePending();

    Scene* scene_;
    std::shared_ptr<IClock> clock_;
    ManualClock* manual_ = nullptr;
    int64_t lastMonotonic_ = 0;
    std::vector<Entry> hooks_;
    std::vector<Entry> pending_;
    uint64_t nextId_ = 1;
    uint64_t advancedFrames_ = 0;
    bool inFrame_ = false;
    bool dirtyHooks_ = false;
    FramePhase phase_ = FramePhase::Clocks;
};

}  // namespace kolvar::engine
