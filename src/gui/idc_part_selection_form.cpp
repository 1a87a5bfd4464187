/*
 * Shows a modal grid of form.rows under form.columns, the form's target text, and the form's
 * buttons laid out five to a row. A button calls its action with the current row's index, or with
 * nullopt when it needs no row. fill then reloads the target, headers and rows from the form,
 * since the action may have changed them. updateButtons enables a button only when it has an
 * action and either needs no row or the grid has a valid current row.
 */
#include "gui/idc_part_selection_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/text_grid.h"

namespace lestra::gui {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
constexpr int kWidth = 640;
constexpr int kHeight = 460;
// Buttons sit five per row, so index 7 lands in row 1, column 2.
constexpr int kButtonColumns = 5;
}  // namespace

IdcPartSelectionDialog::IdcPartSelectionDialog(platform::IdcPartSelectionForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setObjectName("TFDtbVyb");
  setWindowTitle(q(form.caption));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(new QLabel("LHC do kterého se bude kopírovat :", this));
  target_ = new QLabel(this);
  target_->setObjectName("CilLHC");
  targetRow->addWidget(target_, 1);
  layout->addLayout(targetRow);

  grid_ = new QTableWidget(0, 0, this);
  grid_->setObjectName("GridVyber");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  layout->addWidget(grid_, 1);

  auto* buttons = new QGridLayout;
  int index = 0;
  for (const auto& button : form.buttons) {
    auto* widget = new QPushButton(q(button.caption), this);
    widget->setAutoDefault(false);
    // Both the lambda and buttons_ keep the address of the Button inside form.buttons, so that
    // vector must stay unchanged while the dialog exists.
    connect(widget, &QPushButton::clicked, this, [this, &button] { press(button); });
    buttons->addWidget(widget, index / kButtonColumns, index % kButtonColumns);
    buttons_.push_back({widget, &button});
    ++index;
  }
  layout->addLayout(buttons);
  // Each move of the current cell re-evaluates which buttons are enabled.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });

  resize(kWidth, kHeight);
  fill(0);
}

void IdcPartSelectionDialog::fill(int currentRow) {
  target_->setText(q(form_.target));
  // clear also drops the header labels. They are rebuilt from form_.columns, so a changed column
  // set shows correctly.
  grid_->clear();
  grid_->setColumnCount(static_cast<int>(form_.columns.size()));
  QStringList headers;
  for (const std::string& column : form_.columns) headers << q(column);
  grid_->setHorizontalHeaderLabels(headers);
  FillTextGrid(*grid_, form_.rows, currentRow);
  updateButtons();
}

void IdcPartSelectionDialog::updateButtons() {
  // A row counts only when it lies within form_.rows.
  const bool onRow = grid_->currentRow() >= 0 && grid_->currentRow() < static_cast<int>(form_.rows.size());
  for (auto& [widget, button] : buttons_) widget->setEnabled(button->action && (onRow || !button->needsRow));
}

void IdcPartSelectionDialog::press(const platform::IdcPartSelectionForm::Button& button) {
  if (!button.action) return;
  const int row = grid_->currentRow();
  if (button.needsRow) {
    // A button that needs a row does nothing without a valid one, even if clicked.
    if (row < 0 || row >= static_cast<int>(form_.rows.size())) return;
    button.action(static_cast<std::size_t>(row));
  } else {
    button.action(std::nullopt);
  }
  // A selection button shows another list from its top; an action keeps the place.
  fill(button.needsRow ? row : 0);
}

}  // namespace lestra::gui
