#pragma once
// The card table's one queue of actions. Actions run strictly one after another, so an animation
// never starts before the previous one has ended, whatever the timing of the server's messages:
// an action is taken from the queue when the previous one has ended and started at the next frame
// at the earliest, one start a frame. Each action ends itself once, through the Done it is given;
// a Done of an action that is no longer the running one releases nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/Handle.h"

namespace kolvar::cardgame {

class BoardQueue : public base::Trackable {
public:
    // Hand actions (deals, plays, sweeps) belong to one game and go when the next is starting;
    // messages (doubling, duel) and the rest outlive it.
    enum class Kind { Hand, Message, Other };

    // Ends one action; only the first call counts, and only while that action is the running one.
    class Done {
    public:
        Done() = default;
        void operator()() const;

    private:
        friend class BoardQueue;
        Done(base::Handle<BoardQueue> queue, std::uint64_t id)
            : queue_(std::move(queue)), id_(id) {}
        base::Handle<BoardQueue> queue_;
        std::uint64_t id_ = 0;
    };

    using Run = std::function<void(const Done&)>;

    struct Action {
        Kind kind = Kind::Other;
        // Actions of one group can be cancelled together while they have not started (0: none).
        std::uint64_t group = 0;
        Run run;
    };

    // At the end of the queue.
    void Add(Kind kind, Run run, std::uint64_t group = 0);
    // Ahead of every waiting action, in the order given: the steps an action expands into run
    // before anything that was queued behind it.
    void AddFront(std::vector<Action> steps);
    // Runs an action at once, ahead of the queue, as the running one; an action taken but not yet
    // started goes back to the front. Used when a board applies its first snapshot.
    void RunNow(Kind kind, Run run);

    // Once a frame: starts the action taken from the queue, if any.
    void Tick();

    // Drops the waiting actions of a kind (the running one keeps running).
    void DropWaiting(Kind kind);
    // Drops the waiting actions of a group; true when any went.
    bool CancelGroup(std::uint64_t group);
    std::uint64_t NewGroup() { return ++lastGroup_; }

    bool Running() const { return running_.has_value(); }
    // Taken from the queue and waiting for the next frame to start.
    bool Pending() const { return pending_.has_value(); }
    std::size_t Waiting() const { return waiting_.size() + (pending_ ? 1 : 0); }

private:
    struct Entry {
        Action action;
        std::uint64_t id = 0;
    };
    void Take();
    void End(std::uint64_t id);
    Entry Make(Action action) { return Entry{std::move(action), ++lastId_}; }

    std::deque<Entry> waiting_;
    std::optional<Entry> pending_;
    // The id of the action taken and not ended yet.
    std::optional<std::uint64_t> running_;
    std::uint64_t lastId_ = 0;
    std::uint64_t lastGroup_ = 0;
};

}  // namespace kolvar::cardgame
