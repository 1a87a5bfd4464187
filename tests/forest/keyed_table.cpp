/*
 * Implements an in-memory table cursor: rows stay in table order, view_ lists the indexes of the
 * rows now shown, and pos_ points into view_. Open and CancelRange show every row. SetRange
 * re-sorts the full view by its key columns and drops rows outside the bounds, so ranges never
 * stack. Column reads the cell under the cursor.
 */
#include "keyed_table.h"

#include <algorithm>

#include "framework/number_text.h"
#include "platform/codepage.h"

namespace lestra::forest {
namespace {

// Empty sorts before non-empty. If both texts parse as numbers, "9" comes before "10"; otherwise
// texts compare byte by byte.
int compareValues(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
  double x = 0, y = 0;
  if (framework::TryParseFloatText(a, x) && framework::TryParseFloatText(b, y))
    return x < y ? -1 : (x > y ? 1 : 0);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Keeps empty pieces: "a;" gives "a" and "", because the loop also runs when start equals the
// length.
std::vector<std::string> splitKeys(const std::string& keys) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= keys.size()) {
    const std::size_t end = std::min(keys.find(';', start), keys.size());
    out.push_back(keys.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

LESTRA_PROPERTIES(TKeyedTable) {}

std::string TKeyedTable::Column(std::string_view c) {
  const int i = find(c);
  if (i < 0) throw CodeTableError(name + ": no column " + std::string(c));
  if (Eof()) return "";
  return rows[view_[pos_]][static_cast<std::size_t>(i)];
}

void TKeyedTable::SetRange(const std::string& keyColumns, const std::vector<std::string>& low,
                           const std::vector<std::string>& high) {
  ++rangesSet;
  std::vector<std::size_t> keys;
  for (const std::string& k : splitKeys(keyColumns)) {
    const int i = find(k);
    if (i < 0) throw CodeTableError(name + ": no column " + k);
    keys.push_back(static_cast<std::size_t>(i));
  }
  // Bounds shorter than the key list compare on their first columns only: keys "A;B" with low and
  // high {"1"} keep every row whose A is 1.
  const std::size_t n = std::min({keys.size(), low.size(), high.size()});
  auto compareRow = [&](const std::vector<std::string>& row, const std::vector<std::string>& key) {
    for (std::size_t j = 0; j < n; ++j)
      if (const int c = compareValues(row[keys[j]], key[j]); c != 0) return c;
    return 0;
  };
  showAll();
  std::stable_sort(view_.begin(), view_.end(), [&](std::size_t a, std::size_t b) {
    for (const std::size_t k : keys)
      if (const int c = compareValues(rows[a][k], rows[b][k]); c != 0) return c < 0;
    return false;
  });
  std::erase_if(view_, [&](std::size_t r) {
    return compareRow(rows[r], low) < 0 || compareRow(rows[r], high) > 0;
  });
  pos_ = 0;
}

void TKeyedTable::CancelRange() {
  ++rangesCancelled;
  showAll();
}

int TKeyedTable::find(std::string_view c) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (platform::equalsIgnoreCase(columns[i], c)) return static_cast<int>(i);
  return -1;
}

void TKeyedTable::showAll() {
  view_.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) view_.push_back(i);
  pos_ = 0;
}

}  // namespace lestra::forest
