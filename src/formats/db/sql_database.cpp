/*
 * Implements SQL values, parameters, results and connections: one SqlDatabase base keeps the
 * transaction state, and SQLite and PostgreSQL backends run the statements. Each execute, query or
 * insertRows first binds named parameters into the backend's placeholder style. It then goes
 * through guarded, which opens an implicit transaction when autocommit is off and tells the
 * backend whether a transaction is active. Inside one, the backend wraps the statement in a
 * savepoint, so a failure undoes only that statement and keeps earlier work. connect parses a
 * connection string, picks the backend and opens it before returning.
 */
#include "formats/db/sql_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "formats/db/sql_sqlite.h"
#include "formats/db/sql_text.h"
#include "platform/codepage.h"

namespace lestra::formats::db {
namespace {

bool equalNoCase(std::string_view a, std::string_view b) { return platform::equalsIgnoreCase(a, b); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A number written with "." or "," as the decimal mark; nullopt when it is none.
std::optional<double> parseNumber(std::string_view text) {
  std::string s(trim(text));
  // Commas become dots, so "3,5" parses as 3.5; from_chars accepts no leading '+', hence the
  // erase.
  std::replace(s.begin(), s.end(), ',', '.');
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole trimmed text must be consumed: "12abc" stops at 'a' and gives nullopt, and an empty
  // string is rejected too.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

}  // namespace

// ---- values -------------------------------------------------------------

std::string SqlValue::asText() const {
  switch (type()) {
    case SqlType::Null: return {};
    case SqlType::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case SqlType::Float: {
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
      // to_chars without a precision writes the shortest text that reads back as the same double;
      // on failure the result is empty.
      return std::string(buf, ec == std::errc() ? end : buf);
    }
    case SqlType::Text: return std::get<std::string>(v_);
  }
  return {};
}

// Appends the same text as asText straight to out without a temporary string; Null appends
// nothing.
void SqlValue::appendText(std::string& out) const {
  char buf[64];
  std::to_chars_result r{buf, std::errc()};
  switch (type()) {
    case SqlType::Null: return;
    case SqlType::Integer: r = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v_)); break;
    case SqlType::Float: r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_)); break;
    case SqlType::Text: out += std::get<std::string>(v_); return;
  }
  if (r.ec == std::errc()) out.append(buf, r.ptr);
}

std::int64_t SqlValue::asInteger() const {
  switch (type()) {
    case SqlType::Null: return 0;
    case SqlType::Integer: return std::get<std::int64_t>(v_);
    case SqlType::Float: {
      const double d = std::get<double>(v_);
      // 9.2e18 lies below the int64 maximum (about 9.22e18), so the rounded cast cannot overflow;
      // NaN and infinities are refused the same way.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw SqlError("Value " + asText() + " is not an integer");
      // Rounds in the current rounding mode, by default to nearest with ties to even: 2.5 gives 2,
      // 3.7 gives 4.
      return static_cast<std::int64_t>(std::nearbyint(d));
    }
    case SqlType::Text: {
      const std::string_view t = trim(std::get<std::string>(v_));
      // Blank text counts as zero, like Null.
      if (t.empty()) return 0;
      std::int64_t i = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
      if (ec == std::errc() && end == t.data() + t.size()) return i;
      // Text that is not a plain integer is read as a decimal and rounded, so "3,6" gives 4 and
      // "1e3" gives 1000.
      if (auto d = parseNumber(t)) return SqlValue(*d).asInteger();
      throw SqlError("'" + std::string(t) + "' is not a valid integer value");
    }
  }
  return 0;
}

double SqlValue::asFloat() const {
  switch (type()) {
    case SqlType::Null: return 0;
    case SqlType::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case SqlType::Float: return std::get<double>(v_);
    case SqlType::Text: {
      const std::string_view t = trim(std::get<std::string>(v_));
      if (t.empty()) return 0;
      if (auto d = parseNumber(t)) return *d;
      throw SqlError("'" + std::string(t) + "' is not a valid floating point value");
    }
  }
  return 0;
}

SqlParameters& SqlParameters::set(std::string name, SqlValue value) {
  // Names are stored without the ':' and matched ignoring case, so setting ":ID" and then "id"
  // replaces one entry.
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  for (auto& [n, v] : named_) {
    if (equalNoCase(n, name)) {
      v = std::move(value);
      return *this;
    }
  }
  named_.emplace_back(std::move(name), std::move(value));
  return *this;
}

SqlParameters& SqlParameters::add(SqlValue value) {
  positional_.push_back(std::move(value));
  return *this;
}

const SqlValue* SqlParameters::find(std::string_view name) const {
  for (const auto& [n, v] : named_) {
    if (equalNoCase(n, name)) return &v;
  }
  return nullptr;
}

SqlResult::SqlResult(std::vector<SqlColumn> columns, std::vector<std::vector<SqlValue>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int SqlResult::findColumn(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (equalNoCase(columns_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

const SqlValue& SqlResult::value(int column) const {
  // A value needs a current row: at end of data this throws before the column number is checked.
  if (eof()) throw SqlError("No current row (end of data)");
  if (column < 0 || column >= columnCount()) throw SqlError("Column number " + std::to_string(column) + " out of range");
  return rows_[row_][static_cast<std::size_t>(column)];
}

const SqlValue& SqlResult::value(std::string_view columnName) const {
  // Lookup ignores case and takes the first match, so duplicate column names resolve to the
  // leftmost.
  const int i = findColumn(columnName);
  if (i < 0) throw SqlError("Field '" + std::string(columnName) + "' not found");
  return value(i);
}

SqlTarget parseConnectionString(std::string_view s) {
  s = trim(s);
  // Prefixes are tried in order without regard to case, and the rest is trimmed: "SQLite:
  // data/x.db" gives the target "data/x.db".
  for (auto [prefix, backend] : {std::pair{std::string_view("sqlite:"), SqlBackend::Sqlite},
                                 std::pair{std::string_view("postgresql:"), SqlBackend::Postgres},
                                 std::pair{std::string_view("postgres:"), SqlBackend::Postgres}}) {
    if (startsWithNoCase(s, prefix)) return {backend, std::string(trim(s.substr(prefix.size())))};
  }
  throw SqlError("Unknown kind of SQL connection \"" + std::string(s) +
                 "\" (expected sqlite:PATH or postgresql:CONNINFO)");
}

SqlOptions sqlOptionsFromParameterLines(const std::vector<std::string>& lines) {
  SqlOptions options;
  // A later line for the same key overrides an earlier one; unknown keys are ignored.
  for (const std::string& raw : lines) {
    const std::string_view line = trim(raw);
    // Without '=', eq is npos: substr(0, npos) takes the whole line as the key and the value stays
    // empty.
    const auto eq = line.find('=');
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1));
    if (equalNoCase(key, "SQLPASSTHRU MODE")) {
      // "SHARED NOAUTOCOMMIT", "SHARED AUTOCOMMIT", "NOT SHARED"
      const std::string v = platform::utf8Upper(value);
      // NOAUTOCOMMIT is tested first because it contains AUTOCOMMIT; a mode with neither word,
      // such as NOT SHARED, keeps the default.
      if (v.find("NOAUTOCOMMIT") != std::string::npos) options.autoCommit = false;
      else if (v.find("AUTOCOMMIT") != std::string::npos) options.autoCommit = true;
    } else if (equalNoCase(key, "USER NAME")) {
      options.user = value;
    } else if (equalNoCase(key, "PASSWORD")) {
      options.password = value;
    }
  }
  return options;
}

// ---- connection ---------------------------------------------------------

SqlDatabase::SqlDatabase(SqlTarget target, SqlOptions options)
    : target_(std::move(target)), options_(std::move(options)) {}

SqlDatabase::~SqlDatabase() = default;

bool SqlDatabase::isOpen() const { return backendOpen(); }

void SqlDatabase::open() {
  // Opening an open connection does nothing; a fresh connection starts with no transaction
  // recorded.
  if (backendOpen()) return;
  backendConnect();
  inTransaction_ = explicitTransaction_ = false;
}

void SqlDatabase::close() {
  if (!backendOpen()) return;
  if (inTransaction_) {
    try {
      backendCommand("ROLLBACK");
    } catch (const SqlError&) {
      // the connection goes away anyway, which also discards the transaction
    }
  }
  // The flags are reset even when the ROLLBACK above failed.
  inTransaction_ = explicitTransaction_ = false;
  backendDisconnect();
}

void SqlDatabase::requireOpen() const {
  if (!backendOpen()) throw SqlError("The database connection is closed");
}

void SqlDatabase::beforeStatement() {
  requireOpen();
  // With autocommit off, the first statement after open, commit or rollback starts an implicit
  // transaction; explicitTransaction_ stays false so startTransaction can still take it over.
  if (!options_.autoCommit && !inTransaction_) {
    backendCommand("BEGIN");
    inTransaction_ = true;
    explicitTransaction_ = false;
  }
}

template <class Run>
auto SqlDatabase::guarded(Run run) -> decltype(run(false)) {
  beforeStatement();
  try {
    // The flag tells the backend to put the statement under a savepoint; outside a transaction a
    // failed statement has no earlier work to keep.
    return run(inTransaction_);
  } catch (const SqlError&) {
    // some failures end the whole transaction on the server
    if (inTransaction_ && !backendStillInTransaction()) inTransaction_ = explicitTransaction_ = false;
    throw;
  }
}

std::int64_t SqlDatabase::execute(std::string_view sql, const SqlParameters& params) {
  requireOpen();
  // Binding runs before guarded, so nothing, not even an implicit BEGIN, is sent until the
  // statement text is built.
  const Bound statement = bind(sql, params);
  return guarded([&](bool savepoint) { return backendExecute(statement, savepoint); });
}

SqlResult SqlDatabase::query(std::string_view sql, const SqlParameters& params) {
  requireOpen();
  const Bound statement = bind(sql, params);
  return guarded([&](bool savepoint) { return backendQuery(statement, savepoint); });
}

std::int64_t SqlDatabase::insertRows(std::string_view table, const std::vector<std::string>& columns,
                                     const std::vector<std::vector<SqlValue>>& rows, bool keepTransaction) {
  requireOpen();
  // An empty batch returns 0 without starting a transaction; a row whose length differs from the
  // column list rejects the whole batch before anything is sent.
  if (rows.empty()) return 0;
  for (const auto& row : rows)
    if (row.size() != columns.size())
      throw SqlError("A row of " + std::to_string(row.size()) + " values for " + std::to_string(columns.size()) +
                     " columns of " + std::string(table));
  const std::string name(table);
  // keepTransaction false drops the per-call savepoint, so inside a transaction a failed batch is
  // not rolled back to its start by this call.
  return guarded([&](bool savepoint) { return backendInsertRows(name, columns, rows, savepoint && keepTransaction); });
}

void SqlDatabase::startTransaction() {
  requireOpen();
  // Explicit transactions do not nest, but an implicit one from autocommit off is taken over as
  // explicit without a second BEGIN.
  if (inTransaction_ && explicitTransaction_) throw SqlError("A transaction is already active");
  if (!inTransaction_) backendCommand("BEGIN");
  inTransaction_ = explicitTransaction_ = true;
}

void SqlDatabase::commit() {
  requireOpen();
  // With autocommit off, commit or rollback with no transaction open is a quiet no-op; with
  // autocommit on it is an error.
  if (!inTransaction_) {
    if (options_.autoCommit) throw SqlError("No transaction is active");
    return;
  }
  backendCommand("COMMIT");
  inTransaction_ = explicitTransaction_ = false;
}

void SqlDatabase::rollback() {
  requireOpen();
  if (!inTransaction_) {
    if (options_.autoCommit) throw SqlError("No transaction is active");
    return;
  }
  // The flags are cleared before ROLLBACK is sent, so even if it throws the next statement starts
  // a new transaction.
  inTransaction_ = explicitTransaction_ = false;
  backendCommand("ROLLBACK");
}

// ---- SQLite -------------------------------------------------------------

namespace {

class SqliteDatabase final : public SqlDatabase {
 public:
  SqliteDatabase(SqlTarget target, SqlOptions options) : SqlDatabase(std::move(target), std::move(options)) {}
  ~SqliteDatabase() override {
    try {
      close();
    } catch (...) {
    }
  }

 protected:
  bool backendOpen() const override { return static_cast<bool>(handle_); }

  void backendConnect() override {
    const std::string& path = target().target;
    if (path.empty()) throw SqlError("No SQLite database file given");
    // ":memory:" opens a private in-memory SQLite database, so no directory is made for it; for a
    // file, missing parent directories are created and errors there are ignored.
    if (path != ":memory:") {
      const std::filesystem::path parent = std::filesystem::path(path).parent_path();
      std::error_code ec;
      if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    handle_ = SqliteHandle(path);
  }

  void backendDisconnect() override { handle_.close(); }

  Bound bind(std::string_view sql, const SqlParameters& params) const override {
    BoundSql b = bindPlaceholders(tokenizeSql(sql), params, PlaceholderStyle::Question);
    return {std::move(b.text), std::move(b.values)};
  }

  std::int64_t backendExecute(const Bound& statement, bool savepoint) override {
    return underSavepoint(savepoint, [&] {
      SqliteStatement stmt(handle_.get(), statement.text);
      stmt.bind(statement.values);
      // Stepping to the end runs the whole statement and discards any rows it returns.
      while (stmt.step()) {
      }
      // A read-only statement reports 0, because sqlite3_changes64 still holds the count of the
      // last write before it.
      return stmt.readOnly() ? std::int64_t{0} : std::int64_t{sqlite3_changes64(handle_.get())};
    });
  }

  SqlResult backendQuery(const Bound& statement, bool savepoint) override {
    return underSavepoint(savepoint, [&] {
      SqliteStatement stmt(handle_.get(), statement.text);
      stmt.bind(statement.values);
      return stmt.collect();
    });
  }

  void backendCommand(const std::string& sql) override { handle_.exec(sql); }

  std::int64_t backendInsertRows(const std::string& table, const std::vector<std::string>& columns,
                                 const std::vector<std::vector<SqlValue>>& rows, bool savepoint) override {
    std::string sql = "INSERT INTO " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") VALUES (";
    // Placeholders are numbered: three columns give "VALUES (?1, ?2, ?3)", and each row binds its
    // values in column order.
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
    sql += ")";
    // Outside a transaction the rows still go in together.
    const bool own = !backendStillInTransaction();
    // Only a transaction this call began is committed or rolled back here; inside the caller's
    // transaction only the savepoint can undo a failed batch.
    if (own) handle_.exec("BEGIN");
    try {
      // With its own transaction a savepoint would add nothing, since the ROLLBACK below undoes
      // the whole batch.
      const std::int64_t n = underSavepoint(savepoint && !own, [&] {
        SqliteStatement stmt(handle_.get(), sql);
        for (const auto& row : rows) {
          // One prepared statement serves every row and is reset before each bind.
          stmt.reset();
          stmt.bind(row);
          while (stmt.step()) {
          }
        }
        return static_cast<std::int64_t>(rows.size());
      });
      if (own) handle_.exec("COMMIT");
      return n;
    } catch (const SqlError&) {
      // ROLLBACK is sent only while SQLite still reports a transaction, as some errors end it by
      // themselves.
      if (own && backendStillInTransaction()) handle_.exec("ROLLBACK");
      throw;
    }
  }

  bool backendStillInTransaction() const override {
    // sqlite3_get_autocommit returns 0 while a transaction is open.
    return handle_ && sqlite3_get_autocommit(handle_.get()) == 0;
  }

 private:
  template <class Run>
  auto underSavepoint(bool savepoint, Run run) -> decltype(run()) {
    if (!savepoint) return run();
    // Inside a transaction the savepoint confines a failure to this statement: on error it is
    // rolled back to and released, keeping the transaction's earlier work.
    handle_.exec("SAVEPOINT lestra_statement");
    try {
      auto result = run();
      handle_.exec("RELEASE SAVEPOINT lestra_statement");
      return result;
    } catch (const SqlError&) {
      // Skipped when the error already ended the transaction, as the savepoint went with it.
      if (backendStillInTransaction()) {
        try {
          handle_.exec("ROLLBACK TO SAVEPOINT lestra_statement; RELEASE SAVEPOINT lestra_statement");
        } catch (const SqlError&) {
          // the statement's own error is the one to report
        }
      }
      throw;
    }
  }

  SqliteHandle handle_;
};

// ---- PostgreSQL ---------------------------------------------------------

struct PgResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// libpq messages end in a line break, which trimming drops; a null message becomes empty.
std::string trimmed(const char* message) { return std::string(trim(message ? message : "")); }

// Type numbers of the built-in PostgreSQL types (pg_type.oid).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Whether a libpq connection string sets the keyword.
bool conninfoNames(const std::string& conninfo, std::string_view keyword) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  // A parse error message is freed unread; a string that cannot be parsed counts as naming
  // nothing.
  PQfreemem(error);
  if (!options) return false;
  bool found = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    // A keyword given with an empty value counts as absent.
    if (keyword == o->keyword && o->val && *o->val) found = true;
  }
  PQconninfoFree(options);
  return found;
}

class PostgresDatabase final : public SqlDatabase {
 public:
  PostgresDatabase(SqlTarget target, SqlOptions options) : SqlDatabase(std::move(target), std::move(options)) {}
  ~PostgresDatabase() override {
    try {
      close();
    } catch (...) {
    }
  }

 protected:
  bool backendOpen() const override { return conn_ != nullptr; }

  void backendConnect() override {
    // The target goes in as dbname with expand_dbname set (the final 1), so a connection string
    // there is expanded. Keys are read in order and a later non-empty value wins: client_encoding
    // and connect_timeout override the string's. For that reason user is added only when the
    // string lacks one.
    std::vector<const char*> keys{"dbname", "client_encoding", "connect_timeout"};
    std::vector<const char*> values{target().target.c_str(), "UTF8", "10"};
    // A user named in the configured connection string wins over the program's own
    // parameter lines: the string is what the site set up.
    const bool ownUser = conninfoNames(target().target, "user");
    if (!options().user.empty() && !ownUser) {
      keys.push_back("user");
      values.push_back(options().user.c_str());
    }
    // A password from the parameter lines is used only when the string names neither a user nor a
    // password, so it is never paired with the string's own user.
    if (!options().password.empty() && !ownUser && !conninfoNames(target().target, "password")) {
      keys.push_back("password");
      values.push_back(options().password.c_str());
    }
    // Both arrays end in a null entry, as PQconnectdbParams expects.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn) throw SqlError("Out of memory connecting to PostgreSQL");
    if (PQstatus(conn) != CONNECTION_OK) {
      // The message is copied before PQfinish, because it lives in the connection object, which
      // must be freed even on failure.
      std::string message = trimmed(PQerrorMessage(conn));
      PQfinish(conn);
      throw SqlError(message.empty() ? "Cannot connect to PostgreSQL" : message);
    }
    // server notices (e.g. "does not exist, skipping") are not errors
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    conn_ = conn;
  }

  void backendDisconnect() override {
    PQfinish(conn_);
    conn_ = nullptr;
  }

  Bound bind(std::string_view sql, const SqlParameters& params) const override {
    BoundSql b = bindPlaceholders(tokenizeSql(sql), params, PlaceholderStyle::Dollar);
    return {std::move(b.text), std::move(b.values)};
  }

  std::int64_t backendExecute(const Bound& statement, bool savepoint) override {
    PgResult r = savepoint ? runUnderSavepoint(statement) : run(statement);
    // a SELECT reports the rows it found, which are not rows changed
    if (std::string_view(PQcmdStatus(r.get())).starts_with("SELECT")) return 0;
    // PQcmdTuples is empty for commands that count no rows, such as CREATE TABLE, which then
    // report 0.
    const char* tuples = PQcmdTuples(r.get());
    return tuples && *tuples ? std::stoll(tuples) : 0;
  }

  SqlResult backendQuery(const Bound& statement, bool savepoint) override {
    PgResult r = savepoint ? runUnderSavepoint(statement) : run(statement);
    const int nColumns = PQnfields(r.get());
    const int nRows = PQntuples(r.get());
    std::vector<SqlColumn> columns;
    for (int c = 0; c < nColumns; ++c) columns.push_back({PQfname(r.get(), c), columnType(r.get(), c)});
    std::vector<std::vector<SqlValue>> rows(static_cast<std::size_t>(nRows));
    for (int i = 0; i < nRows; ++i) {
      auto& row = rows[static_cast<std::size_t>(i)];
      row.reserve(static_cast<std::size_t>(nColumns));
      for (int c = 0; c < nColumns; ++c) {
        // SQL NULL becomes a null SqlValue whatever the column type.
        if (PQgetisnull(r.get(), i, c)) {
          row.emplace_back();
          continue;
        }
        // Values arrive as text, since run asks for text results; PQgetlength gives the exact byte
        // count.
        const std::string text(PQgetvalue(r.get(), i, c), static_cast<std::size_t>(PQgetlength(r.get(), i, c)));
        switch (columns[static_cast<std::size_t>(c)].type) {
          case SqlType::Integer:
            // A boolean arrives as "t" or "f" and is stored as 1 or 0.
            if (PQftype(r.get(), c) == kBool) row.emplace_back(std::int64_t(text == "t" ? 1 : 0));
            else row.emplace_back(SqlValue(text).asInteger());
            break;
          case SqlType::Float: row.emplace_back(SqlValue(text).asFloat()); break;
          default: row.emplace_back(text); break;
        }
      }
    }
    return SqlResult(std::move(columns), std::move(rows));
  }

  void backendCommand(const std::string& sql) override { run({sql, {}}); }

  std::int64_t backendInsertRows(const std::string& table, const std::vector<std::string>& columns,
                                 const std::vector<std::vector<SqlValue>>& rows, bool savepoint) override {
    std::string sql = "COPY " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") FROM STDIN";
    // The rows in COPY text form: tab between values, \N for null, backslash
    // escapes; formatted into one buffer that the connection keeps.
    std::string& data = copyBuffer_;
    data.clear();
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) data += '\t';
        if (row[i].isNull()) {
          // \N is the COPY null marker; a text value "\N" cannot be confused with it, because
          // escapeCopyText doubles its backslash.
          data += "\\N";
          continue;
        }
        const std::size_t start = data.size();
        row[i].appendText(data);
        // Only text is escaped; numbers written by to_chars contain no tab, line break or
        // backslash.
        if (row[i].type() == SqlType::Text) escapeCopyText(data, start);
      }
      data += '\n';
    }
    if (savepoint) run({"SAVEPOINT lestra_statement", {}});
    try {
      PgResult start(PQexec(conn_, sql.c_str()));
      // The COPY command must answer PGRES_COPY_IN before data is sent; a null result makes fail
      // use the connection's message.
      if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) fail(start.get());
      // All rows go to the server in one PQputCopyData call, and PQputCopyEnd ends the copy; each
      // returns 1 on success.
      const bool sent = PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) == 1 &&
                        PQputCopyEnd(conn_, nullptr) == 1;
      // The copy's outcome is the next result; any further results are drained so the connection
      // is ready for the next command.
      PgResult end(PQgetResult(conn_));
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
      if (!sent || !succeeded(end.get())) fail(end.get());
      if (savepoint) run({"RELEASE SAVEPOINT lestra_statement", {}});
      return static_cast<std::int64_t>(rows.size());
    } catch (const SqlError&) {
      // Only a transaction in the error state is rolled back to the savepoint; the undo result is
      // dropped unread, so the copy's error is the one reported.
      if (savepoint && conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        PgResult undo(PQexec(conn_, "ROLLBACK TO SAVEPOINT lestra_statement; RELEASE SAVEPOINT lestra_statement"));
      }
      throw;
    }
  }

  bool backendStillInTransaction() const override {
    // Any status but idle counts, including in error, so a failed transaction stays reported as
    // open until it is rolled back.
    return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
  }

 private:
  static SqlType columnType(const PGresult* r, int c) {
    switch (PQftype(r, c)) {
      case kBool:
      case kInt2:
      case kInt4:
      case kInt8:
      // Only built-in integer, float and numeric types become numbers; every other type, dates
      // included, stays text.
      case kOid: return SqlType::Integer;
      case kFloat4:
      case kFloat8: return SqlType::Float;
      case kNumeric: {
        // NUMERIC(p, 0) holds whole numbers
        const int mod = PQfmod(r, c);
        // NUMERIC(p, s) has the modifier ((p << 16) | s) + 4, so NUMERIC(10, 0) gives 655364,
        // whose low 16 bits after subtracting 4 are 0. A NUMERIC without declared precision has -1
        // and is read as Float.
        return mod >= 4 && ((mod - 4) & 0xffff) == 0 ? SqlType::Integer : SqlType::Float;
      }
      default: return SqlType::Text;
    }
  }

  struct ParamTexts {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    explicit ParamTexts(const std::vector<SqlValue>& bound) {
      // Reserving the full count first keeps the c_str pointers already taken valid as later texts
      // are pushed; Null becomes a null pointer, which libpq sends as SQL NULL.
      texts.reserve(bound.size());
      for (const SqlValue& v : bound) {
        texts.push_back(v.asText());
        values.push_back(v.isNull() ? nullptr : texts.back().c_str());
      }
    }
  };

  [[noreturn]] void fail(const PGresult* r) {
    // A failed result gives its message and SQLSTATE; without a result the connection's last
    // message is used.
    std::string message = trimmed(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_));
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string sqlState = state ? state : "";
    // A connection lost in the failure is closed here, so isOpen turns false.
    if (PQstatus(conn_) != CONNECTION_OK) backendDisconnect();
    throw SqlError(message.empty() ? "PostgreSQL refused the statement" : message, sqlState);
  }

  static bool succeeded(const PGresult* r) {
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }

  // SAVEPOINT, the statement and RELEASE go to the server in one round trip.
  PgResult runUnderSavepoint(const Bound& statement) {
    const ParamTexts params(statement.values);
    // Failing to enter pipeline mode is raised before anything is queued.
    if (PQenterPipelineMode(conn_) != 1) fail(nullptr);
    const bool sent =
        PQsendQueryParams(conn_, "SAVEPOINT lestra_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        PQsendQueryParams(conn_, statement.text.c_str(), static_cast<int>(params.values.size()), nullptr,
                          params.values.data(), nullptr, nullptr, 0) == 1 &&
        PQsendQueryParams(conn_, "RELEASE SAVEPOINT lestra_statement", 0, nullptr, nullptr, nullptr, nullptr,
                          0) == 1 &&
        PQpipelineSync(conn_) == 1;
    PgResult results[3];
    if (sent) {
      for (PgResult& r : results) {
        // results keeps the first result of SAVEPOINT, of the statement and of RELEASE, in that
        // order.
        r.reset(PQgetResult(conn_));
        while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);  // up to the end of this command
      }
      while (PGresult* r = PQgetResult(conn_)) {  // the sync point
        // After a failed statement the server skips the rest up to the sync, so results[2] reports
        // no success; the sync result is still read here.
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync) break;
      }
    }
    // Pipeline mode is left before any failure is raised, so later calls run as ordinary commands.
    PQexitPipelineMode(conn_);
    if (!sent) fail(nullptr);
    if (!succeeded(results[0].get())) fail(results[0].get());
    if (!succeeded(results[1].get())) {
      // The failed statement leaves the transaction in error; rolling back to the savepoint keeps
      // the work done before it.
      if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        PgResult undo(PQexec(conn_, "ROLLBACK TO SAVEPOINT lestra_statement; RELEASE SAVEPOINT lestra_statement"));
      }
      fail(results[1].get());
    }
    if (!succeeded(results[2].get())) fail(results[2].get());
    // The statement's own result is returned; the SAVEPOINT and RELEASE results are freed with the
    // array.
    return std::move(results[1]);
  }

  PgResult run(const Bound& statement) {
    const ParamTexts params(statement.values);
    PgResult r(PQexecParams(conn_, statement.text.c_str(), static_cast<int>(params.values.size()), nullptr,
                            params.values.data(), nullptr, nullptr, 0));
    if (!succeeded(r.get())) fail(r.get());
    return r;
  }

  // Escapes the text from start to the end of data for COPY.
  static void escapeCopyText(std::string& data, std::size_t start) {
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; };
    // Counting first lets the text grow once and be rewritten in place: a, tab, b (3 bytes)
    // becomes a, backslash, t, b (4 bytes).
    std::size_t n = 0;
    for (std::size_t i = start; i < data.size(); ++i) n += special(data[i]) ? 1 : 0;
    if (n == 0) return;
    std::size_t from = data.size(), to = data.size() + n;
    data.resize(to);
    // Copying back to front never overwrites unread bytes: the write position stays ahead of the
    // read position by the number of escapes still to come.
    while (from > start) {
      const char c = data[--from];
      if (!special(c)) {
        data[--to] = c;
        continue;
      }
      data[--to] = c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      data[--to] = '\\';
    }
  }

  // Null while the connection is closed; backendOpen tests exactly this.
  PGconn* conn_ = nullptr;
  // Reused between COPY batches so its capacity carries over.
  std::string copyBuffer_;
};

}  // namespace

std::unique_ptr<SqlDatabase> SqlDatabase::connect(std::string_view connectionString, const SqlOptions& options) {
  return connect(parseConnectionString(connectionString), options);
}

std::unique_ptr<SqlDatabase> SqlDatabase::connect(const SqlTarget& target, const SqlOptions& options) {
  std::unique_ptr<SqlDatabase> db;
  // Any backend other than Sqlite is taken as PostgreSQL.
  if (target.backend == SqlBackend::Sqlite) db = std::make_unique<SqliteDatabase>(target, options);
  else db = std::make_unique<PostgresDatabase>(target, options);
  // The database is opened before it is returned, so a connection failure throws here and nothing
  // is returned.
  db->open();
  return db;
}

}  // namespace lestra::formats::db
