/*
 * Makes the order of component hooks visible to tests: an overridden hook appends its label and
 * name to a log, then lifecycle hooks run an optional action. Pause and quit are only recorded.
 */
#pragma once
// A test component that writes every hook it gets into a shared trace.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine::testing {

using TraceLog = std::vector<std::string>;

class Traced : public Cloneable<Traced> {
public:
    Traced() = default;
    // The log is not owned and must outlive the component, since even the destroy hook writes to
    // it.
    Traced(TraceLog* log, std::string label) : log_(log), label_(std::move(label)) {}

    // Optional actions run inside a hook, after it is traced.
    std::function<void(Traced&)> onAwake, onStart, onUpdate, onLateUpdate, onEnable, onDisable,
        onDestroy;

    const std::string& Label() const { return label_; }
    int updates = 0;

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override {
        // Counted before the action runs, so an update action sees a number that includes the
        // current call.
        ++updates;
        Note("Update", onUpdate);
    }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        Write(paused ? "Pause(true)" : "Pause(false)");
    }
    void OnApplicationQuit() override { Write("Quit"); }

private:
    void Write(const std::string& hook) {
        // Without a log nothing is written, but updates are still counted and actions still run.
        if (log_) log_->push_back(label_ + "." + hook);
    }
    void Note(const char* hook, const std::function<void(Traced&)>& action) {
        // Written before the action, so hooks that the action triggers appear after this entry.
        Write(hook);
        if (action) action(*this);
    }

    TraceLog* log_ = nullptr;
    std::string label_;
};

}  // namespace kolvar::engine::testing
