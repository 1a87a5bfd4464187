// The Vorg 98 reader and writer on generated units: NactiOddeleni plus
// UlozOddeleni per compartment against its floor measured in the same run (the
// same rows read through the linked tables as typed values and appended with
// the same ID drawing and per-post flush, without forest objects), and the
// peak resident memory of a whole unit of 100 and of 2 000 compartments.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/driver.h"
#include "app/ishul_import.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "bench_home.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/console_port.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/scripted_port.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
namespace v98 = lestra::formats::vorg98;
namespace db = lestra::formats::db;

struct Workspace : lestra::bench::BenchHome {
  Workspace() : BenchHome("lestra-bench-io") {
    lestra::forest::RegisterForestClasses();
  }
  fs::path unit(const std::string& name, int compartments) {
    fs::path data = root / name / "data";
    lestra::synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = 5;
    lestra::synthetic::writeUnit(data, o);
    return data;
  }
  fs::path emptyDestination(const std::string& name) {
    fs::path data = root / name / "data";
    v98::createDataDirectory(data);
    return data;
  }
};

// Reads every compartment of source and writes it into a new destination.
void copyThroughForest(Workspace& w, const fs::path& source, const fs::path& dest) {
  w.ini().writeString("DATABASE", "DataNacist", "PATH=" + source.string());
  w.ini().writeString("DATABASE", "DATA", "PATH=" + dest.string());
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
  v98::TOvr98 to(v98::Ovr98Options{v98::Role::Destination, false});
  lestra::forest::TLHC header;
  v98::NactiLHC(header, from);
  v98::UlozLHC(header, to);
  from.table(v98::DataTable::ODDELENI).first();
  while (std::unique_ptr<lestra::forest::TOddeleni> c{v98::NactiOddeleni(from, false)})
    v98::UlozOddeleni(*c, to, false);
}

// The floor: every row of a table and of its linked details read as typed
// values, then appended to the destination by the new-row procedures.
void copyRows(v98::TOvr98& from, v98::TOvr98& to, v98::DataTable t, const std::vector<v98::DataTable>& children,
              const std::function<void(v98::DataTable)>& descend) {
  db::Table& src = from.table(t);
  db::Table& dst = t == v98::DataTable::NAVRH ? to.navrh(v98::NavrhView::Vse) : to.table(t);
  for (src.first(); !src.eof(); src.next()) {
    std::vector<db::Value> values;
    for (std::size_t i = 0; i < src.fieldCount(); ++i) values.push_back(src.field(i).value());
    to.novyRadek(t);
    for (std::size_t i = 0; i < src.fieldCount() && i < dst.fieldCount(); ++i) {
      const std::string& name = src.field(i).name();
      if (name == "ID" || name == "VAZBA") continue;
      dst.field(i).setValue(values[i]);
    }
    dst.post();
    for (auto c : children) descend(c);
  }
}

void copyFloor(Workspace& w, const fs::path& source, const fs::path& dest) {
  using T = v98::DataTable;
  w.ini().writeString("DATABASE", "DataNacist", "PATH=" + source.string());
  w.ini().writeString("DATABASE", "DATA", "PATH=" + dest.string());
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
  v98::TOvr98 to(v98::Ovr98Options{v98::Role::Destination, false});
  to.table(T::LHC).insert();
  to.table(T::LHC).fieldByName("ID").setAsInteger(1);
  to.table(T::LHC).post();
  std::function<void(T)> descend = [&](T t) {
    switch (t) {
      case T::DILEC: return copyRows(from, to, t, {T::POROST}, descend);
      case T::POROST:
        return copyRows(from, to, t, {T::POR_POZN, T::PREKRYV, T::ZvlSt, T::BEZLESI, T::PS, T::JINE_POZ, T::OST_POZ},
                        descend);
      case T::PS: return copyRows(from, to, t, {T::PS_POZN, T::ETAZ}, descend);
      case T::ETAZ:
        return copyRows(from, to, t, {T::DREVINA, T::NAVRH}, descend);
      case T::DREVINA: return copyRows(from, to, t, {T::POSKOZ}, descend);
      default: return copyRows(from, to, t, {}, descend);
    }
  };
  db::Table& odd = from.table(T::ODDELENI);
  for (odd.first(); !odd.eof(); odd.next()) {
    to.novyRadek(T::ODDELENI);
    to.table(T::ODDELENI).fieldByName("ODD").setAsInteger(odd.fieldByName("ODD").asInteger());
    to.table(T::ODDELENI).post();
    descend(T::DILEC);
  }
}

void BM_NactiUlozOddeleni(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  const int n = static_cast<int>(state.range(0));
  const fs::path source = w.unit("src", n);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = w.emptyDestination("forest" + std::to_string(run++));
    state.ResumeTiming();
    copyThroughForest(w, source, dest);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_compartment_ms"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_NactiUlozOddeleni)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Floor(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  const int n = static_cast<int>(state.range(0));
  const fs::path source = w.unit("src", n);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = w.emptyDestination("floor" + std::to_string(run++));
    state.ResumeTiming();
    copyFloor(w, source, dest);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_compartment_ms"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_Floor)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// The conversion frame of the session (vorg98-vorg98): dialogs answered, the
// same per-post rule; against BM_Floor of the same run.
void BM_ConversionFrame(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  lestra::app::Workbench workbench;
  const int n = static_cast<int>(state.range(0));
  const fs::path source = w.unit("src", n);
  w.ini().writeString("DATABASE", "MANAGER", "ANO");
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = w.emptyDestination("frame" + std::to_string(run++));
    port.queueDirectory(source.string());
    port.queueDirectory(dest.string());
    port.clearCalls();
    state.ResumeTiming();
    if (!lestra::app::RamecVorg98DoVorg98(workbench.session(), {})) state.SkipWithError("the frame stopped");
  }
  w.ini().writeString("DATABASE", "MANAGER", "NE");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ConversionFrame)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// The IS HÚL import of a unit's exchange files (written by the export with
// every column of the PP, BZL, JP and LHC row parts) into a new Vorg 98
// directory, against its floor in the same run: the same files read in
// blocks plus the unit's rows appended by the table layer (BM_Floor's copy,
// which appends every column of the source, so the floor is if anything high).
struct IshulFiles {
  fs::path source, ishul;
};
IshulFiles exportedUnit(Workspace& w, lestra::platform::ScriptedPort& port, lestra::app::Workbench& workbench, int n) {
  IshulFiles f;
  f.source = w.unit("isrc", n);
  std::string master = "[PolozkyStandardu_ExportDoStandardu]\r\n", list;
  for (const char* c : {"LHC_KOD", "LHC_NAZ", "ODD", "DIL", "POR", "SDR_POR", "MAJ_KOD", "MAJ_DRUH", "KATEGORIE",
                        "PSK", "PSK_P", "KU_KOD", "SLT", "ETAZ", "ETAZ_PP", "HS", "VEK", "ZAKM", "DR_ZKR", "ZAST",
                        "VYSKA", "TLOUSTKA", "BON_R", "BZL", "BZL_P", "JP", "JP_P", "DRUH_POZ"}) {
    master += std::string(c) + "=ANO\r\n";
    list += std::string(c) + "=ANO\r\n";
  }
  std::string ini = master;
  for (const char* file : {"PP", "BZL", "JP", "LHC"}) ini += "[PolozkyStandardu" + std::string(file) + "_FST]\r\n" + list;
  lestra::platform::writeFile(lestra::platform::homeFile("vorg.ini"), ini);
  lestra::platform::writeFile(lestra::platform::homeFile("UnivExp.ini"), master);
  w.ini().writeString("DATABASE", "MANAGER", "ANO");
  port.queueDirectory(f.source.string());
  workbench.run(*lestra::app::findOperation("vorg98-ishul98"));
  f.ishul = f.source / "ISHUL";
  return f;
}

void BM_IshulImport(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  lestra::app::Workbench workbench;
  const int n = static_cast<int>(state.range(0));
  const IshulFiles f = exportedUnit(w, port, workbench, n);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = w.emptyDestination("imp" + std::to_string(run++));
    port.queueDirectory(dest.string());
    port.clearCalls();
    workbench.ResetSession();
    state.ResumeTiming();
    if (!lestra::app::ZeStandardu98(workbench.session(), f.ishul.string())) state.SkipWithError("the import stopped");
  }
  w.ini().writeString("DATABASE", "MANAGER", "NE");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IshulImport)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IshulImportFloor(benchmark::State& state) {
  Workspace w;
  lestra::platform::ScriptedPort port;
  lestra::platform::ScopedUi scoped(port);
  lestra::app::Workbench workbench;
  const int n = static_cast<int>(state.range(0));
  const IshulFiles f = exportedUnit(w, port, workbench, n);
  w.ini().writeString("DATABASE", "MANAGER", "NE");
  int run = 0;
  std::vector<char> block(40000);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = w.emptyDestination("impfloor" + std::to_string(run++));
    state.ResumeTiming();
    std::size_t bytes = 0;
    for (const char* file : {"PP.FST", "BZL.FST", "JP.FST", "LHC.FST"}) {
      std::FILE* in = std::fopen((f.ishul / file).c_str(), "rb");
      if (in == nullptr) continue;
      while (std::size_t got = std::fread(block.data(), 1, block.size(), in)) bytes += got;
      std::fclose(in);
    }
    benchmark::DoNotOptimize(bytes);
    copyFloor(w, f.source, dest);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IshulImportFloor)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs fn in a child process and answers the child's peak resident memory
// (kB), so that neither the generator nor an earlier run counts.
long peakRssOfChild(const std::function<void()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    fn();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long kb = u.ru_maxrss;
    if (write(fds[1], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  long kb = -1;
  if (read(fds[0], &kb, sizeof kb) != static_cast<ssize_t>(sizeof kb)) kb = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return kb;
}

// Peak resident memory of reading and writing a whole unit of 100 and of
// 2 000 compartments, each in a process of its own.
void BM_PeakMemory(benchmark::State& state) {
  Workspace w;
  // A port that keeps nothing: a recording port would hold every status line
  // of the run and grow with the unit.
  std::istringstream none;
  std::ostream discard(nullptr);
  lestra::platform::ConsolePort port(none, discard, discard, false, false);
  lestra::platform::ScopedUi scoped(port);
  const fs::path small = w.root / "small" / "data";
  const fs::path large = w.root / "large" / "data";
  peakRssOfChild([&] { w.unit("small", 100); });
  peakRssOfChild([&] { w.unit("large", 2000); });
  for (auto _ : state) {
    const long afterSmall = peakRssOfChild([&] { copyThroughForest(w, small, w.emptyDestination("s")); });
    const long afterLarge = peakRssOfChild([&] { copyThroughForest(w, large, w.emptyDestination("l")); });
    state.counters["peak_rss_100_kb"] = static_cast<double>(afterSmall);
    state.counters["peak_rss_2000_kb"] = static_cast<double>(afterLarge);
    state.counters["growth_percent"] =
        100.0 * static_cast<double>(afterLarge - afterSmall) / static_cast<double>(afterSmall);
  }
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
