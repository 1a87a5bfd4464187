#pragma once
// The IDC unit list "Seznam LHC": the units in a grid, the buttons that act
// on the unit of the current row, "OK" and "Storno". A double-clicked row is
// chosen as "OK" chooses the current one.
#include <QDialog>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_port.h"

class QPushButton;
class QTableWidget;

namespace lestra::gui {

class IdcUnitListDialog : public QDialog {
 public:
  IdcUnitListDialog(platform::IdcUnitListForm& form, QWidget* parent);

  // The key of the chosen row; nullopt while none is chosen.
  const std::optional<std::string>& chosen() const { return chosen_; }
  QTableWidget* grid() const { return grid_; }

 private:
  void fillGrid(int currentRow);
  void press(const platform::IdcUnitListForm::Button& button);
  void choose(int row);
  void updateButtons();

  platform::IdcUnitListForm& form_;
  QTableWidget* grid_ = nullptr;
  std::vector<std::pair<QPushButton*, const platform::IdcUnitListForm::Button*>> actions_;
  QPushButton* ok_ = nullptr;
  std::optional<std::string> chosen_;
};

}  // namespace lestra::gui
