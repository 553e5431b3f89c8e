/*
 * Runs commands bound to a signal and checks which of them execute, in what order, and how many
 * stay retained. A test fills script with what each numbered step should do, binds the steps in a
 * Context and dispatches; the steps write to journal and put themselves in held while retained, so
 * the test can release or fail them later. These stores are globals because the binder makes the
 * commands itself, and SetUp empties the three before each test. Further tests use commands that
 * wait on a promise, take injections or act on one string.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/inject/Context.h"
#include "platform/inject/Promise.h"
#include "tests/platform/inject/FakeScene.h"

namespace kolvar::inject {
namespace {

using testing::FakeNode;

// One line per execution, in order. Tests compare the whole list, so an extra run shows as clearly
// as a missing one.
std::vector<std::string> journal;

// The two mixed acts differ in who lets go: after RetainAndFail the test still has to release the
// step, while after RetainThenThrow the count must drop to 0 with no release from the test.
enum class Act { Finish, Fail, Retain, RetainAndFail, Throw, RetainThenThrow };

// What each step does, by step number; steps left out finish.
std::map<int, Act> script;
// Retained steps, to release later.
std::map<int, base::Handle<Command>> held;

// A journal line joins both values: "$PC" and 7 give "step1 $PC7", which shows the dispatch a step
// belongs to.
class ResponseSignal : public Signal<std::string, int> {};

// N makes every step a type of its own, as Bind takes commands as template arguments, and it is
// also the step's key in script and held.
template <int N>
class Step : public Command {
public:
    // Has to run before Execute, which writes both values to the journal.
    void SetValues(const std::string& command, const int& code) {
        Command_ = command;
        Code = code;
    }
    void Execute() override {
        // Written before the act, so a step that fails or throws still leaves its line.
        journal.push_back("step" + std::to_string(N) + " " + Command_ + std::to_string(Code));
        auto it = script.find(N);
        switch (it == script.end() ? Act::Finish : it->second) {
            case Act::Finish:
                break;
            case Act::Fail:
                Fail();
                break;
            case Act::Retain:
                Retain();
                break;
            case Act::RetainAndFail:
                Retain();
                Fail();
                break;
            case Act::Throw:
                throw std::runtime_error("step failed");
            case Act::RetainThenThrow:
                Retain();
                throw std::runtime_error("step failed");
        }
        // Still true after Retain and Fail together, so that step can be released later. The
        // throwing acts never get here and leave no entry in held.
        if (IsRetained()) held[N] = base::MakeHandle<Command>(this);
    }
    std::string Command_;
    int Code = 0;
};

// A failed ASSERT_TRUE returns from this helper only: the test goes on, but the empty handle is
// not dereferenced.
void Release(int step) {
    ASSERT_TRUE(held[step]) << "step " << step << " is not held";
    held[step]->Release();
}

class InjectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        script.clear();
        held.clear();
    }
    // Runs main-thread work still queued after the test's Context has gone, while log and root
    // exist, so that none of it spills into the next test.
    void TearDown() override { base::MainThread::Drain(); }

    // One dispatch with values that go out of scope at once, so a waiting sequence must keep its
    // own copy.
    static void Dispatch(ResponseSignal& signal, int code) {
        std::string command = "$PC";
        signal.Dispatch(command, code);
    }

    // Captures from before the Context is built, so errors logged while binding can be checked as
    // well.
    base::LogCapture log;
    FakeNode root{"root"};
};

// One row of the table: the script is applied to steps 1 to 3 bound as a sequence and dispatched
// with code 7. The retained count is read after the releases, not right after the dispatch.
struct SequenceCase {
    const char* name;
    std::map<int, Act> script;
    std::vector<int> releaseLater;  // steps released after the dispatch returned, in order
    std::vector<std::string> expected;
    size_t retainedAtEnd;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one InjectCommands has.
class InjectSequence : public InjectCommands, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(InjectSequence, Runs) {
    const SequenceCase& c = GetParam();
    // The steps look the script up when they execute, so it has to be set before the dispatch.
    script = c.script;
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, Step<1>, Step<2>, Step<3>>(BindingKind::Sequence);
        }});
    auto signal = context.Injection().Get<ResponseSignal>();
    Dispatch(*signal, 7);
    for (int step : c.releaseLater) {
        // A retained step has to survive this drain, which Release then asserts.
        base::MainThread::Drain();  // a frame goes by
        Release(step);
    }
    EXPECT_EQ(journal, c.expected);
    EXPECT_EQ(context.Commands().RetainedCount(), c.retainedAtEnd);
}

// The fourth row traced: step 1 finishes, step 2 retains, and the dispatch returns with two
// journal lines. Release(2) then starts step 3 with the same "$PC" and 7, which makes three lines
// and leaves a count of 0. The third row is the same without the release, so it ends with two
// lines and a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InjectSequence,
    ::testing::Values(
        SequenceCase{"all finish", {}, {}, {"step1 $PC7", "step2 $PC7", "step3 $PC7"}, 0},
        SequenceCase{"fail at step two ends the rest",
                     {{2, Act::Fail}},
                     {},
                     {"step1 $PC7", "step2 $PC7"},
                     0},
        SequenceCase{"retained step waits for its release",
                     {{2, Act::Retain}},
                     {},
                     {"step1 $PC7", "step2 $PC7"},
                     1},
        SequenceCase{"released later, the rest runs with the dispatch's values",
                     {{2, Act::Retain}},
                     {2},
                     {"step1 $PC7", "step2 $PC7", "step3 $PC7"},
                     0},
        SequenceCase{"retain plus fail ends at once; the release resumes nothing",
                     {{1, Act::RetainAndFail}},
                     {1},
                     {"step1 $PC7"},
                     0},
        SequenceCase{"a throwing step counts as failed and is released",
                     {{2, Act::RetainThenThrow}},
                     {},
                     {"step1 $PC7", "step2 $PC7"},
                     0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
        // must differ within the suite: "all finish" becomes "all_finish".
        std::string name = info.param.name;
        // The cast matters where char is signed, since isalnum is undefined for negative values
        // other than EOF.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(InjectCommands, RetainedThenFailedLaterEndsTheRestAtOnceAndLivesUntilReleased) {
    script = {{2, Act::Retain}};
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, Step<1>, Step<2>, Step<3>>(BindingKind::Sequence);
        }});
    Dispatch(*context.Injection().Get<ResponseSignal>(), 1);
    // Called from outside, after Execute has returned. It gives up step 3 but does not end the
    // retain, so the count stays at 1 until Release.
    held[2]->Fail();
    EXPECT_EQ(context.Commands().RetainedCount(), 1u);
    EXPECT_TRUE(held[2]);
    Release(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"step1 $PC1", "step2 $PC1"}));
    EXPECT_EQ(context.Commands().RetainedCount(), 0u);
    EXPECT_FALSE(held[2]) << "a released command's handles end with the release";
}

TEST_F(InjectCommands, AWaitingSequenceNeverHoldsBackALaterDispatch) {
    script = {{2, Act::Retain}};
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, Step<1>, Step<2>, Step<3>>(BindingKind::Sequence);
        }});
    auto signal = context.Injection().Get<ResponseSignal>();
    Dispatch(*signal, 1);
    // This copy keeps the first dispatch's step at hand, whatever a later run stores under the
    // same key.
    auto first = held[2];
    script.clear();
    Dispatch(*signal, 2);
    first->Release();
    // The second dispatch runs through while the first still waits. The first one's step 3 comes
    // last and carries code 1, so each dispatch keeps its own position and values.
    EXPECT_EQ(journal, (std::vector<std::string>{"step1 $PC1", "step2 $PC1", "step1 $PC2",
                                                 "step2 $PC2", "step3 $PC2", "step3 $PC1"}));
}

TEST_F(InjectCommands, PlainBindingStartsEachWhenThePreviousReturned) {
    // In a sequence each of these acts would pause or end the run. Here step 4 must still execute,
    // and only step 1 stays retained.
    script = {{1, Act::Retain}, {2, Act::Fail}, {3, Act::Throw}};
    Context context(root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
                        commands.Bind<ResponseSignal, Step<1>, Step<2>>();
                        // The second Bind adds to the first instead of replacing it, so the four
                        // steps run in binding order.
                        commands.Bind<ResponseSignal, Step<3>, Step<4>>();  // appended, plain
                    }});
    Dispatch(*context.Injection().Get<ResponseSignal>(), 5);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"step1 $PC5", "step2 $PC5", "step3 $PC5", "step4 $PC5"}));
    EXPECT_EQ(context.Commands().RetainedCount(), 1u);
    // The exception does not reach the caller of Dispatch; its text ends up in the error log.
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "step failed"));
    Release(1);
    EXPECT_EQ(context.Commands().RetainedCount(), 0u);
}

TEST_F(InjectCommands, ADifferentKindOnAnExistingBindingIsRefused) {
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            // The extra parentheses keep the commas between template arguments from splitting the
            // macro's argument.
            EXPECT_TRUE((commands.Bind<ResponseSignal, Step<1>>(BindingKind::Sequence)));
            EXPECT_FALSE((commands.Bind<ResponseSignal, Step<2>>(BindingKind::Plain)));
        }});
    // The refused call adds nothing: only Step<1> is counted.
    EXPECT_EQ(context.Commands().CommandCount<ResponseSignal>(), 1u);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "it is in sequence, not plain"));
}

// A once-binding with an appended command: both run once; a dispatch nested in the first command
// and any later one run nothing.
std::shared_ptr<ResponseSignal> onceSignal;
// Reaches its own signal through the global, so it can dispatch again while the first dispatch is
// still running.
class NestingStep : public Command {
public:
    void SetValues(const std::string&, const int& code) { Code = code; }
    void Execute() override {
        journal.push_back("nesting " + std::to_string(Code));
        // Limited to code 1, so that the nested dispatch with code 2 could not nest again even if
        // it did run this command.
        if (Code == 1) onceSignal->Dispatch("$X", 2);
    }
    int Code = 0;
};

TEST_F(InjectCommands, OnceBindingWithAnAppendedCommandRunsBothOnce) {
    Context context(root,
                    {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
                         commands.Bind<ResponseSignal, NestingStep>(BindingKind::Once);
                     },
                     [](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
                         // The same kind is accepted from a later configure function, so this
                         // command joins the first.
                         EXPECT_TRUE((commands.Bind<ResponseSignal, Step<1>>(BindingKind::Once)));
                     }});
    onceSignal = context.Injection().Get<ResponseSignal>();
    onceSignal->Dispatch("$A", 1);
    onceSignal->Dispatch("$A", 3);
    // Otherwise the global would keep the signal alive after this test's context has gone.
    onceSignal.reset();
    // Code 1 reaches both commands. The nested code 2 and the later code 3 leave no line, so the
    // binding is used up before its first command executes.
    EXPECT_EQ(journal, (std::vector<std::string>{"nesting 1", "step1 $A1"}));
}

// One shared signal with a sequence in each of two contexts.
TEST_F(InjectCommands, AFailInOneContextsSequenceLeavesTheOtherRunning) {
    script = {{1, Act::Fail}, {2, Act::Retain}};
    FakeNode gameRoot("game");
    Context main(root, {[](CommandBinder& commands, InjectionBinder& injection, MediationBinder&) {
                     // Comes before the command binding, because binding commands to an unbound
                     // signal would make that signal local and the game context would not share
                     // it.
                     injection.BindSingleton<ResponseSignal>(Sharing::Shared);
                     commands.Bind<ResponseSignal, Step<1>, Step<3>>(BindingKind::Sequence);
                 }});
    Context game(
        gameRoot, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            // Step numbers from 101 up tell the game's own steps apart in the journal; they have
            // no script entry, so they finish.
            commands.Bind<ResponseSignal, Step<101>, Step<2>, Step<102>>(BindingKind::Sequence);
        }});
    auto signal = game.Injection().Get<ResponseSignal>();
    ASSERT_EQ(signal, main.Injection().Get<ResponseSignal>());
    Dispatch(*signal, 4);
    // The main sequence ended at its first step; the game's went on and now waits on step 2.
    EXPECT_EQ(journal, (std::vector<std::string>{"step1 $PC4", "step101 $PC4", "step2 $PC4"}));
    // Another response: main runs again; a waiting game sequence does not delay anybody.
    script = {{1, Act::Finish}};
    // The new script has no entry for step 2, so it finishes this time and held keeps the step of
    // the first dispatch. That is the one released next, which is why "step102 $PC4" is the last
    // line.
    Dispatch(*signal, 5);
    Release(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"step1 $PC4", "step101 $PC4", "step2 $PC4",
                                                 "step1 $PC5", "step3 $PC5", "step101 $PC5",
                                                 "step2 $PC5", "step102 $PC5", "step102 $PC4"}));
    EXPECT_EQ(main.Commands().RetainedCount() + game.Commands().RetainedCount(), 0u);
}

// A retained command waiting on a promise, ended early by its own watchdog: the late answer must
// not reach it.
std::shared_ptr<Promise<int>> answer;
// Stays retained until the promise resolves or the test ends it through held.
class WaitForAnswerCommand : public Command {
public:
    void Execute() override {
        Retain();
        // The handle ties the handler to this command's life: once the command is released the
        // handler is skipped, so the captured this is not used afterwards.
        answer->Then(base::MakeHandle<Command>(this), [this](int v) {
            journal.push_back("answer " + std::to_string(v));
            // Last in the handler, because releasing resumes the sequence: the answer's line has
            // to come before the next step's.
            Release();
        });
        // No Step in these tests has number 9, so this key cannot clash with one.
        held[9] = base::MakeHandle<Command>(this);
    }
};

TEST_F(InjectCommands, AReleasedCommandsPromiseHandlersAreSkipped) {
    answer = std::make_shared<Promise<int>>();
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, WaitForAnswerCommand, Step<1>>(BindingKind::Sequence);
        }});
    Dispatch(*context.Injection().Get<ResponseSignal>(), 1);
    // The watchdog fires first.
    held[9]->Fail();
    // Fail has already ended the sequence, so this release does not start Step<1> and the journal
    // stays empty.
    Release(9);
    answer->Resolve(5);
    answer.reset();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(context.Commands().RetainedCount(), 0u);
}

TEST_F(InjectCommands, AReleaseFromInsideACallbackResumesTheSequence) {
    answer = std::make_shared<Promise<int>>();
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, WaitForAnswerCommand, Step<1>>(BindingKind::Sequence);
        }});
    Dispatch(*context.Injection().Get<ResponseSignal>(), 6);
    EXPECT_TRUE(journal.empty());
    answer->Resolve(
        5);  // the handler releases its command and then returns through freed-later memory
    answer.reset();
    // The next step shows 6, the dispatched code, and not the 5 that the promise delivered.
    EXPECT_EQ(journal, (std::vector<std::string>{"answer 5", "step1 $PC6"}));
    EXPECT_EQ(context.Commands().RetainedCount(), 0u);
}

class IScores {
public:
    virtual ~IScores() = default;
    int value = 0;
};
class Scores : public IScores {};

// Needs both SetValues and Inject to have run before Execute, which uses the code and the injected
// scores.
class ScoreCommand : public Command {
public:
    void SetValues(const std::string&, const int& code) { Code = code; }
    void Inject(Injector& in) { scores = in.Get<IScores>(); }
    void Execute() override { scores->value += Code; }
    int Code = 0;
    std::shared_ptr<IScores> scores;
};

TEST_F(InjectCommands, CommandsGetTheirBindingContextsInjectionsAndAnUnboundSignalBecomesLocal) {
    Context context(root,
                    {[](CommandBinder& commands, InjectionBinder& injection, MediationBinder&) {
                        injection.BindSingleton<IScores, Scores>();
                        EXPECT_FALSE(injection.HasBinding<ResponseSignal>());
                        // Binding the command also gives the signal a binding in this context, as
                        // the checks before and after show.
                        commands.Bind<ResponseSignal, ScoreCommand>();
                        EXPECT_TRUE(injection.HasOwnBinding(typeid(ResponseSignal)));
                    }});
    auto signal = context.Injection().Get<ResponseSignal>();
    signal->Dispatch("$S", 3);
    signal->Dispatch("$S", 4);
    // Both dispatches add to the same singleton: 3 + 4 = 7.
    EXPECT_EQ(context.Injection().Get<IScores>()->value, 7);
}

// Commands that act on one string: each records that it was made, and fails when told to.
std::vector<std::string> made;
std::set<std::string> failing;

// The string is a template argument, so it must be an array with static storage such as kGl; a
// literal is not allowed there.
template <int N, const char* String>
class On : public Command {
public:
    // Limits the command to dispatches with this string. Every has no such constant and is made
    // for all strings.
    static constexpr const char* kActsOn = String;
    // Recorded on construction and not in Execute, so the test can tell that a skipped command was
    // never even made.
    On() { made.push_back(std::to_string(N)); }
    void SetValues(const std::string& command, const int&) { Command_ = command; }
    void Execute() override {
        if (failing.count(std::to_string(N))) Fail();
    }
    std::string Command_;
};
template <int N>
class Every : public Command {
public:
    Every() { made.push_back(std::to_string(N) + "*"); }
    void Execute() override {
        if (failing.count(std::to_string(N) + "*")) Fail();
    }
};

constexpr char kGl[] = "$GL";
constexpr char kSm[] = "$SM";

TEST_F(InjectCommands, AnIndexedSequenceMakesOnlyTheCommandsOfTheStringAndThoseForEvery) {
    // A star marks a command for every string. Of the seven bound, "$GL" makes 1, 2*, 4, 5* and
    // 7*, in binding order; when 4 fails, the list stops after it and 5* is not made.
    struct Case {
        const char* command;
        std::set<std::string> failing;
        std::vector<std::string> made;
    } cases[] = {
        {"$GL", {}, {"1", "2*", "4", "5*", "7*"}},
        {"$SM", {}, {"2*", "3", "5*", "6", "7*"}},
        {"$ZZZ", {}, {"2*", "5*", "7*"}},
        {"$GL", {"4"}, {"1", "2*", "4"}},  // a fail ends the rest, as unindexed
        {"$SM", {"2*"}, {"2*"}},           // so does one for every string
        {"$ZZZ", {"5*"}, {"2*", "5*"}},
    };
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, On<1, kGl>, Every<2>, On<3, kSm>>(BindingKind::Sequence);
            // Appending keeps the order across both lists.
            commands.Bind<ResponseSignal, On<4, kGl>, Every<5>, On<6, kSm>, Every<7>>(
                BindingKind::Sequence);
        }});
    auto signal = context.Injection().Get<ResponseSignal>();
    // All cases share one context, so an early end in one dispatch must not carry over to the
    // next.
    for (const auto& c : cases) {
        made.clear();
        failing = c.failing;
        signal->Dispatch(c.command, 0);
        EXPECT_EQ(made, c.made) << c.command << " failing " << c.failing.size();
    }
    EXPECT_EQ(context.Commands().CommandCount<ResponseSignal>(), 7u);
}

// Counts the instances made of it.
struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};
class UsesCounted : public Command {
public:
    void Inject(Injector& in) { counted = in.Get<Counted>(); }
    // The first dispatch executes with a null pointer, so only runs that received the instance are
    // counted.
    void Execute() override {
        if (counted) ++runs;
    }
    std::shared_ptr<Counted> counted;
    static inline int runs = 0;
};

TEST_F(InjectCommands, AnInjectionMissingAtTheFirstDispatchIsFoundOnceBound) {
    // Static counters outlive a test, so they are reset here for repeated runs in one process.
    Counted::made = 0;
    UsesCounted::runs = 0;
    Context context(root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
                        commands.Bind<ResponseSignal, UsesCounted>();
                    }});
    auto signal = context.Injection().Get<ResponseSignal>();
    signal->Dispatch("$A", 1);  // unbound: null, and not remembered
    context.Injection().BindSingleton<Counted>();
    signal->Dispatch("$A", 2);
    signal->Dispatch("$A", 3);
    // Dispatches 2 and 3 find the binding and dispatch 1 does not, hence two runs; both get the
    // one singleton, hence one instance.
    EXPECT_EQ(UsesCounted::runs, 2);
    EXPECT_EQ(Counted::made, 1);
}

}  // namespace
}  // namespace kolvar::inject
