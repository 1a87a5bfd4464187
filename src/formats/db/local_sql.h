#pragma once
// SQL on Paradox and dBASE tables ("local SQL"). A statement names its tables by
// quoted path ('c:\x\ZvlSt.DB'), double-quoted file name ("ZvlSt.DB") or bare name
// (ZvlSt); the tables it names are loaded into a private in-memory SQLite database,
// the statement runs there, and a table it changed is written back through the
// provider. ALTER TABLE ADD/DROP is done by the engine itself, since the provider
// has to rebuild the table file for a new layout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/sql_database.h"

namespace lestra::formats::db {

enum class LocalFieldType {
  Alpha,      // text of at most size characters
  Short,      // 16-bit integer
  Long,       // 32-bit integer
  AutoInc,    // 32-bit integer numbered by the table
  Number,     // double
  Money,      // double
  Bcd,        // decimal: size digits, decimals after the point (held as double)
  Date,       // "YYYY-MM-DD"
  Time,       // "HH:MM:SS"
  Timestamp,  // "YYYY-MM-DD HH:MM:SS"
  Logical,    // 0 or 1
  Memo,       // text
  Blob,       // bytes, held as text
};

struct LocalField {
  std::string name;
  LocalFieldType type = LocalFieldType::Alpha;
  int size = 0;      // characters of an Alpha field, digits of a Bcd field
  int decimals = 0;  // Bcd

  bool operator==(const LocalField&) const = default;
};

// One row: a value per field in field order; null where the field is empty.
// Integer types and Logical are Integer values, Number, Money and Bcd Float values,
// the rest Text.
using LocalRow = std::vector<SqlValue>;

// What the engine needs from a table backend (Paradox, dBASE).
class LocalTableProvider {
 public:
  virtual ~LocalTableProvider() = default;

  // The table that a statement names, as written there without its quotes: a path,
  // a file name or a bare name (the backend adds its extension and its directory).
  // Returns a key that names the table in the calls below; raises SqlError naming
  // the reference when there is no such table.
  virtual std::string resolveTable(const std::string& reference) = 0;

  virtual std::vector<LocalField> fields(const std::string& table) = 0;
  virtual std::vector<LocalRow> readRows(const std::string& table) = 0;

  // Replaces every row of the table; the layout stays.
  virtual void replaceRows(const std::string& table, const std::vector<LocalRow>& rows) = 0;

  // Gives the table a new layout holding these rows (ALTER TABLE).
  virtual void restructure(const std::string& table, const std::vector<LocalField>& fields,
                           const std::vector<LocalRow>& rows) = 0;
};

// Field type of a column definition of ALTER TABLE ADD: CHAR(n), VARCHAR(n),
// SMALLINT, INTEGER, INT, AUTOINC, FLOAT, DOUBLE, REAL, NUMERIC(p,s), DECIMAL(p,s),
// MONEY, DATE, TIME, TIMESTAMP, BOOLEAN, MEMO, BLOB(n,1) (memo), BLOB(n,s).
// Raises SqlError for other types.
LocalField localFieldFromSqlType(const std::string& name, const std::string& type, int size, int decimals,
                                 bool hasSize);

class LocalSqlEngine {
 public:
  explicit LocalSqlEngine(LocalTableProvider& provider) : provider_(provider) {}

  // A SELECT statement.
  SqlResult query(std::string_view sql, const SqlParameters& params = {});

  // Any supported statement (SELECT, UPDATE, DELETE, INSERT, ALTER TABLE); returns
  // the number of rows changed (0 for SELECT and ALTER TABLE). Nothing is written
  // when the statement fails.
  std::int64_t execute(std::string_view sql, const SqlParameters& params = {});

 private:
  LocalTableProvider& provider_;
};

}  // namespace lestra::formats::db
