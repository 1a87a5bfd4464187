#pragma once
// "LHC výběry": the selection list of one kind of part of a unit in a grid,
// the unit copies go to, the selection buttons and the buttons that copy,
// move or delete the part of the current row. Closed with the window.
#include <QDialog>

#include <utility>
#include <vector>

#include "platform/ui_port.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace lestra::gui {

class IdcPartSelectionDialog : public QDialog {
 public:
  IdcPartSelectionDialog(platform::IdcPartSelectionForm& form, QWidget* parent);

 private:
  void fill(int currentRow);
  void press(const platform::IdcPartSelectionForm::Button& button);
  void updateButtons();

  platform::IdcPartSelectionForm& form_;
  QTableWidget* grid_ = nullptr;
  QLabel* target_ = nullptr;
  std::vector<std::pair<QPushButton*, const platform::IdcPartSelectionForm::Button*>> buttons_;
};

}  // namespace lestra::gui
