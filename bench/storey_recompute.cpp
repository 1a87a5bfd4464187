// Recomputation of a storey through its elements (PrepocetEtaze: values copied
// from the species rows, computed and written back), per species row on
// storeys of 1 to 6 rows, with the status colours a Vorg 98 reader leaves
// (every tracked property coloured, the stated stock blue) and without. The
// floor is the yield model evaluated on plain numbers as often as the
// recomputation evaluates it (twice per row: table values and basal area).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "forest/growth/species_groups.h"
#include "forest/growth/yield_model.h"
#include "forest/obecny_lesni_prvek.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"
#include "synthetic_storeys.h"

namespace {

using namespace lestra;

struct Storeys {
  std::unique_ptr<forest::TPorostniSkupinaMN> groups;
  std::vector<forest::TEtaz*> storeys;
  int rows = 0;
};

// 64 groups of one storey with n rows, each row stated per hectare.
Storeys Build(int n, bool colours) {
  forest::RegisterForestClasses();
  bench::SyntheticStoreysShape shape;
  shape.groups = 64;
  shape.storeys = 1;
  shape.species = n;
  shape.damage = 0;
  shape.afforestation = 0;
  Storeys s;
  s.groups = bench::SyntheticStoreys(shape);
  for (framework::TElement* g : s.groups->Elements()) {
    auto* skupina = g->As<forest::TPorostniSkupina>();
    for (framework::TElement* e : skupina->EtazMN()->Elements()) {
      auto* etaz = e->As<forest::TEtaz>();
      if (colours) etaz->VytvorVlastnosti();
      for (int i = 0; i < etaz->PocetDrevin(); ++i) {
        forest::TDrevina* row = etaz->Drevina(i);
        row->SetZPZADZAS("1");
        if (colours) {
          row->VytvorVlastnosti();
          forest::NastavBarvuVlastnosti(row, "DR_ZAS_HA", forest::kBarvaModra);
          forest::NastavBarvuVlastnosti(row, "ZAST", forest::kBarvaBila);
        }
        ++s.rows;
      }
      s.storeys.push_back(etaz);
    }
  }
  return s;
}

void Recompute(benchmark::State& state, bool colours) {
  Storeys s = Build(static_cast<int>(state.range(0)), colours);
  for (auto _ : state)
    for (forest::TEtaz* etaz : s.storeys) etaz->PrepocetEtaze();
  state.counters["ns_per_row"] = benchmark::Counter(
      static_cast<double>(s.rows) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PrepocetEtaze(benchmark::State& state) { Recompute(state, false); }
void BM_PrepocetEtazeColours(benchmark::State& state) { Recompute(state, true); }

// The floor: two yield-model evaluations per row of the same storeys.
void BM_Floor(benchmark::State& state) {
  Storeys s = Build(static_cast<int>(state.range(0)), false);
  struct Plain {
    forest::growth::SpeciesGroup group;
    double d, h;
  };
  std::vector<Plain> plain;
  for (forest::TEtaz* etaz : s.storeys)
    for (int i = 0; i < etaz->PocetDrevin(); ++i) {
      forest::TDrevina* row = etaz->Drevina(i);
      plain.push_back({forest::growth::speciesGroup(row->UlozenaDR_ZKR()), static_cast<double>(row->GetTLOUSTKA()),
                       static_cast<double>(row->GetVYSKA())});
    }
  for (auto _ : state)
    for (const Plain& p : plain) {
      benchmark::DoNotOptimize(forest::growth::yieldModel(p.group, p.d, p.h));
      benchmark::DoNotOptimize(forest::growth::VYCETNI_ZAKLADNATabul(p.group, p.d, p.h));
    }
  state.counters["ns_per_row"] = benchmark::Counter(
      static_cast<double>(plain.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What a reader pays for the colours of a species row before it sets any:
// its status set made and freed again, per status.
void BM_StatusSetOfARow(benchmark::State& state) {
  Storeys s = Build(1, false);
  forest::TDrevina* row = s.storeys.front()->Drevina(0);
  for (auto _ : state) {
    row->VytvorVlastnosti();
    row->FreeElement(row->Vlastnosti());
  }
  state.counters["ns_per_status"] = benchmark::Counter(
      static_cast<double>(std::size(forest::TDrevina::kSledovane)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StatusSetOfARow);
BENCHMARK(BM_Floor)->DenseRange(1, 6);
BENCHMARK(BM_PrepocetEtaze)->DenseRange(1, 6);
BENCHMARK(BM_PrepocetEtazeColours)->DenseRange(1, 6);

BENCHMARK_MAIN();
