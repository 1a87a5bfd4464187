// lestra vorg97 create DIR: an empty Vorg 97 data directory with its "PHS"
// directory beside it. lestra vorg97 open: the opening sequence of the Vorg 97
// module (directory dialog, upgrades), then close. lestra vorg97 show: the unit
// header and the compartments of a source as read, as element trees.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/element_dump.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
namespace {

namespace v97 = lestra::formats::vorg97;

struct Options {
  std::string dir;
  std::string role = "dest";
  bool noDialog = false;
  std::vector<int> odd;
};

// The header and the compartments (those asked for, else all) as read.
int show(const Options& o) {
  forest::RegisterForestClasses();
  v97::TOvr module(v97::OvrOptions{v97::Role::Source, true});
  forest::TLHC header;
  v97::NactiLHC(header, module);
  ElementDumper dumper;
  dumper.Element(&header, 0);
  module.table(v97::DataTable::ODDELENI).first();
  while (std::unique_ptr<forest::TOddeleni> c{v97::NactiOddeleni(module)})
    if (o.odd.empty() || std::find(o.odd.begin(), o.odd.end(), c->GetODD()) != o.odd.end())
      dumper.Element(c.get(), 1);
  std::fflush(stdout);
  return 0;
}

RegisterCommand vorg97Command(
    "vorg97", "Vorg 97 data directories: create templates, open, show", [](CLI::App& app) -> CommandAction {
      auto o = std::make_shared<Options>();
      app.require_subcommand(1);
      CLI::App* create = app.add_subcommand("create", "make an empty Vorg 97 data directory and its PHS directory");
      create->add_option("DIR", o->dir, "data directory to create")->required();
      CLI::App* open = app.add_subcommand("open", "open a data directory (upgrading old layouts) and close it");
      open->add_option("--role", o->role, "source or dest")->check(CLI::IsMember({"source", "dest"}));
      open->add_flag("--no-dialog", o->noDialog, "use the directory stored in vvg.ini");
      CLI::App* showCmd = app.add_subcommand("show", "print the unit header and the compartments of a source (--source)");
      showCmd->add_option("--odd", o->odd, "only these compartments (repeatable)");
      return [create, showCmd, o]() {
        return guarded([&]() {
          if (showCmd->parsed()) return show(*o);
          if (create->parsed()) {
            v97::createDataDirectory(o->dir);
            return 0;
          }
          v97::OvrOptions options;
          options.role = o->role == "source" ? v97::Role::Source : v97::Role::Destination;
          options.allowDialog = !o->noDialog;
          v97::TOvr module(options);
          std::cout << module.dataDirectory() << "\n" << module.phsDirectory() << "\n";
          // Each failed upgrade step has been reported with its table and cause.
          return module.upgradeFailures().empty() ? 0 : 1;
        });
      };
    });

}  // namespace
}  // namespace lestra::cli
