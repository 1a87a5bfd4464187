#pragma once
// A unit's data directory as rows and files, for the reader and writer tests
// of the Vorg forms: every file's bytes, a table's rows by column name, and the
// rows of each table counted below the compartment they hang on.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/db/table.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::unittest {

using Row = std::map<std::string, std::string>;

// Every file of the directory with its bytes.
inline std::map<std::string, std::string> files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = platform::readFile(e.path());
  return out;
}

// The rows of a table, columns by upper-case name; none when it is missing.
inline std::vector<Row> rowsOf(const std::filesystem::path& dir, const std::string& file) {
  std::vector<Row> out;
  db::Table t(dir.string(), file);
  if (!t.exists()) return out;
  t.setReadOnly(true);
  t.open();
  for (t.first(); !t.eof(); t.next()) {
    Row r;
    for (std::size_t i = 0; i < t.fieldCount(); ++i) r[platform::utf8Upper(t.field(i).name())] = t.field(i).asString();
    out.push_back(std::move(r));
  }
  return out;
}

inline void appendRows(const std::filesystem::path& dir, const std::string& file, const std::vector<Row>& rows) {
  db::Table t(dir.string(), file);
  t.open();
  for (const auto& r : rows) {
    t.append();
    for (const auto& [k, v] : r) t.fieldByName(k).setAsString(v);
    t.post();
  }
}

// Rows of each table below each compartment (by ODD), following VAZBA down the
// layout's parents; a row whose parent is not found counts under "?".
inline std::map<std::string, std::map<std::string, std::size_t>> rowsPerCompartment(
    const std::filesystem::path& dir, const std::vector<vorg98::TableLayout>& layout) {
  auto id = [](const std::string& s) { return s.substr(0, s.find_first_of(".,")); };
  std::map<std::string, std::map<std::string, std::string>> owner;  // table → ID → ODD
  for (const Row& r : rowsOf(dir, "ODDELENI.DB")) owner["ODDELENI.DB"][id(r.at("ID"))] = r.at("ODD");
  std::map<std::string, std::map<std::string, std::size_t>> out;
  for (const auto& table : layout) {
    if (table.parentFile.empty() || table.file == "ODDELENI.DB") continue;
    for (const Row& r : rowsOf(dir, table.file)) {
      auto it = owner[table.parentFile].find(id(r.at("VAZBA")));
      const std::string odd = it == owner[table.parentFile].end() ? "?" : it->second;
      ++out[odd][table.file];
      if (r.count("ID")) owner[table.file][id(r.at("ID"))] = odd;
    }
  }
  return out;
}

}  // namespace lestra::formats::unittest
