/*
 * Loads rows of strings into a QTableWidget, one new item per cell, and sets a clamped current
 * row.
 */
#include "gui/text_grid.h"

#include <algorithm>

namespace lestra::gui {

void FillTextGrid(QTableWidget& grid, const std::vector<std::vector<std::string>>& rows, int currentRow) {
  grid.setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < grid.rowCount(); ++row) {
    const auto& texts = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < grid.columnCount(); ++column) {
      const std::size_t c = static_cast<std::size_t>(column);
      grid.setItem(row, column, new QTableWidgetItem(c < texts.size() ? QString::fromStdString(texts[c]) : QString()));
    }
  }
  grid.resizeColumnsToContents();
  // The current row is clamped into range, so with 3 rows a currentRow of 10 selects row 2 and -1
  // selects row 0. An empty grid gets no current cell.
  if (grid.rowCount() > 0) grid.setCurrentCell(std::clamp(currentRow, 0, grid.rowCount() - 1), 0);
}

}  // namespace lestra::gui
