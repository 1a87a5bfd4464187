/*
 * Shows a modal grid of the units in form.rows, then a row of action buttons followed by OK and
 * Storno. Row indices are matched against form.keys. choose stores the key of the row and accepts.
 * press passes the row index to the button's action and refills the grid, keeping that row
 * current. updateButtons enables OK on any valid row, and the action buttons only on a valid row
 * when they have an action and an empty unavailable text.
 */
#include "gui/idc_unit_list_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/text_grid.h"

namespace lestra::gui {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
constexpr int kWidth = 760;
constexpr int kHeight = 420;
}  // namespace

IdcUnitListDialog::IdcUnitListDialog(platform::IdcUnitListForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setObjectName("SeznamLHC");
  setWindowTitle(q(form.caption));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  // The columns are set once here; fillGrid later refills only the rows.
  grid_ = new QTableWidget(0, static_cast<int>(form.columns.size()), this);
  grid_->setObjectName("GridLHC");
  QStringList headers;
  for (const std::string& column : form.columns) headers << q(column);
  grid_->setHorizontalHeaderLabels(headers);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  for (const auto& button : form.buttons) {
    auto* widget = new QPushButton(q(button.caption), this);
    widget->setAutoDefault(false);
    // The unavailable text becomes the tooltip; updateButtons keeps such buttons disabled.
    if (!button.unavailable.empty()) widget->setToolTip(q(button.unavailable));
    // Keeps the address of the Button inside form.buttons, so that vector must stay unchanged
    // while the dialog exists.
    connect(widget, &QPushButton::clicked, this, [this, &button] { press(button); });
    buttons->addWidget(widget);
    actions_.push_back({widget, &button});
  }
  buttons->addStretch(1);
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  // With no current row, currentRow is -1 and choose ignores it.
  connect(ok_, &QPushButton::clicked, this, [this] { choose(grid_->currentRow()); });
  buttons->addWidget(ok_);
  auto* cancel = new QPushButton("Storno", this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // A double-click chooses the clicked row directly, whatever the current row is.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });

  resize(kWidth, kHeight);
  fillGrid(0);
}

void IdcUnitListDialog::fillGrid(int currentRow) {
  FillTextGrid(*grid_, form_.rows, currentRow);
  updateButtons();
}

void IdcUnitListDialog::updateButtons() {
  // Validity is checked against form_.keys, not form_.rows, so the two lists are taken to run in
  // parallel.
  const bool onRow = grid_->currentRow() >= 0 && grid_->currentRow() < static_cast<int>(form_.keys.size());
  for (auto& [widget, button] : actions_) widget->setEnabled(onRow && button->unavailable.empty() && button->action);
  ok_->setEnabled(onRow);
}

void IdcUnitListDialog::press(const platform::IdcUnitListForm::Button& button) {
  const int row = grid_->currentRow();
  // Does nothing without a valid row or without an action.
  if (row < 0 || row >= static_cast<int>(form_.keys.size()) || !button.action) return;
  button.action(static_cast<std::size_t>(row));
  // The action may have changed the list (a unit deleted or copied).
  fillGrid(row);
}

void IdcUnitListDialog::choose(int row) {
  if (row < 0 || row >= static_cast<int>(form_.keys.size())) return;
  // The key stays in chosen_ after accept closes the dialog, for the caller to read.
  chosen_ = form_.keys[static_cast<std::size_t>(row)];
  accept();
}

}  // namespace lestra::gui
