/*
 * Checks code-list tables for required columns and reports each problem through the UI message
 * port instead of throwing. Builds the Czech texts for a missing column or a failed read. Provides
 * TableRange, which limits a table to a key range, moves to its first record and cancels the range
 * when it goes out of scope. ColumnNumber reads a column's text as a number.
 */
#include "forest/growth/code_list_reading.h"

#include <exception>

#include "framework/number_text.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

template <typename Columns>
bool hasColumns(TTable& table, const Columns& columns) {
  // Opens the table if it is not active. Stops at the first missing column, so only that one is
  // reported. Any std::exception from opening or checking is reported and yields false.
  try {
    if (!table.Active()) table.Open();
    for (const auto& column : columns) {
      if (table.HasColumn(column)) continue;
      platform::ui().message(MissingColumnMessage(table.TableName(), column));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    platform::ui().message(TableFailureMessage(table.TableName(), e.what()));
    return false;
  }
}

}  // namespace

std::string MissingColumnMessage(std::string_view table, std::string_view column) {
  return std::string("V tabulce ")
      .append(table)
      .append(" chybí sloupec ")
      .append(column)
      .append(".");
}

std::string TableFailureMessage(std::string_view table, std::string_view what) {
  return std::string("Chyba při čtení tabulky ").append(table).append(": ").append(what);
}

bool TableHasColumns(TTable& table, std::initializer_list<std::string_view> columns) {
  return hasColumns(table, columns);
}

bool TableHasColumns(TTable& table, const std::vector<std::string>& columns) {
  return hasColumns(table, columns);
}

TableRange::TableRange(TTable& table, const std::string& keyColumns,
                       const std::vector<std::string>& low, const std::vector<std::string>& high)
    : table_(table) {
  try {
    table_.SetRange(keyColumns, low, high);
    table_.First();
  } catch (const std::exception&) {
    // If SetRange or First fails, the range is cancelled while its own errors are swallowed, and
    // the original exception is rethrown. The destructor will not run for an unfinished
    // constructor, so this is the only cleanup on that path.
    try {
      table_.CancelRange();
    } catch (const std::exception&) {
    }
    throw;
  }
}

TableRange::~TableRange() {
  // Errors from CancelRange are swallowed here so that a destructor never throws.
  try {
    table_.CancelRange();
  } catch (const std::exception&) {
  }
}

double ColumnNumber(TTable& table, std::string_view column) {
  return framework::ParseFloatText(table.Column(column));
}

}  // namespace lestra::forest::growth
