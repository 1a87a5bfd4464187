#pragma once
// Reading the code lists the growth computations use (the growth table, the
// soil-improving species): a missing column or an unreadable table gives one
// message naming the table, after which the reading answers its empty value.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "forest/code_table.h"

namespace lestra::forest::growth {

// The message for a table without one of the columns read here.
std::string MissingColumnMessage(std::string_view table, std::string_view column);
// The message for any other failure of the table.
std::string TableFailureMessage(std::string_view table, std::string_view what);

// Opens the table when closed and checks the columns in order; on the first
// missing one shows its message and answers false. A table that cannot be
// opened shows its failure and answers false too.
bool TableHasColumns(TTable& table, std::initializer_list<std::string_view> columns);
// The same for columns given at run time.
bool TableHasColumns(TTable& table, const std::vector<std::string>& columns);

// A key range on the table for the guard's lifetime: the range is cancelled
// at the end on every path (a failing cancellation is ignored).
class TableRange {
 public:
  TableRange(TTable& table, const std::string& keyColumns, const std::vector<std::string>& low,
             const std::vector<std::string>& high);
  ~TableRange();
  TableRange(const TableRange&) = delete;
  TableRange& operator=(const TableRange&) = delete;

 private:
  TTable& table_;
};

// A column's text read as a number (point or comma); 0 when unreadable.
double ColumnNumber(TTable& table, std::string_view column);

}  // namespace lestra::forest::growth
