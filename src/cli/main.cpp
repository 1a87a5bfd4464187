#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/workbench.h"
#include "cli/command_registry.h"
#include "framework/message.h"
#include "formats/vorg98/code_table.h"
#include "platform/decimal.h"
#include "platform/console_port.h"
#include "platform/home.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
std::vector<CommandInfo>& commands() {
  static std::vector<CommandInfo> list;
  return list;
}

int guarded(const CommandAction& action) {
  try {
    return action();
  } catch (const platform::OperationAborted&) {
    return 1;  // the user has been told already
  } catch (const std::exception& e) {
    std::cerr << "lestra: " << e.what() << '\n';
    return 1;
  } catch (...) {
    std::cerr << "lestra: neznámá chyba\n";
    return 1;
  }
}
}  // namespace lestra::cli

int main(int argc, char** argv) {
  using namespace lestra;
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // number texts are formatted by our own code
  platform::resetDecimalSeparatorFromLocale();
  // Dialogs and messages of every command go through the console.
  platform::setUi(&platform::defaultConsolePort());
  // Every class of the program, whatever the command: scripts, model files
  // and the class list name them all.
  app::RegisterProgramClasses();
  // Code lists of the forest model open through the table layer.
  formats::vorg98::installCodeTableOpener();

  CLI::App app{"Lestra - forest management plan data of one management unit (LHC)", "lestra"};
  app.set_version_flag("--version", std::string("lestra ") + LESTRA_VERSION);
  std::string home;
  std::string separator;
  // A home that does not exist yet is made on first use; anything else there must be a directory.
  const CLI::Validator homeIsDirectory(
      [](std::string& dir) {
        std::error_code ec;
        auto status = std::filesystem::status(dir, ec);
        bool other = std::filesystem::exists(status) && !std::filesystem::is_directory(status);
        return other ? "not a directory: " + dir : std::string();
      },
      "DIR");
  // An empty path would mean the current directory or the parent of another: refused.
  const CLI::Validator notEmpty(
      [](std::string& path) { return path.empty() ? std::string("an empty path names no directory") : std::string(); },
      "PATH");
  app.add_option("--home", home, "Lestra home directory (ini files, results, templates)")
      ->check(notEmpty)
      ->check(homeIsDirectory);
  app.add_option("--decimal-separator", separator, "decimal separator of number texts: . or ,")
      ->check(CLI::IsMember({".", ","}));
  // Answers for the dialogs of an operation, by what the dialog asks for.
  std::string sourceDir, destDir, ishulDir, gisDir, phsDir;
  std::vector<std::string> files;
  bool yes = false, no = false;
  app.add_option("--source", sourceDir, "answer to the source data directory dialog")->check(notEmpty);
  app.add_option("--dest", destDir, "answer to the destination data directory dialog")->check(notEmpty);
  app.add_option("--ishul", ishulDir, "answer to the IS HUL directory dialog")->check(notEmpty);
  app.add_option("--gis", gisDir, "answer to the GIS directory dialog")->check(notEmpty);
  app.add_option("--phs", phsDir,
                 "answer to the PHS template dialog of a new Vorg 98 directory (default: the home's empty PHS)")
      ->check(notEmpty);
  app.add_option("--files", files, "answer to file dialogs (LHP 160 files and others)")->check(notEmpty);
  auto* yesFlag = app.add_flag("--yes", yes, "answer every question with yes, accept defaults");
  app.add_flag("--no", no, "answer every question with no")->excludes(yesFlag);
  app.require_subcommand(0, 1);

  std::vector<std::pair<CLI::App*, cli::CommandAction>> actions;
  for (auto& info : cli::commands()) {
    CLI::App* sub = app.add_subcommand(info.name, info.description);
    actions.emplace_back(sub, info.setup(*sub));
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  if (!home.empty()) platform::setHomeOverride(home);
  if (!separator.empty()) platform::setDecimalSeparator(separator[0]);
  {
    using platform::DialogPurpose;
    auto& console = platform::defaultConsolePort();
    if (!sourceDir.empty()) console.setAnswer(DialogPurpose::SourceDataDirectory, sourceDir);
    if (!destDir.empty()) console.setAnswer(DialogPurpose::DestinationDataDirectory, destDir);
    if (!ishulDir.empty()) console.setAnswer(DialogPurpose::IshulDirectory, ishulDir);
    if (!gisDir.empty()) console.setAnswer(DialogPurpose::GisDirectory, gisDir);
    if (!phsDir.empty()) console.setAnswer(DialogPurpose::PhsTemplateDirectory, phsDir);
    if (!files.empty()) console.setAnswers(DialogPurpose::Lhp160Files, files);
    if (yes) console.setAutoAnswer(platform::ConsolePort::AutoAnswer::Yes);
    if (no) console.setAutoAnswer(platform::ConsolePort::AutoAnswer::No);
  }

  try {
    for (auto& [sub, action] : actions)
      if (sub->parsed()) {
        const int rc = action();
        // What the command's elements posted is delivered (or dropped) now.
        framework::ProcessPostedMessages();
        return rc;
      }
  } catch (const std::exception& e) {
    std::cerr << "lestra: " << e.what() << '\n';
    return 1;
  }
  std::cout << app.help();
  return 0;
}
