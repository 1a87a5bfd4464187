// Yield-model evaluations (table stock of a species row) over all groups and a
// spread of diameters and heights, against the floor of the same number of
// exp/log pairs, the model's costliest step. Also the thinning percentage, the
// increments of a row from a growth table in a Paradox file (both searches)
// against a lookup of the same keys in a std::map, and the recomputation of a
// five-row storey.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "forest/growth/felling.h"
#include "forest/growth/increments.h"
#include "forest/growth/site_class.h"
#include "forest/growth/storey_recompute.h"
#include "forest/growth/yield_model.h"
#include "formats/db/table.h"
#include "formats/vorg98/code_table.h"

namespace {

using lestra::forest::growth::SpeciesGroup;

struct Row {
  SpeciesGroup group;
  double d, h;
};

// 15 groups × 26 diameters (4, 7 … 79) × 11 heights (4, 8 … 44) give 4290 rows per iteration;
// group indexes 0 to 14 are cast straight to SpeciesGroup.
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
      // exp(e·ln x) is x to the power e, here with e = 1.1, 1.2, 1.3 and 1.4; d + h is at least 8,
      // so the log is always finite.
      for (int i = 0; i < 4; ++i) s += std::exp((1.1 + 0.1 * i) * std::log(r.d + r.h));
      benchmark::DoNotOptimize(s);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_PowerFloor);

void BM_ThinningPercentage(benchmark::State& state) {
  const std::array<const char*, 6> species = {"SM", "BO", "BK", "DB", "OL", "KOS"};
  for (auto _ : state)
    for (int vek = 0; vek < 150; vek += 3)
      for (const char* s : species)
        benchmark::DoNotOptimize(lestra::forest::growth::SpocteneN_ProcentoTV(
            {s, 0, "5S1", 9, vek, 20}));
  // Ages 0, 3 … 147 are 50 values, times 6 species, giving 300 items per iteration.
  state.SetItemsProcessed(state.iterations() * 50 * 6);
}
BENCHMARK(BM_ThinningPercentage);

// A growth table of invented increments: 5 groups, BON_A 10 to 40, ages 0 to
// 120 with the current-increment rows (a, a + 5) and rotation rows 60 to 130.
struct GrowthTableFile {
  std::filesystem::path dir;
  // The same four-part keys as the table rows, each with a value derived from them, used only by
  // the map floor.
  std::map<std::tuple<std::string, int, int, int>, double> rows;
  GrowthTableFile() {
    namespace db = lestra::formats::db;
    std::string pattern = (std::filesystem::temp_directory_path() / "lestra-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    db::Table t(dir.string(), "RustTab.db");
    t.addDefinition("SKUPINA", db::FieldType::String, 3);
    for (const char* n : {"BON_A", "VEK", "OBMYTI"}) t.addDefinition(n, db::FieldType::SmallInt, 0);
    for (const char* n : {"BEZNPRIR", "Z_HR_H", "CELKPROD"}) t.addDefinition(n, db::FieldType::Float, 0);
    t.createTable();
    // The index lists the fields in the same order as the map's tuple, so both searches see the
    // same key ordering.
    t.addIndex("", "SKUPINA;BON_A;VEK;OBMYTI", true);
    t.open();
    // 5 groups × 16 classes (10, 12 … 40) × 13 ages × 9 rotations give 9360 rows; "XXX" is the
    // group the floor uses for species starting with K.
    for (const char* g : {"BK", "BO", "DB", "SM", "XXX"})
      for (int bon = 10; bon <= 40; bon += 2)
        for (int vek = 0; vek <= 120; vek += 10) {
          std::vector<int> rotations = {vek + 5};
          for (int r = 60; r <= 130; r += 10) rotations.push_back(r);
          for (int r : rotations) {
            // Keeps each key once, as the unique index requires.
            if (rows.count({g, bon, vek, r})) continue;
            rows[{g, bon, vek, r}] = bon * 0.5 + vek * 0.01 + r;
            t.append();
            t.fieldByName("SKUPINA").setAsString(g);
            t.fieldByName("BON_A").setAsInteger(bon);
            t.fieldByName("VEK").setAsInteger(vek);
            t.fieldByName("OBMYTI").setAsInteger(r);
            // For bon 20, age 30 and rotation 60 the row holds BEZNPRIR 10.3, Z_HR_H 1860 and
            // CELKPROD 2660.
            t.fieldByName("BEZNPRIR").setAsFloat(bon * 0.5 + vek * 0.01);
            t.fieldByName("Z_HR_H").setAsFloat(bon * 90.0 + r);
            t.fieldByName("CELKPROD").setAsFloat(bon * 130.0 + r);
            t.post();
          }
        }
  }
  ~GrowthTableFile() { std::filesystem::remove_all(dir); }
};

struct IncrementRow {
  const char* species;
  int bonA, vek, obmyti;
};

std::vector<IncrementRow> incrementRows() {
  std::vector<IncrementRow> out;
  const std::array<const char*, 6> species = {"SM", "BO", "BK", "DB", "JD", "KOS"};
  // Row i = 5 is KOS, class 20, age 35, rotation 75; ages reach 139 and rotations 139, past the
  // table's 120 and 130.
  for (int i = 0; i < 600; ++i)
    out.push_back({species[static_cast<std::size_t>(i) % species.size()], 10 + 2 * (i % 16),
                   (i * 7) % 140, 60 + (i * 3) % 80});
  return out;
}

void BM_GrowthTableIncrements(benchmark::State& state) {
  // A function-local static, so this benchmark and the map floor each build their own temporary
  // table file on first use.
  static GrowthTableFile file;
  auto table = lestra::formats::vorg98::openCodeTableFile(file.dir / "RustTab.db");
  const auto input = incrementRows();
  for (auto _ : state)
    for (const IncrementRow& r : input)
      benchmark::DoNotOptimize(lestra::forest::growth::GrowthTableValues(
          table.get(), {r.species, r.bonA, r.vek, r.obmyti, false}));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_GrowthTableIncrements);

// Floor: the two searches as lower_bound in a std::map of the same keys.
void BM_GrowthTableMapFloor(benchmark::State& state) {
  static GrowthTableFile file;
  const auto input = incrementRows();
  for (auto _ : state)
    for (const IncrementRow& r : input) {
      // The age is rounded down to tens and capped at 120: 35 gives 30, 135 gives 120.
      const int a = std::min(r.vek / 10 * 10, 120);
      // KOS maps to "XXX"; the others use their first two letters, and JD, which has no rows,
      // falls through to the first SM key.
      const std::string g = r.species[0] == 'K' ? "XXX" : std::string(r.species).substr(0, 2);
      // For KOS, 20, 35, 75 the first search hits ("XXX", 20, 30, 35) exactly, and the second,
      // keyed ("XXX", 20, 40, 75), lands on rotation 80, the next one present.
      auto first = file.rows.lower_bound({g, r.bonA, a, a + 5});
      auto second = file.rows.lower_bound({g, r.bonA, std::max(a, 40), r.obmyti / 5 * 5});
      // A search that runs past the last key counts as 0.
      benchmark::DoNotOptimize(first == file.rows.end() ? 0.0 : first->second);
      benchmark::DoNotOptimize(second == file.rows.end() ? 0.0 : second->second);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_GrowthTableMapFloor);

void BM_StoreyRecompute(benchmark::State& state) {
  using namespace lestra::forest::growth;
  StoreyValues storey;
  storey.groupArea = 2.5;
  storey.etazPP = 2.5;
  storey.zakm = 9;
  storey.tvP = 1.2;
  storey.toP = 0.5;
  // The five rows get diameters 24 to 36 and heights 20 to 28, and alternate between the two stock
  // methods by the parity of their index.
  const std::array<SpeciesGroup, 5> groups = {SpeciesGroup::SM, SpeciesGroup::BK, SpeciesGroup::DB,
                                              SpeciesGroup::BO, SpeciesGroup::JD};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SpeciesRowValues r;
    r.group = groups[i];
    r.diameter = 24 + 3.0 * static_cast<double>(i);
    r.height = 20 + 2.0 * static_cast<double>(i);
    r.hmot = 0.6;
    r.zasTabHa = 400;
    r.method = i % 2 == 0 ? TZpZadZas::dleVsHA : TZpZadZas::dleVsCel;
    r.drZasHa = 200;
    r.drZasCel = 500;
    r.zast = 20;
    r.nProcentoTV = 10;
    storey.rows.push_back(r);
  }
  for (auto _ : state) {
    // Each iteration starts from a fresh copy of the prepared storey, so nothing the call changes
    // carries into the next one; the copy is timed with it.
    StoreyValues s = storey;
    benchmark::DoNotOptimize(PrepocetEtaze(s));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreyRecompute);

}  // namespace

BENCHMARK_MAIN();
