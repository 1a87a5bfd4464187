/*
 * Wraps the SQLite C library for the SQLite backend. SqliteHandle owns one connection, opened for
 * reading and writing and created when missing. SqliteStatement prepares exactly one statement on
 * a sqlite3 pointer it is given, binds values by position, steps through the rows and collects
 * them into an SqlResult. Column types come from declared types through typeOfDeclaration; columns
 * without a usable declaration take the type of their first non-null value. Failures from the
 * library surface as SqlError carrying SQLite's message.
 */
#include "formats/db/sql_sqlite.h"
#include "platform/codepage.h"

#include <sqlite3.h>

#include <cctype>

namespace lestra::formats::db {
namespace {

std::string upper(const char* s) { return platform::utf8Upper(s ? s : ""); }

// SQLite's own affinity rules applied to a declared column type.
SqlType typeOfDeclaration(const char* decl) {
  // Expressions have no declared type; Null tells collect() to infer the type from the data.
  if (!decl) return SqlType::Null;
  const std::string d = upper(decl);
  // Checked first, so "FLOATING POINT" contains "INT" and counts as Integer, not Float.
  if (d.find("INT") != std::string::npos) return SqlType::Integer;
  if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
      d.find("TEXT") != std::string::npos)
    return SqlType::Text;
  // Null here also hands the choice to collect().
  if (d.find("BLOB") != std::string::npos || d.empty()) return SqlType::Null;
  if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
      d.find("DOUB") != std::string::npos)
    return SqlType::Float;
  // NUMERIC, DECIMAL, BOOLEAN, DATE: numeric affinity
  if (d.find("BOOL") != std::string::npos) return SqlType::Integer;
  // "DATETIME" and "TIMESTAMP" are kept as Text.
  if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos) return SqlType::Text;
  // Anything else, e.g. "NUMERIC" or "DECIMAL(10,2)", reads as Float.
  return SqlType::Float;
}

}  // namespace

SqliteHandle::SqliteHandle(const std::string& path) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even on failure; it carries the detailed message and
    // must still be closed. Without a handle only the result code's generic text is available.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError("Cannot open SQLite database \"" + path + "\": " + message);
  }
  // A lock held by another connection is waited on for up to 5000 ms before the statement fails as
  // busy.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
}

SqliteHandle::~SqliteHandle() { close(); }

SqliteHandle& SqliteHandle::operator=(SqliteHandle&& other) noexcept {
  if (this != &other) {
    // The old connection is closed before taking over; other is left null so its destructor closes
    // nothing.
    close();
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

void SqliteHandle::close() {
  // close_v2 defers the real close while statements on this connection are still unfinalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteHandle::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The library allocates this text and it must be released with sqlite3_free.
    std::string message = error ? error : lastError();
    sqlite3_free(error);
    throw SqlError(message);
  }
}

std::string SqliteHandle::lastError() const { return db_ ? sqlite3_errmsg(db_) : "database is closed"; }

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
    throw SqlError(sqlite3_errmsg(db_));
  }
  // SQL that is only whitespace or comments prepares without error but yields no statement.
  if (!stmt_) throw SqlError("Empty SQL statement");
  // Only whitespace and ';' may follow: "SELECT 1;;" passes, "SELECT 1; SELECT 2" is refused. The
  // statement is finalized here because a throwing constructor skips the destructor.
  for (; tail && *tail; ++tail) {
    if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw SqlError("Only one SQL statement can be run at a time");
    }
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::bind(const std::vector<SqlValue>& values) {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  // Extra values beyond the parameter count are ignored; SQLite numbers parameters from 1.
  if (expected > static_cast<int>(values.size())) {
    throw SqlError("The statement has " + std::to_string(expected) + " parameters but " +
                   std::to_string(values.size()) + " values were given");
  }
  for (int i = 0; i < expected; ++i) {
    const SqlValue& v = values[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    switch (v.type()) {
      case SqlType::Null: rc = sqlite3_bind_null(stmt_, i + 1); break;
      case SqlType::Integer: rc = sqlite3_bind_int64(stmt_, i + 1, v.asInteger()); break;
      case SqlType::Float: rc = sqlite3_bind_double(stmt_, i + 1, v.asFloat()); break;
      case SqlType::Text: {
        const std::string text = v.asText();
        // SQLITE_TRANSIENT makes SQLite copy the text, which dies at the end of this case.
        rc = sqlite3_bind_text(stmt_, i + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
  }
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string message = sqlite3_errmsg(db_);
  // The message is copied first; the reset leaves the statement usable for another run.
  sqlite3_reset(stmt_);
  throw SqlError(message);
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  // Clearing avoids stale values carrying into the next bind.
  sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

bool SqliteStatement::readOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

std::string SqliteStatement::columnName(int i) const {
  const char* name = sqlite3_column_name(stmt_, i);
  return name ? name : "";
}

SqlType SqliteStatement::declaredType(int i) const { return typeOfDeclaration(sqlite3_column_decltype(stmt_, i)); }

SqlValue SqliteStatement::value(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt_, i));
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      const int size = sqlite3_column_bytes(stmt_, i);
      // The byte count keeps embedded NUL characters; sqlite3_column_text is called before
      // sqlite3_column_bytes so the length matches the text.
      return SqlValue(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
  }
}

SqlResult SqliteStatement::collect() {
  const int n = columnCount();
  std::vector<SqlColumn> columns(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) columns[static_cast<std::size_t>(i)] = {columnName(i), declaredType(i)};
  std::vector<std::vector<SqlValue>> rows;
  while (step()) {
    std::vector<SqlValue> row;
    row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(value(i));
    rows.push_back(std::move(row));
  }
  // Expressions have no declared type: take the first value's.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // For example, "SELECT count(*)" becomes Integer; a column with no non-null value stays Text.
    if (columns[c].type != SqlType::Null) continue;
    columns[c].type = SqlType::Text;
    for (const auto& row : rows) {
      if (!row[c].isNull()) {
        columns[c].type = row[c].type();
        break;
      }
    }
  }
  return SqlResult(std::move(columns), std::move(rows));
}

}  // namespace lestra::formats::db
