#pragma once
// Connections: a database name that tables and queries refer to, resolved to a
// backend by its alias or its driver. The driver "STANDARD" is a directory of
// Paradox and dBASE tables ("PATH=" parameter line); SQL drivers and the alias
// resolver are registered by their own modules, so this file does not know them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/db/row_store.h"

namespace lestra::formats::db {

class Table;

struct TableOpenOptions {
  bool exclusive = false;
  bool readOnly = false;
};

struct QueryParam {
  std::string name;  // without the leading ":"
  Value value;
};

// Runs SQL text for one connection (an SQL server, or the local SQL engine on
// a directory of tables).
class QueryBackend {
 public:
  virtual ~QueryBackend() = default;
  // A statement that returns rows; the Query navigates the returned store.
  virtual std::unique_ptr<RowStore> open(const std::string& sql,
                                         const std::vector<QueryParam>& params) = 0;
  // A statement without rows; the number of rows affected, -1 when unknown.
  virtual std::int64_t execute(const std::string& sql, const std::vector<QueryParam>& params) = 0;
};

class ConnectionBackend {
 public:
  virtual ~ConnectionBackend() = default;
  virtual bool tableExists(const std::string& tableName) = 0;
  // EngineError(TableNotFound) when the table does not exist.
  virtual std::unique_ptr<RowStore> openTable(const std::string& tableName,
                                              const TableOpenOptions& options) = 0;
  // Creates (or replaces) a table; index definitions may be empty.
  virtual void createTable(const std::string& tableName, const std::vector<FieldDef>& fields,
                           const std::vector<IndexDef>& indexes) = 0;
  virtual std::unique_ptr<QueryBackend> createQuery();  // NotSupported by default

  // Transactions exist on SQL connections; a directory writes every post at once.
  virtual bool supportsTransactions() const { return false; }
  virtual void startTransaction() {}
  virtual void commit() {}
  virtual void rollback() {}
  virtual bool inTransaction() const { return false; }
};

struct ConnectionSettings {
  std::string databaseName;
  std::string aliasName;
  std::string driverName;
  std::vector<std::string> params;  // "PATH=...", "USER NAME=...", "PASSWORD=..."

  // The value of the parameter line "KEY=value" (key without regard to case), or "".
  std::string param(const std::string& key) const;
};

using DriverFactory =
    std::function<std::unique_ptr<ConnectionBackend>(const ConnectionSettings& settings)>;
// Registers a driver by name (case-insensitive); "STANDARD" is built in.
void registerDriver(const std::string& name, DriverFactory factory);
// Resolves an alias such as "LHP" to driver and parameter lines; the resolver
// answers nullopt for aliases it does not know.
using AliasResolver =
    std::function<std::optional<ConnectionSettings>(const std::string& alias)>;
AliasResolver setAliasResolver(AliasResolver resolver);  // answers the former one
// The engine that runs SQL text on a directory of Paradox and dBASE tables.
using LocalSqlFactory = std::function<std::unique_ptr<QueryBackend>(const std::string& directory)>;
void setLocalSqlFactory(LocalSqlFactory factory);

// The backend for settings, resolving the alias first. EngineError(NotConnected)
// when the driver or alias is unknown or the backend cannot connect.
std::unique_ptr<ConnectionBackend> createBackend(const ConnectionSettings& settings);

class Connection {
 public:
  Connection();
  explicit Connection(std::string databaseName);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& databaseName() const { return settings_.databaseName; }
  void setDatabaseName(const std::string& name);  // only while disconnected
  const std::string& aliasName() const { return settings_.aliasName; }
  void setAliasName(const std::string& alias);
  const std::string& driverName() const { return settings_.driverName; }
  void setDriverName(const std::string& driver);
  std::vector<std::string>& params() { return settings_.params; }
  const ConnectionSettings& settings() const { return settings_; }

  // EngineError(NotConnected) naming the database when it fails.
  void connect();
  void disconnect();  // closes the tables that use this connection
  bool connected() const { return backend_ != nullptr; }

  // Closes, takes the new name, reconnects; every table that used the old name
  // is pointed at the new one and reopened (a table that fails stays closed).
  void rename(const std::string& newName);

  void startTransaction();
  void commit();
  void rollback();
  bool inTransaction() const;

  ConnectionBackend& backend();  // connects when needed

 private:
  friend class Table;
  void attachTable(Table* t);
  void detachTable(Table* t);

  ConnectionSettings settings_;
  std::unique_ptr<ConnectionBackend> backend_;
  std::vector<Table*> tables_;
};

}  // namespace lestra::formats::db
