// A generated unit written into IDC and read back, on SQLite and on PostgreSQL
// (when LESTRA_TEST_PG names the test server), each beside its bare floor in
// the same run: the same rows inserted with prepared statements (SQLite) or
// COPY (PostgreSQL) and the same commits (the unit's row, then one per
// compartment with the owner rows it adds), and a bare ordered
// select of every table of the unit.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_home.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/sql_database.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/idc_schema.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/scripted_port.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
namespace v98 = lestra::formats::vorg98;
namespace db = lestra::formats::db;
namespace idc = lestra::formats::idc;

constexpr int kCompartments = 360;
// The same numbers are written into the header's LHC_KOD and LHC_KOD_ID and matched literally in
// BareSelect's where clause, so both must change together.
const idc::UnitKey kUnit{512, 1};

// Transaction → table → rows, as the adapter wrote them: the unit's LHC row,
// then each compartment with the owner rows it added to MAJETEK.
using UnitRows = std::vector<std::vector<std::pair<std::string, std::vector<std::vector<db::SqlValue>>>>>;

// Built once for the whole process: the constructor generates a 360-compartment unit, points the
// source path in vvg.ini at it, and reads the header and every compartment into memory, which
// every write benchmark then stores again.
struct Workspace : lestra::bench::BenchHome {
  Workspace() : BenchHome("lestra-bench-idc") {
    lestra::platform::setUi(&port);
    lestra::forest::RegisterForestClasses();
    lestra::synthetic::UnitOptions o;
    o.compartments = kCompartments;
    o.seed = 5;
    const fs::path data = root / "unit" / "data";
    lestra::synthetic::writeUnit(data, o);
    ini().writeString("DATABASE", "DataNacist", "PATH=" + data.string());
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, true});
    v98::NactiLHC(header, from);
    // The header read from the generated data gets the fixed unit key, so every backend stores the
    // unit under 512/1.
    lestra::framework::SetPropertyValueText(&header, "LHC_KOD", std::to_string(kUnit.kod));
    lestra::framework::SetPropertyValueText(&header, "LHC_KOD_ID", std::to_string(kUnit.id));
    // Positions the compartment table at its first row; NactiOddeleni returns null after the last
    // one, and each compartment it returns is owned by the vector.
    from.table(v98::DataTable::ODDELENI).first();
    while (lestra::forest::TOddeleni* c = v98::NactiOddeleni(from, true)) compartments.emplace_back(c);
  }
  // Clears the UI pointer so the platform is not left pointing at the destroyed port.
  ~Workspace() { lestra::platform::setUi(nullptr); }

  // A connection string to an empty IDC set; "" when the backend is not available.
  std::string fresh(db::SqlBackend backend) {
    // SQLite starts from a deleted file; PostgreSQL drops and recreates the bench_idc schema and
    // sets it as search_path, so the tables land there. Either way the IDC tables are then created
    // from the home code lists.
    std::string conn;
    if (backend == db::SqlBackend::Sqlite) {
      const fs::path file = root / "idc.sqlite";
      fs::remove(file);
      conn = "sqlite:" + file.string();
    } else {
      const char* pg = std::getenv("LESTRA_TEST_PG");
      // An unset or empty LESTRA_TEST_PG makes the PostgreSQL benchmarks skip.
      if (!pg || !*pg) return {};
      auto admin = db::SqlDatabase::connect(std::string("postgresql:") + pg);
      admin->execute("DROP SCHEMA IF EXISTS bench_idc CASCADE");
      admin->execute("CREATE SCHEMA bench_idc");
      conn = std::string("postgresql:") + pg + " options='-csearch_path=bench_idc'";
    }
    auto d = db::SqlDatabase::connect(conn);
    idc::createIdcSet(*d, lestra::platform::homeFile("CISELNIK"));
    return conn;
  }

  void write(const std::string& conn) {
    idc::TFU_DTB_LES m("LHP", conn);
    // A failed connection throws rather than timing an empty write.
    if (!m.Connect()) throw std::runtime_error("no connection");
    // The header goes first, then each compartment in the order read, as the floors' transactions
    // repeat.
    m.UlozLHCDoIDC(header);
    for (auto& c : compartments) m.UlozOddeleniDoIDC(*c, kUnit);
  }

  // The rows the adapter wrote, per compartment (captured once).
  const UnitRows& rows() {
    // The capture runs only on the first call, always through SQLite, whichever backend asked for
    // it.
    if (!unitRows.empty()) return unitRows;
    const std::string conn = fresh(db::SqlBackend::Sqlite);
    write(conn);
    auto d = db::SqlDatabase::connect(conn);
    std::map<std::int64_t, std::size_t> index;
    for (const auto& c : compartments) {
      // Maps each compartment's ODD to its position in read order, so rows fetched table by table
      // can be regrouped per compartment.
      index[std::stoll(lestra::framework::GetPropertyValueText(c.get(), "ODD"))] = unitRows.size();
      unitRows.emplace_back();
    }
    for (const char* t : {"POROST", "PREKRYV", "PS_V_KU", "POROST_SKUP", "ETAZ", "DREVINA", "SKODY", "DREV_ZALES",
                          "BEZLESI", "JINE_POZ"}) {
      const auto r = d->query(std::string("select * from ") + t + " order by ODD");
      for (auto& row : r.rows()) {
        // The third column is read as the compartment number; at throws if a row names a
        // compartment that was not read.
        auto& c = unitRows[index.at(row[2].asInteger())];
        // Rows come ordered by ODD, so each compartment gets one group per table, appended in the
        // order the tables are listed.
        if (c.empty() || c.back().first != t) c.push_back({t, {}});
        c.back().second.push_back(row);
      }
    }
    // An owner row goes with the first compartment that has a stand of that owner.
    std::map<std::int64_t, std::size_t> ownerAt;
    for (std::size_t i = 0; i < unitRows.size(); ++i)
      for (const auto& [t, rs] : unitRows[i]) {
        if (t != "POROST") continue;
        const int majKod = idc::idcTable("POROST").indexOf("MAJ_KOD");
        // emplace keeps the first position seen for an owner code, so each owner goes with the
        // earliest compartment in read order.
        for (const auto& row : rs) ownerAt.emplace(row[static_cast<std::size_t>(majKod)].asInteger(), i);
      }
    std::vector<std::vector<std::vector<db::SqlValue>>> owners(unitRows.size());
    const auto majetek = d->query("select * from MAJETEK order by MAJ_KOD");
    for (const auto& row : majetek.rows())
      owners[ownerAt.at(row[2].asInteger())].push_back(row);
    for (std::size_t i = 0; i < unitRows.size(); ++i)
      if (!owners[i].empty()) unitRows[i].insert(unitRows[i].begin(), {"MAJETEK", std::move(owners[i])});
    // The unit's own row, committed before the compartments.
    unitRows.insert(unitRows.begin(), {{"LHC", d->query("select * from LHC").rows()}});
    // The total covers every table including LHC and MAJETEK, and is reported as the row count of
    // every benchmark.
    for (const auto& c : unitRows)
      for (const auto& [t, rs] : c) rowCount += rs.size();
    return unitRows;
  }

  lestra::platform::ScriptedPort port;
  lestra::forest::TLHC header;
  std::vector<std::unique_ptr<lestra::forest::TOddeleni>> compartments;
  UnitRows unitRows;
  std::size_t rowCount = 0;
};

Workspace& workspace() {
  // The workspace and its temporary directory live until process exit, shared by all eight
  // benchmarks.
  static Workspace w;
  return w;
}

void IdcWrite(benchmark::State& state, db::SqlBackend backend) {
  Workspace& w = workspace();
  // Triggers the one-time capture before timing starts, since it writes a full unit itself.
  w.rows();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string conn = w.fresh(backend);
    if (conn.empty()) {
      state.SkipWithError("LESTRA_TEST_PG is not set");
      // After SkipWithError the benchmark has to leave the loop at once.
      return;
    }
    state.ResumeTiming();
    w.write(conn);
  }
  state.counters["rows"] = static_cast<double>(w.rowCount);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.rowCount));
}

// Strips only the "postgresql:" prefix; the options clause stays, so the bare writer also works in
// bench_idc.
std::string pgConninfo(const std::string& conn) { return conn.substr(std::string("postgresql:").size()); }

void BareWrite(benchmark::State& state, db::SqlBackend backend) {
  Workspace& w = workspace();
  const UnitRows& rows = w.rows();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string conn = w.fresh(backend);
    if (conn.empty()) {
      state.SkipWithError("LESTRA_TEST_PG is not set");
      return;
    }
    state.ResumeTiming();
    if (backend == db::SqlBackend::Sqlite) {
      sqlite3* h = nullptr;
      // Dropping the 7 characters of "sqlite:" leaves the file path.
      sqlite3_open(conn.substr(7).c_str(), &h);
      // One INSERT per table, prepared on first use with as many placeholders as the first row has
      // columns (three give "?,?,?"), reused in every later transaction and finalized at the end.
      std::map<std::string, sqlite3_stmt*> stmts;
      for (const auto& c : rows) {
        // One transaction per element of the captured rows: the unit's row, then each compartment
        // with its owners.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [t, rs] : c) {
          sqlite3_stmt*& st = stmts[t];
          if (!st) {
            std::string sql = "INSERT INTO " + t + " VALUES (";
            for (std::size_t i = 0; i < rs.front().size(); ++i) sql += i ? ",?" : "?";
            sqlite3_prepare_v2(h, (sql + ")").c_str(), -1, &st, nullptr);
          }
          for (const auto& row : rs) {
            for (std::size_t i = 0; i < row.size(); ++i) {
              const int n = static_cast<int>(i) + 1;
              switch (row[i].type()) {
                case db::SqlType::Null: sqlite3_bind_null(st, n); break;
                case db::SqlType::Integer: sqlite3_bind_int64(st, n, row[i].asInteger()); break;
                case db::SqlType::Float: sqlite3_bind_double(st, n, row[i].asFloat()); break;
                case db::SqlType::Text: {
                  const std::string s = row[i].asText();
                  // SQLITE_TRANSIENT makes SQLite copy the text, since the string is destroyed at
                  // the end of this case.
                  sqlite3_bind_text(st, n, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
                }
              }
            }
            sqlite3_step(st);
            // Reset after each step so the statement runs again; every column is bound anew for
            // each row.
            sqlite3_reset(st);
          }
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
      }
      for (auto& [t, st] : stmts) sqlite3_finalize(st);
      sqlite3_close(h);
    } else {
      PGconn* pg = PQconnectdb(pgConninfo(conn).c_str());
      for (const auto& c : rows) {
        PQclear(PQexec(pg, "BEGIN"));
        for (const auto& [t, rs] : c) {
          std::string data;
          for (const auto& row : rs) {
            for (std::size_t i = 0; i < row.size(); ++i) {
              if (i) data += '\t';
              // The COPY text format: tab-separated columns, \N for null, one line per row.
              data += row[i].isNull() ? std::string("\\N") : row[i].asText();
            }
            data += '\n';
          }
          PQclear(PQexec(pg, ("COPY " + t + " FROM STDIN").c_str()));
          PQputCopyData(pg, data.data(), static_cast<int>(data.size()));
          PQputCopyEnd(pg, nullptr);
          while (PGresult* r = PQgetResult(pg)) PQclear(r);
        }
        PQclear(PQexec(pg, "COMMIT"));
      }
      PQfinish(pg);
    }
  }
  state.counters["rows"] = static_cast<double>(w.rowCount);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.rowCount));
}

void IdcRead(benchmark::State& state, db::SqlBackend backend) {
  Workspace& w = workspace();
  w.rows();
  const std::string conn = w.fresh(backend);
  if (conn.empty()) {
    state.SkipWithError("LESTRA_TEST_PG is not set");
    return;
  }
  // Setup, including the unit's write and the connection, stays outside the timing; only opening
  // and reading the compartments is timed.
  w.write(conn);
  idc::TFU_DTB_LES m("LHP", conn);
  m.Connect();
  for (auto _ : state) {
    m.OtevriOddeleni(kUnit);
    int n = 0;
    while (std::unique_ptr<lestra::forest::TOddeleni> c{m.NactiOddeleniZIDC()}) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = static_cast<double>(w.rowCount);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.rowCount));
}

void BareSelect(benchmark::State& state, db::SqlBackend backend) {
  Workspace& w = workspace();
  w.rows();
  const std::string conn = w.fresh(backend);
  if (conn.empty()) {
    state.SkipWithError("LESTRA_TEST_PG is not set");
    return;
  }
  w.write(conn);
  auto d = db::SqlDatabase::connect(conn);
  for (auto _ : state) {
    std::size_t n = 0;
    for (const char* t : {"POROST", "PREKRYV", "PS_V_KU", "POROST_SKUP", "ETAZ", "DREVINA", "SKODY", "DREV_ZALES",
                          "BEZLESI", "JINE_POZ"}) {
      const idc::TableDef& def = idc::idcTable(t);
      std::string order;
      // The order clause joins the table's key columns with ", ", so a key of A and B gives "A,
      // B".
      for (const auto& k : def.key) order += (order.empty() ? "" : ", ") + k;
      n += d->query(std::string("select * from ") + t + " where LHC_KOD = 512 and LHC_KOD_ID = 1 order by " + order)
               .rowCount();
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = static_cast<double>(w.rowCount);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.rowCount));
}

// Each IDC benchmark sits beside its floor with two fixed iterations; the PostgreSQL pairs skip
// without LESTRA_TEST_PG.
BENCHMARK_CAPTURE(IdcWrite, sqlite, db::SqlBackend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BareWrite, sqlite, db::SqlBackend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(IdcWrite, postgres, db::SqlBackend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BareWrite, postgres, db::SqlBackend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(IdcRead, sqlite, db::SqlBackend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BareSelect, sqlite, db::SqlBackend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(IdcRead, postgres, db::SqlBackend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BareSelect, postgres, db::SqlBackend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
