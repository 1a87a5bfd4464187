#pragma once
// The storage behind a data set: one table file, one SQL table or one query
// result. The cursor logic (order, ranges, master–detail, key search,
// bookmarks, edit buffer) lives in DataSet and Table above it, so a backend
// only stores rows. Rows are numbered by their position in the store's own
// order; a keyed store keeps key order, so an insert or update may move rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/value.h"
#include "platform/codepage.h"

namespace lestra::formats::db {

struct IndexDef {
  std::string name;
  std::vector<std::string> fields;  // "VAZBA;ID" split at ";"
  bool primary = false;
  bool unique = false;
};

// Splits a field list such as "VAZBA;ID" (blanks around names are dropped).
std::vector<std::string> splitFieldList(const std::string& list);
// Field, index and table names are compared without regard to letter case.
inline bool sameName(std::string_view a, std::string_view b) { return platform::equalsIgnoreCase(a, b); }

class RowStore {
 public:
  virtual ~RowStore() = default;

  // The file or table name used in error messages.
  virtual const std::string& objectName() const = 0;
  virtual const std::vector<FieldDef>& fieldDefs() const = 0;
  virtual std::size_t rowCount() const = 0;
  virtual Value read(std::size_t row, std::size_t field) const = 0;

  // A number that names the row for as long as the store is open (bookmarks).
  virtual std::uint64_t rowId(std::size_t row) const = 0;
  // The row a rowId names now.
  virtual std::optional<std::size_t> rowOfId(std::uint64_t id) const {
    for (std::size_t i = 0; i < rowCount(); ++i)
      if (rowId(i) == id) return i;
    return std::nullopt;
  }
  // Counts writes; data sets sharing the store notice others' changes by it.
  virtual std::uint64_t version() const { return 0; }

  // Writes return the row's position after the write. Each write is in the
  // operating system's file when it returns.
  virtual std::size_t insert(const std::vector<Value>& row) = 0;
  virtual std::size_t update(std::size_t row, const std::vector<Value>& values) = 0;
  virtual void remove(std::size_t row) = 0;
  virtual void empty() = 0;
  virtual bool readOnly() const = 0;
  // Whether the store keeps every character of a text: a table in a code page
  // stores a character the page lacks as "?".
  virtual bool storesText(std::string_view /*utf8*/) const { return true; }

  // Leading fields that form the primary key; rows are kept in key order.
  virtual std::size_t keyFieldCount() const { return 0; }
  // False when the stored rows are not in this engine's key order (a table
  // written with another collation); data sets then sort for themselves.
  virtual bool keyOrdered() const { return true; }
  virtual std::vector<IndexDef> indexes() const { return {}; }
  virtual void addIndex(const IndexDef& index) = 0;

  // Orders two values of one field the way the store orders its key.
  virtual int compare(std::size_t /*field*/, const Value& a, const Value& b) const {
    return compareValues(a, b);
  }

  // Takes the table for this process alone (exclusive open after a shared one).
  virtual void lockExclusive() {}

  // Forces written data to the storage device (a safe point).
  virtual void sync() {}
  // Finishes pending work (index files) and syncs; the store is unusable after.
  virtual void close() {}
};

}  // namespace lestra::formats::db
