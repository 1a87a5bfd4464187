// Script lines evaluated by the interpreter: a path read, a list over children
// and an assignment, as a script that edits a model line by line does.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/command_line.h"
#include "framework/program_start.h"

namespace {

using namespace lestra::framework;

TEntity& Children(int count) {
  TWorld& world = StartProgram();
  TObjectModel* model = world.ObjectModel();
  model->FreeAll();
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'E');  // "E" + text trips a GCC 12 -Wrestrict false alarm
    model->CreateElement("TOwnerEntity", name);
  }
  return *model;
}

void RunLine(benchmark::State& state, const std::string& line) {
  TCommandLine interpreter;
  interpreter.SetByDDE(true);
  for (auto _ : state) {
    interpreter.SetLine(line);
    interpreter.DoIt();
    benchmark::DoNotOptimize(interpreter.Results().data());
  }
}

void PathRead(benchmark::State& state) {
  Children(100);
  RunLine(state, "FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(E50).Name");
}
BENCHMARK(PathRead);

void ListOverChildren(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Children(count);
  RunLine(state, "ObjectModel.ELEMENT.Name");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ListOverChildren)->Arg(1000);

void Assignment(benchmark::State& state) {
  Children(100);
  RunLine(state, "ObjectModel.E99.Name = 'E99'");
}
BENCHMARK(Assignment);

}  // namespace

BENCHMARK_MAIN();
