// lestra idc create|load|list|show|delete|copy|part and lestra lcr create:
// the IDC database of plans (alias LHP) and the LČR table set (alias LCR). A
// unit is written KOD:KOD_ID; a part by the key columns of its selection list,
// comma-separated ("12,1,a,3" for a stand).
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/element_dump.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/dtb_vyb.h"
#include "formats/idc/idc_schema.h"
#include "formats/idc/lcr_module.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "platform/csv.h"
#include "platform/home.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
namespace {

namespace idc = lestra::formats::idc;
namespace db = lestra::formats::db;

// One Options object serves every subcommand of idc, or of lcr: each subcommand's options write
// into its fields, and the action reads only the fields that the parsed subcommand uses. odd
// filters show, yes and rowsOnly belong to delete, action, part, key, to and oddId belong to part,
// as belongs to load, and from and lhcId belong to lcr write. from defaults to the IDC alias, so
// lcr write reads from LHP unless told otherwise.
struct Options {
  std::string alias;
  std::string unit;
  std::string to;
  std::vector<std::int64_t> odd;
  bool yes = false;
  bool rowsOnly = false;
  std::string action, part, key;
  std::optional<std::int64_t> oddId;
  std::string as;
  std::string from = idc::kIdcAlias;
  std::optional<std::int64_t> lhcId;
};

// "12,1,a,3" as the key values of a part's list: numbers where the column is one.
std::vector<db::SqlValue> partKey(idc::PartKind kind, const std::string& text) {
  // The text is split at every comma and empty fields are kept: "12,,3" gives three parts with an
  // empty middle one, and empty text gives one empty part.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  const auto& cols = idc::partColumns(kind);
  // The number of fields must equal the number of key columns of the part's list; otherwise the
  // error lists the column names expected.
  if (parts.size() != cols.size()) {
    std::string names;
    for (const auto& c : cols) names += (names.empty() ? "" : ",") + c;
    throw std::runtime_error("--key needs " + names);
  }
  std::vector<db::SqlValue> out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Only the DIL, POR and PSK columns are taken as text; every other column must be a number.
    const bool text = cols[i] == "DIL" || cols[i] == "POR" || cols[i] == "PSK";
    if (text) {
      out.emplace_back(parts[i]);
    } else {
      // A number is parsed by reusing the unit key parser on the field with ":0" appended and
      // taking its KOD: "12" becomes "12:0", which gives 12. A field the parser rejects is
      // reported as no number.
      auto k = idc::parseUnitKey(parts[i] + ":0");
      if (!k) throw std::runtime_error(cols[i] + " \"" + parts[i] + "\" is no number");
      out.emplace_back(k->kod);
    }
  }
  return out;
}

idc::UnitKey unitOf(const std::string& text) {
  auto k = idc::parseUnitKey(text);
  // The thrown error reaches guarded, so a badly written unit ends the command with status 1.
  if (!k) throw std::runtime_error("\"" + text + "\" is no unit; write it KOD:KOD_ID (e.g. 512:1)");
  return *k;
}

int createSet(const std::string& alias, bool lcr) {
  auto conn = db::connectSqlAlias(alias);
  // The LČR set needs only the connection; the IDC set is also given the CISELNIK directory under
  // the home directory.
  if (lcr) idc::createLcrSet(*conn);
  else idc::createIdcSet(*conn, platform::homeDirectory() / "CISELNIK");
  std::cout << (lcr ? "LCR" : "IDC") << " tables created in " << alias << "\n";
  return 0;
}

std::unique_ptr<idc::TFU_DTB_LES> connected(const std::string& alias) {
  auto m = std::make_unique<idc::TFU_DTB_LES>(alias);
  // A failed connection is thrown rather than returned, so every caller may assume a connected
  // module.
  if (!m->Connect()) throw platform::OperationAborted("no connection to " + alias);
  return m;
}

int list(const Options& o) {
  auto m = connected(o.alias);
  const idc::TableDef& t = idc::idcTable("LHC");
  std::string line;
  // The header row comes from the column names of the LHC table definition and each data row from
  // a unit's values, every field passed through csvField; lines end with CR LF.
  for (std::size_t i = 0; i < t.columns.size(); ++i) line += (i ? "," : "") + platform::csvField(t.columns[i].name);
  std::cout << line << "\r\n";
  for (const idc::UnitRow& u : m->SeznamLHC()) {
    line.clear();
    for (std::size_t i = 0; i < u.values.size(); ++i) {
      if (i) line += ',';
      line += platform::csvField(u.values[i].asText());
    }
    std::cout << line << "\r\n";
  }
  return 0;
}

int show(const Options& o) {
  // Classes are registered before a TLHC is built and read.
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
  // In remove, copy and part, the unit list is read before NastavLHC selects the unit; the list
  // itself is not used.
  m->SeznamLHC();
  if (!m->NastavLHC(key)) {
    std::cerr << "lestra: unit " << key.text() << " is not in " << o.alias << "\n";
    return 1;
  }
  if (o.rowsOnly) {
    // --rows-only deletes the unit's rows, keeps its LHC row and exits with 0 without asking.
    m->SmazRadkyLHC();
    return 0;
  }
  // The argument is true unless --yes was given, which per its help text means the user is not
  // asked; a false result gives status 1.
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
  // When the alias from novaAlias is the one already open, the copy is made within the same
  // connection; otherwise a second connection to that alias becomes the copy's target.
  if (nova == o.alias || (nova == idc::kIdcAlias && o.alias == idc::kIdcAlias)) return m->KopirujLHC(*m, to) ? 0 : 1;
  auto target = connected(nova);
  return m->KopirujLHC(*target, to) ? 0 : 1;
}

// A Vorg 98 source (--source or the directory in vvg.ini) written into IDC.
int load(const Options& o) {
  forest::RegisterForestClasses();
  auto m = connected(o.alias);
  // The source is the one named by --source or stored in vvg.ini, as noted above.
  formats::vorg98::TOvr98 from(formats::vorg98::Ovr98Options{formats::vorg98::Role::Source, true});
  forest::TLHC header;
  formats::vorg98::NactiLHC(header, from);
  // The key is taken from the header as read; an empty LHC_KOD_ID counts as 0, so a header with
  // LHC_KOD 512 and no ID gives 512:0. Non-numeric ID text makes stoll throw.
  idc::UnitKey key{header.GetLHC_KOD(), std::stoll(framework::GetPropertyValueText(&header, "LHC_KOD_ID").empty()
                                                       ? std::string("0")
                                                       : framework::GetPropertyValueText(&header, "LHC_KOD_ID"))};
  // --as replaces the key, and the two lines below write it back into the header, so the unit row
  // and its compartments are stored under the same key.
  if (!o.as.empty()) key = unitOf(o.as);
  framework::SetPropertyValueText(&header, "LHC_KOD", std::to_string(key.kod));
  framework::SetPropertyValueText(&header, "LHC_KOD_ID", std::to_string(key.id));
  m->UlozLHCDoIDC(header);
  // The compartment table is placed at its first row before the loop, so reading starts with the
  // first compartment.
  from.table(formats::vorg98::DataTable::ODDELENI).first();
  int n = 0;
  // Each compartment is written under the key and freed before the next is read; n counts them for
  // the summary line.
  while (std::unique_ptr<forest::TOddeleni> c{formats::vorg98::NactiOddeleni(from, true)}) {
    m->UlozOddeleniDoIDC(*c, key);
    ++n;
  }
  std::cout << "unit " << key.text() << ": " << n << " compartments written to " << o.alias << "\n";
  return 0;
}

int part(const Options& o) {
  // The part kind is checked before connecting, so a wrong --part never touches the database.
  const auto kind = idc::parsePartKind(o.part);
  if (!kind) throw std::runtime_error("--part is one of odd, por, psk, bzl, jp");
  auto m = connected(o.alias);
  const idc::UnitKey key = unitOf(o.unit);
  m->SeznamLHC();
  if (!m->NastavLHC(key)) {
    std::cerr << "lestra: unit " << key.text() << " is not in " << o.alias << "\n";
    return 1;
  }
  idc::TFDtbVyb vyb(*m);
  // list needs no --key: it prints the columns and rows of the part's selection list as CSV.
  if (o.action == "list") {
    const idc::PartList l = vyb.Vyber(*kind);
    std::string line;
    for (std::size_t i = 0; i < l.columns.size(); ++i) line += (i ? "," : "") + platform::csvField(l.columns[i]);
    std::cout << line << "\r\n";
    for (const auto& row : l.rows) {
      line.clear();
      for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + platform::csvField(row[i].asText());
      std::cout << line << "\r\n";
    }
    return 0;
  }
  // --key is not required by the parser; without it the empty text gives one empty field, checked
  // against the key columns like any other.
  const std::vector<db::SqlValue> values = partKey(*kind, o.key);
  bool ok = false;
  if (o.action == "copy" || o.action == "move") {
    if (o.to.empty()) throw std::runtime_error("--to KOD:KOD_ID is needed");
    const idc::UnitKey target = unitOf(o.to);
    // The target unit must already have a row in LHC; if the count is 0, the command throws before
    // anything is copied or moved.
    if (m->database().query("Select count(*) from LHC where (" + idc::unitCondition() + ")", idc::unitParameters(target))
            .value(0)
            .asInteger() == 0)
      throw std::runtime_error("Nelze zkopírovat. LHC_KOD \"" + std::to_string(target.kod) + "\", LHC_KOD_ID \"" +
                               std::to_string(target.id) + "\" neexistuje.");
    // --odd-id is passed on as given and may be absent.
    ok = o.action == "copy" ? vyb.Kopiruj(*kind, values, target, o.oddId) : vyb.Presun(*kind, values, target, o.oddId);
  } else {
    // delete and delete-stand-land both call Smaz, and the flag tells them apart.
    ok = vyb.Smaz(*kind, values, o.action == "delete-stand-land");
  }
  // The transaction is ended whether the action succeeded or not, once the call above has
  // returned.
  vyb.UkonciTransakci();
  return ok ? 0 : 1;
}

// A unit of IDC written into the LČR tables; refused statements are counted
// and logged, and the run ends with their number.
int lcrWrite(const Options& o) {
  // The unit is read from the IDC alias in --from and written to the LČR alias in --alias.
  forest::RegisterForestClasses();
  auto m = connected(o.from);
  const idc::UnitKey key = unitOf(o.unit);
  forest::TLHC header;
  if (!m->NactiLHCZIDC(key, header)) {
    std::cerr << "lestra: unit " << key.text() << " is not in " << o.from << "\n";
    return 1;
  }
  idc::TFOraLCR lcr(o.alias);
  // A failed LČR connection ends with status 1 and prints no message here.
  if (!lcr.Connect()) return 1;
  // Without --lhc-id, the unit's LHC_KOD is used: unit 512:1 becomes LHC_ID 512.
  const std::int64_t lhcId = o.lhcId.value_or(key.kod);
  lcr.UlozLHCDoLCR(header, lhcId);
  m->OtevriOddeleni(key);
  int n = 0;
  while (std::unique_ptr<forest::TOddeleni> c{m->NactiOddeleniZIDC()}) {
    lcr.UlozOddeleniDoLCR(*c, lhcId);
    ++n;
  }
  // The refused statements are reported before the summary, and any refusal makes the exit status
  // 1 even though every compartment was passed on.
  lcr.reportRefused();
  std::cout << "unit " << key.text() << ": " << n << " compartments written to " << o.alias << " as LHC_ID " << lhcId
            << (lcr.refused() ? ", " + std::to_string(lcr.refused()) + " statements refused (" + lcr.logPath().string() + ")" : "")
            << "\n";
  return lcr.refused() ? 1 : 0;
}

RegisterCommand idcCommand("idc", "the IDC database of plans: create the tables, list, show, delete, copy units",
                           [](CLI::App& app) -> CommandAction {
                             // The default alias is set before the options are added, so it stays
                             // LHP when --alias is not given.
                             auto o = std::make_shared<Options>();
                             o->alias = idc::kIdcAlias;
                             // One subcommand is required.
                             app.require_subcommand(1);
                             // --alias is accepted both on idc itself and on create, and both
                             // write the same field.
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
                             CLI::App* ld = app.add_subcommand("load", "write a Vorg 98 unit (--source) into IDC");
                             ld->add_option("--as", o->as, "KOD:KOD_ID to store it under (default: its own)");
                             CLI::App* pt = app.add_subcommand(
                                 "part", "list, copy, move or delete a part of a unit (compartment, stand, stand "
                                         "group, non-forest or other land)");
                             pt->add_option("ACTION", o->action, "list, copy, move, delete, delete-stand-land")
                                 ->required()
                                 ->check(CLI::IsMember({"list", "copy", "move", "delete", "delete-stand-land"}));
                             pt->add_option("UNIT", o->unit, "KOD:KOD_ID")->required();
                             pt->add_option("--part", o->part, "odd, por, psk, bzl or jp")->required();
                             pt->add_option("--key", o->key, "the part's list columns, comma-separated");
                             pt->add_option("--to", o->to, "KOD:KOD_ID of the target unit");
                             pt->add_option("--odd-id", o->oddId, "ODD_ID of a copied compartment");
                             // The action captures the shared Options and the subcommand pointers
                             // by value and runs the first subcommand marked as parsed; if none
                             // is, it returns 2 for wrong usage.
                             return [=]() {
                               return guarded([&]() {
                                 if (create->parsed()) return createSet(o->alias, false);
                                 if (ld->parsed()) return load(*o);
                                 if (pt->parsed()) return part(*o);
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
  // Here the alias defaults to LCR, while from keeps its default IDC alias.
  o->alias = idc::kLcrAlias;
  app.require_subcommand(1);
  CLI::App* create = app.add_subcommand("create", "make the empty LČR table set");
  create->add_option("--alias", o->alias, "database alias (default LCR)");
  CLI::App* wr = app.add_subcommand("write", "write a unit of IDC into the LČR tables");
  wr->add_option("UNIT", o->unit, "KOD:KOD_ID in IDC")->required();
  wr->add_option("--alias", o->alias, "LČR database alias (default LCR)");
  wr->add_option("--from", o->from, "IDC database alias (default LHP)");
  wr->add_option("--lhc-id", o->lhcId, "LHC_ID in LČR (default: the unit's LHC_KOD)");
  return [=]() {
    return guarded([&]() {
      if (wr->parsed()) return lcrWrite(*o);
      // write is checked first, then create; with neither, the status is 2.
      return create->parsed() ? createSet(o->alias, true) : 2;
    });
  };
});

}  // namespace
}  // namespace lestra::cli
