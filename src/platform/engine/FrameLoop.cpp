/*
 * Drives a scene frame by frame: it measures or accepts a time step, advances the scene's Time,
 * then runs hooks phase by phase. The built-in work, from posted callbacks to layout and
 * end-of-frame routines, is registered as hooks in the constructor. Every way of ticking ends in
 * TickMicros, which keeps inFrame_ set for the whole frame. Meanwhile hooks_ keeps its shape:
 * additions wait in pending_ and removals only set a flag, until MergePending applies both after
 * the last phase.
 */
#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/ManualClock.h"
#include "platform/engine/Scene.h"

namespace kolvar::engine {

FrameLoop::FrameLoop(Scene& scene, std::shared_ptr<IClock> clock) : scene_(&scene) {
    // manual_ is a plain view of the clock that clock_ keeps alive. It is null for other clocks,
    // which an explicit time step therefore does not move.
    if (!clock) {
        auto manual = std::make_shared<ManualClock>();
        manual_ = manual.get();
        clock_ = std::move(manual);
    } else {
        clock_ = std::move(clock);
        manual_ = dynamic_cast<ManualClock*>(clock_.get());
    }
    scene.GetTime().SetClock(clock_);
    lastMonotonic_ = clock_->MonotonicMicros();

    AddHook(
        FramePhase::MainThread, [](const FrameInfo&) { base::MainThread::Drain(); }, kBuiltInOrder);
    AddHook(
        FramePhase::Start, [this](const FrameInfo&) { scene_->RunStartPass(); }, kBuiltInOrder);
    AddHook(
        FramePhase::Update, [this](const FrameInfo&) { scene_->RunUpdatePass(); }, kBuiltInOrder);
    AddHook(
        FramePhase::Routines, [this](const FrameInfo&) { scene_->Routines().Resume(); },
        kBuiltInOrder);
    AddHook(
        FramePhase::LateUpdate, [this](const FrameInfo&) { scene_->RunLateUpdatePass(); },
        kBuiltInOrder);
    AddHook(
        FramePhase::EndOfFrame, [this](const FrameInfo&) { scene_->Layout().RunPass(); },
        kLayoutOrder);
    AddHook(
        FramePhase::EndOfFrame, [this](const FrameInfo&) { scene_->Routines().ResumeEndOfFrame(); },
        kEndOfFrameOrder);
}

FrameLoop::~FrameLoop() = default;

FrameLoop::HookId FrameLoop::AddHook(FramePhase phase, Hook hook, int order) {
    Entry entry{phase, order, nextId_++, std::move(hook)};
    HookId id = entry.id;
    if (inFrame_) {
        pending_.push_back(std::move(entry));
    } else {
        // The list is sorted by phase, then order. upper_bound puts an equal entry behind those
        // already there, so ties run in the order they were added.
        auto at = std::upper_bound(hooks_.begin(), hooks_.end(), entry,
                                   [](const Entry& a, const Entry& b) {
                                       if (a.phase != b.phase) return a.phase < b.phase;
                                       return a.order < b.order;
                                   });
        hooks_.insert(at, std::move(entry));
    }
    return id;
}

void FrameLoop::RemoveHook(HookId id) {
    // During a frame RunPhase may be indexing hooks_, so the entry is only marked; it is skipped
    // from then on and erased at the end of the frame.
    for (auto& e : hooks_) {
        if (e.id == id) e.removed = true;
    }
    for (auto& e : pending_) {
        if (e.id == id) e.removed = true;
    }
    if (inFrame_) {
        dirtyHooks_ = true;
    } else {
        std::erase_if(hooks_, [](const Entry& e) { return e.removed; });
    }
}

void FrameLoop::MergePending() {
    if (dirtyHooks_) {
        std::erase_if(hooks_, [](const Entry& e) { return e.removed; });
        dirtyHooks_ = false;
    }
    if (pending_.empty()) return;
    std::vector<Entry> pending;
    pending.swap(pending_);
    for (auto& e : pending) {
        // A hook added and removed within the same frame never enters hooks_.
        if (!e.removed) {
            HookId id = e.id;
            Entry moved = std::move(e);
            auto at = std::upper_bound(hooks_.begin(), hooks_.end(), moved,
                                       [](const Entry& a, const Entry& b) {
                                           if (a.phase != b.phase) return a.phase < b.phase;
                                           return a.order < b.order;
                                       });
            hooks_.insert(at, std::move(moved));
            (void)id;
        }
    }
}

void FrameLoop::RunPhase(FramePhase phase, const FrameInfo& info) {
    phase_ = phase;
    Scene::IterationScope scope(*scene_);  // what a hook destroys is freed when the phase ends
    for (size_t i = 0; i < hooks_.size(); ++i) {
        // This reference survives a hook that calls AddHook or RemoveHook, because neither resizes
        // hooks_ during a frame.
        Entry& e = hooks_[i];
        if (e.phase != phase) {
            if (e.phase > phase) break;
            continue;
        }
        if (e.removed) continue;
        // An exception that escaped would leave inFrame_ set, and later ticks would be refused.
        // Caught here, it costs only the one hook.
        try {
            e.hook(info);
        } catch (const std::exception& ex) {
            base::Log::Error("Frame hook of phase ", static_cast<int>(phase),
                             " failed: ", ex.what());
        } catch (...) {
            base::Log::Error("Frame hook of phase ", static_cast<int>(phase), " failed");
        }
    }
}

void FrameLoop::Tick() {
    int64_t now = clock_->MonotonicMicros();
    int64_t delta = now - lastMonotonic_;
    lastMonotonic_ = now;
    // A clock that stepped backwards counts as no time passed.
    TickMicros(delta < 0 ? 0 : delta);
}

void FrameLoop::Tick(double realDeltaSeconds) {
    int64_t micros =
        realDeltaSeconds > 0 ? static_cast<int64_t>(std::llround(realDeltaSeconds * 1e6)) : 0;
    if (manual_) {
        manual_->AdvanceMicros(micros);
        // Moving the stored reading along with the clock keeps a later Tick() from counting this
        // step twice.
        lastMonotonic_ = manual_->MonotonicMicros();
    }
    TickMicros(micros);
}

void FrameLoop::TickMicros(int64_t realDeltaMicros) {
    if (inFrame_) {
        base::Log::Error("Tick called inside a frame; ignored");
        return;
    }
    // The thread that ticks owns the scene.
    base::MainThread::BindToCurrentThread();
    inFrame_ = true;
    Time& time = scene_->GetTime();
    time.BeginFrame(realDeltaMicros);
    scene_->Routines().SetInFrame(true);
    // Filled once, after BeginFrame, so the hooks of every phase see the same numbers.
    FrameInfo info{time.FrameCount(), time.RealDelta(), time.GameDelta(), time.RealDeltaMicros(),
                   time.GameDeltaMicros()};
    for (int p = static_cast<int>(FramePhase::Clocks);
         p <= static_cast<int>(FramePhase::EndOfFrame); ++p) {
        RunPhase(static_cast<FramePhase>(p), info);
    }
    scene_->Routines().SetInFrame(false);
    phase_ = FramePhase::Clocks;
    inFrame_ = false;
    MergePending();
}

void FrameLoop::AdvanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Frame boundaries at whole microseconds of k/60 s, so 60 frames are exactly one second.
        int64_t from = static_cast<int64_t>(advancedFrames_ * 1000000ull / kAdvanceRate);
        ++advancedFrames_;
        int64_t to = static_cast<int64_t>(advancedFrames_ * 1000000ull / kAdvanceRate);
        int64_t step = to - from;
        if (manual_) {
            manual_->AdvanceMicros(step);
            lastMonotonic_ = manual_->MonotonicMicros();
        }
        TickMicros(step);
    }
}

void FrameLoop::Advance(double seconds) {
    // Written this way round, the test also turns away NaN.
    if (!(seconds > 0)) return;
    long long frames = std::llround(seconds * kAdvanceRate);
    // 0.1 s gives 6 frames, while 0.001 s rounds to 0 and is raised to 1 so that a short positive
    // time still runs a frame.
    if (frames < 1) frames = 1;
    AdvanceFrames(static_cast<int>(frames));
}

}  // namespace kolvar::engine
