/*
 * Keeps one process-wide registry of named driver factories, an alias resolver and a local SQL
 * factory, and turns connection settings into a backend through it. createBackend resolves an
 * alias first, then uses the directory backend for an empty or "STANDARD" driver name and a
 * registered factory for any other name. Connection owns that backend and connects lazily through
 * backend(). It tracks the tables attached to it, so that disconnect can close them and rename can
 * point them at the new name and reopen them. Each registry entry point first calls
 * ensureSqlBackends, so the built-in registrations come before any caller's replacement.
 */
#include "formats/db/connection.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "formats/db/engine_error.h"
#include "formats/db/session.h"
#include "formats/db/sql_table_binding.h"
#include "formats/db/table.h"

namespace lestra::formats::db {

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

struct Registry {
  std::map<std::string, DriverFactory> drivers;  // upper-case names
  AliasResolver aliasResolver;
  LocalSqlFactory localSql;
};

// A function-local static, built on first use, so the registry exists before any caller touches
// it.
Registry& registry() {
  static Registry r;
  return r;
}

// The SQL driver, the LHP/LCR aliases and local SQL are there without any
// start-up call, so every program and test that opens a connection has them.
// A caller's own driver or resolver set later replaces the built-in one.
void ensureSqlBackends() {
  // done is set before the registration runs, so a call that comes back in through registerDriver
  // or a setter returns at once instead of registering again.
  static bool done = false;
  if (done) return;
  done = true;
  registerSqlBackends();
}

}  // namespace

std::unique_ptr<ConnectionBackend> createDirectoryBackend(const ConnectionSettings& settings);
std::unique_ptr<QueryBackend> createLocalSqlBackend(const std::string& directory) {
  ensureSqlBackends();
  // An empty factory, whether never set or set to an empty function, means local SQL is
  // unavailable.
  if (!registry().localSql)
    throw EngineError(EngineErrorCode::NotSupported, directory,
                      "SQL on Paradox and dBASE tables is not available");
  return registry().localSql(directory);
}

std::unique_ptr<QueryBackend> ConnectionBackend::createQuery() {
  throw EngineError(EngineErrorCode::NotSupported, {}, "This connection does not run SQL");
}

// Scans the lines in order and returns the first match. Trailing spaces before '=' are ignored but
// leading ones are not, and the value is returned untrimmed: "USER NAME = bob" asked for with
// "user name" gives " bob".
std::string ConnectionSettings::param(const std::string& key) const {
  std::string k = upper(key);
  for (const auto& line : params) {
    auto eq = line.find('=');
    // Lines without '=' are not parameters and are skipped.
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (upper(name) == k) return line.substr(eq + 1);
  }
  return {};
}

void registerDriver(const std::string& name, DriverFactory factory) {
  ensureSqlBackends();
  registry().drivers[upper(name)] = std::move(factory);
}

AliasResolver setAliasResolver(AliasResolver resolver) {
  ensureSqlBackends();
  // std::exchange installs the new resolver and hands back the previous one, so a caller can
  // restore it later.
  return std::exchange(registry().aliasResolver, std::move(resolver));
}

void setLocalSqlFactory(LocalSqlFactory factory) {
  ensureSqlBackends();
  registry().localSql = std::move(factory); }

std::unique_ptr<ConnectionBackend> createBackend(const ConnectionSettings& given) {
  ensureSqlBackends();
  ConnectionSettings settings = given;
  if (!settings.aliasName.empty()) {
    std::optional<ConnectionSettings> resolved;
    if (registry().aliasResolver) resolved = registry().aliasResolver(settings.aliasName);
    // This also fires when no resolver is set, because resolved stays empty.
    if (!resolved)
      throw EngineError(EngineErrorCode::NotConnected, settings.databaseName,
                        "Unknown alias " + settings.aliasName);
    // Parameter lines given on the connection win over the alias's.
    for (const auto& line : settings.params) resolved->params.push_back(line);
    // The resolved settings replace the given ones wholesale, including their driver name, so the
    // caller's database name is copied across to keep it.
    resolved->databaseName = settings.databaseName;
    settings = std::move(*resolved);
  }
  // An empty driver name means the directory backend; the comparison is case-insensitive, e.g.
  // "standard" matches.
  std::string driver = upper(settings.driverName.empty() ? "STANDARD" : settings.driverName);
  if (driver == "STANDARD") return createDirectoryBackend(settings);
  auto it = registry().drivers.find(driver);
  if (it == registry().drivers.end())
    throw EngineError(EngineErrorCode::NotConnected, settings.databaseName,
                      "Unknown driver " + settings.driverName);
  return it->second(settings);
}

// ---- Connection ----

Connection::Connection() { detail::registerConnection(this); }

Connection::Connection(std::string databaseName) {
  settings_.databaseName = std::move(databaseName);
  detail::registerConnection(this);
}

// disconnect can throw from closing tables, and a destructor must not. Afterwards every table
// still attached loses its pointer back, so it cannot reach a destroyed connection.
Connection::~Connection() {
  try {
    disconnect();
  } catch (...) {
  }
  for (Table* t : tables_) t->connection_ = nullptr;
  detail::unregisterConnection(this);
}

void Connection::setDatabaseName(const std::string& name) {
  if (connected())
    throw EngineError(EngineErrorCode::General, settings_.databaseName,
                      "Cannot rename a connected database");
  settings_.databaseName = name;
}

void Connection::setAliasName(const std::string& alias) {
  settings_.aliasName = alias;
  // An alias and a driver exclude each other: setting one clears the other, and an empty value
  // clears nothing.
  if (!alias.empty()) settings_.driverName.clear();
}

void Connection::setDriverName(const std::string& driver) {
  settings_.driverName = driver;
  if (!driver.empty()) settings_.aliasName.clear();
}

void Connection::connect() {
  if (connected()) return;
  backend_ = createBackend(settings_);
}

void Connection::disconnect() {
  if (!connected()) return;
  // The loop runs over a copy, so a close() that calls detachTable cannot invalidate it.
  std::vector<Table*> open = tables_;
  for (Table* t : open) t->close();
  if (backend_->inTransaction()) {
    try {
      backend_->rollback();  // nothing is committed implicitly
    } catch (...) {
    }
  }
  backend_.reset();
}

void Connection::rename(const std::string& newName) {
  std::string old = settings_.databaseName;
  // The table list is copied before disconnect closes the tables. Only tables whose database name
  // matched the old name, compared with sameName, are repointed and reopened.
  std::vector<Table*> users = tables_;
  disconnect();
  settings_.databaseName = newName;
  connect();
  for (Table* t : users) {
    if (!sameName(t->databaseName_, old)) continue;
    t->databaseName_ = newName;
    try {
      t->open();
    } catch (const EngineError&) {
      // single tables that fail to reopen stay closed
    }
  }
}

ConnectionBackend& Connection::backend() {
  connect();
  return *backend_;
}

void Connection::startTransaction() {
  // Connects first if needed, so a transaction can start on a connection that is not yet open.
  ConnectionBackend& b = backend();
  if (!b.supportsTransactions())
    throw EngineError(EngineErrorCode::NotSupported, settings_.databaseName,
                      "Transactions need an SQL connection");
  b.startTransaction();
}

void Connection::commit() {
  // With no backend there is no open transaction, so commit and rollback do nothing.
  if (!connected()) return;
  backend_->commit();
}

void Connection::rollback() {
  if (!connected()) return;
  backend_->rollback();
}

bool Connection::inTransaction() const { return connected() && backend_->inTransaction(); }

void Connection::attachTable(Table* t) {
  // Attaching the same table twice keeps a single entry.
  if (std::find(tables_.begin(), tables_.end(), t) == tables_.end()) tables_.push_back(t);
}

void Connection::detachTable(Table* t) {
  tables_.erase(std::remove(tables_.begin(), tables_.end(), t), tables_.end());
}

}  // namespace lestra::formats::db
