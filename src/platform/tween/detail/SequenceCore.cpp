/*
 * Plays member tweens on one shared timeline. Place takes ownership of a member, gives it an
 * offset and stretches the sequence to cover its end; Append, Join and Insert differ in the offset
 * they pass. Render turns the loop's time into each member's own time, in list order going forward
 * and in reverse on the way back. Driving a member can run callbacks that end the sequence, so
 * Ended is checked after each one.
 */
#include "platform/tween/detail/SequenceCore.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kolvar::tween::detail {

namespace {

// A member made only to run a callback at its place in the sequence.
class CallbackCore final : public TweenCore {
public:
    CallbackCore(TweenManager& manager, std::function<void()> callback)
        : TweenCore(manager, Owner::Process(), Property::None, 0) {
        // The member has no length, so reaching its offset completes it, and that runs the
        // callback.
        onComplete = std::move(callback);
    }

protected:
    bool Render(Micros, Micros) override { return !Ended(); }
};

}  // namespace

SequenceCore::SequenceCore(TweenManager& manager, Owner target)
    : TweenCore(manager, std::move(target), Property::None, 0) {}

void SequenceCore::Grow(Micros end) {
    end_ = std::max(end_, end);
    SetDuration(end_);
}

// A refused member is destroyed on return, as ownership was already passed in.
bool SequenceCore::Place(Micros at, std::unique_ptr<TweenCore> member) {
    if (!member || !Open()) return false;
    member->AdoptInto(this, std::clamp<Micros>(at, 0, kMaxSpan));
    const Micros end = SpanPlus(member->Offset(), member->Extent());
    members_.push_back(std::move(member));
    Grow(end);
    return true;
}

bool SequenceCore::Append(std::unique_ptr<TweenCore> member) {
    // Read before Place moves end_. After appending extents of 1 s and 2 s, lastStart_ is 1 s and
    // end_ is 3 s, so Join lines up at 1 s.
    const Micros at = end_;
    if (!Place(at, std::move(member))) return false;
    lastStart_ = at;
    return true;
}

bool SequenceCore::Join(std::unique_ptr<TweenCore> member) {
    return Place(lastStart_, std::move(member));
}

bool SequenceCore::Insert(Micros at, std::unique_ptr<TweenCore> member) {
    return Place(at, std::move(member));
}

// lastStart_ stays put, so a following Join still starts with the last appended member.
bool SequenceCore::AppendInterval(Micros interval) {
    if (!Open()) return false;
    Grow(SpanPlus(end_, std::clamp<Micros>(interval, 0, kMaxMicros)));
    return true;
}

bool SequenceCore::AppendCallback(std::function<void()> callback) {
    return Append(std::make_unique<CallbackCore>(manager_, std::move(callback)));
}

bool SequenceCore::InsertCallback(Micros at, std::function<void()> callback) {
    return Insert(at, std::make_unique<CallbackCore>(manager_, std::move(callback)));
}

bool SequenceCore::Render(Micros loop, Micros local) {
    if (loop != pass_) {
        // A new loop: restart puts every member back to its start, latest first; yoyo simply
        // turns round. Either way the members' callbacks run again in the next forward pass.
        if (Forward(loop) && Forward(pass_)) {
            // With two members on one property, going backwards leaves the earlier one's start
            // value in place.
            for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
                if ((*it)->Begun()) (*it)->DriveTo(0, false);
                if (Ended()) return false;
            }
        }
        for (auto& m : members_) m->ResetPass();
        pass_ = loop;
    }
    const Micros duration = Duration();
    if (Forward(loop)) {
        const Micros t = duration > 0 ? local : 0;
        for (auto& m : members_) {
            if (m->Ended() || m->PassDone() || t < m->Offset()) continue;
            m->DriveTo(t - m->Offset(), true);
            if (Ended()) return false;
        }
    } else {
        const Micros t = duration - local;
        for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
            TweenCore& m = **it;
            if (m.Ended() || !m.Begun()) continue;
            // With a duration of 3 s and local 1 s, t is 2 s; a member at 0.5 s with extent 1 s is
            // held at its end, 1 s.
            const Micros position = std::clamp<Micros>(t - m.Offset(), 0, m.Extent());
            // Members that have not moved are skipped, so they do not overwrite what others apply.
            if (position != m.Position()) m.DriveTo(position, false);
            if (Ended()) return false;
        }
    }
    return !Ended();
}

}  // namespace kolvar::tween::detail
