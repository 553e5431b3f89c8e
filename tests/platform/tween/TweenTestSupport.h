#pragma once
// A 60 Hz frame driver and simple trackable targets for the tween tests.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::tween::testing {

struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Box : base::Trackable {
    Vec2 pos;
    float angle = 0;
    float alpha = 1;
    base::Handle<Box> Handle() { return base::MakeHandle(this); }
};

// Frame k ends at round(k / 60 s) in microseconds, so 60 frames are exactly one second.
class Frames {
public:
    explicit Frames(TweenManager& manager) : manager_(manager) {}

    void Step() {
        const Micros before = At(frame_);
        ++frame_;
        manager_.UpdateMicros(At(frame_) - before);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    void RunSeconds(double seconds) { Run(static_cast<int>(std::lround(seconds * 60.0))); }
    int Frame() const { return frame_; }

private:
    static Micros At(int frame) { return static_cast<Micros>(std::llround(frame * 1e6 / 60.0)); }
    TweenManager& manager_;
    int frame_ = 0;
};

// Tween of a box's x through accessors, as the scene shortcuts do.
inline Tween MoveX(TweenManager& m, Box& box, float to, double seconds) {
    auto h = box.Handle();
    return m.To<float>(
        h, Property::AnchoredX, [h] { return h->pos.x; }, [h](const float& v) { h->pos.x = v; }, to,
        seconds);
}
inline Tween MoveY(TweenManager& m, Box& box, float to, double seconds) {
    auto h = box.Handle();
    return m.To<float>(
        h, Property::AnchoredY, [h] { return h->pos.y; }, [h](const float& v) { h->pos.y = v; }, to,
        seconds);
}
inline Tween Move(TweenManager& m, Box& box, Vec2 to, double seconds) {
    auto h = box.Handle();
    return m.To<Vec2>(
        h, Property::AnchoredPosition, [h] { return h->pos; }, [h](const Vec2& v) { h->pos = v; },
        to, seconds);
}

// Records callbacks in order.
struct Journal {
    std::vector<std::string> events;
    std::function<void()> Note(std::string what) {
        return [this, what = std::move(what)] { events.push_back(what); };
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e == what;
        return n;
    }
};

}  // namespace kolvar::tween::testing
