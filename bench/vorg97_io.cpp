// The Vorg 97 reader and writer against the Vorg 98 ones in the same run: one
// generated unit (the same rows in both layouts) loaded and saved whole in
// each layout. The ratio counter is the Vorg 97 time over the Vorg 98 time of
// the same compartments.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_home.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/scripted_port.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
namespace v97 = lestra::formats::vorg97;
namespace v98 = lestra::formats::vorg98;
namespace syn = lestra::synthetic;

struct Workspace : lestra::bench::BenchHome {
  Workspace() : BenchHome("lestra-bench-v97") {
    lestra::forest::RegisterForestClasses();
  }
  fs::path unit(const std::string& name, int compartments, syn::Layout layout) {
    fs::path data = root / name / "data";
    syn::UnitOptions o;
    o.compartments = compartments;
    o.seed = 5;
    o.layout = layout;
    syn::writeUnit(data, o);
    return data;
  }
  void point(const fs::path& source, const fs::path& dest) {
    ini().writeString("DATABASE", "DataNacist", "PATH=" + source.string());
    ini().writeString("DATABASE", "DATA", "PATH=" + dest.string());
  }
};

// Seconds to load and save every compartment of source into a new directory.
double copy97(Workspace& w, const fs::path& source, const fs::path& dest) {
  v97::createDataDirectory(dest);
  w.point(source, dest);
  const auto start = std::chrono::steady_clock::now();
  v97::TOvr from(v97::OvrOptions{v97::Role::Source, false});
  v97::TOvr to(v97::OvrOptions{v97::Role::Destination, false});
  lestra::forest::TLHC header;
  v97::NactiLHC(header, from);
  v97::UlozLHC(header, to);
  from.table(v97::DataTable::ODDELENI).first();
  while (std::unique_ptr<lestra::forest::TOddeleni> c{v97::NactiOddeleni(from)}) v97::UlozOddeleni(*c, to);
  to.close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double copy98(Workspace& w, const fs::path& source, const fs::path& dest) {
  v98::createDataDirectory(dest);
  w.point(source, dest);
  const auto start = std::chrono::steady_clock::now();
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
  v98::TOvr98 to(v98::Ovr98Options{v98::Role::Destination, false});
  lestra::forest::TLHC header;
  v98::NactiLHC(header, from);
  v98::UlozLHC(header, to);
  from.table(v98::DataTable::ODDELENI).first();
  while (std::unique_ptr<lestra::forest::TOddeleni> c{v98::NactiOddeleni(from, true)})
    v98::UlozOddeleni(*c, to, true);
  to.close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both layouts in each iteration, so the ratio compares the same moment of
// the machine; the manual time is the Vorg 97 one.
void BM_Vorg97AgainstVorg98(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  const int n = static_cast<int>(state.range(0));
  const fs::path s97 = w.unit("s97", n, syn::Layout::Vorg97);
  const fs::path s98 = w.unit("s98", n, syn::Layout::Vorg98);
  int run = 0;
  double t97 = 0, t98 = 0;
  for (auto _ : state) {
    const std::string k = std::to_string(run++);
    const double a = copy98(w, s98, w.root / ("d98-" + k) / "data");
    const double b = copy97(w, s97, w.root / ("d97-" + k) / "data");
    t98 += a;
    t97 += b;
    state.SetIterationTime(b);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["vorg98_s"] = t98 / static_cast<double>(state.iterations());
  state.counters["vorg97_s"] = t97 / static_cast<double>(state.iterations());
  state.counters["ratio_97_to_98"] = t97 / t98;
}
BENCHMARK(BM_Vorg97AgainstVorg98)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
