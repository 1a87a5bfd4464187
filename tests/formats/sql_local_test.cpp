/*
 * Tests the in-memory SQL engine LocalSqlEngine against tables served by a fake
 * LocalTableProvider. FakeProvider keeps each table's layout and rows in a map keyed by upper-case
 * file name, and counts every replaceRows or restructure call as a write. The fixture seeds three
 * tables before each test. Selects go through query() and changing statements through execute().
 * The tests then compare the result or stored rows, flattened by text(), and check the write
 * counters to show whether a statement changed the table.
 */
#include <gtest/gtest.h>

#include <map>

#include "formats/db/local_sql.h"

namespace lestra::formats::db {
namespace {

using F = LocalFieldType;

// Tables held in memory, named by upper-case file name; a bare name means ".DB".
class FakeProvider : public LocalTableProvider {
 public:
  // writes counts replaceRows and restructure calls, so a test can prove that reads and refused
  // statements left a table untouched.
  struct Table {
    std::vector<LocalField> fields;
    std::vector<LocalRow> rows;
    int writes = 0;
  };

  // Assigning through the map replaces any table of the same name and resets its write count to
  // zero; the returned reference stays valid because std::map never moves its elements.
  Table& add(const std::string& file, std::vector<LocalField> fields, std::vector<LocalRow> rows) {
    return tables[file] = Table{std::move(fields), std::move(rows), 0};
  }

  // Reduces a path to a bare upper-case file name: "c:\\gis\\P0110.dbf" becomes
  // "c:/gis/P0110.dbf", then "P0110.dbf", then "P0110.DBF"; "ETAZ" becomes "ETAZ.DB".
  std::string resolveTable(const std::string& reference) override {
    std::string name = reference;
    std::replace(name.begin(), name.end(), '\\', '/');
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
    name = name.substr(name.rfind('/') + 1);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Any dot counts as an extension, so "P0110.dbf" keeps ".DBF" rather than gaining ".DB".
    if (name.find('.') == std::string::npos) name += ".DB";
    // The message carries the reference as written, not the resolved name; a later test looks for
    // the full path in it.
    if (!tables.count(name)) throw SqlError("Table does not exist: " + reference);
    return name;
  }
  // at() throws for a name the map lacks, so these calls take only names that resolveTable
  // returned.
  std::vector<LocalField> fields(const std::string& table) override { return tables.at(table).fields; }
  std::vector<LocalRow> readRows(const std::string& table) override { return tables.at(table).rows; }
  // Counts a write even when the new rows equal the old ones, so a zero-row UPDATE that still
  // called this would show up in the counter.
  void replaceRows(const std::string& table, const std::vector<LocalRow>& rows) override {
    tables.at(table).rows = rows;
    ++tables.at(table).writes;
  }
  // Layout and rows are replaced together so every row keeps one value per field.
  void restructure(const std::string& table, const std::vector<LocalField>& fields,
                   const std::vector<LocalRow>& rows) override {
    Table& t = tables.at(table);
    t.fields = fields;
    t.rows = rows;
    ++t.writes;
  }

  std::map<std::string, Table> tables;
};

// Rows as "a,b;c,d" (null as "~") for compact expectations.
std::string text(const std::vector<std::vector<SqlValue>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    if (!out.empty()) out += ';';
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      out += row[i].isNull() ? std::string("~") : row[i].asText();
    }
  }
  return out;
}

// p is declared before engine, and members are built in declaration order, so p exists when engine
// is constructed with a reference to it.
class LocalSql : public ::testing::Test {
 protected:
  void SetUp() override {
    // ODDELENI 5 has four rows and 6 has one; the last row's PLOCHA is null, so aggregates and IS
    // NULL have a null to handle. For example, avg(ODDELENI) = 26 / 5 = 5.2.
    p.add("P0110.DBF",
          {{"ODDELENI", F::Long}, {"DILEC", F::Alpha, 2}, {"POROST", F::Alpha, 2}, {"SKUPINA", F::Alpha, 4},
           {"PLOCHA", F::Number}, {"NODDELENI", F::Long}, {"NDILEC", F::Alpha, 2}, {"NPOROST", F::Alpha, 2}},
          {{5, "a", "1", "1a", 2.5, 7, "b", "2"},
           {5, "a", "1", "2", 1.25, 7, "b", "2"},
           {5, "a", "2", "1", 0.5, 7, "c", "1"},
           {6, "b", "1", "3", 4.0, 6, "b", "1"},
           {5, "a", "1", "650", SqlValue(), 8, "a", "1"}});
    // VAZBA refers to POROST.ID (10 or 11), which the join and subquery cases follow; the null
    // EKOL_HOD and STR_VRS values test null handling.
    p.add("ETAZ.DB", {{"ID", F::Long}, {"VAZBA", F::Long}, {"ETAZ", F::Alpha, 2}, {"EKOL_HOD", F::Short},
                      {"STR_VRS", F::Alpha, 3}},
          {{1, 10, "01", 12, SqlValue()}, {2, 10, "02", SqlValue(), "x"}, {3, 11, "01", 7, SqlValue()}});
    p.add("POROST.DB", {{"ID", F::Long}, {"ODD", F::Long}, {"POR", F::Alpha, 2}},
          {{10, 5, "1"}, {11, 6, "2"}});
  }
  FakeProvider p;
  LocalSqlEngine engine{p};
};

// Each case pairs a statement with its expected text() output. Sample traces: group (5,a,1,7,b,2)
// sums 2.5 + 1.25 = 3.75, while group (5,a,1,8,a,1) sums only a null and gives "~". The subquery
// keeps only EKOL_HOD 12, so VAZBA 10 maps to ODD 5. TRIM(BOTH '0' FROM '650') gives "65".
TEST_F(LocalSql, QueryShapes) {
  struct Case {
    const char* sql;
    const char* rows;
  } cases[] = {
      {"Select * from 'c:\\gis\\P0110.dbf'\nwhere ((ODDELENI='5')and(DILEC='a')and(POROST='1')and(SKUPINA='2'))\n"
       "ORDER BY DILEC,POROST,SKUPINA ;",
       "5,a,1,2,1.25,7,b,2"},
      {"select distinct ODDELENI  from '/data/gis/P0110.dbf' order by 1", "5;6"},
      {"select SKUPINA from 'c:\\g\\P0110.dbf' where ODDELENI=5and POROST='1' order by SKUPINA", "1a;2;650"},
      {"select ODDELENI,DILEC,POROST,NOddeleni,Ndilec,NPorost, sum(plocha) as Pl\nfrom 'c:\\g\\P0110.dbf'\n"
       "where (ODDELENI=5)\ngroup by  ODDELENI,DILEC,POROST,NOddeleni,Ndilec,NPorost\n"
       "order by  ODDELENI,DILEC,POROST, PL desc",
       "5,a,1,7,b,2,3.75;5,a,1,8,a,1,~;5,a,2,7,c,1,0.5"},
      {"select * from 'P0110.dbf' where (ODDELENI=5) order by ODDELENI,DILEC,POROST,SKUPINA,PLOCHA desc",
       "5,a,1,1a,2.5,7,b,2;5,a,1,2,1.25,7,b,2;5,a,1,650,~,8,a,1;5,a,2,1,0.5,7,c,1"},
      {"Select count(*) from \"P0110.DBF\" WHERE (ODDELENI=6)", "1"},
      {"select count(*) from P0110.dbf", "5"},
      {"select DILEC, count(*) from P0110.DBF group by DILEC having count(*) > 1", "a,4"},
      {"select min(PLOCHA), max(PLOCHA), avg(ODDELENI) from P0110.DBF", "0.5,4,5.2"},
      {"select ETAZ.ETAZ, POROST.ODD from ETAZ, POROST where ETAZ.VAZBA = POROST.ID order by 2, 1", "01,5;02,5;01,6"},
      {"select e.ETAZ from ETAZ e join POROST as p on e.VAZBA = p.ID where p.POR = '2'", "01"},
      {"select ODD from POROST where ID in (select VAZBA from 'c:\\x\\ETAZ.DB' where EKOL_HOD > 10)", "5"},
      {"select substr(SKUPINA, 1, 1) from P0110.DBF where PLOCHA is null", "6"},
      {"select SUBSTRING(SKUPINA FROM 2 FOR 2), SUBSTRING(SKUPINA FROM 2) from P0110.DBF where SKUPINA = '650'",
       "50,50"},
      {"select TRIM(BOTH '0' FROM SKUPINA), TRIM(LEADING '6' FROM SKUPINA), TRIM(TRAILING FROM ' x ') || '|'"
       " from P0110.DBF where SKUPINA = '650'",
       "65,50, x|"},
      {"select UPPER(SUBSTRING(SKUPINA FROM 2 FOR 1)) from P0110.DBF where SKUPINA like '1_'", "A"},
      {"select count(*) from P0110.DBF where SKUPINA like '1A%'", "0"},  // LIKE respects case
      {"select EXTRACT(YEAR FROM '2024-03-05'), EXTRACT(month FROM '2024-03-05') from POROST where ID = 10",
       "2024,3"},
  };
  // A failing case is reported together with its SQL and the loop moves on, so one broken case
  // does not hide the others.
  for (const Case& c : cases) {
    SqlResult r;
    try {
      r = engine.query(c.sql);
    } catch (const SqlError& e) {
      ADD_FAILURE() << c.sql << ": " << e.what();
      continue;
    }
    EXPECT_EQ(text(r.rows()), c.rows) << c.sql;
  }
  // Selects, including joins and subqueries, must never write any table.
  for (const auto& [name, t] : p.tables) EXPECT_EQ(t.writes, 0) << name;
}

TEST_F(LocalSql, QueryColumnsAndParameters) {
  // :odd is bound by name and ? by position. The four DILEC 'a' rows of ODDELENI 5 form four
  // groups, and text order puts SKUPINA "1" first.
  SqlResult r = engine.query("select ODDELENI, SKUPINA, PLOCHA, sum(PLOCHA) as Pl from P0110.DBF "
                             "where ODDELENI = :odd and DILEC = ? group by ODDELENI, SKUPINA, PLOCHA order by SKUPINA",
                             SqlParameters().set("odd", 5).add("a"));
  // Column types follow the field types: Long gives Integer, Alpha gives Text, Number gives Float.
  // The alias keeps its case "Pl".
  ASSERT_EQ(r.columnCount(), 4);
  EXPECT_EQ(r.column(0).type, SqlType::Integer);
  EXPECT_EQ(r.column(1).type, SqlType::Text);
  EXPECT_EQ(r.column(2).type, SqlType::Float);
  EXPECT_EQ(r.column(3).name, "Pl");
  EXPECT_EQ(r.rowCount(), 4u);
  // value() reads the first row and finds the column by a lower-case name.
  EXPECT_EQ(r.value("skupina").asText(), "1");
}

TEST_F(LocalSql, UpdateWritesTheTableBack) {
  // Returns the 3 rows matched. SMALLINT 12 is stored in the CHAR(3) field as text "12", and a
  // null source stays null.
  EXPECT_EQ(engine.execute("update 'c:\\Lestra\\ETAZ.DB'\nset STR_VRS=EKOL_HOD"), 3);
  EXPECT_EQ(text(p.tables["ETAZ.DB"].rows), "1,10,01,12,12;2,10,02,~,~;3,11,01,7,7");
  EXPECT_EQ(p.tables["ETAZ.DB"].rows[0][4].type(), SqlType::Text);
  EXPECT_EQ(p.tables["ETAZ.DB"].writes, 1);
  // Only the row with ID 3 has VAZBA 11, so EKOL_HOD goes from 7 to 8.
  EXPECT_EQ(engine.execute("UPDATE ETAZ SET EKOL_HOD = EKOL_HOD + 1 WHERE VAZBA = :v", SqlParameters().set("v", 11)), 1);
  EXPECT_EQ(p.tables["ETAZ.DB"].rows[2][3], SqlValue(8));
  // No row matches, and the count staying at 2 shows an UPDATE that changes nothing does not
  // write.
  EXPECT_EQ(engine.execute("UPDATE ETAZ SET EKOL_HOD = 1 WHERE VAZBA = 99"), 0);
  EXPECT_EQ(p.tables["ETAZ.DB"].writes, 2);  // nothing changed, nothing written
  // The scalar subquery gives max(ID) = 11 from POROST, which is only read and so keeps zero
  // writes.
  EXPECT_EQ(engine.execute("UPDATE ETAZ SET EKOL_HOD = (select max(ID) from POROST) WHERE ID = 1"), 1);
  EXPECT_EQ(p.tables["ETAZ.DB"].rows[0][3], SqlValue(11));
  EXPECT_EQ(p.tables["POROST.DB"].writes, 0);
}

TEST_F(LocalSql, DeleteAndInsert) {
  // Rows with ID 1 and 2 have VAZBA 10, leaving only ID 3.
  EXPECT_EQ(engine.execute("DELETE FROM 'c:\\x\\ETAZ.DB' WHERE VAZBA=10"), 2);
  EXPECT_EQ(text(p.tables["ETAZ.DB"].rows), "3,11,01,7,~");
  EXPECT_EQ(engine.execute("INSERT into ETAZ VALUES (4, 11, '02', 3, 'abc')"), 1);
  // With a column list, unlisted fields are filled with null.
  EXPECT_EQ(engine.execute("insert into \"ETAZ.DB\" (ID, VAZBA, ETAZ) values (:ridId, :v, '03')",
                           SqlParameters().set("ridId", 5).set("v", 11)),
            1);
  EXPECT_EQ(text(p.tables["ETAZ.DB"].rows), "3,11,01,7,~;4,11,02,3,abc;5,11,03,~,~");
  // Copies both POROST rows as IDs 110 and 111, so 3 + 2 = 5 rows.
  EXPECT_EQ(engine.execute("insert into ETAZ (ID, VAZBA) select ID + 100, ODD from POROST"), 2);
  EXPECT_EQ(p.tables["ETAZ.DB"].rows.size(), 5u);
  // DELETE without FROM and without WHERE removes every row and returns the count.
  EXPECT_EQ(engine.execute("delete ETAZ"), 5);
  EXPECT_TRUE(p.tables["ETAZ.DB"].rows.empty());
}

TEST_F(LocalSql, AutoIncrementNumbersNewRows) {
  // The next number is one above the largest existing value (4 + 1 = 5), not one above the row
  // count.
  p.add("LOG.DB", {{"N", F::AutoInc}, {"T", F::Alpha, 10}}, {{1, "a"}, {4, "b"}});
  engine.execute("insert into LOG (T) values ('c')");
  engine.execute("insert into LOG (T) values ('d')");
  EXPECT_EQ(text(p.tables["LOG.DB"].rows), "1,a;4,b;5,c;6,d");
}

TEST_F(LocalSql, DatesTimesAndLogicalsAreWrittenInTheirForm) {
  // The cases run in order on one row, so each starts from the values the one before it left
  // behind.
  p.add("LHC.DB", {{"ID", F::Long}, {"KU_DATUM", F::Date}, {"CAS", F::Time}, {"ZMENA", F::Timestamp},
                   {"PLATNY", F::Logical}},
        {{1, "2001-03-05", "08:00:00", SqlValue(), 0}});
  struct Case {
    const char* set;
    const char* row;
  } cases[] = {
      {"KU_DATUM = '5.3.2002'", "1,2002-03-05,08:00:00,~,0"},
      {"KU_DATUM = '12/31/1999'", "1,1999-12-31,08:00:00,~,0"},
      {"KU_DATUM = '2000-02-29', CAS = '7:05'", "1,2000-02-29,07:05:00,~,0"},
      {"ZMENA = '2024-01-02 13:14:15', PLATNY = TRUE", "1,2000-02-29,07:05:00,2024-01-02 13:14:15,1"},
      {"ZMENA = '2.1.2024', PLATNY = 'F'", "1,2000-02-29,07:05:00,2024-01-02 00:00:00,0"},
  };
  for (const Case& c : cases) {
    engine.execute(std::string("UPDATE LHC SET ") + c.set);
    EXPECT_EQ(text(p.tables["LHC.DB"].rows), c.row) << c.set;
  }
  // 2001 is not a leap year, April has 30 days and hour 24 is out of range; each of these must
  // throw.
  for (const char* bad : {"KU_DATUM = '2001-02-29'", "KU_DATUM = '31.4.2001'", "KU_DATUM = 'zítra'", "CAS = '24:00'",
                          "ZMENA = '2001-01-01 x'", "PLATNY = 'ANO'"}) {
    EXPECT_THROW(engine.execute(std::string("UPDATE LHC SET ") + bad), SqlError) << bad;
  }
  // Only passes if the refused updates left KU_DATUM at 2000-02-29, which is both before 2001 and
  // in month 2.
  EXPECT_EQ(engine.query("select ID from LHC where KU_DATUM < '2001-01-01' and EXTRACT(MONTH FROM KU_DATUM) = 2")
                .rowCount(),
            1u);
}

TEST_F(LocalSql, ValuesThatDoNotFitAreRefusedAndNothingIsWritten) {
  // 40000 is above the SMALLINT limit of 32767; "ščřž" is 4 characters for a 3-wide field. An
  // empty statement and an unsupported DROP TABLE must also throw.
  const char* bad[] = {
      "UPDATE ETAZ SET STR_VRS = 'abcd'",             // 4 characters into CHAR(3)
      "UPDATE ETAZ SET EKOL_HOD = 'abc'",             // text into SMALLINT
      "UPDATE ETAZ SET EKOL_HOD = 40000",             // out of SMALLINT
      "UPDATE ETAZ SET ID = 1.5",                     // fraction into INTEGER
      "INSERT into ETAZ VALUES (9, 9, '01', 1, 'ščřž')",  // 4 characters
      "UPDATE ETAZ SET NO_SUCH = 1",
      "UPDATE ETAZ SET",
      "select * from NOTHERE",
      "DROP TABLE ETAZ",
      "",
  };
  const auto before = p.tables["ETAZ.DB"].rows;
  for (const char* sql : bad) {
    EXPECT_THROW(engine.execute(sql), SqlError) << sql;
  }
  EXPECT_EQ(p.tables["ETAZ.DB"].rows, before);
  EXPECT_EQ(p.tables["ETAZ.DB"].writes, 0);
  // "ščř" takes 6 bytes in UTF-8 but is 3 characters, and it fits CHAR(3) because width is counted
  // in characters.
  EXPECT_NO_THROW(engine.execute("UPDATE ETAZ SET STR_VRS = 'ščř'"));  // characters, not bytes
  // query() refuses a statement that is not a select.
  EXPECT_THROW(engine.query("UPDATE ETAZ SET STR_VRS = 'a'"), SqlError);
  try {
    engine.query("select * from 'c:\\data\\NOTHERE.DB'");
    FAIL() << "no error for a missing table";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("c:\\data\\NOTHERE.DB"), std::string::npos) << e.what();
  }
}

TEST_F(LocalSql, AlterTableAddsAndDropsFields) {
  // Several ADD clauses run in one statement; INTEGER maps to Long and NUMERIC(8,2) to Bcd 8,2.
  engine.execute("ALTER TABLE 'c:\\Lestra\\ETAZ.DB' ADD LHC_KOD_ID INTEGER, ADD KU_DATUM DATE, ADD PL NUMERIC(8,2)");
  engine.execute("ALTER TABLE ETAZ ADD ZONACE CHAR(3),\nADD CISLO_ZONY INTEGER");
  auto& t = p.tables["ETAZ.DB"];
  ASSERT_EQ(t.fields.size(), 10u);
  EXPECT_EQ(t.fields[5], (LocalField{"LHC_KOD_ID", F::Long, 0, 0}));
  EXPECT_EQ(t.fields[6], (LocalField{"KU_DATUM", F::Date, 0, 0}));
  EXPECT_EQ(t.fields[7], (LocalField{"PL", F::Bcd, 8, 2}));
  EXPECT_EQ(t.fields[8], (LocalField{"ZONACE", F::Alpha, 3, 0}));
  // Existing rows are padded with null for each added field, so each row has 10 values.
  EXPECT_EQ(text(t.rows), "1,10,01,12,~,~,~,~,~,~;2,10,02,~,x,~,~,~,~,~;3,11,01,7,~,~,~,~,~,~");
  engine.execute("alter table ETAZ drop column KU_DATUM, drop PL");
  // After dropping fields 6 and 7, later fields shift down: ZONACE moves from index 8 to 6.
  EXPECT_EQ(t.fields.size(), 8u);
  EXPECT_EQ(t.fields[5].name, "LHC_KOD_ID");
  EXPECT_EQ(t.fields[6].name, "ZONACE");

  // Covers a duplicate name, a missing field, an unknown type, CHAR with no size, a width too
  // large, trailing text, and a valid ADD paired with an invalid DROP.
  const char* bad[] = {
      "ALTER TABLE ETAZ ADD ETAZ CHAR(2)",  "ALTER TABLE ETAZ DROP NO_SUCH", "ALTER TABLE ETAZ ADD X WHATEVER",
      "ALTER TABLE ETAZ ADD X CHAR",        "ALTER TABLE ETAZ ADD X CHAR(300)", "ALTER TABLE ETAZ ADD X CHAR(3) junk",
      "ALTER TABLE ETAZ ADD Y INTEGER, DROP NO_SUCH", "ALTER TABLE NOTHERE ADD X INTEGER",
  };
  const int writes = t.writes;
  for (const char* sql : bad) EXPECT_THROW(engine.execute(sql), SqlError) << sql;
  // The statement is taken whole or not at all: the valid ADD Y was not applied either, so the
  // field count stays 8.
  EXPECT_EQ(t.writes, writes);
  EXPECT_EQ(t.fields.size(), 8u);
}

// Widening a text field the way a data-table upgrade does it, statement by statement.
TEST_F(LocalSql, WideningATextFieldKeepsItsValues) {
  // Row 2 has a null and row 3 fills all 40 characters, so both edge values must survive two
  // copies.
  p.add("BEZLESI.DB", {{"ID", F::Long}, {"BZL_VYUZ", F::Alpha, 40}, {"X", F::Short}},
        {{1, "louka", 1}, {2, SqlValue(), 2}, {3, std::string(40, 'z'), 3}});
  const std::string path = "'C:\\Program Files\\Lestra\\BEZLESI.DB'";
  // Each drop and re-add moves the field to the end, leaving the order ID, X, BZL_VYUZ; that is
  // why X comes second in the expected rows.
  engine.execute("ALTER TABLE " + path + " add BZL_VYUZ_pom char(70)");
  engine.execute("UPDATE " + path + " SET BZL_VYUZ_pom = BZL_VYUZ");
  engine.execute("ALTER TABLE " + path + " drop column BZL_VYUZ");
  engine.execute("ALTER TABLE " + path + " add column BZL_VYUZ char(70)");
  engine.execute("UPDATE " + path + " SET BZL_VYUZ = BZL_VYUZ_pom");
  engine.execute("ALTER TABLE " + path + " drop column BZL_VYUZ_pom");
  const auto& t = p.tables["BEZLESI.DB"];
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[2], (LocalField{"BZL_VYUZ", F::Alpha, 70, 0}));
  EXPECT_EQ(text(t.rows), "1,1,louka;2,2,~;3,3," + std::string(40, 'z'));
}

// Damaged statements (cut, bytes flipped, pieces repeated) give SqlError or run;
// they never crash and never write a table that does not fit its layout.
TEST_F(LocalSql, DamagedStatementsNeverCrash) {
  // Each round picks one of these statements, damages it and runs it; every round checks that each
  // stored row still has one value per field.
  const std::string statements[] = {
      "Select * from 'c:\\g\\P0110.dbf' where ((ODDELENI='5')and(DILEC='a')) ORDER BY DILEC,POROST ;",
      "select ODDELENI, sum(plocha) as Pl from P0110.DBF where (ODDELENI=5) group by ODDELENI order by Pl desc",
      "update 'c:\\x\\ETAZ.DB' set STR_VRS=EKOL_HOD where ID in (select ID from POROST)",
      "ALTER TABLE 'ETAZ.DB' ADD X CHAR(12), DROP COLUMN STR_VRS, ADD Y NUMERIC(8,2)",
      "INSERT into ETAZ (ID, ETAZ) VALUES (:ridId, SUBSTRING('abc' FROM 2 FOR 1))",
      "DELETE FROM \"ETAZ.DB\" WHERE TRIM(LEADING '0' FROM ETAZ) = '1'",
  };
  // Quotes, brackets, operators and separators, so replaced characters tend to hit the parser's
  // edge cases.
  const std::string alphabet = "'\"(),;:?.*=<> -/\\aZ09";
  unsigned seed = 12345;
  // A linear congruential generator with a fixed seed makes every run damage the statements in the
  // same way. It returns the upper bits modulo bound, and bound must not be zero.
  auto next = [&seed](unsigned bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  const auto fields = p.tables["ETAZ.DB"].fields;
  for (int round = 0; round < 3000; ++round) {
    std::string sql = statements[next(std::size(statements))];
    // One to three edits, stopping early if the text is used up, so next() never gets a zero bound
    // from sql.size().
    for (unsigned edits = 1 + next(3); edits > 0 && !sql.empty(); --edits) {
      const std::size_t at = next(static_cast<unsigned>(sql.size()));
      switch (next(4)) {
        case 0: sql.erase(at, 1 + next(6)); break;
        case 1: sql[at] = alphabet[next(static_cast<unsigned>(alphabet.size()))]; break;
        // Copies up to 7 characters from a random spot back into the text; a length of 0 inserts
        // nothing.
        case 2: sql.insert(at, sql.substr(next(static_cast<unsigned>(sql.size())), next(8))); break;
        default: sql.resize(at); break;
      }
    }
    try {
      // :ridId is always bound to 99, so damaged statements that still parse can run and write.
      engine.execute(sql, SqlParameters().set("ridId", 99));
    } catch (const SqlError&) {
    }
    for (const auto& [name, t] : p.tables) {
      for (const auto& row : t.rows) ASSERT_EQ(row.size(), t.fields.size()) << name << " after " << sql;
    }
  }
}

TEST(LocalFieldType, FromSqlType) {
  // FLOAT ignores size and decimals; DECIMAL with no size gets 32 digits; for BLOB, decimals 1
  // selects Memo and 2 selects Blob.
  struct Case {
    const char* type;
    int size, decimals;
    bool hasSize;
    LocalField expected;
  } cases[] = {
      {"CHAR", 12, 0, true, {"F", F::Alpha, 12, 0}},     {"varchar", 80, 0, true, {"F", F::Alpha, 80, 0}},
      {"SMALLINT", 0, 0, false, {"F", F::Short, 0, 0}},  {"INTEGER", 0, 0, false, {"F", F::Long, 0, 0}},
      {"int", 0, 0, false, {"F", F::Long, 0, 0}},        {"AUTOINC", 0, 0, false, {"F", F::AutoInc, 0, 0}},
      {"FLOAT", 10, 2, true, {"F", F::Number, 0, 0}},    {"NUMERIC", 6, 0, true, {"F", F::Bcd, 6, 0}},
      {"DECIMAL", 0, 0, false, {"F", F::Bcd, 32, 0}},    {"MONEY", 0, 0, false, {"F", F::Money, 0, 0}},
      {"DATE", 0, 0, false, {"F", F::Date, 0, 0}},       {"TIME", 0, 0, false, {"F", F::Time, 0, 0}},
      {"TIMESTAMP", 0, 0, false, {"F", F::Timestamp, 0, 0}}, {"BOOLEAN", 0, 0, false, {"F", F::Logical, 0, 0}},
      {"BLOB", 10, 1, true, {"F", F::Memo, 0, 0}},       {"BLOB", 10, 2, true, {"F", F::Blob, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localFieldFromSqlType("F", c.type, c.size, c.decimals, c.hasSize), c.expected) << c.type;
  }
  // CHAR with size 0, a 40-digit NUMERIC and an unknown type name are refused.
  EXPECT_THROW(localFieldFromSqlType("F", "CHAR", 0, 0, true), SqlError);
  EXPECT_THROW(localFieldFromSqlType("F", "NUMERIC", 40, 0, true), SqlError);
  EXPECT_THROW(localFieldFromSqlType("F", "GEOMETRY", 0, 0, false), SqlError);
}

}  // namespace
}  // namespace lestra::formats::db
