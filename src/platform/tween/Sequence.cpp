/*
 * Forwards the building calls of a sequence handle to its core. Each call looks the core up again,
 * does nothing if there is none, and returns the handle for chaining. Tweens go through AddMember,
 * which moves their ownership from the manager to the sequence, while intervals and callbacks go
 * straight to the core.
 */
#include "platform/tween/Sequence.h"

#include "platform/base/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/SequenceCore.h"

namespace kolvar::tween {

// The handle is to the base type, so the cast gives null both for a freed core and for a plain
// tween.
detail::SequenceCore* Sequence::Seq() const {
    return dynamic_cast<detail::SequenceCore*>(core_.Get());
}

namespace {

template <typename Add>
void AddMember(detail::SequenceCore* seq, const Tween& tween, Add add) {
    if (!seq) return;
    auto member = seq->Manager().TakeFresh(tween.Core());
    // Null means the tween has already run or belongs to another manager; the sequence is left as
    // it was.
    if (!member) {
        base::Log::Warning("tween: only a fresh tween that has not run can join a sequence");
        return;
    }
    if (!add(*seq, std::move(member)))
        base::Log::Warning("tween: a started sequence takes no new members");
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    AddMember(Seq(), tween, [](detail::SequenceCore& s, auto m) { return s.Append(std::move(m)); });
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    AddMember(Seq(), tween, [](detail::SequenceCore& s, auto m) { return s.Join(std::move(m)); });
    return *this;
}

Sequence& Sequence::Insert(double atSeconds, const Tween& tween) {
    const Micros at = ToMicros(atSeconds);
    AddMember(Seq(), tween,
              [at](detail::SequenceCore& s, auto m) { return s.Insert(at, std::move(m)); });
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    if (auto* s = Seq()) s->AppendInterval(ToMicros(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // With the sequence gone the callback is dropped uncalled.
    if (auto* s = Seq()) s->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> callback) {
    if (auto* s = Seq()) s->InsertCallback(ToMicros(atSeconds), std::move(callback));
    return *this;
}

}  // namespace kolvar::tween
