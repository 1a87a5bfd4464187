#pragma once
// Thin RAII wrappers over the SQLite C API, shared by the SQLite connection and
// the local-SQL engine.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/db/sql_database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lestra::formats::db {

class SqliteHandle {
 public:
  SqliteHandle() = default;
  // Opens (creating when missing) a database file; ":memory:" is a private in-memory one.
  explicit SqliteHandle(const std::string& path);
  ~SqliteHandle();
  SqliteHandle(SqliteHandle&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  SqliteHandle& operator=(SqliteHandle&& other) noexcept;

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void close();

  // Runs statements without parameters (may be several, separated by ";").
  void exec(const std::string& sql);
  std::string lastError() const;

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  // Prepares exactly one statement; raises SqlError with SQLite's text.
  SqliteStatement(sqlite3* db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Binds values[i] to placeholder i + 1 (after a reset).
  void bind(const std::vector<SqlValue>& values);
  // One step: true while it yields a row.
  bool step();
  void reset();

  int columnCount() const;
  // True for a statement that changes nothing (SELECT).
  bool readOnly() const;
  std::string columnName(int i) const;
  // The column's declared type, or the type of the value in the current row.
  SqlType declaredType(int i) const;
  SqlValue value(int i) const;

  // Runs to the end and collects the rows.
  SqlResult collect();

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace lestra::formats::db
