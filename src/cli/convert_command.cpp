// lestra operations and lestra convert: the operation catalogue on the
// command line, run on the same world and session as the desktop window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/catalogue.h"
#include "app/workbench.h"
#include "cli/command_registry.h"
#include "cli/json_text.h"
#include "framework/message.h"
#include "platform/console_port.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::cli {
namespace {

// Returns the text as a complete quoted and escaped JSON string literal.
std::string jsonString(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

int listOperations(bool all, bool json) {
  bool first = true;
  if (json) std::cout << "[\n";
  // Hidden operations are skipped unless --all is given; first is cleared only after a printed
  // entry, so the comma separator never precedes the first object.
  for (const app::Operation& o : app::catalogue()) {
    if (o.hidden && !all) continue;
    if (json) {
      std::cout << (first ? "" : ",\n") << "  {\"name\": " << jsonString(o.name)
                << ", \"caption\": " << jsonString(o.caption) << ", \"hidden\": " << (o.hidden ? "true" : "false")
                << ", \"available\": " << (o.available() || o.opensPopup() ? "true" : "false");
      if (!o.popupParent.empty()) std::cout << ", \"menu\": " << jsonString(o.popupParent);
      std::cout << "}";
    } else {
      // The suffix is empty for an available operation, "(nabídka)" for a menu opener, and
      // otherwise names what the operation waits for; menu items are indented by two spaces on the
      // next line.
      std::string state = o.available() ? "" : o.opensPopup() ? "  (nabídka)" : "  (čeká na: " + o.waitsFor + ")";
      std::cout << o.name << "\t" << (o.popupParent.empty() ? "" : "  ") << o.caption
                << (o.hidden ? "  [skrytá]" : "") << state << "\n";
    }
    first = false;
  }
  if (json) std::cout << "\n]\n";
  return 0;
}

// Exit status: 2 for an unknown operation or a menu opener, 0 when the run reports Done, 1 for
// every other status.
int convert(const std::string& name, const std::string& lhc) {
  const app::Operation* op = app::findOperation(name);
  if (op == nullptr) {
    std::cerr << "lestra: unknown operation: " << name << " (see lestra operations --all)\n";
    return 2;
  }
  // A menu opener runs nothing by itself, so the names of its items are listed for the user to
  // pick from.
  if (op->opensPopup()) {
    std::cerr << "lestra: \"" << op->caption << "\" opens a menu; run one of its items:";
    for (const app::Operation* item : app::popupItems(*op)) std::cerr << " " << item->name;
    std::cerr << "\n";
    return 2;
  }
  // Each invocation builds its own workbench, so world and session are created the same way as in
  // the window.
  app::Workbench workbench;
  if (!lhc.empty()) workbench.idcUnit = lhc;
  // A module opened without a dialog takes its directory from vvg.ini: the
  // answer given for it is used and stored there.
  if (op->storedDirectory != platform::DialogPurpose::Generic)
    if (auto dir = platform::defaultConsolePort().answerFor(op->storedDirectory)) {
      // The answer is made absolute before it is stored, so vvg.ini names the same directory
      // whatever the working directory is when it is read later.
      platform::IniFile ini(platform::homeFile("vvg.ini").string());
      ini.writeString("DATABASE", "DATA", "PATH=" + platform::absolutePath(*dir).string());
    }
  app::RunResult result = workbench.run(*op);
  // Only a non-empty final text is shown on the port's status line.
  if (!result.finalText.empty()) platform::ui().setStatus(result.finalText);
  // Messages the operation posted are processed before the exit status is returned.
  framework::ProcessPostedMessages();
  return result.status == app::RunStatus::Done ? 0 : 1;
}

RegisterCommand operationsCommand("operations", "list the operations of the main window in its order",
                                  [](CLI::App& app) -> CommandAction {
                                    // Shared pointers keep the flag values alive for the action
                                    // that is run after parsing.
                                    auto all = std::make_shared<bool>(false);
                                    auto json = std::make_shared<bool>(false);
                                    app.add_flag("--all", *all, "also the hidden operations");
                                    app.add_flag("--json", *json, "as JSON objects");
                                    return [all, json]() { return listOperations(*all, *json); };
                                  });

CommandSetup convertSetup = [](CLI::App& app) -> CommandAction {
  auto name = std::make_shared<std::string>();
  auto lhc = std::make_shared<std::string>();
  app.add_option("OPERATION", *name, "name or exact caption of the operation (lestra operations)")->required();
  app.add_option("--lhc", *lhc, "answer to the IDC unit list: LHC_KOD:LHC_KOD_ID");
  // The dialog answers of the main command may also follow the operation.
  app.fallthrough();
  // guarded turns a cancellation or an error into exit status 1; the inner lambda captures by
  // reference, but the shared pointers belong to the outer lambda, which outlives the call.
  return [name, lhc]() { return guarded([&]() { return convert(*name, *lhc); }); };
};

RegisterCommand convertCommand("convert", "run one operation of the catalogue", convertSetup);
// Both names share one setup, so "run" accepts exactly the same options as "convert".
RegisterCommand runCommand("run", "the same as convert", convertSetup);

}  // namespace
}  // namespace lestra::cli
