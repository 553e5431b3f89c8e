#pragma once
// Animation states of an object by name.

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace kolvar::engine {

// Named animation states with a length each; playing one restarts its clock, advanced by the
// game delta.
class Animator : public Cloneable<Animator> {
public:
    struct State {
        std::string name;
        float length = 0;
    };

    void SetStates(std::vector<State> states) { states_ = std::move(states); }
    const std::vector<State>& States() const { return states_; }
    void SetDefaultState(std::string name) { default_ = std::move(name); }

    // False (logged) for an unknown state.
    bool Play(const std::string& name);
    const std::string& CurrentState() const { return current_; }
    bool IsInState(const std::string& name) const { return current_ == name; }
    // Length of a state, or -1 when there is none of that name.
    float StateLength(const std::string& name) const;
    float CurrentStateLength() const { return StateLength(current_); }
    // Seconds since the current state began, and as a share of its length.
    float StateTime() const { return time_; }
    float NormalizedTime() const;
    bool CurrentStateFinished() const {
        return CurrentStateLength() >= 0 && time_ >= CurrentStateLength();
    }

    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<State> states_;
    std::string default_;
    std::string current_;
    float time_ = 0;
    float speed_ = 1;
};

}  // namespace kolvar::engine
