/*
 * Drives coroutines from one suspension to the next, keeping one heap entry per routine in start
 * order. Start runs the first step at once; Step resumes the coroutine, then either ends the entry
 * or lets Arm copy the wait that the coroutine left in its promise. Resume and ResumeEndOfFrame
 * test those waits on later frames and call Step again. Stopping only marks an entry as ended,
 * because its frame may be on the call stack. The shared depth_ counts the calls in progress, and
 * Compact destroys ended frames only when it is zero.
 */
#include "platform/engine/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"
#include "platform/engine/Time.h"

namespace kolvar::engine {

// Held through unique_ptr, so the references that Step and Resume hold stay valid when a step
// starts more routines and the vector grows.
struct RoutineRunner::Entry {
    Routine::CoHandle co;
    std::shared_ptr<RoutineState> state;
    RoutineWait wait = RoutineWait::None;
    int64_t readyFrame = 0;
    int64_t targetMicros = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> awaited;
    bool ownsAwaited = false;
    bool running = false;
    bool ended = false;
};

RoutineRunner::RoutineRunner(const Time& time) : time_(&time) {}

RoutineRunner::~RoutineRunner() {
    ++depth_;
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& e = *entries_[i];
        e.ended = true;
        e.state->done = true;
        if (e.co) {
            auto co = e.co;
            e.co = {};
            co.destroy();
        }
    }
}

RoutineHandle RoutineRunner::Start(base::Handle<base::Trackable> host, Routine routine) {
    if (!routine.Valid()) return {};
    if (!host) {
        base::Log::Warning("Routine not started: its host is gone");
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->co = routine.Release();
    entry->state = std::make_shared<RoutineState>();
    // The cell outlives the host, so the alive flag can still be read after the host is destroyed.
    entry->state->host = host.Cell();
    entry->state->runner = this;
    entry->co.promise().runner = this;
    entry->co.promise().host = std::move(host);
    // Copied before the step, since Compact may free the entry of a routine that ends in it.
    std::shared_ptr<RoutineState> state = entry->state;
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    ++depth_;
    Step(ref);
    --depth_;
    if (depth_ == 0) Compact();
    return RoutineHandle(std::move(state));
}

RoutineHandle RoutineRunner::StartNested(Routine::CoHandle awaiting, Routine inner,
                                         bool& finished) {
    RoutineHandle handle = Start(awaiting.promise().host, std::move(inner));
    // Also true when Start refused the routine, so the caller goes on instead of waiting for
    // nothing.
    finished = !handle.Running();
    return handle;
}

bool RoutineRunner::Step(Entry& entry) {
    if (entry.ended || !entry.co) return false;
    auto& promise = entry.co.promise();
    // Cleared before each step, so that a wait left from the last suspension cannot be taken for a
    // new one.
    promise.wait = RoutineWait::None;
    promise.ownsAwaited = false;
    promise.error = nullptr;
    entry.awaited.reset();
    entry.ownsAwaited = false;
    // Marks the frame as on the stack: Resume skips it and Compact leaves it alone, even if the
    // routine stops itself.
    entry.running = true;
    ++depth_;
    entry.co.resume();
    --depth_;
    entry.running = false;
    if (entry.ended) return false;  // stopped during its own step; Compact frees it
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            base::Log::Error("Routine failed: ", e.what());
        } catch (...) {
            base::Log::Error("Routine failed");
        }
        End(entry);
        return false;
    }
    if (entry.co.done()) {
        End(entry);
        return false;
    }
    Arm(entry);
    return true;
}

void RoutineRunner::Arm(Entry& entry) {
    auto& p = entry.co.promise();
    int64_t frame = time_->FrameCount();
    entry.wait = p.wait;
    entry.readyFrame = frame + 1;
    switch (p.wait) {
        case RoutineWait::None:
            entry.wait = RoutineWait::NextFrame;
            break;
        case RoutineWait::NextFrame:
            break;
        case RoutineWait::GameSeconds:
            entry.targetMicros = time_->GameMicros() + p.waitMicros;
            break;
        case RoutineWait::RealSeconds:
            entry.targetMicros = time_->RealMicros() + p.waitMicros;
            break;
        case RoutineWait::EndOfFrame:
            // In frame 10, before the end phase, this gives 10; during that phase or between
            // frames it gives 11, so a loop over EndOfFrame steps once per frame.
            entry.readyFrame = (inFrame_ && !inEndOfFrame_) ? frame : frame + 1;
            break;
        case RoutineWait::Predicate:
            entry.predicate = std::move(p.predicate);
            break;
        case RoutineWait::Routine:
            entry.awaited = std::move(p.awaited);
            entry.ownsAwaited = p.ownsAwaited;
            break;
    }
}

void RoutineRunner::End(Entry& entry) {
    if (entry.ended) return;
    entry.ended = true;
    entry.state->done = true;
    entry.predicate = nullptr;
    // Taken out before the reset, and only when owned: a routine awaited through WaitFor keeps
    // running when its waiter ends.
    std::shared_ptr<RoutineState> nested = entry.ownsAwaited ? std::move(entry.awaited) : nullptr;
    entry.awaited.reset();
    needsCompact_ = true;
    // A nested routine is part of this one. Frames are freed in Compact, newest first, so that a
    // nested routine's frame goes before the frame that owns its closure.
    if (nested && !nested->done) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->state == nested) {
                End(*entries_[i]);
                break;
            }
        }
    }
}

bool RoutineRunner::Ready(const Entry& e) const {
    int64_t frame = time_->FrameCount();
    switch (e.wait) {
        case RoutineWait::None:
        case RoutineWait::NextFrame:
            return frame >= e.readyFrame;
        case RoutineWait::GameSeconds:
            return frame >= e.readyFrame && time_->GameMicros() >= e.targetMicros;
        case RoutineWait::RealSeconds:
            return frame >= e.readyFrame && time_->RealMicros() >= e.targetMicros;
        case RoutineWait::EndOfFrame:
            return false;
        case RoutineWait::Predicate:
            return frame >= e.readyFrame && (!e.predicate || e.predicate());
        case RoutineWait::Routine:
            // No frame test here, so the waiter can go on in the frame the other one ended; a dead
            // host counts as ended too.
            return !RoutineHandle(e.awaited).Running();
    }
    return false;
}

void RoutineRunner::Resume() {
    ++depth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.ended || e.running) continue;
        // A host destroyed without StopAll is noticed here, before its routine can run again.
        if (!e.state->host->alive) {
            End(e);
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(e);
        } catch (const std::exception& ex) {
            base::Log::Error("Routine failed while waiting: ", ex.what());
            End(e);
            continue;
        } catch (...) {
            base::Log::Error("Routine failed while waiting");
            End(e);
            continue;
        }
        if (ready) Step(e);
    }
    // A routine waiting for one that ended later in this pass goes on in this frame.
    for (int round = 0; round < 64; ++round) {
        // With A waiting for B and B for C, started in that order, C ending in the main pass lets
        // B go on in the first round and A, if B ends, in the second.
        bool progress = false;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = *entries_[i];
            if (e.ended || e.running || e.wait != RoutineWait::Routine) continue;
            if (!e.state->host->alive) {
                End(e);
                continue;
            }
            if (Ready(e)) {
                Step(e);
                progress = true;
            }
        }
        if (!progress) break;
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineRunner::ResumeEndOfFrame() {
    inEndOfFrame_ = true;
    ++depth_;
    int64_t frame = time_->FrameCount();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.ended || e.running || e.wait != RoutineWait::EndOfFrame) continue;
        if (!e.state->host->alive) {
            End(e);
            continue;
        }
        // Skips a routine that armed this wait during the phase itself, as its readyFrame is the
        // next frame.
        if (e.readyFrame <= frame) Step(e);
    }
    --depth_;
    inEndOfFrame_ = false;
    if (depth_ == 0) Compact();
}

void RoutineRunner::Stop(const RoutineHandle& routine) {
    const auto& state = routine.State();
    if (!state || state->done || state->runner != this) return;
    for (auto& e : entries_) {
        if (e->state == state) {
            End(*e);
            break;
        }
    }
    if (depth_ == 0) Compact();
}

void RoutineRunner::StopAll(const base::Trackable& host) {
    const base::HandleCell* cell = host.HandleOf<const base::Trackable>(&host).Cell().get();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.ended && e.state->host.get() == cell) End(e);
    }
    if (depth_ == 0) Compact();
}

size_t RoutineRunner::Count() const {
    size_t n = 0;
    for (const auto& e : entries_) {
        // Leaves out routines whose host is gone but which no phase has ended yet.
        if (!e->ended && e->state->host->alive) ++n;
    }
    return n;
}

void RoutineRunner::Compact() {
    // A step or pass further up the stack still uses the entries; the outermost one compacts when
    // it leaves.
    if (depth_ > 0) return;
    // Destroying a frame can end more routines, which sets needsCompact_ again; the rounds are
    // capped at 16.
    for (int round = 0; round < 16 && needsCompact_; ++round) {
        needsCompact_ = false;
        ++depth_;  // frame destructors may start or stop routines
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = *entries_[i];
            if (e.ended && !e.running && e.co) {
                auto co = e.co;
                // Cleared first, so a nested call no longer finds a frame that is being destroyed.
                e.co = {};
                co.destroy();
            }
        }
        --depth_;
        std::erase_if(entries_, [](const auto& e) { return e->ended && !e->running && !e->co; });
    }
}

}  // namespace kolvar::engine
