#pragma once
// Runs every tween, sequence and delayed call of the client. Update advances them by the real
// delta of the frame (the time scale never applies); the frame loop calls it once a frame.
// Anything made during an update first advances at the next one. Single-threaded: main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/tween/Channels.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Owner.h"
#include "platform/tween/Property.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ShakePath.h"
#include "platform/tween/Time.h"
#include "platform/tween/Tween.h"

namespace kolvar::tween {

namespace detail {
class TweenCore;
class SequenceCore;
class DelayCore;
}  // namespace detail

// Which way a rotation tween turns.
enum class RotateMode {
    Shortest,       // at most 180°
    WholeDistance,  // the full numeric distance, beyond 360° if asked
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // ---- tweens ----

    // A float from `from` to `to`; OnUpdate([](float v) {...}) sees each value. Drives no property,
    // so it never replaces another tween.
    Tween Value(Owner target, float from, float to, double seconds);

    // A property read and written through accessors; the start is read when the tween starts.
    // `animated` is the object that holds the property: replacement and lifetime go by it.
    template <Tweenable V>
    Tween To(Owner animated, Property property, std::function<V()> get,
             std::function<void(const V&)> set, V end, double seconds) {
        using C = ChannelsOf<V>;
        auto getter = [get = std::move(get)] { return C::Pack(get()); };
        auto setter = [set = std::move(set)](const Channels4& c) { set(C::Unpack(c, V{})); };
        return MakeProperty(std::move(animated), property, seconds, C::kCount, std::move(getter),
                            std::move(setter), C::Pack(end), false);
    }
    // An angle in degrees.
    Tween ToAngle(Owner animated, Property property, std::function<float()> get,
                  std::function<void(float)> set, float endDegrees, double seconds,
                  RotateMode mode);

    // Shakes around the origin read at start, and end exactly there.
    Tween Shake2D(Owner animated, Property property, std::function<std::array<float, 2>()> get,
                  std::function<void(const std::array<float, 2>&)> set,
                  std::array<float, 2> strength, const ShakeSettings& settings);
    Tween Shake1D(Owner animated, Property property, std::function<float()> get,
                  std::function<void(float)> set, float strength, const ShakeSettings& settings);

    // An empty sequence bound to `target`.
    Sequence MakeSequence(Owner target);

    // ---- delayed calls ----

    DelayedCall Delay(Owner owner, double seconds, std::function<void()> callback);
    // Fires at k × interval, k = 1..times.
    DelayedCall Repeat(Owner owner, double interval, int times, std::function<void()> callback);
    // Fires every interval until killed or its owner is gone.
    DelayedCall RepeatForever(Owner owner, double interval, std::function<void()> callback);

    // ---- control ----

    // Every live tween and sequence whose target is `target` (members of sequences are killed
    // too). Returns how many were affected.
    int KillTweensOf(const Owner& target, bool complete = false);
    int CompleteTweensOf(const Owner& target) { return KillTweensOf(target, true); }
    // Every delayed call that `owner` owns; returns how many.
    int KillDelaysOf(const Owner& owner);

    // ---- frame ----

    void Update(double realDeltaSeconds) { UpdateMicros(ToMicros(realDeltaSeconds)); }
    void UpdateMicros(Micros realDelta);

    // Uniform in [lo, hi]; the shakes' randomness. Defaults to a fixed-seed generator.
    void SetRandom(RandomRange random);
    float RandomValue(float lo, float hi);

    // Live tweens and sequences (members not counted) and delayed calls.
    std::size_t TweenCount() const;
    std::size_t DelayCount() const;

    // Used by the tween timeline: a starting stand-alone tween kills the running tweens and
    // started sequence members that drive one of its properties on the same object.
    void Claim(detail::TweenCore& starting);
    // A sequence member that has begun can be replaced from now on.
    void RegisterMember(detail::TweenCore& member);
    // Hands a fresh, not yet run tween over to a sequence.
    std::unique_ptr<detail::TweenCore> TakeFresh(detail::TweenCore* core);

private:
    Tween MakeProperty(Owner animated, Property property, double seconds, int channels,
                       std::function<Channels4()> getter,
                       std::function<void(const Channels4&)> setter, const Channels4& end,
                       bool shortestAngle);
    Tween Adopt(std::unique_ptr<detail::TweenCore> core);
    DelayedCall AdoptDelay(std::unique_ptr<detail::DelayCore> core);
    void Compact();
    void Unregister(detail::TweenCore& core);

    // Started tweens and members that drive properties, by the object they drive, so a
    // starting tween finds what it replaces without looking at every other tween.
    std::unordered_map<const void*, std::vector<detail::TweenCore*>> claimants_;

    std::vector<std::unique_ptr<detail::TweenCore>> tweens_;
    std::vector<std::unique_ptr<detail::TweenCore>> newTweens_;
    // Delayed calls by due time (a heap, earliest first; ties in the order they were made).
    std::vector<std::unique_ptr<detail::DelayCore>> delays_;
    std::vector<std::unique_ptr<detail::DelayCore>> newDelays_;
    Micros now_ = 0;
    std::uint64_t nextDelayOrder_ = 0;
    bool updating_ = false;
    RandomRange random_;
    std::mt19937 generator_;
};

}  // namespace kolvar::tween
