// lestra vorg98 create DIR: an empty Vorg 98 data directory with its "PHS"
// directory beside it. lestra vorg98 ciselnik DIR: the code-list tables built
// from the CSV sources (data/ciselnik-src). lestra vorg98 open: the opening
// sequence of a data module (directory dialog, upgrades), then close.
#include <iostream>
#include <memory>
#include <string>

#include "cli/command_registry.h"
#include "formats/db/engine_error.h"
#include "formats/vorg98/ovr98.h"
#include "platform/home.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
namespace {

namespace v98 = lestra::formats::vorg98;

struct Options {
  std::string dir;
  std::string from;
  std::string role = "dest";
  bool noDialog = false;
};

int guarded(const std::function<int()>& action) {
  try {
    return action();
  } catch (const platform::OperationAborted&) {
    return 1;  // the user has been told already
  } catch (const std::exception& e) {
    std::cerr << "lestra: " << e.what() << '\n';
    return 1;
  }
}

RegisterCommand vorg98Command(
    "vorg98", "Vorg 98 data directories: create templates, build code lists, open", [](CLI::App& app) -> CommandAction {
      auto o = std::make_shared<Options>();
      app.require_subcommand(1);
      CLI::App* create = app.add_subcommand("create", "make an empty Vorg 98 data directory and its PHS directory");
      create->add_option("DIR", o->dir, "data directory to create")->required();
      CLI::App* cis = app.add_subcommand("ciselnik", "build the code-list tables from CSV sources");
      cis->add_option("DIR", o->dir, "directory of the code-list tables")->required();
      cis->add_option("--from", o->from, "directory of the CSV sources (default: data/ciselnik-src)");
      CLI::App* open = app.add_subcommand("open", "open a data directory (upgrading old layouts) and close it");
      open->add_option("--role", o->role, "source or dest")->check(CLI::IsMember({"source", "dest"}));
      open->add_flag("--no-dialog", o->noDialog, "use the directory stored in vvg.ini");
      return [create, cis, o]() {
        return guarded([&]() {
          if (create->parsed()) {
            v98::createDataDirectory(o->dir);
            return 0;
          }
          if (cis->parsed()) {
            std::string from = o->from.empty() ? (platform::dataDirectory() / "ciselnik-src").string() : o->from;
            v98::buildCodeLists(from, o->dir);
            return 0;
          }
          v98::Ovr98Options options;
          options.role = o->role == "source" ? v98::Role::Source : v98::Role::Destination;
          options.allowDialog = !o->noDialog;
          v98::TOvr98 module(options);
          std::cout << module.dataDirectory() << "\n" << module.phsDirectory() << "\n";
          // Each failed upgrade step has been reported with its table and cause.
          return module.upgradeFailures().empty() ? 0 : 1;
        });
      };
    });

}  // namespace
}  // namespace lestra::cli
