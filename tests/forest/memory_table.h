/*
 * Serves a TTable over in-memory vectors: rows of column texts read through one cursor position.
 * First and Next move the position, Eof is reached at the row count, and Column finds a column by
 * case-insensitive name and returns the text at the current row. Open and Close set the active
 * flag and both raise the data version, so a caller comparing DataVersion sees each change; opens
 * counts the Open calls. Ranges are not supported: SetRange throws.
 */
#pragma once
// A code table held in memory, for tests of the forest model.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forest/code_table.h"
#include "platform/codepage.h"

namespace lestra::forest {

// A code list held in memory: rows of column texts, bookmarks are row numbers + 1.
class TMemoryTable : public TTable {
  LESTRA_CLASS(TMemoryTable, TTable)
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  bool active = false;
  std::size_t pos = 0;
  // Starts at 1 and only grows, raised by Open and Close.
  std::uint64_t version = 1;
  int opens = 0;

  bool Active() const override { return active; }
  void Open() override { active = true, ++opens, ++version; }
  void Close() override { active = false, ++version; }
  void First() override { pos = 0; }
  void Next() override { ++pos; }
  bool Eof() const override { return pos >= rows.size(); }
  bool HasColumn(std::string_view c) override { return find(c) >= 0; }
  std::string Column(std::string_view c) override {
    const int i = find(c);
    // An unknown column throws even when the cursor is past the last row.
    if (i < 0) throw CodeTableError("no column " + std::string(c));
    // Past the end an empty text comes back instead of an index into rows.
    return Eof() ? "" : rows[pos][static_cast<std::size_t>(i)];
  }
  Bookmark GetBookmark() override { return pos + 1; }
  // Moves the cursor back to the row a GetBookmark call gave.
  void GotoBookmark(Bookmark b) override { pos = b - 1; }
  void SetRange(const std::string&, const std::vector<std::string>&,
                const std::vector<std::string>&) override {
    throw CodeTableError("no ranges");
  }
  void CancelRange() override {}
  std::uint64_t DataVersion() const override { return version; }
  std::string DatabaseName() const override { return "memory"; }
  std::string TableName() const override { return "list"; }
  std::int32_t ColumnCount() override { return static_cast<std::int32_t>(columns.size()); }

 private:
  // Index of the first column matching the name in any letter case, or -1 when none does.
  int find(std::string_view c) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (platform::equalsIgnoreCase(columns[i], c)) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace lestra::forest
