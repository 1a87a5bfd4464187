#pragma once
// A code list's table as the forest model sees it: a cursor over rows whose
// columns are read as text by name (ignoring letter case), with bookmarks and
// key ranges. A stored form supplies the tables (the Vorg 98 module over its
// Paradox tables); the forest layer never opens a table file itself, it asks the
// opener installed at program start.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/element.h"

namespace lestra::forest {

// A failure of a code table (a missing column, a file that cannot be read).
class CodeTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTable : public framework::TOwnerEntity {
  LESTRA_CLASS(TTable, framework::TOwnerEntity)
  using Bookmark = std::uint64_t;

  virtual bool Active() const = 0;
  virtual void Open() = 0;  // CodeTableError naming the file when it cannot
  virtual void Close() = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual bool HasColumn(std::string_view column) = 0;
  // The current row's value of a column as text; CodeTableError when the table
  // has no such column.
  virtual std::string Column(std::string_view column) = 0;
  virtual Bookmark GetBookmark() = 0;
  virtual void GotoBookmark(Bookmark bookmark) = 0;
  // Orders the rows by the key columns (";"-separated) and keeps those between
  // low and high, compared as the columns' types; values are given as text.
  virtual void SetRange(const std::string& keyColumns, const std::vector<std::string>& low,
                        const std::vector<std::string>& high) = 0;
  virtual void CancelRange() = 0;
  // Changes whenever the rows may have changed (a write, a reopening).
  virtual std::uint64_t DataVersion() const = 0;
  virtual std::string DatabaseName() const = 0;
  virtual std::string TableName() const = 0;
  // How many columns the open table has; 0 when it cannot tell.
  virtual std::int32_t ColumnCount() { return 0; }
  // How many rows the open table shows; counted by walking them unless the
  // table knows, and the cursor is left on the row it was on.
  virtual std::int32_t RowCount();

  // Where the code in a column is first found, by the upper-cased code: built on
  // the first search of that column and dropped when the data version moves.
  const std::unordered_map<std::string, Bookmark>& CodeIndex(std::string_view column);

 private:
  struct Index {
    std::string column;
    std::uint64_t version = 0;
    std::unordered_map<std::string, Bookmark> rows;
  };
  std::vector<Index> indexes_;
};

// Opens a table file for the forest model; nullptr when it cannot.
using TableFileOpener = std::unique_ptr<TTable> (*)(const std::filesystem::path& file);
void SetTableFileOpener(TableFileOpener opener);
// The installed opener's table, nullptr when none is installed or it fails.
std::unique_ptr<TTable> OpenTableFile(const std::filesystem::path& file);

}  // namespace lestra::forest
