/*
 * Shows a modal directory picker over a DataDirectoryForm held by reference. moveTo normalises the
 * current directory, writes it into the edit, and refills the subdirectory list and the files
 * matching form.mask. Activating a listed directory moves there, and clicking a recent-sources row
 * moves to its directory. choose accepts the edit's text when that directory exists or the form's
 * newDirectory procedure creates it, and stores the answer in result_; the ALIAS button answers
 * Alias instead. Removing a recent row erases it from form.recent as well, so the caller sees the
 * shorter list.
 */
#include "gui/data_directory_form.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/file_system.h"

namespace lestra::gui {

namespace {
// Converts between std::string and QString as UTF-8 in both directions.
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }
constexpr int kFormHeight = 440;
}  // namespace

TS_VyhlSoub1::TS_VyhlSoub1(platform::DataDirectoryForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("TS_VyhlSoub1");
  setWindowTitle(form.caption.empty() ? QString("Vyhledávání souboru") : q(form.caption));
  setModal(true);

  auto* left = new QVBoxLayout;
  directoryEdit_ = new QLineEdit(this);
  directoryEdit_->setObjectName("EdAdresar");
  left->addWidget(directoryEdit_);
  directories_ = new QListWidget(this);
  directories_->setObjectName("SeznamAdresaru");
  // The directory list gets three shares of spare height to the file list's two.
  left->addWidget(directories_, 3);
  auto* mask = new QLabel(q(form.mask), this);
  mask->setObjectName("Maska");
  left->addWidget(mask);
  files_ = new QListWidget(this);
  files_->setObjectName("SeznamSouboru");
  left->addWidget(files_, 2);

  auto* buttons = new QHBoxLayout;
  if (form.offerNewDirectory) {
    auto* make = new QPushButton("Vytvoř nový adresář", this);
    make->setObjectName("NovyAdresar");
    make->setAutoDefault(false);
    connect(make, &QPushButton::clicked, this, [this] { makeNewDirectory(); });
    left->addWidget(make);
  }
  if (form.showAlias) {
    auto* alias = new QPushButton("ALIAS", this);
    alias->setObjectName("Alias");
    alias->setAutoDefault(false);
    connect(alias, &QPushButton::clicked, this, [this] {
      // Answers Alias with the literal directory "ALIAS", ignoring the edit.
      result_ = {platform::DataDirectoryChoice::Alias, "ALIAS"};
      accept();
    });
    buttons->addWidget(alias);
  }
  auto* chooseButton = new QPushButton("Vybrat", this);
  chooseButton->setObjectName("Vybrat");
  // Only Vybrat is a default button, so Enter chooses rather than pressing another button.
  chooseButton->setDefault(true);
  connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
  buttons->addWidget(chooseButton);
  auto* leave = new QPushButton("Opustit", this);
  leave->setObjectName("Opustit");
  leave->setAutoDefault(false);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(leave);
  left->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);

  if (form.showRecent) {
    auto* right = new QVBoxLayout;
    recent_ = new QTableWidget(static_cast<int>(form.recent.size()), 4, this);
    recent_->setObjectName("Zdroje");
    recent_->setHorizontalHeaderLabels({"LHC_KOD", "LHC_NAZ", "Adresář zdroje dat LHC", "Poslední přihlášení"});
    recent_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recent_->setSelectionBehavior(QAbstractItemView::SelectRows);
    recent_->setSelectionMode(QAbstractItemView::SingleSelection);
    recent_->verticalHeader()->hide();
    // Grid row indices equal form.recent indices; chooseRecentRow and removeRecentRow read and
    // erase by row on that basis.
    for (int row = 0; row < recent_->rowCount(); ++row) {
      const auto& r = form.recent[static_cast<std::size_t>(row)];
      int column = 0;
      for (const std::string* text : {&r.lhcKod, &r.lhcNaz, &r.directory, &r.lastUse})
        recent_->setItem(row, column++, new QTableWidgetItem(q(*text)));
    }
    recent_->resizeColumnsToContents();
    connect(recent_, &QTableWidget::cellClicked, this, [this](int row, int) { chooseRecentRow(row); });
    right->addWidget(recent_);
    auto* remove = new QPushButton("Uber řádek", this);
    remove->setObjectName("UberRadek");
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, [this] { removeRecentRow(); });
    right->addWidget(remove);
    layout->addLayout(right, 1);
  }

  // The item's stored path is used, not its label, so ".." leads to the cleaned parent path.
  connect(directories_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { moveTo(item->data(Qt::UserRole).toString()); });
  // A file chosen names its directory.
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { directoryEdit_->setText(current_); });

  // The dialog is wide only when the recent-sources grid is shown.
  resize(form.showRecent ? kWideWidth : kNarrowWidth, kFormHeight);
  const QString initial = q(form.initial);
  // Starts in form.initial only when it names an existing directory; otherwise it starts in the
  // user's home.
  moveTo(!initial.isEmpty() && QDir(initial).exists() ? initial : QDir::homePath());
}

void TS_VyhlSoub1::moveTo(const QString& directory) {
  // absolutePath resolves a relative name against the working directory, and cleanPath drops "."
  // and ".." parts, so "/data/lhc/../x" becomes "/data/x".
  current_ = QDir::cleanPath(QDir(directory).absolutePath());
  directoryEdit_->setText(current_);
  fillLists();
}

void TS_VyhlSoub1::fillLists() {
  directories_->clear();
  const QDir dir(current_);
  auto addDirectory = [this](const QString& label, const QString& path) {
    auto* item = new QListWidgetItem(label, directories_);
    item->setData(Qt::UserRole, path);
  };
  // No ".." entry at the root. From "/data/x" the stored path is "/data".
  if (!dir.isRoot()) addDirectory("..", QDir::cleanPath(current_ + "/.."));
  // Subdirectories are sorted by name, ignoring case.
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    addDirectory(name, dir.filePath(name));
  files_->clear();
  // Only the names of the entries platform::listFiles returns under form_.mask are shown.
  for (const auto& entry : platform::listFiles(std::filesystem::path(s(current_)), form_.mask))
    files_->addItem(q(entry.name));
}

void TS_VyhlSoub1::chooseRecentRow(int row) {
  if (row < 0 || row >= static_cast<int>(form_.recent.size())) return;
  const QString directory = q(form_.recent[static_cast<std::size_t>(row)].directory);
  // A vanished directory still goes into the edit, so choose can then create it or warn about it.
  if (QDir(directory).exists())
    moveTo(directory);
  else
    directoryEdit_->setText(directory);
}

void TS_VyhlSoub1::removeRecentRow() {
  // recent_ is null when no grid was built; the row of -1 then stops at the guard.
  const int row = recent_ ? recent_->currentRow() : -1;
  if (row < 0 || row >= static_cast<int>(form_.recent.size())) return;
  // The vector entry goes before the grid row, so both keep matching indices.
  form_.recent.erase(form_.recent.begin() + row);
  recent_->removeRow(row);
}

void TS_VyhlSoub1::makeNewDirectory() {
  if (!form_.newDirectory) return;
  // The procedure gets the current directory and no name. The lists move to whatever directory it
  // returns, and nothing changes when it returns none.
  auto made = form_.newDirectory(s(current_), std::nullopt);
  if (made) moveTo(q(*made));
}

void TS_VyhlSoub1::choose() {
  const QString typed = directoryEdit_->text().trimmed();
  // Text that is empty or only whitespace is ignored without a message.
  if (typed.isEmpty()) return;
  const std::string directory = s(typed);
  if (platform::directoryExists(directory)) {
    result_ = {platform::DataDirectoryChoice::Chosen, directory};
    accept();
    return;
  }
  // A name that does not exist yet becomes a new directory where the form offers one.
  if (form_.offerNewDirectory && form_.newDirectory) {
    std::filesystem::path path = platform::absolutePath(directory);
    // The typed path is made absolute and split, so "/data/new" asks the procedure for "new"
    // inside "/data".
    auto made = form_.newDirectory(path.parent_path().string(), path.filename().string());
    if (made) {
      result_ = {platform::DataDirectoryChoice::Chosen, *made};
      accept();
    }
    // When the procedure returns nothing, the dialog stays open without a warning.
    return;
  }
  // Reached when the directory is missing and the form offers no way to create it.
  QMessageBox::warning(this, windowTitle(), "Adresář \"" + typed + "\" neexistuje.");
}

}  // namespace lestra::gui
