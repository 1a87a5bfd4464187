// Recursor walks, interpreters writing a text file and the grouping tool over
// a tree shaped like a unit: 100 compartments x 10 stands x 10 rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/groupper.h"
#include "framework/interpret.h"
#include "framework/recursor.h"

namespace {

using namespace lestra::framework;

// Builds a four-level tree: one root, then compartments, stands and rows. With (100, 10, 10) that
// is 1 + 100 + 1000 + 10000 = 11101 elements.
std::unique_ptr<TOwnerEntity> MakeUnit(int compartments, int stands, int rows) {
  auto unit = std::make_unique<TOwnerEntity>();
  unit->SetName("LHC");
  for (int c = 0; c < compartments; ++c) {
    auto* odd = new TOwnerEntity();
    odd->SetName("ODD " + std::to_string(c));
    unit->SetNextElement(odd);
    for (int s = 0; s < stands; ++s) {
      auto* por = new TOwnerEntity();
      por->SetName("POR " + std::to_string(s));
      odd->SetNextElement(por);
      for (int r = 0; r < rows; ++r) {
        auto* row = new TOwnerEntity();
        row->SetName("DR " + std::to_string(r));
        por->SetNextElement(row);
      }
    }
  }
  return unit;
}

// Counts its Action calls. Before returns true for every element it is given.
class TCounter : public TRecursor {
  LESTRA_CLASS(TCounter, TRecursor)
  bool Before(TElement*) override { return true; }
  void Action(TElement*) override { ++count; }
  long count = 0;
};
LESTRA_PROPERTIES(TCounter) {}

class TNameWriter : public TInterpret {
  LESTRA_CLASS(TNameWriter, TInterpret)
  void Action(TElement* e) override { Device()->WriteLine(e->Name()); }
};
LESTRA_PROPERTIES(TNameWriter) {}

// Counts its Action calls and returns false from GoInside for every element.
class TSink : public TInterpret {
  LESTRA_CLASS(TSink, TInterpret)
  bool GoInside(TElement*) override { return false; }
  void Action(TElement*) override { ++count; }
  long count = 0;
};
LESTRA_PROPERTIES(TSink) {}

void BM_RecursorWalk(benchmark::State& state) {
  auto unit = MakeUnit(100, 10, 10);
  TCounter counter;
  counter.SetInput(unit.get());
  for (auto _ : state) {
    // Reset on each pass, so after the loop count holds the total of a single walk, and that total
    // scales the items reported.
    counter.count = 0;
    counter.DoIt();
    benchmark::DoNotOptimize(counter.count);
  }
  state.SetItemsProcessed(state.iterations() * counter.count);
}
BENCHMARK(BM_RecursorWalk)->Unit(benchmark::kMillisecond);

void BM_InterpreterWritesTextFile(benchmark::State& state) {
  auto unit = MakeUnit(100, 10, 10);
  const std::string file =
      (std::filesystem::temp_directory_path() / "lestra-bench-tools.txt").string();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // Writer and device are created anew on each pass, so every pass writes the file again. That
    // pass's file size is added to bytes after EndOutput.
    TNameWriter writer;
    TTextFileDevice device;
    device.SetFileName(file);
    writer.SetDevice(&device);
    writer.SetInput(unit.get());
    writer.DoIt();
    writer.SetDevice(nullptr);
    device.EndOutput();
    bytes += static_cast<std::int64_t>(std::filesystem::file_size(file));
  }
  // The temporary file is removed once, after all passes.
  std::remove(file.c_str());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_InterpreterWritesTextFile)->Unit(benchmark::kMillisecond);

void BM_TwoSubInterpreters(benchmark::State& state) {
  auto unit = MakeUnit(100, 10, 10);
  TInterpret top;
  // Two sinks are attached to one top interpreter, so each walk of the top interpreter also
  // involves both sinks.
  auto* a = new TSink();
  auto* b = new TSink();
  top.SetNextSubInterpret(a);
  top.SetNextSubInterpret(b);
  top.SetInput(unit.get());
  for (auto _ : state) top.DoIt();
  // 11101 is the element count of MakeUnit(100, 10, 10).
  state.SetItemsProcessed(state.iterations() * 11101);
}
BENCHMARK(BM_TwoSubInterpreters)->Unit(benchmark::kMillisecond);

void BM_GroupThreeLevels(benchmark::State& state) {
  auto unit = MakeUnit(100, 10, 10);
  for (auto _ : state) {
    // Groupper, criterion and output are rebuilt on each pass. The criterion is an owner entity
    // with three property lists, one for each name Name, Count and OwnersCount.
    TGroupper groupper;
    auto* criterion = new TOwnerEntity();
    for (const char* name : {"Name", "Count", "OwnersCount"}) {
      auto* list = new TPropertyList();
      list->SetNextName(name);
      criterion->SetNextElement(list);
    }
    groupper.SetCriterion(criterion);
    TOwnerEntity output;
    groupper.SetOutput(&output);
    // The groupper runs once per stand, which gives the 1000 runs per pass counted below. The cast
    // holds because MakeUnit builds every compartment as a TOwnerEntity.
    for (TElement* odd : unit->Elements())
      for (TElement* por : static_cast<TEntity*>(odd)->Elements()) {
        groupper.SetInput(por);
        groupper.DoIt();
      }
    benchmark::DoNotOptimize(output.Count());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GroupThreeLevels)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
