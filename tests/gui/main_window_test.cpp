// The desktop window driven as a user drives it: buttons from the catalogue,
// a conversion clicked, its dialogs answered while the window waits.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/catalogue.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/sql_aliases.h"
#include "formats/db/table.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/idc_schema.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/message.h"
#include "framework/property.h"
#include "gui/data_directory_form.h"
#include "gui/main_window.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "synthetic_unit.h"

namespace fs = std::filesystem;
using lestra::gui::TFLestra_hl;
using lestra::gui::TS_VyhlSoub1;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Opens the table read-only and returns its record count; the tests use it to see how many
// compartments an operation wrote.
std::size_t rowCount(const fs::path& table) {
  lestra::formats::db::Table t;
  t.setTableName(table.string());
  t.setReadOnly(true);
  t.open();
  return t.recordCount();
}

// Answers whatever modal window comes up while an operation runs.
class Answerer {
 public:
  using Handler = std::function<void(QWidget*)>;
  // Every 50 ms the handler gets the active modal widget, or an open popup if there is no modal
  // one. A modal dialog runs its own event loop, so the timer keeps firing while the test's
  // mouseClick waits on that dialog, and that is how dialogs get answered.
  explicit Answerer(Handler handler) : handler_(std::move(handler)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The handler runs again on each tick while the same widget stays open, so handlers that act
      // once guard themselves with a flag.
      if (QWidget* modal = QApplication::activeModalWidget()) handler_(modal);
      else if (QWidget* popup = QApplication::activePopupWidget()) handler_(popup);
    });
    timer_.start(50);
  }

 private:
  Handler handler_;
  QTimer timer_;
};

// Returns the first descendant button whose text matches exactly, or nullptr if there is none.
QAbstractButton* buttonWithText(QWidget* parent, const QString& text) {
  for (QAbstractButton* b : parent->findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

// Qt Test runs the private slots in declaration order after initTestCase.
// closingWaitsForTheRunningOperation depends on vorg98ToVorg97ThroughTheDialog having filled the
// destination before it.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void buttonsFollowTheCatalogue();
  void popupButtonOpensItsMenu();
  void dataDirectoryFormWidthsAndRows();
  void postedMessagesAreDeliveredWhenIdle();
  void cancelledDialogEndsTheOperationOnly();
  void vorg98ToVorg97ThroughTheDialog();
  void closingWaitsForTheRunningOperation();
  void idcUnitChosenInTheList();

 private:
  QTemporaryDir root_;
  fs::path source_;       // the generated Vorg 98 unit
  fs::path destination_;  // an empty Vorg 97 directory
  // Number of compartments in the generated unit; the checks compare ODDELENI row counts and
  // per-compartment statuses against it.
  static constexpr int kCompartments = 3;
};

// Builds the shared fixtures once: a home under the temporary directory, a generated Vorg 98 unit
// with kCompartments compartments, an empty Vorg 97 data directory, and the INI entry that points
// DATA at the source.
void MainWindowTest::initTestCase() {
  QVERIFY(root_.isValid());
  const fs::path root = root_.path().toStdString();
  // Resets any earlier home state before the override, so the INI files below land under this
  // test's home.
  lestra::platform::resetHomeForTests();
  lestra::platform::setHomeOverride(root / "home");
  source_ = root / "v98" / "ZDROJ";
  destination_ = root / "v97" / "data";
  lestra::synthetic::UnitOptions options;
  options.compartments = kCompartments;
  lestra::synthetic::writeUnit(source_, options);
  lestra::formats::vorg97::createDataDirectory(destination_);
  // The Vorg 98 source of this operation is the stored data directory.
  lestra::platform::IniFile ini(lestra::platform::homeFile(lestra::formats::vorg98::kVvgIni).string());
  ini.writeString(lestra::formats::vorg98::kIniSection, "DATA", "PATH=" + source_.string());
}

void MainWindowTest::cleanupTestCase() { lestra::platform::resetHomeForTests(); }

void MainWindowTest::buttonsFollowTheCatalogue() {
  // Builds the window first without and then with hidden operations. Its buttons must match the
  // catalogue's top-level entries (those with no popup parent), in catalogue order, and include
  // hidden entries only when all is true.
  for (bool all : {false, true}) {
    TFLestra_hl window(all);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Lestra 2005"));
    std::vector<const lestra::app::Operation*> expected;
    for (const auto& o : lestra::app::catalogue())
      if (o.popupParent.empty() && (all || !o.hidden)) expected.push_back(&o);
    QCOMPARE(window.buttons().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QPushButton* b = window.buttons()[i];
      const auto& o = *expected[i];
      QCOMPARE(b->text(), q(o.caption));
      // A button is enabled when its operation is available; a button that opens a popup is
      // enabled either way.
      QCOMPARE(b->isEnabled(), o.available() || o.opensPopup());
      // When an operation waits for something, its tooltip must name it; the failure message shows
      // the actual tooltip.
      if (!o.waitsFor.empty()) QVERIFY2(b->toolTip().contains(q(o.waitsFor)), qPrintable(b->toolTip()));
    }
    QLineEdit* edit1 = window.statusLine();
    QCOMPARE(edit1->objectName(), QString("Edit1"));
    QCOMPARE(edit1->width(), TFLestra_hl::kStatusWidth);
    QVERIFY(edit1->isReadOnly());
    // The read-only status line Edit1 has the fixed status width and a smaller font than the
    // buttons.
    QVERIFY(edit1->font().pointSizeF() < window.buttons().front()->font().pointSizeF());
  }
}

void MainWindowTest::popupButtonOpensItsMenu() {
  TFLestra_hl window(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const lestra::app::Operation* parent = nullptr;
  // The loop keeps overwriting parent, so the last catalogue entry that opens a popup is the one
  // tested.
  for (const auto& o : lestra::app::catalogue())
    if (o.opensPopup()) parent = &o;
  QVERIFY(parent != nullptr);
  auto* button = window.findChild<QPushButton*>(q(parent->name));
  QVERIFY(button != nullptr);
  QStringList items;
  // The handler records the popup's item texts and closes it so the test can go on.
  Answerer answerer([&](QWidget* w) {
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      for (QAction* a : menu->actions()) items << a->text();
      menu->close();
    }
  });
  QTest::mouseClick(button, Qt::LeftButton);
  QStringList expected;
  for (const auto* item : lestra::app::popupItems(*parent)) expected << q(item->caption);
  // The menu lists the catalogue's popup items in order and ends with the cancel item.
  expected << lestra::app::kPopupCancel;
  QCOMPARE(items, expected);
}

void MainWindowTest::dataDirectoryFormWidthsAndRows() {
  lestra::platform::DataDirectoryForm narrow;
  narrow.showRecent = false;
  narrow.initial = destination_.string();
  // Without recent sources the dialog is narrow: it has no grid and no new-directory button, but
  // the file list still shows tables under the mask.
  TS_VyhlSoub1 a(narrow, nullptr);
  QCOMPARE(a.width(), TS_VyhlSoub1::kNarrowWidth);
  QVERIFY(a.findChild<QTableWidget*>() == nullptr);
  QVERIFY(a.findChild<QPushButton*>("NovyAdresar") == nullptr);
  // The file list shows the tables under the mask, whatever their case.
  QVERIFY(a.findChild<QListWidget*>("SeznamSouboru")->count() > 0);

  lestra::platform::DataDirectoryForm wide;
  wide.offerNewDirectory = true;
  wide.showAlias = true;
  wide.initial = destination_.string();
  // Two recent rows for the grid; the second has an empty last-login time.
  wide.recent = {{"1", "Prvni", source_.string(), "1.1.2024 8:00:00"}, {"2", "Druhy", "/nikde", ""}};
  TS_VyhlSoub1 b(wide, nullptr);
  QCOMPARE(b.width(), TS_VyhlSoub1::kWideWidth);
  auto* grid = b.findChild<QTableWidget*>();
  QVERIFY(grid != nullptr);
  QStringList headers;
  for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
  QCOMPARE(headers, QStringList({"LHC_KOD", "LHC_NAZ", "Adresář zdroje dat LHC", "Poslední přihlášení"}));
  QVERIFY(buttonWithText(&b, "Vytvoř nový adresář") != nullptr);
  QVERIFY(buttonWithText(&b, "ALIAS") != nullptr);
  // A row clicked names its directory; "Uber řádek" takes the selected row away.
  grid->setCurrentCell(0, 2);
  emit grid->cellClicked(0, 2);
  QCOMPARE(b.findChild<QLineEdit*>("EdAdresar")->text(), q(source_.string()));
  buttonWithText(&b, "Uber řádek")->click();
  QCOMPARE(grid->rowCount(), 1);
  // Removing the grid row also removes the entry from the form's recent list, leaving only the
  // /nikde entry.
  QCOMPARE(wide.recent.size(), std::size_t{1});
  QCOMPARE(q(wide.recent[0].directory), QString("/nikde"));
}

void MainWindowTest::postedMessagesAreDeliveredWhenIdle() {
  TFLestra_hl window(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Posting only queues the message, so right after posting the count is 1 and it is not yet
  // delivered.
  lestra::framework::PostNemorMessage(new lestra::framework::TNemorMessage());
  QCOMPARE(lestra::framework::PostedMessageCount(), std::size_t{1});
  // A loop that waits for events, as the application's own does.
  QEventLoop loop;
  QTimer::singleShot(200, &loop, &QEventLoop::quit);
  loop.exec();
  QCOMPARE(lestra::framework::PostedMessageCount(), std::size_t{0});
}

// Leaving the directory dialog with Opustit must show only the cancel message, end this operation,
// and leave the window usable.
void MainWindowTest::cancelledDialogEndsTheOperationOnly() {
  TFLestra_hl window(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.statusLine()->setText("před");
  QStringList messages;
  Answerer answerer([&](QWidget* w) {
    if (w->objectName() == "TS_VyhlSoub1") {
      buttonWithText(w, "Opustit")->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      messages << box->text();
      box->accept();
    }
  });
  auto* button = window.findChild<QPushButton*>("vorg98-vorg97");
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(messages, QStringList({lestra::formats::vorg97::kCancelText}));
  // No final text; the window lives on and takes the next click.
  QVERIFY(window.statusLine()->text() != "Operace provedena");
  QVERIFY(window.isVisible());
  QVERIFY(button->isEnabled());
  // The cancelled conversion wrote no compartments into the destination.
  QCOMPARE(rowCount(destination_ / "ODDELENI.DB"), std::size_t{0});
}

void MainWindowTest::vorg98ToVorg97ThroughTheDialog() {
  TFLestra_hl window(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* button = window.findChild<QPushButton*>("vorg98-vorg97");
  QVERIFY(button != nullptr);
  QCOMPARE(button->text(), QString("Z VORGU 98 do VORGU 97"));
  QVERIFY(button->isEnabled());

  QStringList statuses;
  bool enabledWhileRunning = false;
  // True while any catalogue button is enabled; a running operation must keep all of them
  // disabled.
  auto anyEnabled = [&] {
    for (QPushButton* b : window.buttons())
      if (b->isEnabled()) return true;
    return false;
  };
  // Records every status text and flags any button that is enabled while the operation runs.
  QObject::connect(window.statusLine(), &QLineEdit::textChanged, [&](const QString& text) {
    statuses << text;
    if (window.running() && anyEnabled()) enabledWhileRunning = true;
  });

  QString dialogTitle;
  QStringList unexpected;
  bool answered = false;
  Answerer answerer([&](QWidget* w) {
    // The answered flag makes the dialog get answered once, since the timer calls the handler
    // again while it stays open. The screenshot's save result is not checked here.
    if (w->objectName() == "TS_VyhlSoub1" && !answered) {
      dialogTitle = w->windowTitle();
      if (anyEnabled()) enabledWhileRunning = true;
      w->grab().save(QString(LESTRA_SCREENSHOT_DIR) + "/lestra-gui-vorg97-dialog.png");
      w->findChild<QLineEdit*>("EdAdresar")->setText(q(destination_.string()));
      answered = true;
      buttonWithText(w, "Vybrat")->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      unexpected << box->text();
      box->reject();
    }
  });
  QTest::mouseClick(button, Qt::LeftButton);

  QVERIFY(answered);
  QCOMPARE(dialogTitle, QString(lestra::formats::vorg97::kDialogTitle));
  QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(" | ")));
  QVERIFY(!enabledWhileRunning);
  QCOMPARE(window.statusLine()->text(), QString("Operace provedena"));
  // The conversion must post one status per compartment, numbered 1 to kCompartments.
  for (int n = 1; n <= kCompartments; ++n)
    QVERIFY2(statuses.contains("Z vorgu 98 načteno oddělení " + QString::number(n)), qPrintable(statuses.join(" | ")));
  QVERIFY(button->isEnabled());
  QCOMPARE(rowCount(destination_ / "ODDELENI.DB"), std::size_t{kCompartments});

  const QString screenshot = QString(LESTRA_SCREENSHOT_DIR) + "/lestra-gui-vorg98-vorg97.png";
  QVERIFY(window.grab().save(screenshot));
  std::printf("screenshot: %s\n", qPrintable(screenshot));
}

void MainWindowTest::closingWaitsForTheRunningOperation() {
  // Runs after the conversion above: the destination now holds compartments,
  // so the user is asked before it is emptied.
  // The Vorg 97 dialog stored its answer under the same key; the source is
  // the Vorg 98 unit again.
  lestra::platform::IniFile ini(lestra::platform::homeFile(lestra::formats::vorg98::kVvgIni).string());
  ini.writeString(lestra::formats::vorg98::kIniSection, "DATA", "PATH=" + source_.string());
  // The window is held in a unique_ptr so the handler can call close on it from inside the running
  // operation.
  auto window = std::make_unique<TFLestra_hl>(false);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  bool stillOpen = false;
  bool recentRowShown = false;
  QStringList questions;
  // Closing the window while its operation waits in the dialog must not hide it yet. stillOpen
  // takes the visibility right after close.
  Answerer answerer([&](QWidget* w) {
    if (w->objectName() == "TS_VyhlSoub1") {
      // The directory chosen last time is in the recent-sources grid.
      auto* grid = w->findChild<QTableWidget*>();
      for (int r = 0; grid && r < grid->rowCount(); ++r)
        if (grid->item(r, 2)->text() == q(destination_.string())) recentRowShown = true;
      window->close();
      stillOpen = window->isVisible();
      w->findChild<QLineEdit*>("EdAdresar")->setText(q(destination_.string()));
      buttonWithText(w, "Vybrat")->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      questions << box->windowTitle();
      // Every confirmation box is answered with Ano; a box without an Ano button is rejected.
      if (QAbstractButton* yes = buttonWithText(box, "Ano")) yes->click();
      else box->reject();
    }
  });
  QTest::mouseClick(window->findChild<QPushButton*>("vorg98-vorg97"), Qt::LeftButton);
  QVERIFY(stillOpen);
  QVERIFY(recentRowShown);
  QCOMPARE(questions, QStringList({"Dotaz na úplné vymazání zdroje"}));
  QCOMPARE(window->statusLine()->text(), QString("Operace provedena"));
  // The window closes only after the operation has finished, so the check polls with QTRY_VERIFY
  // instead of testing once.
  QTRY_VERIFY(!window->isVisible());
  QCOMPARE(rowCount(destination_ / "ODDELENI.DB"), std::size_t{kCompartments});
}

// Loads the generated unit into the IDC database under LHC code 5 and id 1, then converts it from
// IDC into an empty Vorg 98 directory chosen in the SeznamLHC list.
void MainWindowTest::idcUnitChosenInTheList() {
  namespace idc = lestra::formats::idc;
  namespace v98 = lestra::formats::vorg98;
  const fs::path root = root_.path().toStdString();
  // The generated unit in the home's IDC database; an empty Vorg 98 destination.
  lestra::forest::RegisterForestClasses();
  idc::createIdcSet(*lestra::formats::db::connectSqlAlias(idc::kIdcAlias),
                    lestra::platform::homeDirectory() / "CISELNIK");
  lestra::platform::IniFile ini(lestra::platform::homeFile(v98::kVvgIni).string());
  ini.writeString(v98::kIniSection, "DataNacist", "PATH=" + source_.string());
  {
    idc::TFU_DTB_LES dtb;
    QVERIFY(dtb.Connect());
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
    lestra::forest::TLHC header;
    v98::NactiLHC(header, from);
    lestra::framework::SetPropertyValueText(&header, "LHC_KOD", "5");
    lestra::framework::SetPropertyValueText(&header, "LHC_KOD_ID", "1");
    dtb.UlozLHCDoIDC(header);
    from.table(v98::DataTable::ODDELENI).first();
    // The loop runs until NactiOddeleni returns null, storing each compartment under the key {5,
    // 1} given to the header.
    while (std::unique_ptr<lestra::forest::TOddeleni> c{v98::NactiOddeleni(from, true)})
      dtb.UlozOddeleniDoIDC(*c, {5, 1});
  }
  const fs::path destination = root / "idc98" / "data";
  v98::createDataDirectory(destination);
  // DATA now points at the new Vorg 98 destination, while DataNacist still points at the source
  // read above.
  ini.writeString(v98::kIniSection, "DATA", "PATH=" + destination.string());

  TFLestra_hl window(false);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* button = window.findChild<QPushButton*>("idc-vorg98");
  QVERIFY(button != nullptr);
  QCOMPARE(button->text(), QString("Z IDC do vorgu98"));

  bool shown = false;
  QStringList rows, buttons, unexpected;
  QString title;
  Answerer answerer([&](QWidget* w) {
    if (w->objectName() == "SeznamLHC" && !shown) {
      shown = true;
      title = w->windowTitle();
      auto* grid = w->findChild<QTableWidget*>();
      // Each grid row is recorded as "code:id" from its first two columns, so the single stored
      // unit reads "5:1".
      for (int r = 0; r < grid->rowCount(); ++r) rows << grid->item(r, 0)->text() + ":" + grid->item(r, 1)->text();
      for (QPushButton* b : w->findChildren<QPushButton*>()) buttons << b->text() + (b->isEnabled() ? "" : " (off)");
      w->grab().save(QString(LESTRA_SCREENSHOT_DIR) + "/lestra-gui-seznam-lhc.png");
      grid->setCurrentCell(0, 0);
      buttonWithText(w, "OK")->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      unexpected << box->text();
      box->reject();
    }
  });
  QTest::mouseClick(button, Qt::LeftButton);

  QVERIFY(shown);
  QCOMPARE(title, QString("Seznam LHC"));
  QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(" | ")));
  QCOMPARE(rows, QStringList({"5:1"}));
  QCOMPARE(buttons, QStringList({"LHC výběry", "Zrus LHC", "Zobraz jen LHC", "Kopíruj LHC", "OK", "Storno"}));
  // This operation's final status text ends with a blank, unlike the Vorg 98 to Vorg 97
  // conversion.
  QCOMPARE(window.statusLine()->text(), QString("Operace provedena "));
  QCOMPARE(rowCount(destination / "ODDELENI.DB"), std::size_t{kCompartments});
}

int main(int argc, char** argv) {
  // The display server of the test script; a display of the desktop otherwise.
  if (const char* display = std::getenv("LESTRA_TEST_DISPLAY"); display && *display) {
    ::setenv("DISPLAY", display, 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else if (const char* own = std::getenv("DISPLAY"); !own || !*own) {
    // With neither display variable set, the test exits with 1 before creating the QApplication.
    std::fprintf(stderr,
                 "lestra_tests_gui: no display; run under scripts/test.sh, or: "
                 "source scripts/services.sh; services_up; ctest -R Gui\n");
    return 1;
  }
  // The QApplication must exist before any widget; qExec then runs the slots of the test object in
  // order.
  QApplication application(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
