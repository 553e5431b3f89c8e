// Turkish collation against plain byte order on the same names, and log redaction (every line
// passes through it) against a plain copy of the same line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/TurkishCulture.h"

namespace kolvar::engine {
namespace {

// Times name sorting, log redaction and preference reads on small fixed inputs. SortOrdinal and
// CopyLine are the baselines: each does the work of SortTurkish or RedactLine on the same input
// without the special comparison or the redaction, so the difference between the pair is the price
// of that feature.
std::vector<std::string> Names(size_t count) {
    const char* syllables[] = {"ay", "şe", "gül", "ır", "İz", "ça", "ğı",
                               "ök", "Us", "ün",  "ka", "Ir", "le", "mı"};
    // The fixed seed gives the same names on each call, so both sorts work on an identical list
    // and runs can be compared.
    std::mt19937 random(42);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        for (int s = 0; s < 3; ++s) name += syllables[random() % std::size(syllables)];
        names.push_back(name);
    }
    return names;
}

void SortOrdinal(benchmark::State& state) {
    const auto names = Names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Sorting happens in place, so each iteration needs a fresh unsorted copy. Both sorts pay
        // for that copy inside the timing.
        auto copy = names;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(SortOrdinal)->Arg(200);

void SortTurkish(benchmark::State& state) {
    const auto names = Names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = names;
        std::sort(copy.begin(), copy.end(), TurkishLess());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(SortTurkish)->Arg(200);

const std::string kLine =
    R"(Sending $UC {"user":"0","topic":3,"ss":"a1b2.png","message":"oyun takıldı, masa 12"} zone=Kolvar room=Salon 4)";

void CopyLine(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = kLine;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(CopyLine);

void RedactLine(benchmark::State& state) {
    // A few registered secrets, as after a sign-in.
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        base::Log::AddSecretValue("registered-secret-" + std::to_string(i));
    // None of the registered values occurs in the line, so the run with 4 measures looking for
    // them, not replacing them.
    for (auto _ : state) {
        std::string out = base::Log::Redact(kLine);
        benchmark::DoNotOptimize(out.data());
    }
    // The registered values outlive this function, so they are removed again; otherwise they would
    // still be registered for whatever runs next.
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        base::Log::ForgetSecretValue("registered-secret-" + std::to_string(i));
}
BENCHMARK(RedactLine)->Arg(0)->Arg(4);

// Reads are served from memory: the idle frame cost of the settings lookups.
void PreferenceRead(benchmark::State& state) {
    PreferenceStore store;
    store.SetInt("music", 0);
    store.SetString("loginType", "guest");
    for (auto _ : state) {
        // The stored 0 differs from the fallback 1, so a read that finds the key can be told from
        // one that does not.
        benchmark::DoNotOptimize(store.GetInt("music", 1));
        benchmark::DoNotOptimize(store.IsDirty());
    }
}
BENCHMARK(PreferenceRead);

}  // namespace
}  // namespace kolvar::engine
