#pragma once
// SQL text on a connection: lines of text, named parameters (":ridId"), open
// (rows navigated like a table) or execute. The connection's backend runs it:
// an SQL server, or the local SQL engine on a directory of tables.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/data_set.h"

namespace lestra::formats::db {

class Query : public DataSet {
 public:
  Query() = default;
  explicit Query(std::string databaseName) : databaseName_(std::move(databaseName)) {}

  const std::string& databaseName() const { return databaseName_; }
  void setDatabaseName(const std::string& name) { databaseName_ = name; }

  // SQL text as lines, joined with line ends.
  void clearSql();
  void addSql(const std::string& line);
  std::string sql() const;

  // Named parameters; a name without ":".
  void setParam(const std::string& name, const Value& value);
  const std::vector<QueryParam>& params() const { return params_; }

  void open();  // a statement that returns rows
  std::int64_t execSql();  // a statement without rows; rows affected or -1

 private:
  std::string databaseName_;
  std::vector<std::string> lines_;
  std::vector<QueryParam> params_;
};

}  // namespace lestra::formats::db
