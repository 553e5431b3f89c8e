// Dispatch costs: a signal with 0, 1 and 8 listeners, and a three-command sequence. A plain loop
// calling the same std::function listeners directly is the reference. "allocs" counts global
// operator new calls per iteration.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/inject/Context.h"
#include "tests/platform/base/CountingNew.h"

using kolvar::base::testing::allocations;

namespace kolvar::inject {
namespace {

class ScoreSignal : public Signal<int> {};

// Turns a reading taken just before the timed loop into an average: kAvgIterations divides the
// difference by the iteration count, so 3,000 allocations over 1,000 iterations show as 3.
void ReportAllocs(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_DirectCalls(benchmark::State& state) {
    std::vector<std::function<void(const int&)>> listeners;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        listeners.emplace_back([&sum](const int& v) { sum += v; });
    // Read after the listeners are stored, so that growing the vector and building the
    // std::function objects stay out of the count.
    const long before = allocations.load();
    for (auto _ : state) {
        for (auto& listener : listeners) listener(1);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_DirectCalls)->Arg(0)->Arg(1)->Arg(8);

void BM_Dispatch(benchmark::State& state) {
    ScoreSignal signal;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i) signal.AddListener([&sum](const int& v) { sum += v; });
    const long before = allocations.load();
    for (auto _ : state) {
        signal.Dispatch(1);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_Dispatch)->Arg(0)->Arg(1)->Arg(8);

struct Owner : base::Trackable {
    void On(const int& v) { sum += v; }
    long sum = 0;
};

void BM_DispatchToOwners(benchmark::State& state) {
    ScoreSignal signal;
    // The signal is handed raw pointers, so each owner lives in its own heap block: its address
    // holds when the vector grows.
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Owner>());
        signal.AddListener(owners.back().get(), &Owner::On);
    }
    const long before = allocations.load();
    for (auto _ : state) signal.Dispatch(1);
    ReportAllocs(state, before);
}
// No zero case here: without owners the loop would be the same empty dispatch that BM_Dispatch
// runs with 0.
BENCHMARK(BM_DispatchToOwners)->Arg(1)->Arg(8);

class ResponseSignal : public Signal<std::string, int> {};

// N is not used in the body. It only makes Step<1>, Step<2> and Step<3> distinct types, so that
// one binding can list three different commands.
template <int N>
class Step : public Command {
public:
    // Takes the value types of ResponseSignal in the same order, a string and then an int.
    void SetValues(const std::string& command, const int& code) {
        Command_ = command;
        Code = code;
    }
    void Execute() override { benchmark::DoNotOptimize(Code); }
    std::string Command_;
    int Code = 0;
};

// The smallest root a Context can be given: no parent above it and no views to visit.
struct Scene : INode {
    INode* ParentNode() const override { return nullptr; }
    void VisitViews(const std::function<void(IView&)>&) override {}
};

void BM_ThreeCommandSequence(benchmark::State& state) {
    Scene root;
    Context context(
        root, {[](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
            commands.Bind<ResponseSignal, Step<1>, Step<2>, Step<3>>(BindingKind::Sequence);
        }});
    // Fetched before the baseline is read, so that whatever creating the signal allocates is not
    // charged to the dispatches.
    auto signal = context.Injection().Get<ResponseSignal>();
    // Three characters fit the small-string buffer of the common standard libraries, so copying
    // the text into a step needs no heap block of its own.
    const std::string command = "$PC";
    const long before = allocations.load();
    for (auto _ : state) signal->Dispatch(command, 3);
    ReportAllocs(state, before);
}
BENCHMARK(BM_ThreeCommandSequence);

}  // namespace
}  // namespace kolvar::inject
