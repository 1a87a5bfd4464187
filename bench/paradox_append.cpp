// Appending 100 000 rows of 10 fields to a Paradox table through the table
// layer (every post in the operating system's file when it returns) beside a
// bare pxlib program appending the same rows with the same per-record flush,
// and reading the rows back through the layer. Keyed tables (as the Vorg
// tables are) take the same rows with keys in order and shuffled, beside the
// same rows appended to an unkeyed table: block splits and the primary index
// written at close are in the keyed figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <paradox.h>
}

#include "formats/db/table.h"

namespace {

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

// The row count for the bare, layer and read benchmarks. The keyed benchmarks take their count
// from Arg instead.
constexpr int kRows = 100000;

// Built on first use from the process id and shared by every benchmark. main removes it at exit.
fs::path benchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("lestra-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// One row of the benchmark table, through resolved fields.
void appendRow(db::Table& t, db::Field* const* f, int r) {
  // The fields are indexed in the order defineFields gives them. For r = 37: PLOCHA 0.37, ZASOBA
  // 55.5, VEK 37, date 10 February 2026, PLATNY false. Capping the day at 28 keeps the date valid
  // in every month.
  t.append();
  f[0]->setAsInteger(r);
  f[1]->setAsString("oddeleni");
  f[2]->setAsString("dilec");
  f[3]->setAsString("porost");
  f[4]->setAsFloat(r * 0.01);
  f[5]->setAsFloat(r * 1.5);
  f[6]->setAsFloat(25.5);
  f[7]->setAsInteger(r % 150);
  f[8]->setAsDate({2026, 1 + r % 12, 1 + r % 28});
  f[9]->setAsBoolean(r % 2 == 0);
  t.post();
}

// ID, three texts, three numbers, a short, a date, a logical.
void defineFields(db::Table& t) {
  // appendRow and the bare pxlib layout both rely on this order of fields, numbered 0 to 9.
  t.addDefinition("ID", db::FieldType::Integer);
  t.addDefinition("ODD", db::FieldType::String, 20);
  t.addDefinition("DIL", db::FieldType::String, 20);
  t.addDefinition("POR", db::FieldType::String, 20);
  t.addDefinition("PLOCHA", db::FieldType::Float);
  t.addDefinition("ZASOBA", db::FieldType::Float);
  t.addDefinition("VYSKA", db::FieldType::Float);
  t.addDefinition("VEK", db::FieldType::SmallInt);
  t.addDefinition("DATUM", db::FieldType::Date);
  t.addDefinition("PLATNY", db::FieldType::Boolean);
}

void appendThroughLayer(benchmark::State& state) {
  for (auto _ : state) {
    // Creating, opening and resolving fields run with timing paused. Only the appends and the
    // close are measured.
    state.PauseTiming();
    db::Table t(benchDir().string(), "LAYER.DB");
    defineFields(t);
    t.createTable();
    t.open();
    db::Field* f[10];
    // Fields are resolved once per table, so the row loop does no name lookups.
    for (std::size_t i = 0; i < 10; ++i) f[i] = &t.field(i);
    state.ResumeTiming();
    for (int r = 0; r < kRows; ++r) {
      appendRow(t, f, r);
    }
    t.close();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

enum class KeyOrder { Unkeyed, InOrder, Shuffled };

// The same rows in every order: ID 0 .. n-1, the other fields from the ID.
void appendKeyed(benchmark::State& state, KeyOrder order) {
  // The row count comes from Arg. The IDs are 0 to rows - 1, shuffled with the fixed seed 11 so
  // that every run sees the same order. This is done once, before timing.
  const int rows = static_cast<int>(state.range(0));
  std::vector<int> ids(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) ids[static_cast<std::size_t>(i)] = i;
  if (order == KeyOrder::Shuffled) std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Table t(benchDir().string(), "KEYED.DB");
      defineFields(t);
      t.createTable();
      if (order != KeyOrder::Unkeyed) {
        t.setExclusive(true);
        t.open();
        t.addIndex("", "ID", true);
        t.close();
        t.setExclusive(false);
      }
    }
    db::Table t(benchDir().string(), "KEYED.DB");
    t.open();
    db::Field* f[10];
    for (std::size_t i = 0; i < 10; ++i) f[i] = &t.field(i);
    state.ResumeTiming();
    // Rows go in by ID order, so only the shuffled case sends keys out of order.
    for (int r : ids) {
      appendRow(t, f, r);
    }
    t.close();  // the primary index is written here
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// An error handler that ignores every pxlib error.
void noError(pxdoc_t*, int, const char*, void*) {}

void appendBarePxlib(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path file = benchDir() / "BARE.DB";
    // "w+b" truncates the file, so every iteration starts from an empty table.
    std::FILE* fp = std::fopen(file.c_str(), "w+b");
    pxdoc_t* doc = PX_new3(noError, nullptr, nullptr, nullptr, nullptr);
    auto* fields = static_cast<pxfield_t*>(std::calloc(10, sizeof(pxfield_t)));
    const struct { const char* name; char type; int len; } layout[10] = {
        {"ID", pxfLong, 4},        {"ODD", pxfAlpha, 20},    {"DIL", pxfAlpha, 20},
        {"POR", pxfAlpha, 20},     {"PLOCHA", pxfNumber, 8}, {"ZASOBA", pxfNumber, 8},
        {"VYSKA", pxfNumber, 8},   {"VEK", pxfShort, 2},     {"DATUM", pxfDate, 4},
        {"PLATNY", pxfLogical, 1}};
    // The record size is the sum of the lengths: 4 + 3×20 + 3×8 + 2 + 4 + 1 = 95. The offsets used
    // below are 0, 4, 24, 44, 64, 72, 80, 88, 90 and 94.
    int recordSize = 0;
    for (int i = 0; i < 10; ++i) {
      fields[i].px_fname = strdup(layout[i].name);
      fields[i].px_ftype = layout[i].type;
      fields[i].px_flen = layout[i].len;
      recordSize += layout[i].len;
    }
    PX_create_fp(doc, fields, 10, fp, pxfFileTypNonIndexDB);
    std::string rec(static_cast<std::size_t>(recordSize), '\0');
    char* p = rec.data();
    char odd[] = "oddeleni", dil[] = "dilec", por[] = "porost";
    state.ResumeTiming();
    for (int r = 0; r < kRows; ++r) {
      PX_put_data_long(doc, p, 4, r);
      PX_put_data_alpha(doc, p + 4, 20, odd);
      PX_put_data_alpha(doc, p + 24, 20, dil);
      PX_put_data_alpha(doc, p + 44, 20, por);
      PX_put_data_double(doc, p + 64, 8, r * 0.01);
      PX_put_data_double(doc, p + 72, 8, r * 1.5);
      PX_put_data_double(doc, p + 80, 8, 25.5);
      PX_put_data_short(doc, p + 88, 2, static_cast<short>(r % 150));
      PX_put_data_long(doc, p + 90, 4, static_cast<int>(PX_GregorianToSdn(2026, 1 + r % 12, 1 + r % 28) - 1721425));
      PX_put_data_byte(doc, p + 94, 1, static_cast<char>(r % 2 == 0));
      PX_put_record(doc, p);
      std::fflush(fp);  // the same per-post rule: the record is in the OS when this returns
    }
    // Freeing the document and closing the file run outside timing.
    state.PauseTiming();
    PX_delete(doc);
    std::fclose(fp);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void readBackThroughLayer(benchmark::State& state) {
  {
    // The table is filled once, before timing, looking up each field by index on every call.
    db::Table t(benchDir().string(), "READ.DB");
    defineFields(t);
    t.createTable();
    t.open();
    for (int r = 0; r < kRows; ++r) {
      t.append();
      t.field(0).setAsInteger(r);
      t.field(1).setAsString("oddeleni");
      t.field(2).setAsString("dilec");
      t.field(3).setAsString("porost");
      t.field(4).setAsFloat(r * 0.01);
      t.field(5).setAsFloat(r * 1.5);
      t.field(6).setAsFloat(25.5);
      t.field(7).setAsInteger(r % 150);
      t.field(8).setAsDate({2026, 1, 1});
      t.field(9).setAsBoolean(true);
      t.post();
    }
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    db::Table t(benchDir().string(), "READ.DB");
    // Opened read-only in each pass, so opening is part of the time.
    t.setReadOnly(true);
    t.open();
    db::Field* f[10];
    for (std::size_t i = 0; i < 10; ++i) f[i] = &t.field(i);
    std::int64_t sum = 0;
    std::size_t text = 0;
    for (t.first(); !t.eof(); t.next()) {
      // All ten fields are read on each row and folded into sums that are kept alive.
      sum += f[0]->asInteger() + f[7]->asInteger() + f[8]->asDate().day + f[9]->asBoolean();
      text += f[1]->asString().size() + f[2]->asString().size() + f[3]->asString().size();
      sum += static_cast<std::int64_t>(f[4]->asFloat() + f[5]->asFloat() + f[6]->asFloat());
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
  }
  // rows counts across all iterations, so it already equals iterations × kRows.
  state.SetItemsProcessed(rows);
}

// Fixed iteration counts and real time: wall time includes waiting on file writes. Each keyed size
// runs only once.
BENCHMARK(appendBarePxlib)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(appendThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(readBackThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(appendKeyed, unkeyed, KeyOrder::Unkeyed)
    ->Arg(10000)->Arg(90000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(appendKeyed, keyed_in_order, KeyOrder::InOrder)
    ->Arg(10000)->Arg(90000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(appendKeyed, keyed_shuffled, KeyOrder::Shuffled)
    ->Arg(10000)->Arg(90000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

// A custom main in place of BENCHMARK_MAIN, so the shared directory is removed after all
// benchmarks run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  return 0;
}
