#pragma once
// Rows of texts shown in a table widget, as the list windows show them.
#include <QTableWidget>

#include <string>
#include <vector>

namespace lestra::gui {

// Fills the grid's rows (its columns stay as they are; a short row leaves its
// last cells empty), fits the columns and makes currentRow current, kept
// within the rows.
void FillTextGrid(QTableWidget& grid, const std::vector<std::vector<std::string>>& rows, int currentRow);

}  // namespace lestra::gui
