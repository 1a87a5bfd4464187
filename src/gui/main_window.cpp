/*
 * Builds the main window from the operation catalogue: one button per top-level operation (hidden
 * ones only on request) in two columns, and a read-only status line that the Qt port writes to.
 * PortInstall installs the port as the platform UI for the window's lifetime. A click either opens
 * a popup of the operation's sub-items or runs the operation through the workbench, with the
 * buttons disabled during the run. A close request during a run is deferred until the run ends.
 * Pending element events run whenever the event loop is about to block.
 */
#include "gui/main_window.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "app/catalogue.h"
#include "platform/ui_port.h"

namespace lestra::gui {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }

// Names what the operation waits for, taken from operation.waitsFor.
QString waitingTip(const app::Operation& operation) {
  return q("Zatím není k dispozici: čeká na " + operation.waitsFor + ".");
}

// Buttons fill two columns, top to bottom, in catalogue order.
constexpr int kColumns = 2;
}  // namespace

TFLestra_hl::TFLestra_hl(bool showHidden, QWidget* parent)
    : QWidget(parent), port_(this), installed_(port_), workbench_() {
  setObjectName("TFLestra_hl");
  setWindowTitle("Lestra 2005");

  std::vector<const app::Operation*> shown;
  // Only operations without a popupParent get a button; the rest appear in their parent's popup.
  for (const app::Operation& operation : app::catalogue())
    if (operation.popupParent.empty() && (showHidden || !operation.hidden)) shown.push_back(&operation);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Rounds up, so 7 buttons give 4 per column: indices 0–3 fill column 0 and 4–6 fill column 1.
  const int perColumn = (static_cast<int>(shown.size()) + kColumns - 1) / kColumns;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const app::Operation& operation = *shown[i];
    auto* button = new QPushButton(q(operation.caption), this);
    button->setObjectName(q(operation.name));
    if (!operation.available() && !operation.opensPopup()) button->setToolTip(waitingTip(operation));
    const int index = static_cast<int>(i);
    grid->addWidget(button, index % perColumn, index / perColumn);
    rows_.push_back({button, &operation});
    buttons_.push_back(button);
  }
  // Each lambda copies its Button (widget and operation pointers), so it does not depend on rows_
  // staying in place in memory.
  for (const Button& row : rows_)
    connect(row.widget, &QPushButton::clicked, this, [this, row] { clicked(row); });
  layout->addLayout(grid);

  edit1_ = new QLineEdit(this);
  edit1_->setObjectName("Edit1");
  edit1_->setReadOnly(true);
  edit1_->setFixedWidth(kStatusWidth);
  QFont small = edit1_->font();
  // Two points smaller than the default font, but never below 6.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2.0));
  edit1_->setFont(small);
  layout->addWidget(edit1_);
  port_.setStatusLine(edit1_);
  setButtonsEnabled(true);

  // Messages that elements post are delivered whenever the loop falls idle.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      try {
        // Exceptions become error messages here, because none may leave a Qt slot.
        platform::runPendingEventsHook();
      } catch (const std::exception& e) {
        port_.error(e.what());
      } catch (...) {
        port_.error("Neznámá chyba.");
      }
    });
}

TFLestra_hl::~TFLestra_hl() = default;

// Installs the port on construction and clears the platform UI on destruction.
TFLestra_hl::PortInstall::PortInstall(QtPort& port) { platform::setUi(&port); }
TFLestra_hl::PortInstall::~PortInstall() { platform::setUi(nullptr); }

void TFLestra_hl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The session reports on Edit1 from its first showing on.
  workbench_.setHasStatusLine(true);
  workbench_.session();
}

void TFLestra_hl::closeEvent(QCloseEvent* event) {
  // An operation in progress ends first; the window closes after it.
  if (workbench_.running()) {
    // run() sees this flag after the operation and closes the window then.
    closeWhenDone_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TFLestra_hl::clicked(const Button& button) {
  // Clicks that arrive during a run are ignored.
  if (workbench_.running()) return;
  if (button.operation->opensPopup()) {
    openPopup(button);
    return;
  }
  run(*button.operation);
}

void TFLestra_hl::openPopup(const Button& button) {
  QMenu popup(this);
  popup.setObjectName("PopupMenu1");
  popup.setToolTipsVisible(true);
  for (const app::Operation* item : app::popupItems(*button.operation)) {
    QAction* action = popup.addAction(q(item->caption));
    action->setObjectName(q(item->name));
    action->setEnabled(item->available());
    if (!item->available()) action->setToolTip(waitingTip(*item));
    connect(action, &QAction::triggered, this, [this, item] { run(*item); });
  }
  popup.addAction(app::kPopupCancel);
  // Opens the menu under the button's bottom-left corner; exec blocks until an item is chosen or
  // the menu is dismissed.
  popup.exec(button.widget->mapToGlobal(QPoint(0, button.widget->height())));
}

void TFLestra_hl::run(const app::Operation& operation) {
  if (workbench_.running()) return;
  // Buttons stay disabled while the workbench runs, so no second operation starts.
  setButtonsEnabled(false);
  app::RunResult result;
  try {
    result = workbench_.run(operation);
  } catch (const std::exception& e) {
    // The workbench shows what its operations raise; this is a last guard,
    // since nothing may leave a Qt event handler by an exception.
    port_.error(e.what());
  } catch (...) {
    port_.error("Neznámá chyba.");
  }
  // An empty final text leaves the status line as it is.
  if (!result.finalText.empty()) port_.setStatus(result.finalText);
  setButtonsEnabled(true);
  // A zero-delay timer closes the window from the event loop after run has returned.
  if (closeWhenDone_) QTimer::singleShot(0, this, &QWidget::close);
}

void TFLestra_hl::setButtonsEnabled(bool on) {
  // Popup buttons stay enabled even when unavailable; their items are checked one by one in
  // openPopup.
  for (const Button& row : rows_)
    row.widget->setEnabled(on && (row.operation->available() || row.operation->opensPopup()));
}

}  // namespace lestra::gui
