/*
 * Builds a query's SQL from stored lines and its parameters from a name/value list, then hands
 * both to a new backend query object for the database name on each open or execute.
 */
#include "formats/db/query.h"

#include "formats/db/session.h"

namespace lestra::formats::db {

void Query::clearSql() {
  lines_.clear();
  params_.clear();
}

void Query::addSql(const std::string& line) { lines_.push_back(line); }

std::string Query::sql() const {
  std::string s;
  for (const auto& l : lines_) {
    if (!s.empty()) s += '\n';
    s += l;
  }
  return s;
}

void Query::setParam(const std::string& name, const Value& value) {
  // Strips one leading ':' so ":ridId" and "ridId" name one entry.
  std::string n = !name.empty() && name[0] == ':' ? name.substr(1) : name;
  for (auto& p : params_)
    if (sameName(p.name, n)) {
      p.value = value;
      return;
    }
  params_.push_back({n, value});
}

void Query::open() {
  close();
  auto backend = backendFor(databaseName_).createQuery();
  attach(backend->open(sql(), params_));
}

std::int64_t Query::execSql() {
  auto backend = backendFor(databaseName_).createQuery();
  return backend->execute(sql(), params_);
}

}  // namespace lestra::formats::db
