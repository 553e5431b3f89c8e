/*
 * Owns the stand-alone tweens, sequences and delayed calls and advances them from UpdateMicros.
 * New objects wait in newTweens_ and newDelays_ and join the running lists at the start of the
 * next update, so the loops there work on lists that callbacks do not grow. Ending a tween only
 * marks it; Compact frees it after the tweens and delayed calls have run. claimants_ holds raw
 * pointers to the tweens that drive properties, filed by the object they drive, so an entry must
 * be unregistered before its tween is destroyed.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/tween/detail/DelayCore.h"
#include "platform/tween/detail/PropertyCore.h"
#include "platform/tween/detail/SequenceCore.h"
#include "platform/tween/detail/ShakeCore.h"
#include "platform/tween/detail/TweenCore.h"

namespace kolvar::tween {

using detail::TweenCore;

// The fixed seed makes shakes draw the same numbers in every run, until SetRandom supplies another
// source.
TweenManager::TweenManager() : generator_(0x6b6f6c76u) {
    tweens_.reserve(256);
    newTweens_.reserve(64);
    delays_.reserve(256);
    newDelays_.reserve(64);
}

// Defined here because the header only forward-declares the core types, and destroying the
// unique_ptr members needs them complete.
TweenManager::~TweenManager() = default;

// The handle is made before ownership moves into the queue; moving the unique_ptr leaves the core
// at the same address. A tween for a dead target is still queued after the warning, and Compact
// drops it at the end of the next update.
Tween TweenManager::Adopt(std::unique_ptr<TweenCore> core) {
    Tween handle(base::MakeHandle(core.get()));
    if (!core->LinksAlive()) base::Log::Warning("tween: made for a target that is already gone");
    newTweens_.push_back(std::move(core));
    return handle;
}

DelayedCall TweenManager::AdoptDelay(std::unique_ptr<detail::DelayCore> core) {
    DelayedCall handle(base::MakeHandle(core.get()));
    newDelays_.push_back(std::move(core));
    return handle;
}

// Shared by To and ToAngle. Nothing is read from the object here: PropertyCore calls the getter
// when the tween begins, so changes made before then are picked up.
Tween TweenManager::MakeProperty(Owner animated, Property property, double seconds, int channels,
                                 std::function<Channels4()> getter,
                                 std::function<void(const Channels4&)> setter, const Channels4& end,
                                 bool shortestAngle) {
    auto core = std::make_unique<detail::PropertyCore>(*this, std::move(animated), property,
                                                       ToMicros(seconds), channels,
                                                       std::move(getter), std::move(setter), end);
    core->SetShortestAngle(shortestAngle);
    return Adopt(std::move(core));
}

// With no setter, the value is only seen through callbacks. SetFrom supplies the start that a
// getter would otherwise read, and Property::None makes Claim return at once.
Tween TweenManager::Value(Owner target, float from, float to, double seconds) {
    auto core = std::make_unique<detail::PropertyCore>(*this, std::move(target), Property::None,
                                                       ToMicros(seconds), 1, nullptr, nullptr,
                                                       Channels4{to, 0, 0, 0});
    core->SetFrom(Channels4{from, 0, 0, 0});
    return Adopt(std::move(core));
}

Tween TweenManager::ToAngle(Owner animated, Property property, std::function<float()> get,
                            std::function<void(float)> set, float endDegrees, double seconds,
                            RotateMode mode) {
    return MakeProperty(
        std::move(animated), property, seconds, 1,
        [get = std::move(get)] {
            return Channels4{get(), 0, 0, 0};
        },
        [set = std::move(set)](const Channels4& c) { set(c[0]); }, Channels4{endDegrees, 0, 0, 0},
        mode == RotateMode::Shortest);
}

Tween TweenManager::Shake2D(Owner animated, Property property,
                            std::function<std::array<float, 2>()> get,
                            std::function<void(const std::array<float, 2>&)> set,
                            std::array<float, 2> strength, const ShakeSettings& settings) {
    // Both axes travel in channels 0 and 1; the other two stay zero.
    auto getter = [get = std::move(get)] {
        const auto v = get();
        return Channels4{v[0], v[1], 0, 0};
    };
    auto setter = [set = std::move(set)](const Channels4& c) { set({c[0], c[1]}); };
    return Adopt(std::make_unique<detail::ShakeCore>(*this, std::move(animated), property, 2,
                                                     std::move(getter), std::move(setter), strength,
                                                     settings));
}

Tween TweenManager::Shake1D(Owner animated, Property property, std::function<float()> get,
                            std::function<void(float)> set, float strength,
                            const ShakeSettings& settings) {
    auto getter = [get = std::move(get)] { return Channels4{get(), 0, 0, 0}; };
    auto setter = [set = std::move(set)](const Channels4& c) { set(c[0]); };
    return Adopt(std::make_unique<detail::ShakeCore>(
        *this, std::move(animated), property, 1, std::move(getter), std::move(setter),
        std::array<float, 2>{strength, 0.0f}, settings));
}

Sequence TweenManager::MakeSequence(Owner target) {
    auto core = std::make_unique<detail::SequenceCore>(*this, std::move(target));
    // The handle is made on the base type, because sequences share the queue, the controls and the
    // handle type of plain tweens.
    Sequence handle(base::MakeHandle<TweenCore>(core.get()));
    newTweens_.push_back(std::move(core));
    return handle;
}

// Due time counts from now_, and the order number settles ties: with now_ at 2,000,000, a 0.5 s
// delay is due at 2,500,000, after any earlier-made call due at that same moment.
DelayedCall TweenManager::Delay(Owner owner, double seconds, std::function<void()> callback) {
    return AdoptDelay(std::make_unique<detail::DelayCore>(
        std::move(owner), ToMicros(seconds), 1, std::move(callback), now_, nextDelayOrder_++));
}

DelayedCall TweenManager::Repeat(Owner owner, double interval, int times,
                                 std::function<void()> callback) {
    // DelayCore takes a negative count to mean forever, so the count is raised to at least 1 here:
    // 0 or -3 gives a single call.
    return AdoptDelay(std::make_unique<detail::DelayCore>(std::move(owner), ToMicros(interval),
                                                          std::max(1, times), std::move(callback),
                                                          now_, nextDelayOrder_++));
}

DelayedCall TweenManager::RepeatForever(Owner owner, double interval,
                                        std::function<void()> callback) {
    return AdoptDelay(std::make_unique<detail::DelayCore>(
        std::move(owner), ToMicros(interval), -1, std::move(callback), now_, nextDelayOrder_++));
}

// Passes ownership to the caller, or returns null if the tween has begun, ended, already sits in a
// sequence or has left the new queue. Existing handles stay valid because the core itself does not
// move.
std::unique_ptr<TweenCore> TweenManager::TakeFresh(TweenCore* core) {
    if (!core || core->Begun() || core->Ended() || core->Parent()) return nullptr;
    // Usually the one just made, so search from the back.
    for (auto it = newTweens_.rbegin(); it != newTweens_.rend(); ++it) {
        if (it->get() == core) {
            std::unique_ptr<TweenCore> taken = std::move(*it);
            // A reverse iterator's base() points one element further on, so next(it).base() is the
            // element just found: for the last of three, it.base() is the end and this is index 2.
            // The slot must go, as the loops over newTweens_ dereference every entry.
            newTweens_.erase(std::next(it).base());
            return taken;
        }
    }
    // Made before the last update but still waiting out its delay: not fresh, it already runs.
    return nullptr;
}

// Members of a sequence return early and kill nothing; they are filed by RegisterMember instead.
// The registered flag keeps a tween from being listed twice.
void TweenManager::Claim(TweenCore& starting) {
    const Property claims = starting.Claims();
    if (claims == Property::None || starting.Parent() || starting.Registered()) return;
    auto& list = claimants_[starting.Animated().Key()];
    for (TweenCore* other : list) {
        // Killed tweens stay listed until Compact unregisters them, hence the check for ended
        // ones. Only tweens whose properties overlap are killed, so a move and a fade on one
        // object can run together if their properties do not overlap.
        if (other != &starting && other->Begun() && !other->Ended() &&
            Overlaps(other->Claims(), claims))
            other->Kill();
    }
    list.push_back(&starting);
    starting.SetRegistered(true);
}

// Unlike Claim, this kills nothing: it only lets a stand-alone tween that starts later find and
// replace the member.
void TweenManager::RegisterMember(TweenCore& member) {
    if (member.Claims() == Property::None || member.Registered()) return;
    claimants_[member.Animated().Key()].push_back(&member);
    member.SetRegistered(true);
}

void TweenManager::Unregister(TweenCore& core) {
    // Members are destroyed along with their sequence, so their entries have to go first or
    // claimants_ would keep dangling pointers.
    if (auto* seq = core.AsSequence()) {
        for (const auto& m : seq->Members()) Unregister(*m);
    }
    if (!core.Registered()) return;
    auto it = claimants_.find(core.Animated().Key());
    if (it == claimants_.end()) return;
    auto& list = it->second;
    // Order within a list does not matter, so the last entry fills the gap instead of shifting the
    // rest.
    if (auto found = std::find(list.begin(), list.end(), &core); found != list.end()) {
        *found = list.back();
        list.pop_back();
    }
    // Dropping empty lists keeps the map from growing with every object that was ever animated.
    // The list reference is dead after this line.
    if (list.empty()) claimants_.erase(it);
    core.SetRegistered(false);
}

// A sequence that matches counts once, and its members are not looked at separately. When killing,
// a sequence with another target loses just its matching members: one on B with two live members
// on A adds 2 for A. When completing, such members are left to their sequence.
int TweenManager::KillTweensOf(const Owner& target, bool complete) {
    const void* key = target.Key();
    if (!key) return 0;
    int count = 0;
    // Completions may make new tweens (appended behind) or end others: index, and check each.
    auto sweep = [&](std::vector<std::unique_ptr<TweenCore>>& list) {
        const size_t n = list.size();
        // The second bound matters because a callback can move a waiting tween into a sequence
        // through TakeFresh, which shortens newTweens_ during the sweep.
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            TweenCore* core = list[i].get();
            if (core->Ended()) continue;
            if (core->Target().Key() == key) {
                if (complete ? core->Complete() : core->Kill()) ++count;
                continue;
            }
            if (complete) continue;
            if (auto* seq = core->AsSequence()) {
                for (const auto& m : seq->Members())
                    if (m->Target().Key() == key && m->Kill()) ++count;
            }
        }
    };
    // Tweens made since the last update are not in tweens_ yet, so both lists are swept.
    sweep(tweens_);
    sweep(newTweens_);
    return count;
}

// Killed calls stay queued. Their due time is unchanged, so the heap order holds, and UpdateMicros
// discards them when they come due.
int TweenManager::KillDelaysOf(const Owner& owner) {
    const void* key = owner.Key();
    if (!key) return 0;
    int count = 0;
    for (auto* list : {&delays_, &newDelays_})
        for (auto& d : *list)
            if (d->GetOwner().Key() == key && d->Kill()) ++count;
    return count;
}

namespace {

// Heap order: the earliest due time on top, ties by the order the calls were made.
bool LaterDelay(const std::unique_ptr<detail::DelayCore>& a,
                const std::unique_ptr<detail::DelayCore>& b) {
    return a->Due() != b->Due() ? a->Due() > b->Due() : a->Order() > b->Order();
}

}  // namespace

void TweenManager::UpdateMicros(Micros realDelta) {
    // A nested update would append to tweens_ under the running loop, and its Compact could free
    // the tween whose callback is on the stack.
    if (updating_) {
        base::Log::Error("tween: update called from inside an update; ignored");
        return;
    }
    updating_ = true;
    // Direct callers can pass any value; the lower bound keeps the clock from running backwards.
    realDelta = std::clamp<Micros>(realDelta, 0, kMaxMicros);
    // Delayed calls are due on this clock; one made during this update is due from its end.
    now_ += realDelta;
    // What was made since the last update joins now; what is made below waits for the next one.
    for (auto& t : newTweens_) tweens_.push_back(std::move(t));
    newTweens_.clear();
    for (auto& d : newDelays_) {
        delays_.push_back(std::move(d));
        // Each push_heap call sifts in only the last element, so it must follow every single
        // push_back.
        std::push_heap(delays_.begin(), delays_.end(), LaterDelay);
    }
    newDelays_.clear();

    const size_t tweenCount = tweens_.size();
    for (size_t i = 0; i < tweenCount; ++i) {
        // A getter or setter that throws ends its own tween; the frame goes on.
        try {
            tweens_[i]->Advance(realDelta);
        } catch (const std::exception& e) {
            base::Log::Error("tween: failed while advancing: ", e.what());
            // Kill rather than Complete, so a tween that failed does not go on to jump to its end
            // state and run OnComplete.
            tweens_[i]->Kill();
        } catch (...) {
            base::Log::Error("tween: failed while advancing");
            tweens_[i]->Kill();
        }
    }

    // A finite repeat may fire several times here: made at 0 with a 100,000 interval, and now_
    // jumping to 350,000, it runs for 100,000, 200,000 and 300,000, in due order with other calls.
    // The loop still ends, because finite repeats run out of count and endless ones come back due
    // after now_.
    while (!delays_.empty() && delays_.front()->Due() <= now_) {
        // The call leaves the heap before it fires, since FireDue changes its due time and doing
        // that in place would break the heap order.
        std::pop_heap(delays_.begin(), delays_.end(), LaterDelay);
        std::unique_ptr<detail::DelayCore> due = std::move(delays_.back());
        delays_.pop_back();
        if (!due->FireDue(now_)) continue;  // ended (or its owner is gone): freed here
        delays_.push_back(std::move(due));
        std::push_heap(delays_.begin(), delays_.end(), LaterDelay);
    }
    // Runs after the delayed calls, so tweens they ended are freed in this same update.
    Compact();
    updating_ = false;
}

void TweenManager::Compact() {
    // Ended tweens are freed here, never inside their own callbacks.
    std::erase_if(tweens_, [this](const std::unique_ptr<TweenCore>& t) {
        // A tween whose linked object is gone is removed as well, even if it never ended.
        if (!t->Ended() && t->LinksAlive()) return false;
        Unregister(*t);
        return true;
    });
}

// An empty function brings back the built-in generator.
void TweenManager::SetRandom(RandomRange random) {
    random_ = std::move(random);
}

float TweenManager::RandomValue(float lo, float hi) {
    if (random_) return random_(lo, hi);
    // Maps the raw number to [0, 1] with both ends reachable, then onto the range: for lo -90 and
    // hi 90, u = 0.25 gives -45.
    const double u = static_cast<double>(generator_() - std::mt19937::min()) /
                     static_cast<double>(std::mt19937::max() - std::mt19937::min());
    return static_cast<float>(lo + (hi - lo) * u);
}

// Ended tweens stay in the lists until Compact, so the list sizes alone would count too many.
std::size_t TweenManager::TweenCount() const {
    size_t n = 0;
    for (auto* list : {&tweens_, &newTweens_})
        for (const auto& t : *list)
            if (!t->Ended() && t->LinksAlive()) ++n;
    return n;
}

// Killed calls wait in the heap until their due time, so each one is asked whether it is live.
std::size_t TweenManager::DelayCount() const {
    size_t n = 0;
    for (auto* list : {&delays_, &newDelays_})
        for (const auto& d : *list)
            if (d->Live()) ++n;
    return n;
}

}  // namespace kolvar::tween
