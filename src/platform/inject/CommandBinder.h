#pragma once
// Signals bound to lists of commands, for one context. Kinds:
// - Plain: the commands run in list order, each started when the previous Execute returned;
// - Sequence: each starts when the previous one has finished (returned unretained, or released);
//   a Fail ends the rest for that dispatch;
// - Once: plain, and removed as soon as its first dispatch starts running it.
// Binding again to a signal bound here appends to its list and must name the same kind.
//
// A command that acts on one value of its signal's first (string) value only declares it, and the
// binding is indexed by it: a dispatch makes just the commands of its string and those that declare
// none (they look at every dispatch), in their bound order. A command so skipped would only have
// compared the string and returned, so the run is the same.
//
//     class ParseRoomsCommand : public Command {
//     public:
//         static constexpr const char* kActsOn = "$GL";
//         ...

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/inject/Command.h"
#include "platform/inject/DeferredFree.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Signal.h"
#include "platform/inject/TypeName.h"

namespace kolvar::inject {

enum class BindingKind { Plain, Sequence, Once };

const char* BindingKindName(BindingKind kind);

// A command that wants the signal's values declares one (not overloaded) SetValues taking them.
template <typename C>
concept TakesValues = requires {
    &C::SetValues;
};

// A command that acts on one string only (see above).
template <typename C>
concept ActsOnOneString = requires {
    { C::kActsOn } -> std::convertible_to<std::string_view>;
};

namespace detail {

using MakeCommandFn = std::unique_ptr<Command> (*)(Injector&, const void* values);
// The string a dispatch's values start with; null when the signal's first value is not one.
using KeyOfFn = const std::string* (*)(const void* values);

struct CommandEntry {
    MakeCommandFn make;
    std::string name;
    const char* actsOn = nullptr;  // null: every dispatch
    // What the type's injections resolved to, kept across dispatches (shared by the copies of
    // the list an append makes).
    std::shared_ptr<ResolvedOnce> resolved = std::make_shared<ResolvedOnce>();
};

// A binding's list, shared with the runs in progress (appending replaces it).
struct CommandList {
    std::string signalName;
    std::vector<CommandEntry> entries;
    // Entry positions per string (with the entries for every string among them, in order), and
    // those for every string alone; empty unless some entry names its string.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> byString;
    std::vector<std::uint32_t> everyString;
    bool indexed = false;

    void Index();
};

template <typename S, typename C>
std::unique_ptr<Command> MakeCommand(Injector& in, const void* values) {
    auto command = std::make_unique<C>();
    if constexpr (TakesValues<C>) {
        std::apply([&](const auto&... v) { command->SetValues(v...); },
                   *static_cast<const typename S::Values*>(values));
    }
    if constexpr (HasInject<C>) command->Inject(in);
    if constexpr (HasPostConstruct<C>) command->PostConstruct();
    return command;
}

template <typename S>
constexpr bool StartsWithString() {
    using Values = typename S::Values;
    if constexpr (std::tuple_size_v < Values >> 0)
        return std::is_same_v<std::remove_cvref_t<std::tuple_element_t<0, Values>>, std::string>;
    else
        return false;
}

template <typename S>
KeyOfFn KeyOf() {
    if constexpr (StartsWithString<S>()) {
        return [](const void* values) -> const std::string* {
            return &std::get<0>(*static_cast<const typename S::Values*>(values));
        };
    } else {
        return nullptr;
    }
}

template <typename C>
constexpr const char* ActsOn() {
    if constexpr (ActsOnOneString<C>)
        return C::kActsOn;
    else
        return nullptr;
}

}  // namespace detail

// One dispatch's walk through one binding.
struct CommandRun {
    std::shared_ptr<const detail::CommandList> commands;
    // The entry positions this dispatch walks (into `commands`); null: all of them.
    const std::vector<std::uint32_t>* order = nullptr;
    size_t next = 0;
    bool sequence = false;
    bool ended = false;
    const void* values = nullptr;
    std::shared_ptr<const void> ownedValues;
    CopyValuesFn copy = nullptr;
};

class CommandBinder {
public:
    CommandBinder(InjectionBinder& injection, std::uint64_t order);
    ~CommandBinder();
    CommandBinder(const CommandBinder&) = delete;
    CommandBinder& operator=(const CommandBinder&) = delete;

    // Binds S to the commands. S with no injection binding becomes a singleton of this context.
    template <typename S, typename... Commands>
    bool Bind(BindingKind kind = BindingKind::Plain) {
        static_assert(std::is_base_of_v<SignalBase, S>, "commands bind to signals");
        static_assert(sizeof...(Commands) > 0, "bind at least one command");
        static_assert((std::is_base_of_v<Command, Commands> && ...),
                      "commands derive from Command");
        if (!injection_.HasBinding<S>()) injection_.BindSingleton<S>(Sharing::Local);
        std::shared_ptr<SignalBase> signal = injection_.Get<S>();
        static_assert(((!ActsOnOneString<Commands> || detail::StartsWithString<S>()) && ...),
                      "a command acting on one string binds to a signal whose first value is one");
        return Add(
            std::move(signal), TypeName(typeid(S)), kind, detail::KeyOf<S>(),
            {detail::CommandEntry{&detail::MakeCommand<S, Commands>, TypeName(typeid(Commands)),
                                  detail::ActsOn<Commands>()}...});
    }

    // The commands bound here to S, 0 when none (a once-binding that ran has none).
    template <typename S>
    size_t CommandCount() {
        if (!injection_.HasBinding<S>()) return 0;
        return CommandCount(injection_.Get<S>().get());
    }
    size_t CommandCount(const SignalBase* signal) const;
    // Their type names, in bound order (for checks of the order).
    template <typename S>
    std::vector<std::string> CommandNames() {
        if (!injection_.HasBinding<S>()) return {};
        return CommandNames(injection_.Get<S>().get());
    }
    std::vector<std::string> CommandNames(const SignalBase* signal) const;

    // Commands retained and not yet released.
    size_t RetainedCount() const { return retained_.size(); }

    std::uint64_t Order() const { return order_; }

    // Runs this context's binding of a dispatched signal (called by the signal).
    void Run(SignalBase& signal, const void* values, CopyValuesFn copy);

private:
    friend class Command;

    struct Binding {
        BindingKind kind;
        std::shared_ptr<const detail::CommandList> commands;
        detail::KeyOfFn keyOf = nullptr;
    };

    bool Add(std::shared_ptr<SignalBase> signal, std::string signalName, BindingKind kind,
             detail::KeyOfFn keyOf, std::vector<detail::CommandEntry> commands);
    void Continue(const std::shared_ptr<CommandRun>& run);
    void Released(Command& command);
    void FailedLater(Command& command);

    InjectionBinder& injection_;
    std::uint64_t order_;
    std::unordered_map<const SignalBase*, Binding> bindings_;
    std::vector<std::shared_ptr<SignalBase>> attached_;
    std::vector<std::unique_ptr<Command>> retained_;
    DeferredFree released_;
};

}  // namespace kolvar::inject
