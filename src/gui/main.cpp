// lestra-gui: the desktop window over the operation catalogue.
#include <QApplication>
#include <QCommandLineParser>

#include <clocale>

#include "gui/main_window.h"
#include "platform/decimal.h"
#include "platform/home.h"

int main(int argc, char** argv) {
  using namespace lestra;
  QApplication application(argc, argv);
  QApplication::setApplicationName("lestra-gui");
  QApplication::setApplicationVersion(LESTRA_VERSION);
  // Qt takes the user's locale for everything; number texts are formatted by
  // our own code with the user's decimal separator.
  std::setlocale(LC_NUMERIC, "C");
  platform::resetDecimalSeparatorFromLocale();

  QCommandLineParser parser;
  parser.setApplicationDescription("Lestra - forest management plan data of one management unit (LHC)");
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption all("all", "Show the hidden operations as well.");
  QCommandLineOption home("home", "Lestra home directory (ini files, results, templates).", "DIR");
  QCommandLineOption separator("decimal-separator", "Decimal separator of number texts: . or ,", "SEP");
  parser.addOptions({all, home, separator});
  parser.process(application);
  if (parser.isSet(home)) platform::setHomeOverride(parser.value(home).toStdString());
  if (parser.isSet(separator)) {
    const QString value = parser.value(separator);
    if (value != "." && value != ",") {
      fprintf(stderr, "lestra-gui: --decimal-separator must be . or ,\n");
      return 2;
    }
    platform::setDecimalSeparator(value.at(0).toLatin1());
  }

  gui::TFLestra_hl window(parser.isSet(all));
  window.show();
  return QApplication::exec();
}
