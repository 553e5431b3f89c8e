#pragma once
// Runs routines on hosts (a component, a mediator, anything trackable). A routine ends when its
// last step returns, when it is stopped, when a step throws (logged), or when its host is
// destroyed; deactivating the host does not stop it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Routine.h"

namespace kolvar::engine {

class Time;

struct RoutineState {
    bool done = false;
    std::shared_ptr<const base::HandleCell> host;
    RoutineRunner* runner = nullptr;
};

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the first step now, up to its first wait. Empty handle for a dead host or an empty
    // routine.
    RoutineHandle Start(base::Handle<base::Trackable> host, Routine routine);
    // Nothing for an ended, stopped or empty handle.
    void Stop(const RoutineHandle& routine);
    void StopAll(const base::Trackable& host);
    bool IsRunning(const RoutineHandle& routine) const { return routine.Running(); }
    size_t Count() const;

    // The routine phase: resumes every routine whose wait is over, in start order.
    void Resume();
    // The end of the frame (after layout and drawing).
    void ResumeEndOfFrame();
    // Between frames the "current frame" is the next one; the frame loop says when one runs.
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }

private:
    struct Entry;
    bool Step(Entry& entry);
    void Arm(Entry& entry);
    void End(Entry& entry);
    bool Ready(const Entry& entry) const;
    void Compact();
    RoutineHandle StartNested(Routine::CoHandle awaiting, Routine inner, bool& finished);
    friend class Routine;

    const Time* time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;
    bool needsCompact_ = false;
    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
};

}  // namespace kolvar::engine
