// lestra idc create|list|show|delete|copy and lestra lcr create: the IDC
// database of plans (alias LHP) and the LČR table set (alias LCR). A unit is
// written KOD:KOD_ID.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/element_dump.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/idc_schema.h"
#include "platform/csv.h"
#include "platform/home.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
namespace {

namespace idc = lestra::formats::idc;
namespace db = lestra::formats::db;

struct Options {
  std::string alias;
  std::string unit;
  std::string to;
  std::vector<std::int64_t> odd;
  bool yes = false;
  bool rowsOnly = false;
};

idc::UnitKey unitOf(const std::string& text) {
  auto k = idc::parseUnitKey(text);
  if (!k) throw std::runtime_error("\"" + text + "\" is no unit; write it KOD:KOD_ID (e.g. 512:1)");
  return *k;
}

int createSet(const std::string& alias, bool lcr) {
  auto conn = db::connectSqlAlias(alias);
  if (lcr) idc::createLcrSet(*conn);
  else idc::createIdcSet(*conn, platform::homeDirectory() / "CISELNIK");
  std::cout << (lcr ? "LCR" : "IDC") << " tables created in " << alias << "\n";
  return 0;
}

std::unique_ptr<idc::TFU_DTB_LES> connected(const std::string& alias) {
  auto m = std::make_unique<idc::TFU_DTB_LES>(alias);
  if (!m->Connect()) throw platform::OperationAborted("no connection to " + alias);
  return m;
}

int list(const Options& o) {
  auto m = connected(o.alias);
  const idc::TableDef& t = idc::idcTable("LHC");
  std::string line;
  for (std::size_t i = 0; i < t.columns.size(); ++i) line += (i ? "," : "") + platform::csvField(t.columns[i].name);
  std::cout << line << "\r\n";
  for (const idc::UnitRow& u : m->SeznamLHC()) {
    line.clear();
    for (std::size_t i = 0; i < u.values.size(); ++i) line += (i ? "," : "") + platform::csvField(u.values[i].asText());
    std::cout << line << "\r\n";
  }
  return 0;
}

int show(const Options& o) {
  forest::RegisterForestClasses();
  auto m = connected(o.alias);
  const idc::UnitKey key = unitOf(o.unit);
  forest::TLHC header;
  if (!m->NactiLHCZIDC(key, header)) {
    std::cerr << "lestra: unit " << key.text() << " is not in " << o.alias << "\n";
    return 1;
  }
  ElementDumper dumper;
  dumper.Element(&header, 0);
  m->OtevriOddeleni(key, o.odd);
  while (std::unique_ptr<forest::TOddeleni> c{m->NactiOddeleniZIDC()}) dumper.Element(c.get(), 1);
  return 0;
}

int remove(const Options& o) {
  auto m = connected(o.alias);
  const idc::UnitKey key = unitOf(o.unit);
  m->SeznamLHC();
  if (!m->NastavLHC(key)) {
    std::cerr << "lestra: unit " << key.text() << " is not in " << o.alias << "\n";
    return 1;
  }
  if (o.rowsOnly) {
    m->SmazRadkyLHC();
    return 0;
  }
  return m->ZrusLHC(!o.yes) ? 0 : 1;
}

int copy(const Options& o) {
  auto m = connected(o.alias);
  const idc::UnitKey from = unitOf(o.unit), to = unitOf(o.to);
  m->SeznamLHC();
  if (!m->NastavLHC(from)) {
    std::cerr << "lestra: unit " << from.text() << " is not in " << o.alias << "\n";
    return 1;
  }
  const std::string nova = idc::novaAlias();
  if (nova == o.alias || (nova == idc::kIdcAlias && o.alias == idc::kIdcAlias)) return m->KopirujLHC(*m, to) ? 0 : 1;
  auto target = connected(nova);
  return m->KopirujLHC(*target, to) ? 0 : 1;
}

int guarded(const std::function<int()>& action) {
  try {
    return action();
  } catch (const platform::OperationAborted&) {
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "lestra: " << e.what() << '\n';
    return 1;
  }
}

RegisterCommand idcCommand("idc", "the IDC database of plans: create the tables, list, show, delete, copy units",
                           [](CLI::App& app) -> CommandAction {
                             auto o = std::make_shared<Options>();
                             o->alias = idc::kIdcAlias;
                             app.require_subcommand(1);
                             app.add_option("--alias", o->alias, "database alias (default LHP)");
                             CLI::App* create = app.add_subcommand("create", "make the empty IDC table set");
                             create->add_option("--alias", o->alias, "database alias (default LHP)");
                             CLI::App* lst = app.add_subcommand("list", "the units as CSV");
                             CLI::App* sh = app.add_subcommand("show", "print a unit as read");
                             sh->add_option("UNIT", o->unit, "KOD:KOD_ID")->required();
                             sh->add_option("--odd", o->odd, "only these compartments (repeatable)");
                             CLI::App* del = app.add_subcommand("delete", "delete a unit (Zrus LHC)");
                             del->add_option("UNIT", o->unit, "KOD:KOD_ID")->required();
                             del->add_flag("--yes", o->yes, "do not ask");
                             del->add_flag("--rows-only", o->rowsOnly, "delete the unit's rows, keep its LHC row");
                             CLI::App* cp = app.add_subcommand("copy", "copy a unit under another key (LHP_NOVA)");
                             cp->add_option("UNIT", o->unit, "KOD:KOD_ID")->required();
                             cp->add_option("--to", o->to, "KOD:KOD_ID of the copy")->required();
                             return [=]() {
                               return guarded([&]() {
                                 if (create->parsed()) return createSet(o->alias, false);
                                 if (lst->parsed()) return list(*o);
                                 if (sh->parsed()) return show(*o);
                                 if (del->parsed()) return remove(*o);
                                 if (cp->parsed()) return copy(*o);
                                 return 2;
                               });
                             };
                           });

RegisterCommand lcrCommand("lcr", "the LČR table set: create", [](CLI::App& app) -> CommandAction {
  auto o = std::make_shared<Options>();
  o->alias = idc::kLcrAlias;
  app.require_subcommand(1);
  CLI::App* create = app.add_subcommand("create", "make the empty LČR table set");
  create->add_option("--alias", o->alias, "database alias (default LCR)");
  return [=]() {
    return guarded([&]() { return create->parsed() ? createSet(o->alias, true) : 2; });
  };
});

}  // namespace
}  // namespace lestra::cli
