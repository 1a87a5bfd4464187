// lestra-gui: the desktop window over the operation catalogue.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <clocale>
#include <string_view>

#include "gui/main_window.h"
#include "platform/decimal.h"
#include "platform/home.h"

namespace {

struct Options {
  QCommandLineOption all{"all", "Show the hidden operations as well."};
  QCommandLineOption home{"home", "Lestra home directory (ini files, results, templates).", "DIR"};
  QCommandLineOption separator{"decimal-separator", "Decimal separator of number texts: . or ,", "SEP"};
};

void describe(QCommandLineParser& parser, const Options& options) {
  parser.setApplicationDescription("Lestra - forest management plan data of one management unit (LHC)");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOptions({options.all, options.home, options.separator});
}

void nameApplication() {
  QCoreApplication::setApplicationName("lestra-gui");
  QCoreApplication::setApplicationVersion(LESTRA_VERSION);
}

// Help and version are texts: they are printed without a window, so they need
// no display.
bool asksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all" || a == "--version" || a == "-v") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lestra;
  if (asksForTextOnly(argc, argv)) {
    QCoreApplication application(argc, argv);
    nameApplication();
    Options options;
    QCommandLineParser parser;
    describe(parser, options);
    parser.process(application);  // prints the text and ends the program
    return 0;
  }
  QApplication application(argc, argv);
  nameApplication();
  // Qt takes the user's locale for everything; number texts are formatted by
  // our own code with the user's decimal separator.
  std::setlocale(LC_NUMERIC, "C");
  platform::resetDecimalSeparatorFromLocale();

  Options options;
  QCommandLineParser parser;
  describe(parser, options);
  parser.process(application);
  if (parser.isSet(options.home)) platform::setHomeOverride(parser.value(options.home).toStdString());
  if (parser.isSet(options.separator)) {
    const QString value = parser.value(options.separator);
    if (value != "." && value != ",") {
      fprintf(stderr, "lestra-gui: --decimal-separator must be . or ,\n");
      return 2;
    }
    platform::setDecimalSeparator(value.at(0).toLatin1());
  }

  gui::TFLestra_hl window(parser.isSet(options.all));
  window.show();
  return QApplication::exec();
}
