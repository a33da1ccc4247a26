// Reading text content: splitting a map line into pieces, the step every key's value
// goes through. The time per piece must stay flat as the line grows (one pass over the
// line); a copy of the rest per piece made a million-comma line take seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Util.h"

static void BM_SplitLine(benchmark::State& state) {
  const std::string line = "POSITION=" + std::string(static_cast<size_t>(state.range(0)), ',');
  for (auto _ : state) benchmark::DoNotOptimize(Util_Split(",", line));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitLine)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
