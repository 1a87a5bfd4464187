// Yield-model evaluations (table stock of a species row) over all groups and a
// spread of diameters and heights, against the floor of the same number of
// exp/log pairs, the model's costliest step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "forest/growth/site_class.h"
#include "forest/growth/yield_model.h"

namespace {

using lestra::forest::growth::SpeciesGroup;

struct Row {
  SpeciesGroup group;
  double d, h;
};

std::vector<Row> rows() {
  std::vector<Row> out;
  for (int g = 0; g < 15; ++g)
    for (int d = 4; d < 80; d += 3)
      for (int h = 4; h < 45; h += 4)
        out.push_back(
            {static_cast<SpeciesGroup>(g), static_cast<double>(d), static_cast<double>(h)});
  return out;
}

void BM_TableStock(benchmark::State& state) {
  const auto input = rows();
  for (auto _ : state)
    for (const Row& r : input)
      benchmark::DoNotOptimize(lestra::forest::growth::VypoctenaTabulkovaZasoba(r.group, r.d, r.h));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_TableStock);

void BM_GrowthCurveFit(benchmark::State& state) {
  const auto input = rows();
  for (auto _ : state)
    for (const Row& r : input)
      benchmark::DoNotOptimize(
          lestra::forest::growth::BON_AVypoctena(r.group, static_cast<int>(r.d) * 2, r.h));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_GrowthCurveFit);

// Floor: four exp(e ln x) powers per row.
void BM_PowerFloor(benchmark::State& state) {
  const auto input = rows();
  for (auto _ : state)
    for (const Row& r : input) {
      double s = 0;
      for (int i = 0; i < 4; ++i) s += std::exp((1.1 + 0.1 * i) * std::log(r.d + r.h));
      benchmark::DoNotOptimize(s);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_PowerFloor);

}  // namespace

BENCHMARK_MAIN();
