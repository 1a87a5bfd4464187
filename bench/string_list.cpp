// Entries of a string list read and written by name, as the exchange-file reader
// does with its column header for every row (one entry per column).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/string_list.h"

namespace {

using namespace lestra::framework;

std::vector<std::string> ColumnNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("COLUMN_" + std::to_string(i));
  return names;
}

// Reads every entry once by name through the property text, as a row is read.
void ReadRowByName(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  TStringListElement list;
  std::vector<std::string> names = ColumnNames(columns);
  for (const std::string& name : names) list.AddEntry(name, "12,5");
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(list.GetPropertyText(name));
  state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(ReadRowByName)->Arg(16)->Arg(64)->Arg(160);

// Writes every entry once by position, as a row is filled.
void FillRowByPosition(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  TStringListElement list;
  for (const std::string& name : ColumnNames(columns)) list.SetNextName(name);
  for (auto _ : state)
    for (int i = 0; i < columns; ++i) list.SetEntryValueAt(i, "value");
  state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(FillRowByPosition)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
