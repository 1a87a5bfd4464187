// A further backend plugs in through a registered driver: tables and queries
// of the connection reach it, transactions included.
#include <gtest/gtest.h>

#include "formats/db/memory_store.h"
#include "formats/db/query.h"
#include "formats/db/table.h"

namespace db = lestra::formats::db;

namespace {

// Holds what the fake backend and every fake query record: the last SQL text and parameters passed
// down, the transaction flag and the number of commits, so the test can check what the connection
// handed to the driver.
struct FakeState {
  std::string lastSql;
  std::vector<db::QueryParam> lastParams;
  bool inTransaction = false;
  int commits = 0;
};

// open records its arguments and returns a fixed result of two rows (ID, DREV). execute records
// its arguments and returns 3, which the test expects back from execSql.
class FakeQuery : public db::QueryBackend {
 public:
  explicit FakeQuery(FakeState& s) : s_(s) {}
  std::unique_ptr<db::RowStore> open(const std::string& sql, const std::vector<db::QueryParam>& params) override {
    s_.lastSql = sql;
    s_.lastParams = params;
    auto store = std::make_unique<db::MemoryRowStore>(
        "result", std::vector<db::FieldDef>{{"ID", db::FieldType::Integer, 0, false},
                                            {"DREV", db::FieldType::String, 3, false}},
        true);
    store->addRow({std::int64_t{1}, std::string("SM")});
    store->addRow({std::int64_t{2}, std::string("BO")});
    return store;
  }
  std::int64_t execute(const std::string& sql, const std::vector<db::QueryParam>& params) override {
    s_.lastSql = sql;
    s_.lastParams = params;
    return 3;
  }

 private:
  FakeState& s_;
};

// Knows a single table, DREVINA. Transactions only set or clear the shared flag, and commit also
// counts.
class FakeBackend : public db::ConnectionBackend {
 public:
  explicit FakeBackend(FakeState& s) : s_(s) {}
  bool tableExists(const std::string& name) override { return name == "DREVINA"; }
  std::unique_ptr<db::RowStore> openTable(const std::string& name, const db::TableOpenOptions&) override {
    // Any other name throws TableNotFound, which the test expects when it opens NENI.
    if (name != "DREVINA") throw db::EngineError(db::EngineErrorCode::TableNotFound, name, "no such table");
    // The store has only an ID column, so the test's append and post of ID leave exactly one row
    // in memory.
    return std::make_unique<db::MemoryRowStore>(name, std::vector<db::FieldDef>{{"ID", db::FieldType::Integer, 0, false}});
  }
  void createTable(const std::string&, const std::vector<db::FieldDef>&, const std::vector<db::IndexDef>&) override {}
  std::unique_ptr<db::QueryBackend> createQuery() override { return std::make_unique<FakeQuery>(s_); }
  bool supportsTransactions() const override { return true; }
  void startTransaction() override { s_.inTransaction = true; }
  void commit() override {
    s_.inTransaction = false;
    ++s_.commits;
  }
  void rollback() override { s_.inTransaction = false; }
  bool inTransaction() const override { return s_.inTransaction; }

 private:
  FakeState& s_;
};

}  // namespace

TEST(DbPlugin, RegisteredDriverAndAliasServeTablesQueriesAndTransactions) {
  // Static so the capture-free driver lambda can reach it and it outlives the test body.
  static FakeState state;
  // Registered as "FAKESQL" while the alias resolver names "FakeSql", so connecting succeeds only
  // if driver names match regardless of case.
  db::registerDriver("FAKESQL", [](const db::ConnectionSettings& s) -> std::unique_ptr<db::ConnectionBackend> {
    EXPECT_EQ(s.param("USER NAME"), "lhp");
    return std::make_unique<FakeBackend>(state);
  });
  // The program's own resolver comes back afterwards, for the tests that follow.
  struct Restore {
    db::AliasResolver former;
    // Puts back the resolver that setAliasResolver returned, so later tests see the program's own
    // resolver.
    ~Restore() { db::setAliasResolver(std::move(former)); }
  } restore{db::setAliasResolver([](const std::string& alias) -> std::optional<db::ConnectionSettings> {
    if (alias != "LHP") return std::nullopt;
    db::ConnectionSettings s;
    s.driverName = "FakeSql";
    return s;
  })};
  db::Connection c("IDC");
  c.setAliasName("LHP");
  // Entries are NAME=VALUE; the "USER NAME" value is what the driver factory checks.
  c.params() = {"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=lhp", "PASSWORD=x"};
  c.connect();
  c.startTransaction();
  EXPECT_TRUE(c.inTransaction());

  db::Query q("IDC");
  q.addSql("select ID, DREV from DREVINA");
  q.addSql("where VAZBA = :ridId");
  q.setParam(":ridId", std::int64_t{7});
  q.open();
  // The two addSql lines are joined with a newline, and the :ridId marker stays in the text, while
  // the parameter name is passed without its colon.
  EXPECT_EQ(state.lastSql, "select ID, DREV from DREVINA\nwhere VAZBA = :ridId");
  ASSERT_EQ(state.lastParams.size(), 1u);
  EXPECT_EQ(state.lastParams[0].name, "ridId");
  std::vector<std::string> drev;
  // "drev" finds the column DREV, so field lookup ignores case.
  for (q.first(); !q.eof(); q.next()) drev.push_back(q.fieldByName("drev").asString());
  EXPECT_EQ(drev, (std::vector<std::string>{"SM", "BO"}));
  EXPECT_THROW(q.edit(), db::EngineError);
  q.clearSql();
  q.addSql("delete from DREVINA");
  EXPECT_EQ(q.execSql(), 3);

  db::Table t("IDC", "DREVINA");
  t.open();
  t.append();
  t.fieldByName("ID").setAsInteger(5);
  t.post();
  EXPECT_EQ(t.recordCount(), 1u);
  db::Table missing("IDC", "NENI");
  try {
    missing.open();
    FAIL();
  } catch (const db::EngineError& e) {
    EXPECT_EQ(e.code(), db::EngineErrorCode::TableNotFound);
  }
  c.commit();
  EXPECT_EQ(state.commits, 1);
  c.startTransaction();
  // Disconnecting with a transaction open leaves the commit count at 1 and clears the flag through
  // rollback. It also closes the table opened on this connection.
  c.disconnect();  // nothing is committed implicitly
  EXPECT_FALSE(state.inTransaction);
  EXPECT_EQ(state.commits, 1);
  EXPECT_FALSE(t.active());
}

// Local SQL is part of every directory connection without a start-up call.
TEST(DbPlugin, DirectoryConnectionRunsSqlWithoutAStartUpCall) {
  // The fixture directory itself serves as the database name, with no driver registered and no
  // set-up call.
  db::Query q(LESTRA_SHARED_FIXTURES "/paradox");
  q.addSql("select count(*) from 'country.db'");
  q.open();
  ASSERT_FALSE(q.eof());
  EXPECT_GT(q.field(0).asInteger(), 0);
}
