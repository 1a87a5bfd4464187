// SQL layer throughput: local SQL over a table held by a provider, and bound
// inserts and reads through SqlDatabase (SQLite; PostgreSQL when LESTRA_TEST_PG is set).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "formats/db/local_sql.h"
#include "formats/db/query.h"
#include "formats/db/sql_table_binding.h"
#include "formats/db/table.h"
#include "formats/db/sql_database.h"

using namespace lestra::formats::db;

namespace {

// In-memory table provider in which every table name resolves to "P0110" and shares one field list
// and one row vector, so the path written in a query's FROM clause is never used to pick the data.
// readRows hands the rows back by value; replaceRows and restructure overwrite what the provider
// holds, so an update changes what every later query sees.
class MemoryProvider : public LocalTableProvider {
 public:
  explicit MemoryProvider(int rows) {
    // Six fields; the Alpha widths (2, 2, 4) hold the longest generated texts: one letter, one
    // digit and up to two digits.
    fields_ = {{"ODDELENI", LocalFieldType::Long},  {"DILEC", LocalFieldType::Alpha, 2},
               {"POROST", LocalFieldType::Alpha, 2}, {"SKUPINA", LocalFieldType::Alpha, 4},
               {"PLOCHA", LocalFieldType::Number},   {"NODDELENI", LocalFieldType::Long}};
    for (int i = 0; i < rows; ++i) {
      // Row i as an example, i = 523: ODDELENI 5, DILEC "f" (523 % 7 = 5), POROST "1", SKUPINA
      // "23", PLOCHA 52.3, NODDELENI 5. ODDELENI = i / 100 gives each value exactly 100 rows.
      rows_.push_back({i / 100, std::string(1, static_cast<char>('a' + i % 7)), std::to_string(i % 9),
                       std::to_string(i % 100), (i % 1000) / 10.0, i / 90});
    }
  }
  std::string resolveTable(const std::string&) override { return "P0110"; }
  std::vector<LocalField> fields(const std::string&) override { return fields_; }
  std::vector<LocalRow> readRows(const std::string&) override { return rows_; }
  void replaceRows(const std::string&, const std::vector<LocalRow>& rows) override { rows_ = rows; }
  void restructure(const std::string&, const std::vector<LocalField>& f, const std::vector<LocalRow>& rows) override {
    fields_ = f;
    rows_ = rows;
  }

 private:
  std::vector<LocalField> fields_;
  std::vector<LocalRow> rows_;
};

// The filter keeps rows 500 to 599 whatever the table size, from 600 rows up. Because 7 and 9 are
// coprime, those 100 rows hold all 63 DILEC/POROST pairs, so the grouped result has 63 rows.
void LocalSqlGroupQuery(benchmark::State& state) {
  MemoryProvider provider(static_cast<int>(state.range(0)));
  LocalSqlEngine engine(provider);
  for (auto _ : state) {
    SqlResult r = engine.query(
        "select ODDELENI,DILEC,POROST, sum(plocha) as Pl from 'c:\\gis\\P0110.dbf' where (ODDELENI=5) "
        "group by ODDELENI,DILEC,POROST order by ODDELENI,DILEC,POROST, PL desc");
    benchmark::DoNotOptimize(r.rowCount());
  }
  // Items are counted as input rows scanned per query, not result rows.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LocalSqlGroupQuery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void LocalSqlUpdate(benchmark::State& state) {
  MemoryProvider provider(static_cast<int>(state.range(0)));
  LocalSqlEngine engine(provider);
  // The provider keeps its rows across iterations, so NODDELENI keeps growing by one per iteration
  // in every row.
  for (auto _ : state) benchmark::DoNotOptimize(engine.execute("update 'P0110.dbf' set NODDELENI = NODDELENI + 1"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LocalSqlUpdate)->Arg(100000)->Unit(benchmark::kMillisecond);

// A Paradox table of rows x 6 fields in a fresh directory.
std::filesystem::path paradoxTable(int rows) {
  // The process id in the name keeps parallel runs apart. remove_all clears what an earlier run of
  // the same process id left behind.
  const auto dir = std::filesystem::temp_directory_path() / ("lestra_bench_px_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The definitions must come before createTable, and open before append. Each row is append, set
  // the six fields, then post.
  Table t(dir.string(), "P0110.DB");
  t.addDefinition("ODDELENI", FieldType::Integer);
  t.addDefinition("DILEC", FieldType::String, 2);
  t.addDefinition("POROST", FieldType::String, 2);
  t.addDefinition("SKUPINA", FieldType::String, 4);
  t.addDefinition("PLOCHA", FieldType::Float);
  t.addDefinition("NODDELENI", FieldType::Integer);
  t.createTable();
  t.open();
  for (int i = 0; i < rows; ++i) {
    t.append();
    t.field(0).setAsInteger(i / 100);
    t.field(1).setAsString(std::string(1, static_cast<char>('a' + i % 7)));
    t.field(2).setAsString(std::to_string(i % 9));
    t.field(3).setAsString(std::to_string(i % 100));
    t.field(4).setAsFloat((i % 1000) / 10.0);
    t.field(5).setAsInteger(i / 90);
    t.post();
  }
  t.close();
  return dir;
}

void ParadoxLocalSqlGroupQuery(benchmark::State& state) {
  registerSqlBackends();
  // The table is built once, outside the timed loop. Each iteration builds and opens a fresh
  // Query, so opening is part of the measured time.
  const auto dir = paradoxTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Query q(dir.string());
    // The table is named by its full path in quotes. The statement spans two addSql calls that
    // together form one statement.
    q.addSql("select ODDELENI,DILEC,POROST, sum(plocha) as Pl from '" + (dir / "P0110.DB").string() + "'");
    q.addSql("where (ODDELENI=5) group by ODDELENI,DILEC,POROST order by ODDELENI,DILEC,POROST, PL desc");
    q.open();
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(ParadoxLocalSqlGroupQuery)->Arg(100000)->Unit(benchmark::kMillisecond);

void ParadoxLocalSqlUpdate(benchmark::State& state) {
  registerSqlBackends();
  const auto dir = paradoxTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Query q(dir.string());
    // The bare name P0110 is resolved against the directory given to the Query. Every iteration
    // adds one more to each row, as in LocalSqlUpdate.
    q.addSql("update P0110 set NODDELENI = NODDELENI + 1");
    benchmark::DoNotOptimize(q.execSql());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(ParadoxLocalSqlUpdate)->Arg(100000)->Unit(benchmark::kMillisecond);

// Shared by the SQLite and PostgreSQL cases. Each timed iteration empties the table, inserts all
// rows in one transaction with named parameters, commits, and reads everything back. The DROP and
// CREATE run once, before timing starts.
void insertAndRead(benchmark::State& state, const std::string& connection) {
  const int rows = static_cast<int>(state.range(0));
  auto db = SqlDatabase::connect(connection);
  db->execute("DROP TABLE IF EXISTS bench_rows");
  db->execute("CREATE TABLE bench_rows (id INTEGER, odd INTEGER, name VARCHAR(20), area DOUBLE PRECISION)");
  for (auto _ : state) {
    db->execute("DELETE FROM bench_rows");
    db->startTransaction();
    for (int i = 0; i < rows; ++i) {
      // The named parameters bind in VALUES order; for i = 125 the row is (125, 2, "porost",
      // 31.25).
      db->execute("INSERT INTO bench_rows VALUES (:ridId, :odd, :name, :area)",
                  SqlParameters().set("ridId", i).set("odd", i / 50).set("name", "porost").set("area", i * 0.25));
    }
    db->commit();
    SqlResult r = db->query("SELECT * FROM bench_rows");
    benchmark::DoNotOptimize(r.rowCount());
  }
  // The table is dropped only when the loop finishes normally.
  db->execute("DROP TABLE bench_rows");
  state.SetItemsProcessed(state.iterations() * rows);
}

void SqliteInsertAndRead(benchmark::State& state) {
  // A per-process file name, deleted again after the run.
  const auto file = std::filesystem::temp_directory_path() / ("lestra_bench_" + std::to_string(::getpid()) + ".sqlite");
  insertAndRead(state, "sqlite:" + file.string());
  std::filesystem::remove(file);
}
BENCHMARK(SqliteInsertAndRead)->Arg(10000)->Unit(benchmark::kMillisecond);

void PostgresInsertAndRead(benchmark::State& state) {
  // Without the variable the case is reported as skipped and returns before the loop, so no
  // connection is tried.
  const char* pg = std::getenv("LESTRA_TEST_PG");
  if (!pg) {
    state.SkipWithError("LESTRA_TEST_PG is not set");
    return;
  }
  insertAndRead(state, std::string("postgresql:") + pg);
}
BENCHMARK(PostgresInsertAndRead)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
