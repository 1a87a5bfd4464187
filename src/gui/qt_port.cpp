/*
 * Implements the platform user-interface port with modal Qt dialogs: message boxes, yes/no
 * questions with Czech button labels, file and directory pickers, the three dedicated forms, a
 * text prompt and a form of line edits built from a field list. Every dialog gets its parent from
 * dialogParent, so a dialog opened while another modal window is up stacks on that window rather
 * than on the main one. setStatus writes to the attached one-line field and paints it at once.
 * textLine keeps one read-only viewer window per name, made on its first line and tracked with
 * QPointer, so a viewer deleted elsewhere is made again on its next line.
 */
#include "gui/qt_port.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/data_directory_form.h"
#include "gui/idc_part_selection_form.h"
#include "gui/idc_unit_list_form.h"

namespace lestra::gui {

using platform::Answer;
using platform::AnswerForAll;

namespace {
// Both helpers convert through UTF-8, the program's internal text encoding, as
// QString::fromStdString and toStdString do.
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// "*.DB" → "*.DB (*.DB)"; several masks are separated by ";".
QString nameFilter(const std::string& mask) {
  // An empty mask becomes "*". For example, "*.DB;*.TXT" becomes "*.DB *.TXT (*.DB *.TXT)".
  QString patterns = q(mask.empty() ? std::string("*") : mask);
  // Qt name filters separate the patterns inside one filter with spaces, not semicolons.
  patterns.replace(';', ' ');
  return patterns + " (" + patterns + ")";
}
}  // namespace

QtPort::QtPort(QWidget* parent) : parent_(parent) {}

// A viewer made while parent_ was null has no Qt parent to delete it, so the destructor deletes
// it. A viewer with a parent is left to that parent. A null QPointer, meaning the viewer is
// already gone, is skipped.
QtPort::~QtPort() {
  for (auto& [name, viewer] : viewers_)
    if (viewer && viewer->parent() == nullptr) delete viewer.data();
}

// A dialog opened while another is up belongs to that one, so it stays on top.
static QWidget* dialogParent(QWidget* fallback) {
  // Falls back to the main window, or to null, only when no modal window is active.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return fallback;
}

void QtPort::message(const std::string& text) {
  QMessageBox::information(dialogParent(parent_), kApplicationTitle, q(text));
}

void QtPort::warning(const std::string& text) {
  QMessageBox::warning(dialogParent(parent_), kApplicationTitle, q(text));
}

void QtPort::error(const std::string& text) {
  QMessageBox::critical(dialogParent(parent_), kApplicationTitle, q(text));
}

Answer QtPort::question(const std::string& caption, const std::string& text, bool withCancel) {
  // NoButton starts the box empty, so only the Czech-labelled buttons added below exist.
  QMessageBox box(QMessageBox::Question, q(caption), q(text), QMessageBox::NoButton, dialogParent(parent_));
  QPushButton* yes = box.addButton("Ano", QMessageBox::YesRole);
  QPushButton* no = box.addButton("Ne", QMessageBox::NoRole);
  QPushButton* cancel = withCancel ? box.addButton("Storno", QMessageBox::RejectRole) : nullptr;
  box.setDefaultButton(yes);
  // Escape acts as Storno when that button exists, otherwise as Ne.
  box.setEscapeButton(cancel ? cancel : no);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  // Without a Storno button, every outcome other than Ano counts as No, so Cancel is returned only
  // when Storno exists and was chosen.
  if (box.clickedButton() == no || cancel == nullptr) return Answer::No;
  return Answer::Cancel;
}

AnswerForAll QtPort::questionForAllCases(const std::string& caption, const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << q(line);
  QMessageBox box(QMessageBox::Question, q(caption), text.join('\n'), QMessageBox::NoButton, dialogParent(parent_));
  QPushButton* yes = box.addButton("Ano", QMessageBox::YesRole);
  QPushButton* no = box.addButton("Ne", QMessageBox::NoRole);
  QPushButton* yesToAll = box.addButton("Ano všem", QMessageBox::YesRole);
  QPushButton* noToAll = box.addButton("Ne všem", QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Escape, and any way of closing other than the three named buttons, ends in the final No.
  box.setEscapeButton(no);
  box.exec();
  if (box.clickedButton() == yes) return AnswerForAll::Yes;
  if (box.clickedButton() == yesToAll) return AnswerForAll::YesToAll;
  if (box.clickedButton() == noToAll) return AnswerForAll::NoToAll;
  return AnswerForAll::No;
}

std::optional<std::string> QtPort::chooseDirectory(platform::DialogPurpose, const std::string& caption,
                                                   const std::string& initial) {
  // The purpose is not used here. A cancelled dialog returns an empty string, which becomes
  // nullopt.
  const QString chosen = QFileDialog::getExistingDirectory(dialogParent(parent_), q(caption), q(initial),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return std::nullopt;
  return s(chosen);
}

std::optional<std::vector<std::string>> QtPort::chooseFiles(platform::DialogPurpose, const std::string& caption,
                                                            const std::string& initialDir, const std::string& mask,
                                                            bool multiple) {
  QStringList chosen;
  // A second "* (*)" filter lets the user switch to all files whatever the mask.
  const QString filter = nameFilter(mask) + ";;* (*)";
  if (multiple) {
    chosen = QFileDialog::getOpenFileNames(dialogParent(parent_), q(caption), q(initialDir), filter, nullptr,
                                           QFileDialog::DontUseNativeDialog);
  } else {
    const QString one = QFileDialog::getOpenFileName(dialogParent(parent_), q(caption), q(initialDir), filter,
                                                     nullptr, QFileDialog::DontUseNativeDialog);
    // A single choice is put in the same list, so both branches share the conversion below.
    if (!one.isEmpty()) chosen << one;
  }
  // Cancelling gives an empty list, so the caller gets nullopt and never an empty vector.
  if (chosen.isEmpty()) return std::nullopt;
  std::vector<std::string> files;
  for (const QString& file : chosen) files.push_back(s(file));
  return files;
}

platform::DataDirectoryResult QtPort::chooseDataDirectory(platform::DataDirectoryForm& form) {
  TS_VyhlSoub1 dialog(form, dialogParent(parent_));
  // Any close other than acceptance yields a value-initialised result.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.result();
}

std::optional<std::string> QtPort::chooseIdcUnit(platform::IdcUnitListForm& form) {
  IdcUnitListDialog dialog(form, dialogParent(parent_));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

void QtPort::showIdcPartSelection(platform::IdcPartSelectionForm& form) {
  IdcPartSelectionDialog dialog(form, dialogParent(parent_));
  // exec's result is discarded, and the method returns nothing whichever way the dialog closes.
  dialog.exec();
}

std::optional<std::string> QtPort::askText(const std::string& caption, const std::string& prompt,
                                           const std::string& initial) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(dialogParent(parent_), q(caption), q(prompt), QLineEdit::Normal, q(initial), &ok);
  // ok is false only on cancel. An accepted empty text returns "", not nullopt.
  if (!ok) return std::nullopt;
  return s(text);
}

bool QtPort::fillForm(const std::string& caption, std::vector<platform::FormField>& fields) {
  QDialog dialog(dialogParent(parent_));
  dialog.setWindowTitle(q(caption));
  // The layouts, edits and buttons are owned by the dialog on the stack and go with it.
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  // The edits are kept in field order, so the copy-back loop pairs edits[i] with fields[i].
  std::vector<QLineEdit*> edits;
  for (const platform::FormField& field : fields) {
    auto* edit = new QLineEdit(q(field.value), &dialog);
    edit->setObjectName(q(field.name));
    form->addRow(q(field.caption), edit);
    edits.push_back(edit);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton("Vybrat", QDialogButtonBox::AcceptRole);
  buttons->addButton("Opustit", QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // On rejection the fields keep their incoming values.
  if (dialog.exec() != QDialog::Accepted) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].value = s(edits[i]->text());
  return true;
}

void QtPort::setStatus(const std::string& text) {
  // With no field attached, the text is dropped.
  if (statusLine_ == nullptr) return;
  statusLine_->setText(q(text));
  // repaint paints at once rather than waiting for the event loop, so the text shows during long
  // work that does not return to it.
  if (statusLine_->isVisible()) statusLine_->repaint();
}

void QtPort::processEvents() {
  // Pending Qt events are handled first, then the base port's own processing.
  QCoreApplication::processEvents();
  UiPort::processEvents();
}

void QtPort::beep() { QApplication::beep(); }

void QtPort::textLine(const std::string& viewer, const std::string& line) {
  // operator[] inserts a null pointer for a new name, and the check below then creates the window.
  QPointer<QPlainTextEdit>& window = viewers_[viewer];
  if (!window) {
    window = new QPlainTextEdit(parent_);
    // The Qt::Window flag makes the viewer a separate top-level window even when it has a parent.
    window->setWindowFlag(Qt::Window);
    window->setReadOnly(true);
    window->setWindowTitle(q(viewer));
    window->resize(640, 480);
  }
  window->appendPlainText(q(line));
  // Shown on every line, so a viewer the user closed reappears with the next line.
  window->show();
}

}  // namespace lestra::gui
