#pragma once
// The data-directory form "Vyhledávání souboru": the directory edit, the list
// of directories below the current one, the files under the mask, and when
// asked the recent-sources grid with "Uber řádek". The form answers through
// DataDirectoryForm; what a new directory becomes is decided by the caller's
// newDirectory procedure.
#include <QDialog>

#include "platform/ui_port.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace lestra::gui {

class TS_VyhlSoub1 : public QDialog {
 public:
  // Widths of the form without and with the recent-sources grid.
  static constexpr int kNarrowWidth = 360;
  static constexpr int kWideWidth = 665;

  TS_VyhlSoub1(platform::DataDirectoryForm& form, QWidget* parent);

  platform::DataDirectoryResult result() const { return result_; }

 private:
  void moveTo(const QString& directory);
  void fillLists();
  void chooseRecentRow(int row);
  void removeRecentRow();
  void makeNewDirectory();
  void choose();

  platform::DataDirectoryForm& form_;
  platform::DataDirectoryResult result_;
  QString current_;
  QLineEdit* directoryEdit_ = nullptr;
  QListWidget* directories_ = nullptr;
  QListWidget* files_ = nullptr;
  QTableWidget* recent_ = nullptr;
};

}  // namespace lestra::gui
