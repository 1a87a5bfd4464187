// The IS HÚL "1999" export of the data files (LHC, BZL, JP, OST, PP) of a
// generated 1000-compartment unit, against its floor measured in the same run:
// the same Vorg 98 rows read through the table layer as typed values, without
// forest objects, plus the same bytes written line by line through the same
// text device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_home.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/standard/export_standard.h"
#include "formats/standard/export_standard_columns.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/device.h"
#include "platform/console_port.h"
#include "platform/scripted_port.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
namespace v98 = lestra::formats::vorg98;
namespace db = lestra::formats::db;
namespace st = lestra::formats::standard;

// 1000; LESTRA_BENCH_COMPARTMENTS chooses another size (for profiling).
const int kCompartments = [] {
  const char* n = std::getenv("LESTRA_BENCH_COMPARTMENTS");
  return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 1000;
}();
const char* const kDataFiles[] = {"LHC.FST", "BZL.FST", "JP.FST", "OST.FST", "PP.FST"};

struct Workspace : lestra::bench::BenchHome {
  Workspace() : BenchHome("lestra-bench-ishul") {
    lestra::forest::RegisterForestClasses();
    source = root / "src" / "data";
    lestra::synthetic::UnitOptions o;
    o.compartments = kCompartments;
    o.seed = 7;
    lestra::synthetic::writeUnit(source, o);
    ini().writeString("DATABASE", "DataNacist", "PATH=" + source.string());
    // Every column of every part, in row order: the widest files.
    master = std::make_unique<lestra::forest::TLesniStringListElement>();
    for (std::size_t p = 0; p < st::zapis::kPartCount; ++p)
      for (const st::zapis::Column& c : st::zapis::ColumnsOf(static_cast<st::zapis::Part>(p)))
        if (master->EntryByName(c.name) == nullptr) master->AddEntry(c.name, "ANO");
  }
  fs::path fresh(const std::string& name) {
    fs::path d = root / name / "ISHUL";
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  fs::path source;
  std::unique_ptr<lestra::forest::TLesniStringListElement> master;
};

// The export as the session runs it: a Vorg 98 source, one compartment at a
// time, read without the status colours of their properties, which no exchange
// file carries. withColours: read with them (to show they change no byte).
bool exportUnit(Workspace& w, const fs::path& out, lestra::platform::UiPort& ui, bool withColours = false) {
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
  lestra::forest::TLHC header;
  v98::NactiLHC(header, from);
  from.table(v98::DataTable::ODDELENI).first();
  st::ExportStandardu e;
  e.adresar = out;
  e.generace = st::GeneraceExportu::Rok1999;
  e.maj = false;
  e.seznamExport = w.master.get();
  // Each file lists every column too; the header keeps to the file's parts.
  e.seznamLHC = e.seznamPP = e.seznamBZL = e.seznamJP = e.seznamOST = w.master.get();
  e.lhc = &header;
  e.dalsiOddeleni = [&]() -> lestra::forest::TOddeleni* {
    lestra::forest::TOddeleni* odd = v98::NactiOddeleni(from, !withColours);
    if (odd != nullptr) header.OddeleniMN()->SetNextElement(odd);
    return odd;
  };
  return st::ExportDoStandardu(e, ui);
}

void readRows(v98::TOvr98& from, v98::DataTable t, const std::vector<v98::DataTable>& children,
              const std::function<void(v98::DataTable)>& descend, std::size_t& values) {
  db::Table& src = from.table(t);
  for (src.first(); !src.eof(); src.next()) {
    for (std::size_t i = 0; i < src.fieldCount(); ++i) {
      db::Value v = src.field(i).value();
      benchmark::DoNotOptimize(v);
      ++values;
    }
    for (auto c : children) descend(c);
  }
}

// The floor's reading: every row of the compartment tables and their linked details.
std::size_t readFloor() {
  using T = v98::DataTable;
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
  std::size_t values = 0;
  std::function<void(T)> descend = [&](T t) {
    switch (t) {
      case T::DILEC: return readRows(from, t, {T::POROST}, descend, values);
      case T::POROST:
        return readRows(from, t, {T::POR_POZN, T::PREKRYV, T::ZvlSt, T::BEZLESI, T::PS, T::JINE_POZ, T::OST_POZ},
                        descend, values);
      case T::PS: return readRows(from, t, {T::PS_POZN, T::ETAZ}, descend, values);
      case T::ETAZ: return readRows(from, t, {T::DREVINA, T::NAVRH}, descend, values);
      case T::DREVINA: return readRows(from, t, {T::POSKOZ}, descend, values);
      default: return readRows(from, t, {}, descend, values);
    }
  };
  readRows(from, T::ODDELENI, {T::DILEC}, descend, values);
  return values;
}

std::vector<std::vector<std::string>> linesOf(const fs::path& dir) {
  std::vector<std::vector<std::string>> files;
  for (const char* name : kDataFiles) {
    std::ifstream in(dir / name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(all.substr(start, end - start));
    files.push_back(std::move(lines));
  }
  return files;
}

struct Quiet {
  std::istringstream none;
  std::ostream discard{nullptr};
  lestra::platform::ConsolePort port{none, discard, discard, false, false};
  lestra::platform::ScopedUi scoped{port};
};

void BM_Export1999(benchmark::State& state) {
  Workspace w;
  Quiet quiet;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = w.fresh("export");
    state.ResumeTiming();
    if (!exportUnit(w, out, quiet.port, state.range(0) != 0)) state.SkipWithError("export failed");
  }
  if (state.range(0) != 0) {
    // The files must not depend on the colours: compared with the session's export.
    const fs::path ref = w.fresh("without-colours");
    exportUnit(w, ref, quiet.port, false);
    state.counters["same_bytes"] = linesOf(ref) == linesOf(w.root / "export" / "ISHUL") ? 1 : 0;
  }
  state.counters["per_compartment_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kCompartments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Argument 0: as the session exports; 1: the compartments read with their status colours.
BENCHMARK(BM_Export1999)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The loading alone: every compartment read into the forest objects, nothing written.
void BM_LoadOnly(benchmark::State& state) {
  Workspace w;
  Quiet quiet;
  for (auto _ : state) {
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
    lestra::forest::TLHC header;
    v98::NactiLHC(header, from);
    from.table(v98::DataTable::ODDELENI).first();
    while (lestra::forest::TOddeleni* odd = v98::NactiOddeleni(from, false)) header.OddeleniMN()->SetNextElement(odd);
  }
  state.counters["per_compartment_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kCompartments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Floor(benchmark::State& state) {
  Workspace w;
  Quiet quiet;
  const fs::path ref = w.fresh("reference");
  if (!exportUnit(w, ref, quiet.port)) state.SkipWithError("reference export failed");
  const auto files = linesOf(ref);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = w.fresh("floor");
    state.ResumeTiming();
    benchmark::DoNotOptimize(readFloor());
    for (std::size_t i = 0; i < files.size(); ++i) {
      lestra::framework::TTextFileDevice device;
      device.SetFileName((out / kDataFiles[i]).string());
      for (const std::string& line : files[i]) device.WriteLine(line);
      device.Write("");
    }
  }
  state.counters["per_compartment_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kCompartments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
