#pragma once
// Connections to SQL servers: SQLite files (the embedded default) and PostgreSQL
// through libpq, behind one small interface. Values always travel as bound
// parameters; statements may name them (":ridId") or use "?" in order.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lestra::formats::db {

// An error raised by an SQL server or by this layer; what() is the server's own text.
class SqlError : public std::runtime_error {
 public:
  explicit SqlError(const std::string& message, std::string sqlState = {})
      : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
  // The five-character SQLSTATE when the server gave one (PostgreSQL), else empty.
  const std::string& sqlState() const { return sqlState_; }

 private:
  std::string sqlState_;
};

enum class SqlType { Null, Integer, Float, Text };

class SqlValue {
 public:
  SqlValue() = default;
  SqlValue(std::int64_t v) : v_(v) {}
  SqlValue(int v) : v_(static_cast<std::int64_t>(v)) {}
  SqlValue(double v) : v_(v) {}
  SqlValue(std::string v) : v_(std::move(v)) {}
  SqlValue(std::string_view v) : v_(std::string(v)) {}
  SqlValue(const char* v) : v_(std::string(v)) {}

  SqlType type() const { return static_cast<SqlType>(v_.index()); }
  bool isNull() const { return v_.index() == 0; }
  // Null reads as "" and 0. Floats are written with "." and the shortest exact digits.
  std::string asText() const;
  // Text is read as a number ("." or ","); a text that is no number raises SqlError.
  std::int64_t asInteger() const;
  double asFloat() const;
  // Writes the value as asText() would, without a string of its own.
  void appendText(std::string& out) const;

  bool operator==(const SqlValue&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

// Values for the placeholders of one statement: named ones (":ridId", looked up
// without regard to case) and positional ones ("?", taken in order).
class SqlParameters {
 public:
  SqlParameters& set(std::string name, SqlValue value);
  SqlParameters& add(SqlValue value);

  // The value of a named parameter (name without ':'), nullptr when not set.
  const SqlValue* find(std::string_view name) const;
  const std::vector<SqlValue>& positional() const { return positional_; }

 private:
  std::vector<std::pair<std::string, SqlValue>> named_;
  std::vector<SqlValue> positional_;
};

struct SqlColumn {
  std::string name;
  SqlType type = SqlType::Text;
};

// The rows of a query, held in memory, with a cursor that starts on the first row.
class SqlResult {
 public:
  SqlResult() = default;
  SqlResult(std::vector<SqlColumn> columns, std::vector<std::vector<SqlValue>> rows);

  int columnCount() const { return static_cast<int>(columns_.size()); }
  const SqlColumn& column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
  // Column index by name without regard to case (servers fold unquoted names); -1 when missing.
  int findColumn(std::string_view name) const;

  std::size_t rowCount() const { return rows_.size(); }
  void first() { row_ = 0; }
  void next() {
    if (row_ < rows_.size()) ++row_;
  }
  void prior() {
    if (row_ > 0) --row_;
  }
  // The last row (eof when there is none).
  void last() { row_ = rows_.empty() ? 0 : rows_.size() - 1; }
  bool eof() const { return row_ >= rows_.size(); }

  // Values of the current row; reading at eof or a missing column raises SqlError.
  const SqlValue& value(int column) const;
  const SqlValue& value(std::string_view columnName) const;

  const std::vector<std::vector<SqlValue>>& rows() const { return rows_; }

 private:
  std::vector<SqlColumn> columns_;
  std::vector<std::vector<SqlValue>> rows_;
  std::size_t row_ = 0;
};

enum class SqlBackend { Sqlite, Postgres };

// "sqlite:PATH" or "postgresql:CONNINFO" (also "postgres:"), prefix in any case.
struct SqlTarget {
  SqlBackend backend = SqlBackend::Sqlite;
  std::string target;
};
SqlTarget parseConnectionString(std::string_view connectionString);

struct SqlOptions {
  // Off: a transaction begins by itself before the first statement after connect
  // or commit, and only commit makes changes permanent.
  bool autoCommit = true;
  std::string user;
  std::string password;
};

// Reads the parameter lines of an SQL connection: "SQLPASSTHRU MODE=SHARED
// NOAUTOCOMMIT", "USER NAME=" + user, "PASSWORD=" + password; other lines are ignored.
SqlOptions sqlOptionsFromParameterLines(const std::vector<std::string>& lines);

class SqlDatabase {
 public:
  // Connects; raises SqlError with the server's text when that fails.
  static std::unique_ptr<SqlDatabase> connect(std::string_view connectionString,
                                              const SqlOptions& options = {});
  static std::unique_ptr<SqlDatabase> connect(const SqlTarget& target, const SqlOptions& options = {});

  virtual ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  SqlBackend backend() const { return target_.backend; }
  const SqlTarget& target() const { return target_; }
  const SqlOptions& options() const { return options_; }

  bool isOpen() const;
  // Reconnects after close().
  void open();
  // Rolls back whatever is not committed, then disconnects.
  void close();

  // Runs one statement and returns the number of rows it changed.
  std::int64_t execute(std::string_view sql, const SqlParameters& params = {});
  // Runs one statement that returns rows.
  SqlResult query(std::string_view sql, const SqlParameters& params = {});

  // Inserts many rows into one table (names as given, values in column order):
  // one prepared statement on SQLite, COPY on PostgreSQL. All or nothing: a
  // refused row raises SqlError and leaves none of the rows; the transaction
  // goes on, unless keepTransaction is off (no savepoint: a caller that rolls
  // back anyway saves the round trips). Returns the number of rows inserted.
  std::int64_t insertRows(std::string_view table, const std::vector<std::string>& columns,
                          const std::vector<std::vector<SqlValue>>& rows, bool keepTransaction = true);

  // Begins a transaction; SqlError when one was already started. Without autocommit
  // it takes over the transaction that the first statement began by itself.
  void startTransaction();
  // SqlError when no transaction is open, except without autocommit, where there
  // is then simply nothing to commit or roll back.
  void commit();
  void rollback();
  // True while changes wait for commit (also a transaction begun by itself).
  bool inTransaction() const { return inTransaction_; }

 protected:
  SqlDatabase(SqlTarget target, SqlOptions options);

  // A statement with numbered placeholders and the values in their order.
  struct Bound {
    std::string text;
    std::vector<SqlValue> values;
  };
  virtual bool backendOpen() const = 0;
  virtual void backendConnect() = 0;
  virtual void backendDisconnect() = 0;
  virtual Bound bind(std::string_view sql, const SqlParameters& params) const = 0;
  // With savepoint set (inside a transaction) the statement runs under a savepoint
  // and a refused statement undoes only itself: the transaction goes on.
  virtual std::int64_t backendExecute(const Bound& statement, bool savepoint) = 0;
  virtual SqlResult backendQuery(const Bound& statement, bool savepoint) = 0;
  virtual std::int64_t backendInsertRows(const std::string& table, const std::vector<std::string>& columns,
                                         const std::vector<std::vector<SqlValue>>& rows, bool savepoint) = 0;
  // A statement without parameters (transaction control).
  virtual void backendCommand(const std::string& sql) = 0;
  // False when the server ended the transaction on its own after an error.
  virtual bool backendStillInTransaction() const { return true; }

 private:
  void requireOpen() const;
  void beforeStatement();
  template <class Run>
  auto guarded(Run run) -> decltype(run(false));

  SqlTarget target_;
  SqlOptions options_;
  bool inTransaction_ = false;
  bool explicitTransaction_ = false;
};

}  // namespace lestra::formats::db
