/*
 * Checks the order in which a signal's dispatch reaches listeners, once-listeners and bound
 * commands, and how it copes with changes made while it runs. A table of cases is run against two
 * contexts that share one signal, each binding its own command to it. Every callback notes its
 * name and value in a shared journal, so an expected list such as a1, main1, game1 is the complete
 * order of calls. Separate tests at the end use a bare signal for counting, logging, member
 * listeners and argument positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/inject/Context.h"
#include "tests/platform/inject/FakeScene.h"

namespace kolvar::inject {
namespace {

using testing::FakeNode;

std::vector<std::string> journal;

void Note(const std::string& who, int value) {
    journal.push_back(who + std::to_string(value));
}

class PingSignal : public Signal<int> {};

// The signal the fixture dispatches, for code that runs inside the dispatch.
PingSignal* ping = nullptr;
// Lets a case run code inside the main context's command. It may capture the case's World, so it
// must be emptied before that World goes away.
std::function<void(int)> onMainCommand;

class MainPingCommand : public Command {
public:
    // Receives the dispatched value ahead of Execute, which takes no arguments and reads the
    // stored copy.
    void SetValues(const int& v) { value = v; }
    void Execute() override {
        Note("main", value);
        if (onMainCommand) onMainCommand(value);
    }
    int value = 0;
};

class GamePingCommand : public Command {
public:
    void SetValues(const int& v) { value = v; }
    void Execute() override { Note("game", value); }
    int value = 0;
};

class Owner : public base::Trackable {
public:
    void OnPing(const int& v) { Note("owner", v); }
};

// What a case works on. The signal is borrowed from the contexts, while the owner belongs to the
// case so that it can be destroyed between dispatches; the tokens live here so that listeners can
// look them up while running.
struct World {
    PingSignal& signal;
    std::unique_ptr<Owner> owner;
    ListenerToken a = 0, b = 0, c = 0;
};

struct OrderCase {
    const char* name;
    // Arrange attaches the listeners and act dispatches, so the table keeps the setup apart from
    // the calls whose order is judged.
    std::function<void(World&)> arrange;
    std::function<void(World&)> act;
    std::vector<std::string> expected;
};

void Listen(World& w, const char* who) {
    // Copied into a string so the listener does not depend on the caller's pointer.
    std::string name = who;
    w.signal.AddListener([name](int v) { Note(name, v); });
}

// Two rounds show what lasts: a once-listener leaves a trace in the first, a permanent one in
// both.
void Twice(World& w) {
    w.signal.Dispatch(1);
    w.signal.Dispatch(2);
}

const std::vector<OrderCase>& OrderCases() {
    static const std::vector<OrderCase> cases = {
        {"listeners, then once-listeners, then main and game commands",
         [](World& w) {
             // Attached before a and b yet expected after them: once-listeners form a later group,
             // whatever the order of attaching.
             w.signal.AddOnce([](int v) { Note("once", v); });
             Listen(w, "a");
             Listen(w, "b");
         },
         Twice,
         {"a1", "b1", "once1", "main1", "game1", "a2", "b2", "main2", "game2"}},
        {"a listener removes a later one before its turn",
         [](World& w) {
             w.a = w.signal.AddListener([&w](int v) {
                 Note("a", v);
                 // Here w.b is read when the listener runs, by which time it has been assigned.
                 // The removal takes effect within the current dispatch, so b never appears while
                 // c keeps its place.
                 w.signal.RemoveListener(w.b);
             });
             w.b = w.signal.AddListener([](int v) { Note("b", v); });
             Listen(w, "c");
         },
         Twice,
         {"a1", "c1", "main1", "game1", "a2", "c2", "main2", "game2"}},
        {"a listener removes itself",
         [](World& w) {
             w.a = w.signal.AddListener([&w](int v) {
                 Note("a", v);
                 // Removal while running must neither skip b in this round nor leave a in the
                 // next.
                 w.signal.RemoveListener(w.a);
             });
             Listen(w, "b");
         },
         Twice,
         {"a1", "b1", "main1", "game1", "b2", "main2", "game2"}},
        {"listeners added during a dispatch wait for the next one",
         [](World& w) {
             w.signal.AddOnce([&w](int v) {
                 Note("adder", v);
                 // Both additions miss the round in progress. In round 2 the plain listener runs
                 // before the once-listener, as usual, and the adder has gone because it was
                 // itself a once-listener.
                 Listen(w, "late");
                 w.signal.AddOnce([](int x) { Note("lateonce", x); });
             });
         },
         Twice,
         {"adder1", "main1", "game1", "late2", "lateonce2", "main2", "game2"}},
        {"a nested dispatch from a listener completes before the outer goes on",
         [](World& w) {
             w.signal.AddListener([&w](int v) {
                 Note("a", v);
                 // The check on 1 stops the recursion. The inner dispatch of 2 runs through its
                 // commands before b sees 1, and it uses up the once-listener, so once2 appears
                 // and once1 never does.
                 if (v == 1) w.signal.Dispatch(2);
             });
             Listen(w, "b");
             w.signal.AddOnce([](int v) { Note("once", v); });
         },
         [](World& w) { w.signal.Dispatch(1); },
         {"a1", "a2", "b2", "once2", "main2", "game2", "b1", "main1", "game1"}},
        {"a nested dispatch from the main context's command",
         [](World& w) {
             Listen(w, "a");
             onMainCommand = [&w](int v) {
                 // The nested round starts after main1 but before game1, so all of round 2 lands
                 // between the two commands of round 1.
                 if (v == 1) w.signal.Dispatch(2);
             };
         },
         [](World& w) { w.signal.Dispatch(1); },
         {"a1", "main1", "a2", "main2", "game2", "game1"}},
        {"a dead owner's listener is dropped",
         [](World& w) {
             w.signal.AddListener(w.owner.get(), &Owner::OnPing);
             Listen(w, "b");
         },
         [](World& w) {
             w.signal.Dispatch(1);
             // The owner is destroyed without removing its listener; the second round must notice
             // and pass over it.
             w.owner.reset();
             w.signal.Dispatch(2);
         },
         {"owner1", "b1", "main1", "game1", "b2", "main2", "game2"}},
        {"an (owner, member) pair added twice runs once, and is removed by the pair",
         [](World& w) {
             // Both calls must return the same token, which shows that the second one found the
             // existing entry and added nothing.
             EXPECT_EQ(w.signal.AddListener(w.owner.get(), &Owner::OnPing),
                       w.signal.AddListener(w.owner.get(), &Owner::OnPing));
         },
         [](World& w) {
             w.signal.Dispatch(1);
             EXPECT_TRUE(w.signal.RemoveListener(w.owner.get(), &Owner::OnPing));
             w.signal.Dispatch(2);
         },
         {"owner1", "main1", "game1", "main2", "game2"}},
        {"removing all of an owner's listeners during a dispatch",
         [](World& w) {
             w.signal.AddListener([&w](int v) {
                 Note("a", v);
                 w.signal.RemoveAllListeners(w.owner.get());
             });
             w.signal.AddListener(w.owner.get(), &Owner::OnPing);
             // Owned through a handle and not through a member pointer, and in the once group.
             // Removing by owner has to reach this entry too, although its group has not started
             // yet.
             w.signal.AddOnce(base::MakeHandle(w.owner.get()), [](int v) { Note("ownedonce", v); });
         },
         Twice,
         {"a1", "main1", "game1", "a2", "main2", "game2"}},
        {"a throwing listener does not stop the others",
         [](World& w) {
             w.signal.AddListener([](int) { throw std::runtime_error("boom"); });
             Listen(w, "b");
         },
         [](World& w) { w.signal.Dispatch(1); },
         {"b1", "main1", "game1"}},
    };
    return cases;
}

class InjectDispatchOrder : public ::testing::TestWithParam<size_t> {};

// Runs one table entry in a fresh pair of contexts. The journal and the command hook are globals,
// so both are reset first to keep cases independent.
TEST_P(InjectDispatchOrder, Runs) {
    const OrderCase& c = OrderCases()[GetParam()];
    SCOPED_TRACE(c.name);
    base::LogCapture log;
    journal.clear();
    onMainCommand = nullptr;
    FakeNode mainRoot("main"), gameRoot("game");
    {
        Context main(mainRoot,
                     {[](CommandBinder& commands, InjectionBinder& injection, MediationBinder&) {
                         // Shared makes the binding visible from the game context, which binds no
                         // signal of its own.
                         injection.BindSingleton<PingSignal>(Sharing::Shared);
                         commands.Bind<PingSignal, MainPingCommand>();
                     }});
        Context game(gameRoot, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
                         commands.Bind<PingSignal, GamePingCommand>();
                     }});
        auto signal = game.Injection().Get<PingSignal>();
        // If the contexts held separate signals, the game command would not follow a dispatch from
        // the main side, so there is no point in going on.
        ASSERT_EQ(signal, main.Injection().Get<PingSignal>());
        ping = signal.get();
        World world{*signal, std::make_unique<Owner>()};
        c.arrange(world);
        c.act(world);
        EXPECT_EQ(journal, c.expected);
        // Cleared while World is still alive, because the hook may hold a reference to it.
        onMainCommand = nullptr;
    }
    ping = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, InjectDispatchOrder,
                         ::testing::Range<size_t>(0, OrderCases().size()));

TEST(InjectSignal, CountsLiveListenersOnly) {
    PingSignal signal;
    auto owner = std::make_unique<Owner>();
    ListenerToken token = signal.AddListener([](int) {});
    signal.AddListener(owner.get(), &Owner::OnPing);
    signal.AddOnce([](int) {});
    EXPECT_EQ(signal.ListenerCount(), 2u);
    EXPECT_EQ(signal.OnceListenerCount(), 1u);
    owner.reset();
    // The count falls as soon as the owner has gone, with no dispatch needed to clean up.
    EXPECT_EQ(signal.ListenerCount(), 1u);
    EXPECT_TRUE(signal.RemoveListener(token));
    EXPECT_FALSE(signal.RemoveListener(token));
    signal.Dispatch(3);
    EXPECT_EQ(signal.ListenerCount(), 0u);
    // The once-listener was used up by the dispatch of 3, and the other two had already gone.
    EXPECT_EQ(signal.OnceListenerCount(), 0u);
}

TEST(InjectSignal, ThrowingListenerIsLoggedAsError) {
    base::LogCapture log;
    PingSignal signal;
    signal.AddListener([](int) { throw std::runtime_error("listener broke"); });
    signal.Dispatch(1);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "listener broke"));
}

// The member belongs to the base while the listener object is of the derived type, so the signal
// has to accept and match a pair whose class types differ.
class BaseOwner : public base::Trackable {
public:
    void OnPing(const int& v) { Note("base", v); }
};
class DerivedOwner : public BaseOwner {};

TEST(InjectSignal, MemberOfABaseClassListensAndIsRemovedByThePair) {
    journal.clear();
    PingSignal signal;
    DerivedOwner owner;
    signal.AddListener(&owner, &BaseOwner::OnPing);
    // A repeat of the same pair, which must not lead to a second call.
    signal.AddListener(&owner, &BaseOwner::OnPing);
    signal.Dispatch(1);
    EXPECT_TRUE(signal.RemoveListener(&owner, &BaseOwner::OnPing));
    signal.Dispatch(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"base1"}));
}

class TwoValues : public Signal<std::string, std::string> {};

TEST(InjectSignal, ValuesArriveInPositionEvenWhenTypesMatch) {
    TwoValues signal;
    std::string seen;
    // Two parameters of the same type: if values were matched by type instead of position, one of
    // them could arrive twice or the two could be swapped.
    signal.AddListener([&](const std::string& a, const std::string& b) { seen = a + "|" + b; });
    signal.Dispatch("first", "second");
    EXPECT_EQ(seen, "first|second");
}

}  // namespace
}  // namespace kolvar::inject
