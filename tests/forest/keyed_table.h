#pragma once
// A code table held in memory that keeps key ranges as the table layer does:
// a range orders the rows by its key columns and keeps those between its low
// and high values, compared on as many columns as the shorter of the two
// gives; texts that both read as numbers compare as numbers, an empty text
// comes first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forest/code_table.h"

namespace lestra::forest {

class TKeyedTable : public TTable {
  LESTRA_CLASS(TKeyedTable, TTable)
  std::string name = "list";
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // table order
  int rangesSet = 0;
  int rangesCancelled = 0;

  bool Active() const override { return active_; }
  void Open() override { active_ = true, ++version_, showAll(); }
  void Close() override { active_ = false, ++version_; }
  void First() override { pos_ = 0; }
  void Next() override { ++pos_; }
  bool Eof() const override { return !active_ || pos_ >= view_.size(); }
  bool HasColumn(std::string_view c) override { return find(c) >= 0; }
  std::string Column(std::string_view c) override;
  Bookmark GetBookmark() override { return pos_ + 1; }
  void GotoBookmark(Bookmark b) override { pos_ = b - 1; }
  void SetRange(const std::string& keyColumns, const std::vector<std::string>& low,
                const std::vector<std::string>& high) override;
  void CancelRange() override;
  std::uint64_t DataVersion() const override { return version_; }
  std::string DatabaseName() const override { return "memory"; }
  std::string TableName() const override { return name; }
  std::int32_t ColumnCount() override { return static_cast<std::int32_t>(columns.size()); }

 private:
  int find(std::string_view c) const;
  void showAll();

  bool active_ = false;
  std::uint64_t version_ = 1;
  std::vector<std::size_t> view_;  // rows shown, in order
  std::size_t pos_ = 0;
};

}  // namespace lestra::forest
