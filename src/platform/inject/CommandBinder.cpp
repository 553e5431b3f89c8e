/*
 * Turns the dispatch of a signal into the making and running of the commands bound to it. Add
 * stores a list per signal and attaches this binder to the signal, Run picks the entries a
 * dispatch needs, and Continue makes and executes them in order. A command still retained after
 * Execute moves into retained_; in a sequence the walk stops there, and its Release leads through
 * Released back to Continue. The command's flags carry the outcome of Execute, and Continue reads
 * them once Execute has returned.
 */
#include "platform/inject/CommandBinder.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kolvar::inject {

using base::Log;

const char* BindingKindName(BindingKind kind) {
    switch (kind) {
        case BindingKind::Plain:
            return "plain";
        case BindingKind::Sequence:
            return "in sequence";
        case BindingKind::Once:
            return "once";
    }
    return "?";
}

CommandBinder::CommandBinder(InjectionBinder& injection, std::uint64_t order)
    : injection_(injection), order_(order) {}

CommandBinder::~CommandBinder() {
    for (auto& signal : attached_) signal->DetachCommands(*this);
    // Without its binder, a command that calls Release or Fail while being destroyed only changes
    // its own flags.
    for (auto& command : retained_) {
        command->binder_ = nullptr;
        command->held_ = false;
    }
}

// Builds the lists of entry positions, keeping bound order. With entries 0 (every string), 1
// ("$GL"), 2 (every string) and 3 ("$X"), "$GL" gets 0, 1, 2, "$X" gets 0, 2, 3, and everyString
// holds 0, 2.
void detail::CommandList::Index() {
    byString.clear();
    everyString.clear();
    indexed = false;
    for (const auto& entry : entries)
        if (entry.actsOn) indexed = true;
    if (!indexed) return;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const char* actsOn = entries[i].actsOn;
        if (actsOn) {
            // Its string's list starts with the every-string entries bound before it.
            auto [it, fresh] = byString.try_emplace(actsOn);
            if (fresh) it->second = everyString;
            it->second.push_back(i);
            continue;
        }
        everyString.push_back(i);
        // Strings already seen need this entry too; strings first seen later get it from the copy
        // of everyString.
        for (auto& [key, order] : byString) order.push_back(i);
    }
}

bool CommandBinder::Add(std::shared_ptr<SignalBase> signal, std::string signalName,
                        BindingKind kind, detail::KeyOfFn keyOf,
                        std::vector<detail::CommandEntry> commands) {
    if (!signal) {
        base::Log::Error("command binding of ", signalName, " refused: the signal cannot be made");
        return false;
    }
    auto it = bindings_.find(signal.get());
    if (it != bindings_.end()) {
        Binding& binding = it->second;
        if (binding.kind != kind) {
            base::Log::Error("command binding of ", signalName, " refused: it is ",
                             BindingKindName(binding.kind), ", not ", BindingKindName(kind));
            return false;
        }
        // Copy on write: a run in progress keeps the list it started with.
        auto list = std::make_shared<detail::CommandList>();
        list->signalName = binding.commands->signalName;
        list->entries = binding.commands->entries;
        for (auto& entry : commands) list->entries.push_back(std::move(entry));
        // Positions and keys belong to one list, so the new copy is indexed afresh.
        if (keyOf) list->Index();
        binding.commands = std::move(list);
        return true;
    }
    auto list = std::make_shared<detail::CommandList>();
    list->signalName = std::move(signalName);
    list->entries = std::move(commands);
    if (keyOf) list->Index();
    Binding binding{kind, std::move(list), keyOf};
    bindings_.emplace(signal.get(), std::move(binding));
    signal->AttachCommands(*this);
    // A once-binding that ran has left bindings_ while its signal stayed in attached_, so binding
    // it again must not list it twice. Holding the signal here also keeps the raw pointer used as
    // key in bindings_ valid.
    if (std::find(attached_.begin(), attached_.end(), signal) == attached_.end())
        attached_.push_back(std::move(signal));
    return true;
}

size_t CommandBinder::CommandCount(const SignalBase* signal) const {
    auto it = bindings_.find(signal);
    return it == bindings_.end() ? 0 : it->second.commands->entries.size();
}

std::vector<std::string> CommandBinder::CommandNames(const SignalBase* signal) const {
    std::vector<std::string> names;
    auto it = bindings_.find(signal);
    if (it == bindings_.end()) return names;
    for (const auto& entry : it->second.commands->entries) names.push_back(entry.name);
    return names;
}

void CommandBinder::Run(SignalBase& signal, const void* values, CopyValuesFn copy) {
    auto it = bindings_.find(&signal);
    if (it == bindings_.end()) return;
    const detail::CommandList& list = *it->second.commands;
    const std::vector<std::uint32_t>* order = nullptr;
    if (list.indexed) {
        const std::string* key = it->second.keyOf(values);
        auto found = list.byString.find(*key);
        // A string that no command names still goes to the commands that take every string.
        order = found == list.byString.end() ? &list.everyString : &found->second;
        if (order->empty()) {
            if (it->second.kind == BindingKind::Once) bindings_.erase(it);
            return;
        }
    }
    auto run = std::make_shared<CommandRun>();
    // The run shares the list, so `order`, which points into it, stays valid when the binding is
    // erased or an append replaces the list.
    run->commands = it->second.commands;
    run->order = order;
    run->sequence = it->second.kind == BindingKind::Sequence;
    run->values = values;
    run->copy = copy;
    // Gone before its first command runs, so a nested dispatch finds nothing.
    if (it->second.kind == BindingKind::Once) bindings_.erase(it);
    Continue(run);
}

// Walks the run from `next` until it ends, runs out of entries or has to wait for a retained
// command. Run calls it for a new dispatch, Released to resume a sequence.
void CommandBinder::Continue(const std::shared_ptr<CommandRun>& run) {
    const auto& entries = run->commands->entries;
    const size_t count = run->order ? run->order->size() : entries.size();
    while (!run->ended && run->next < count) {
        // Moved on before the command runs, so a resumed run starts with the entry after the one
        // it waited for.
        const size_t at = run->next++;
        const detail::CommandEntry& entry = entries[run->order ? (*run->order)[at] : at];
        std::unique_ptr<Command> command;
        bool threw = false;
        try {
            // Each command gets its own Resolution, so a failed injection in one does not make the
            // next one's injections fail.
            Resolution resolution;
            Injector in(injection_, resolution, entry.resolved.get());
            command = entry.make(in, run->values);
            command->binder_ = this;
            if (run->sequence) command->run_ = run;
            command->executing_ = true;
            command->Execute();
        } catch (const std::exception& e) {
            base::Log::Error("command ", entry.name, " of ", run->commands->signalName,
                             " threw: ", e.what());
            threw = true;
        } catch (...) {
            base::Log::Error("command ", entry.name, " of ", run->commands->signalName, " threw");
            threw = true;
        }
        // Making the command threw, so there is nothing to hold or free: a sequence ends, other
        // kinds go on with the next entry.
        if (!command) {
            if (run->sequence) run->ended = true;
            continue;
        }
        command->executing_ = false;
        // A command that threw after calling Retain is freed all the same, since nothing may be
        // left to release it.
        if (threw) {
            command->failed_ = true;
            command->retained_ = false;
        }
        if (command->failed_ && run->sequence) run->ended = true;
        if (!command->retained_) continue;  // freed here

        const bool waits = run->sequence && !run->ended;
        // `values` still points at what the dispatch passed in, which need not outlive it, so the
        // first wait takes a copy for the later commands. Further waits of this run reuse that
        // copy.
        if (waits && !run->ownedValues) {
            run->ownedValues = run->copy(run->values);
            run->values = run->ownedValues.get();
        }
        command->held_ = true;
        retained_.push_back(std::move(command));
        // The retained command's run_ now keeps the run alive.
        if (waits) return;  // Release goes on
    }
}

// Takes a held command out of the list, ends its handles and resumes the sequence that waited for
// it. The command leaves retained_ first, because Continue may add others to that list.
void CommandBinder::Released(Command& command) {
    auto it = std::find_if(retained_.begin(), retained_.end(),
                           [&](const auto& c) { return c.get() == &command; });
    if (it == retained_.end()) return;
    std::shared_ptr<Command> owned(std::move(*it));
    retained_.erase(it);
    owned->held_ = false;
    // Handlers it owns (promises, listeners) stop now; the memory waits for the next frame.
    owned->Invalidate();
    // Taken from the command, so the run does not live on with memory that waits for the next
    // frame.
    std::shared_ptr<CommandRun> run = std::move(owned->run_);
    released_.Add(std::move(owned));
    if (run && !run->ended) Continue(run);
}

// The command stays held until it is released; Released then finds the run ended and starts
// nothing more. Bindings of other kinds have no run_ and are not affected.
void CommandBinder::FailedLater(Command& command) {
    if (command.run_) command.run_->ended = true;
}

// Command's own members live here, beside the binder they talk to.

Command::~Command() = default;

// Sets only the flag; the binder takes ownership after Execute returns, so this has to be called
// before then.
void Command::Retain() {
    retained_ = true;
}

void Command::Release() {
    if (!retained_) return;
    retained_ = false;
    if (executing_ || !held_ || !binder_) return;  // still inside Execute: the binder sees it after
    binder_->Released(*this);
}

// During Execute the flag is enough, as Continue checks it afterwards; a held command has to end
// its run itself.
void Command::Fail() {
    failed_ = true;
    if (!executing_ && held_ && binder_) binder_->FailedLater(*this);
}

}  // namespace kolvar::inject
