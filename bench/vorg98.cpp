// The Vorg 98 data module: opening a template directory (every table and code
// list, no upgrade needed), drawing new rows through the ID counter, and the
// copy–alter–copy-back upgrade of a storey table of a given size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_home.h"
#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/scripted_port.h"

namespace {

namespace fs = std::filesystem;
namespace v98 = lestra::formats::vorg98;
namespace db = lestra::formats::db;

struct Workspace : lestra::bench::BenchHome {
  Workspace() : BenchHome("lestra-bench-v98") {}
  // Creates an empty Vorg 98 data directory under root and writes its path into the DATABASE/DATA
  // entry of vvg.ini in the home. Each call overwrites that entry, so only the unit created last
  // is named there.
  fs::path newUnit(const std::string& name) {
    fs::path data = root / name / "data";
    v98::createDataDirectory(data);
    lestra::platform::IniFile(lestra::platform::homeFile("vvg.ini").string())
        .writeString("DATABASE", "DATA", "PATH=" + data.string());
    return data;
  }
};

void BM_OpenTemplate(benchmark::State& state) {
  Workspace w;
  w.newUnit("open");
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  for (auto _ : state) {
    // Each iteration builds and then destroys a whole TOvr98. DoNotOptimize on its data directory
    // keeps the construction from being dropped.
    v98::TOvr98 m(v98::Ovr98Options{v98::Role::Destination, false});
    benchmark::DoNotOptimize(m.dataDirectory());
  }
}
BENCHMARK(BM_OpenTemplate)->Unit(benchmark::kMillisecond);

// One compartment with a sub-compartment, a stand and a stand group per iteration.
void BM_NewRows(benchmark::State& state) {
  Workspace w;
  w.newUnit("rows");
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  // One header row with ID 1 is posted once, outside the timed loop, so the iterations measure
  // only the compartment-level rows.
  v98::TOvr98 m(v98::Ovr98Options{v98::Role::Destination, false});
  m.novyRadek(v98::DataTable::LHC);
  m.table(v98::DataTable::LHC).fieldByName("ID").setAsInteger(1);
  m.table(v98::DataTable::LHC).post();
  std::int64_t odd = 0;
  for (auto _ : state) {
    m.novyRadek(v98::DataTable::ODDELENI);
    // ODD counts up from 1, so every compartment gets a distinct number. Only the PS row is posted
    // explicitly.
    m.table(v98::DataTable::ODDELENI).fieldByName("ODD").setAsInteger(++odd);
    for (auto t : {v98::DataTable::DILEC, v98::DataTable::POROST, v98::DataTable::PS}) m.novyRadek(t);
    m.table(v98::DataTable::PS).post();
  }
  // Four rows per iteration: ODDELENI, DILEC, POROST and PS.
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_NewRows)->Unit(benchmark::kMicrosecond);

// ETAZ.DB of n rows without KVAL_HS: the upgrade on opening.
void BM_UpgradeStoreys(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  int unit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration gets its own unit (u0, u1, …), so every timed open meets an ETAZ table that
    // has not yet been upgraded.
    fs::path data = w.newUnit(std::string("u").append(std::to_string(unit++)));
    // Removes every file whose stem is ETAZ before the table is rebuilt with only five fields.
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().stem() == "ETAZ") fs::remove(e.path());
    {
      // The inner block ends t's lifetime before the timed open.
      db::Table t(data.string(), "ETAZ.DB");
      for (const char* c : {"VAZBA", "ETAZ", "ID", "HS", "VEK"})
        t.addDefinition(c, std::string(c) == "ETAZ" ? db::FieldType::String : db::FieldType::Integer,
                        std::string(c) == "ETAZ" ? 3 : 0);
      t.createTable();
      t.addIndex("", "VAZBA;ETAZ;ID", true);
      t.open();
      for (std::int64_t i = 1; i <= state.range(0); ++i) {
        t.append();
        // For example, i = 4 gives VAZBA 1, ETAZ "1" and ID 4. Because ID is distinct for every
        // row, the unique VAZBA;ETAZ;ID key never repeats.
        t.fieldByName("VAZBA").setAsInteger(i / 3);
        t.fieldByName("ETAZ").setAsString(std::to_string(i % 3));
        t.fieldByName("ID").setAsInteger(i);
        t.post();
      }
    }
    state.ResumeTiming();
    // Only this construction and the record count are timed; building the table is not.
    v98::TOvr98 m(v98::Ovr98Options{v98::Role::Destination, false});
    benchmark::DoNotOptimize(m.table(v98::DataTable::ETAZ).recordCount());
  }
}
BENCHMARK(BM_UpgradeStoreys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
