#pragma once
// Rows put into and read out of a table by column name, for tests of the stored
// forms and the command line.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/db/table.h"

namespace dbtest {

using Row = std::vector<std::pair<const char*, std::string>>;

inline void addRows(const std::filesystem::path& dir, const char* file, const std::vector<Row>& rows) {
  lestra::formats::db::Table t(dir.string(), file);
  t.open();
  for (const Row& row : rows) {
    t.append();
    for (const auto& [column, value] : row) t.fieldByName(column).setAsString(value);
    t.post();
  }
}

// Each row as its columns' texts joined by "|".
inline std::vector<std::string> rowsOf(const std::filesystem::path& dir, const char* file,
                                       const std::vector<const char*>& columns) {
  lestra::formats::db::Table t(dir.string(), file);
  t.setReadOnly(true);
  t.open();
  std::vector<std::string> rows;
  for (t.first(); !t.eof(); t.next()) {
    std::string row;
    for (const char* c : columns) row.append(row.empty() ? "" : "|").append(t.fieldByName(c).asString());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace dbtest
