/*
 * Runs each SqlDatabase test against SQLite and PostgreSQL through a fixture parameterised by the
 * backend. Every test gets a fresh SqlSandbox, connects through it, and most create the stand
 * table first. The parameterised tests cover binding of named and positional parameters, moving
 * through results, batch inserts, affected-row counts, error text, transactions with and without
 * autocommit, and reopening. The plain tests check connection-string parsing, options read from
 * parameter lines, and SqlValue conversions.
 */
#include "formats/db/sql_database.h"

#include <gtest/gtest.h>

#include "sql_test_support.h"

namespace lestra::formats::db {
namespace {

using testing::SqlSandbox;

class SqlDatabaseTest : public ::testing::TestWithParam<SqlBackend> {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<SqlSandbox>(GetParam());
    // A fatal failure in SetUp skips the test body when the backend is not ready.
    ASSERT_TRUE(sandbox_->ready());
  }
  std::unique_ptr<SqlDatabase> connect(const SqlOptions& options = {}) { return sandbox_->connect(options); }
  // Without autocommit the CREATE TABLE is committed here, so a later rollback or close in the
  // test cannot undo it.
  std::unique_ptr<SqlDatabase> withTable(const SqlOptions& options = {}) {
    auto db = connect(options);
    db->execute("CREATE TABLE stand (id INTEGER PRIMARY KEY, name VARCHAR(40), area DOUBLE PRECISION, note TEXT)");
    if (!options.autoCommit) db->commit();
    return db;
  }
  // Reads the single value of the single row.
  std::int64_t count(SqlDatabase& db) { return db.query("SELECT count(*) FROM stand").value(0).asInteger(); }

  std::unique_ptr<SqlSandbox> sandbox_;
};

TEST_P(SqlDatabaseTest, BoundValuesComeBackWithTheirTypes) {
  auto db = withTable();
  const std::string czech = "Žluťoučký kůň úpěl ďábelské ódy";
  const std::string hostile = "x'); DROP TABLE stand; --";
  // Names match with or without the leading colon and in any case (":NAME" binds :name);
  // SqlValue() binds NULL. One row is inserted.
  EXPECT_EQ(db->execute("INSERT INTO stand (id, name, area, note) VALUES (:ridId, :name, :area, :note)",
                        SqlParameters().set("ridId", 1).set(":NAME", czech).set("area", 12.75).set("note", SqlValue())),
            1);
  // Values are bound, not spliced into the text, so hostile stays data and "a:b ?" inside a value
  // is no placeholder.
  db->execute("INSERT INTO stand (id, name, area, note) VALUES (?, ?, ?, ?)",
              SqlParameters().add(2).add(hostile).add(0.1).add("a:b ?"));

  SqlResult r = db->query("SELECT id, name, area, note FROM stand WHERE id >= :low ORDER BY id",
                          SqlParameters().set("low", 1));
  ASSERT_EQ(r.columnCount(), 4);
  EXPECT_EQ(r.column(0).type, SqlType::Integer);
  EXPECT_EQ(r.column(1).type, SqlType::Text);
  EXPECT_EQ(r.column(2).type, SqlType::Float);
  ASSERT_EQ(r.rowCount(), 2u);
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r.value("ID").asInteger(), 1);
  EXPECT_EQ(r.value("Name").asText(), czech);
  EXPECT_DOUBLE_EQ(r.value("area").asFloat(), 12.75);
  EXPECT_TRUE(r.value("note").isNull());
  r.next();
  EXPECT_EQ(r.value(1).asText(), hostile);
  EXPECT_EQ(r.value(3).asText(), "a:b ?");
  // A float read as text gives the short form "0.1".
  EXPECT_EQ(r.value(2).asText(), "0.1");
  r.next();
  EXPECT_TRUE(r.eof());
  // Reading past the last row raises instead of giving a value.
  EXPECT_THROW(r.value(0), SqlError);
  r.last();
  EXPECT_EQ(r.value(0).asInteger(), 2);
  // prior on the first row stays there, as the next check shows.
  r.prior();
  EXPECT_EQ(r.value(0).asInteger(), 1);
  r.prior();
  EXPECT_EQ(r.value(0).asInteger(), 1);
  EXPECT_EQ(count(*db), 2);
}

TEST_P(SqlDatabaseTest, NamedParameterUsedTwiceAndTextThatOnlyLooksLikeOne) {
  auto db = withTable();
  // ':drev' in quotes is literal text; both uses of :drev take the one bound value.
  db->execute("INSERT INTO stand (id, name, area) VALUES (:drev, ':drev', :drev)", SqlParameters().set("drev", 7));
  SqlResult r = db->query("SELECT name, area FROM stand WHERE id = :drev AND area = :drev",
                          SqlParameters().set("drev", 7));
  ASSERT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(r.value("name").asText(), ":drev");
  EXPECT_EQ(r.value("area").asInteger(), 7);
}

TEST_P(SqlDatabaseTest, MissingParameterValueIsAnError) {
  auto db = withTable();
  // Neither statement inserts anything when a value is missing, as the count of 0 shows.
  EXPECT_THROW(db->execute("INSERT INTO stand (id) VALUES (:ridId)"), SqlError);
  EXPECT_THROW(db->execute("INSERT INTO stand (id, name) VALUES (?, ?)", SqlParameters().add(1)), SqlError);
  EXPECT_EQ(count(*db), 0);
}

TEST_P(SqlDatabaseTest, InsertRowsTakesAllOrNoneAndKeepsEveryCharacter) {
  auto db = withTable(SqlOptions{false, {}, {}});
  // The text holds a quote, tab, newline, backslash sequences and CR, characters special to SQL
  // text or delimited bulk formats; all must come back unchanged.
  const std::string odd = "u 'Skály');\tDROP TABLE stand;--\n\\N \\ \r";
  db->insertRows("stand", {"id", "name", "area", "note"},
                 {{1, odd, 1.25, SqlValue()}, {2, "b", SqlValue(), "\\"}});
  // a duplicate key in the batch: none of its rows, and the transaction goes on
  EXPECT_THROW(db->insertRows("stand", {"id", "name", "area", "note"}, {{3, "c", 0.5, "x"}, {1, "d", 0.5, "y"}}),
               SqlError);
  db->commit();
  EXPECT_EQ(count(*db), 2);
  const SqlResult r = db->query("SELECT name, area, note FROM stand ORDER BY id");
  EXPECT_EQ(r.rows()[0][0].asText(), odd);
  EXPECT_EQ(r.rows()[0][1].asFloat(), 1.25);
  EXPECT_TRUE(r.rows()[0][2].isNull());
  EXPECT_TRUE(r.rows()[1][1].isNull());
  EXPECT_EQ(r.rows()[1][2].asText(), "\\");
}

TEST_P(SqlDatabaseTest, RowsAffected) {
  auto db = withTable();
  for (int i = 1; i <= 5; ++i) db->execute("INSERT INTO stand (id, area) VALUES (?, ?)", SqlParameters().add(i).add(i * 1.5));
  // Rows 3, 4 and 5 match.
  EXPECT_EQ(db->execute("UPDATE stand SET name = 'x' WHERE id > 2"), 3);
  EXPECT_EQ(db->execute("DELETE FROM stand WHERE id = 99"), 0);
  // Only rows 1 and 2 still have a NULL name.
  EXPECT_EQ(db->execute("DELETE FROM stand WHERE name IS NULL"), 2);
  EXPECT_EQ(count(*db), 3);
  EXPECT_EQ(db->execute("SELECT * FROM stand"), 0);
  // RETURNING does not change the count: the three updated rows.
  EXPECT_EQ(db->execute("UPDATE stand SET area = 0 RETURNING id"), 3);
}

TEST_P(SqlDatabaseTest, ServerErrorTextReachesTheCaller) {
  auto db = connect();
  try {
    db->query("SELECT * FROM no_such_table");
    FAIL() << "no error";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
  }
  EXPECT_THROW(db->execute("SELEC 1"), SqlError);
  EXPECT_THROW(db->execute("SELECT 'unterminated"), SqlError);
}

TEST_P(SqlDatabaseTest, ExplicitTransactionCommitAndRollback) {
  auto db = withTable();
  EXPECT_FALSE(db->inTransaction());
  db->startTransaction();
  EXPECT_TRUE(db->inTransaction());
  // Starting a transaction while one is open raises.
  EXPECT_THROW(db->startTransaction(), SqlError);
  db->execute("INSERT INTO stand (id) VALUES (1)");
  db->rollback();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(count(*db), 0);

  db->startTransaction();
  db->execute("INSERT INTO stand (id) VALUES (2)");
  db->commit();
  auto other = connect();
  // A second connection sees only the committed row 2.
  EXPECT_EQ(count(*other), 1);
  EXPECT_THROW(db->commit(), SqlError);  // autocommit connection, nothing open
}

TEST_P(SqlDatabaseTest, NoAutoCommitKeepsEverythingUntilCommit) {
  // The program's own parameter-line form; NOAUTOCOMMIT turns autocommit off.
  const SqlOptions options = sqlOptionsFromParameterLines(
      {"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=", "PASSWORD="});
  ASSERT_FALSE(options.autoCommit);
  auto db = withTable(options);
  EXPECT_FALSE(db->inTransaction());
  db->execute("INSERT INTO stand (id) VALUES (1)");
  // Without autocommit, the first statement opens a transaction by itself.
  EXPECT_TRUE(db->inTransaction());
  db->startTransaction();  // takes over the transaction already running
  db->execute("INSERT INTO stand (id) VALUES (2)");
  db->commit();
  EXPECT_FALSE(db->inTransaction());
  db->execute("INSERT INTO stand (id) VALUES (3)");
  EXPECT_TRUE(db->inTransaction());
  db->close();  // not committed: lost
  db->open();
  // Rows 1 and 2 were committed; row 3 was lost with the close.
  EXPECT_EQ(count(*db), 2);
  db->rollback();
  auto other = connect();
  EXPECT_EQ(count(*other), 2);
}

TEST_P(SqlDatabaseTest, ConfiguredUserWinsOverTheProgramsParameterLines) {
  // the LCR module always passes these lines; the test server has no such user
  const SqlOptions options =
      sqlOptionsFromParameterLines({"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=LCR", "PASSWORD=XQJ"});
  auto db = withTable(options);
  // The connection works and sees the table, so the USER NAME and PASSWORD lines did not decide
  // the login.
  EXPECT_EQ(count(*db), 0);
}

TEST_P(SqlDatabaseTest, RefusedStatementUndoesOnlyItselfInsideATransaction) {
  auto db = withTable();
  db->startTransaction();
  db->execute("INSERT INTO stand (id, name) VALUES (1, 'a')");
  // The failing insert undoes only itself: the transaction stays open and row 1 'a' survives.
  EXPECT_THROW(db->execute("INSERT INTO stand (id, name) VALUES (1, 'duplicate')"), SqlError);
  EXPECT_TRUE(db->inTransaction());
  db->execute("INSERT INTO stand (id, name) VALUES (2, 'b')");
  db->commit();
  SqlResult r = db->query("SELECT name FROM stand ORDER BY id");
  ASSERT_EQ(r.rowCount(), 2u);
  EXPECT_EQ(r.value(0).asText(), "a");
}

TEST_P(SqlDatabaseTest, ClosedConnectionRefusesStatementsAndReopens) {
  auto db = withTable();
  db->close();
  EXPECT_FALSE(db->isOpen());
  // A closed connection refuses both statements and transaction starts; open reconnects, and the
  // table is still there.
  EXPECT_THROW(db->query("SELECT count(*) FROM stand"), SqlError);
  EXPECT_THROW(db->startTransaction(), SqlError);
  db->open();
  EXPECT_TRUE(db->isOpen());
  EXPECT_EQ(count(*db), 0);
}

// The name generator gives readable test names for the two backends.
INSTANTIATE_TEST_SUITE_P(Backends, SqlDatabaseTest, ::testing::Values(SqlBackend::Sqlite, SqlBackend::Postgres),
                         [](const auto& info) { return info.param == SqlBackend::Sqlite ? "Sqlite" : "Postgres"; });

TEST(SqlConnect, FailureRaisesSqlError) {
  // Each fails differently: a folder that cannot be created, a refused port given a 2-second
  // timeout, and an unknown scheme.
  EXPECT_THROW(SqlDatabase::connect("sqlite:/proc/lestra-no-such-dir/x.sqlite"), SqlError);
  EXPECT_THROW(SqlDatabase::connect("postgresql:host=127.0.0.1 port=1 dbname=none connect_timeout=2"), SqlError);
  EXPECT_THROW(SqlDatabase::connect("oracle:LHP"), SqlError);
}

TEST(SqlConnectionString, Kinds) {
  struct Case {
    const char* text;
    SqlBackend backend;
    const char* target;
  } cases[] = {
      {"sqlite:/home/x/LHP.sqlite", SqlBackend::Sqlite, "/home/x/LHP.sqlite"},
      {"  SQLite: rel/LCR.sqlite ", SqlBackend::Sqlite, "rel/LCR.sqlite"},
      {"postgresql:host=127.0.0.1 dbname=idc", SqlBackend::Postgres, "host=127.0.0.1 dbname=idc"},
      {"postgres:postgresql://u@h/db", SqlBackend::Postgres, "postgresql://u@h/db"},
  };
  for (const Case& c : cases) {
    const SqlTarget t = parseConnectionString(c.text);
    EXPECT_EQ(t.backend, c.backend) << c.text;
    EXPECT_EQ(t.target, c.target) << c.text;
  }
  // Text without a scheme is refused.
  EXPECT_THROW(parseConnectionString("LHP"), SqlError);
}

TEST(SqlOptions, ParameterLines) {
  SqlOptions o = sqlOptionsFromParameterLines({"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=LCR", "PASSWORD=XQJ"});
  EXPECT_FALSE(o.autoCommit);
  EXPECT_EQ(o.user, "LCR");
  EXPECT_EQ(o.password, "XQJ");
  // Lower case and blanks around '=' are accepted, an unknown line such as PATH is ignored, and no
  // USER NAME line leaves the user empty.
  o = sqlOptionsFromParameterLines({"sqlpassthru mode = shared autocommit", "PATH=/x"});
  EXPECT_TRUE(o.autoCommit);
  EXPECT_TRUE(o.user.empty());
}

TEST(SqlValue, Conversions) {
  // NULL reads as "" and 0.
  EXPECT_EQ(SqlValue().asText(), "");
  EXPECT_EQ(SqlValue().asInteger(), 0);
  EXPECT_EQ(SqlValue(2.5).asText(), "2.5");
  EXPECT_EQ(SqlValue(2.0).asText(), "2");
  EXPECT_EQ(SqlValue(2.5).asInteger(), 2);  // ties to even
  EXPECT_EQ(SqlValue(3.5).asInteger(), 4);
  // Surrounding blanks are trimmed; below, a comma counts as the decimal separator and empty text
  // reads as 0.
  EXPECT_EQ(SqlValue(" 42 ").asInteger(), 42);
  EXPECT_DOUBLE_EQ(SqlValue("12,25").asFloat(), 12.25);
  EXPECT_EQ(SqlValue("").asInteger(), 0);
  // Trailing characters make the conversion fail instead of being ignored.
  EXPECT_THROW(SqlValue("12a").asInteger(), SqlError);
  EXPECT_THROW(SqlValue("abc").asFloat(), SqlError);
  // The value does not fit in 32 bits, so the text must come from a 64-bit integer.
  EXPECT_EQ(SqlValue(std::int64_t{-9000000000}).asText(), "-9000000000");
}

}  // namespace
}  // namespace lestra::formats::db
