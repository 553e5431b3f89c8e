/*
 * Runs queued board actions one at a time, while RunNow skips the wait. Take claims the next
 * action by setting running_ and parks it in pending_, Tick starts it, and its Done releases the
 * claim through End, which takes the following one. A started action that never calls Done holds
 * back those waiting.
 */
#include "cardgame/BoardQueue.h"

#include <algorithm>

namespace kolvar::cardgame {

void BoardQueue::Done::operator()() const {
    if (auto* queue = queue_.Get()) queue->End(id_);
}

void BoardQueue::Add(Kind kind, Run run, std::uint64_t group) {
    waiting_.push_back(Make(Action{kind, group, std::move(run)}));
    Take();
}

// Pushing in reverse keeps the given order: steps A, B ahead of waiting C give A, B, C. An action
// already in pending_ still goes before them.
void BoardQueue::AddFront(std::vector<Action> steps) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        waiting_.push_front(Make(std::move(*it)));
    Take();
}

void BoardQueue::RunNow(Kind kind, Run run) {
    if (pending_) {
        // A claimed action that has not started goes back to the front, to be taken again after
        // this one.
        waiting_.push_front(std::move(*pending_));
        pending_.reset();
        running_.reset();
    }
    Entry entry = Make(Action{kind, 0, std::move(run)});
    // An action already started keeps its claim: the one run now only releases itself.
    const bool claimed = !running_.has_value();
    if (claimed) running_ = entry.id;
    if (entry.action.run) entry.action.run(Done(HandleOf(this), claimed ? entry.id : 0));
}

void BoardQueue::Take() {
    if (running_ || waiting_.empty()) return;
    pending_ = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = pending_->id;
}

void BoardQueue::Tick() {
    if (!pending_) return;
    Entry entry = std::move(*pending_);
    // Emptied before the run, since a Done called inside it may fill pending_ with the next
    // action.
    pending_.reset();
    if (entry.action.run)
        entry.action.run(Done(HandleOf(this), entry.id));
    else
        End(entry.id);
}

void BoardQueue::End(std::uint64_t id) {
    // A Done whose id is not the running one is ignored, so a late call does not release another
    // action's claim.
    if (!running_ || *running_ != id) return;
    running_.reset();
    Take();
}

void BoardQueue::DropWaiting(Kind kind) {
    std::erase_if(waiting_, [kind](const Entry& e) { return e.action.kind == kind; });
    if (pending_ && pending_->action.kind == kind) {
        pending_.reset();
        running_.reset();
        Take();
    }
}

bool BoardQueue::CancelGroup(std::uint64_t group) {
    // Group 0 marks ungrouped actions, which cannot be cancelled this way; an action already
    // started is not cancelled either.
    if (group == 0) return false;
    const auto before = waiting_.size();
    std::erase_if(waiting_, [group](const Entry& e) { return e.action.group == group; });
    bool any = waiting_.size() != before;
    if (pending_ && pending_->action.group == group) {
        pending_.reset();
        running_.reset();
        any = true;
        Take();
    }
    return any;
}

}  // namespace kolvar::cardgame
