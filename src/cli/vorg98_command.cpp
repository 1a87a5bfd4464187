// lestra vorg98 create DIR: an empty Vorg 98 data directory with its "PHS"
// directory beside it. lestra vorg98 ciselnik DIR: the code-list tables built
// from the CSV sources (data/ciselnik-src). lestra vorg98 open: the opening
// sequence of a data module (directory dialog, upgrades), then close.
// lestra vorg98 phs: the management-set holder filled from the decision tables
// and the management-set tables of a source, saved as a model file and asked
// for a management set and an intervention; with --write, a saved holder
// written into a destination's management-set tables. lestra vorg98 show: the
// unit header and the compartments of a source as read, as element trees; with
// --names taken by a session as the window takes a source, so that the names
// an element takes from the code lists, those of the PHS directory among them,
// are shown too.
#include <cstdio>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/lesni_celek.h"
#include "cli/command_registry.h"
#include "formats/db/engine_error.h"
#include "forest/ciselnemor.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "framework/property.h"
#include "formats/vorg98/vorg98_io.h"
#include "forest/model_file.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/phs_tables.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/operation_aborted.h"

namespace lestra::cli {
namespace {

namespace v98 = lestra::formats::vorg98;
namespace db = lestra::formats::db;

struct Options {
  std::string dir;
  std::string from;
  std::string role = "dest";
  bool noDialog = false;
  // vorg98 phs
  std::string zarvin, save, write;
  std::vector<std::string> hs;
  bool podpur = false;
  std::vector<std::string> zasah;
  // vorg98 show
  std::vector<int> odd;
  bool noColours = false;
  bool names = false;
};

// One element and its subtree: class, name, then every readable and writable
// property whose value differs from a new element's, indented by depth. With
// names, also every read-only text property that is not empty: the names the
// element takes from the code lists and its other derived texts.
class TreePrinter {
 public:
  explicit TreePrinter(bool names = false) : names_(names) {}
  ~TreePrinter() {
    for (auto& [c, e] : defaults_) delete e;
  }
  void print(framework::TElement* e, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string line = indent + std::string(e->ClassName());
    if (e->IsNameStored()) line += " \"" + e->Name() + "\"";
    std::printf("%s\n", line.c_str());
    const framework::ClassInfo& c = e->ClassType();
    framework::TElement* blank = fresh(c);
    for (int i = 0; i < c.PropertyCount(); ++i) {
      const framework::PropertyInfo& p = c.Property(i);
      if (!p.hasGetter || !p.hasSetter || p.name == "Name" || p.kind == framework::TypeKind::tkClass) continue;
      try {
        const std::string value = framework::PropertyText(*e, p);
        if (blank != nullptr ? framework::PropertyText(*blank, p) == value : value.empty()) continue;
        std::printf("%s  %s = %s\n", indent.c_str(), p.name.c_str(), value.c_str());
      } catch (const std::exception&) {
      }
    }
    if (names_) printNames(*e, indent);
    if (auto* entity = e->As<framework::TEntity>())
      for (framework::TElement* child : entity->Elements())
        if (child != nullptr) print(child, depth + 1);
  }

 private:
  static void printNames(framework::TElement& e, const std::string& indent) {
    const framework::ClassInfo& c = e.ClassType();
    for (int i = 0; i < c.PropertyCount(); ++i) {
      const framework::PropertyInfo& p = c.Property(i);
      if (!p.hasGetter || p.hasSetter) continue;
      if (p.kind != framework::TypeKind::tkString && p.kind != framework::TypeKind::tkLString) continue;
      try {
        const std::string value = framework::PropertyText(e, p);
        if (!value.empty()) std::printf("%s  %s = %s\n", indent.c_str(), p.name.c_str(), value.c_str());
      } catch (const std::exception&) {
      }
    }
  }
  framework::TElement* fresh(const framework::ClassInfo& c) {
    auto it = defaults_.find(&c);
    if (it != defaults_.end()) return it->second;
    framework::TElement* e = nullptr;
    try {
      e = c.Create();
    } catch (const std::exception&) {
    }
    return defaults_[&c] = e;
  }
  std::map<const framework::ClassInfo*, framework::TElement*> defaults_;
  bool names_ = false;
};

bool asked(const Options& o, const forest::TOddeleni& c) {
  return o.odd.empty() || std::find(o.odd.begin(), o.odd.end(), c.GetODD()) != o.odd.end();
}

// As show, the unit taken by a session: the header and the code lists from
// the module (those of the PHS directory bound), each compartment placed under
// the header while it is printed, so that its elements name their codes.
int showWithNames(const Options& o) {
  forest::RegisterForestClasses();
  app::TLesniCelek session;
  session.SetOvr98(std::make_unique<v98::TOvr98>(v98::Ovr98Options{v98::Role::Source, true}));
  session.InicializujZVorg98();
  v98::TOvr98& module = *session.Ovr98();
  forest::TLHC& header = *session.LHC();
  TreePrinter printer(true);
  printer.print(&header, 0);
  db::Table& odd = module.table(v98::DataTable::ODDELENI);
  odd.first();
  while (!odd.eof()) {
    forest::TOddeleni* c = v98::NactiOddeleni(module, o.noColours);
    if (c == nullptr) break;
    app::VlozDoLHC(header, c);  // the header's set owns it and frees it for the next one
    if (asked(o, *c)) printer.print(c, 1);
  }
  return 0;
}

// The header and the compartments (those asked for, else all) as read.
int show(const Options& o) {
  if (o.names) return showWithNames(o);
  forest::RegisterForestClasses();
  v98::TOvr98 module(v98::Ovr98Options{v98::Role::Source, true});
  forest::TLHC header;
  v98::NactiLHC(header, module);
  TreePrinter printer;
  printer.print(&header, 0);
  db::Table& odd = module.table(v98::DataTable::ODDELENI);
  odd.first();
  while (!odd.eof()) {
    std::unique_ptr<forest::TOddeleni> c(v98::NactiOddeleni(module, o.noColours));
    if (!c) break;
    if (asked(o, *c)) printer.print(c.get(), 1);
  }
  return 0;
}

// Loads the source's decision and management-set tables into a holder, prints
// each set's count, saves it and answers the questions asked.
int phsRead(const Options& o) {
  v98::TOvr98 module(v98::Ovr98Options{v98::Role::Source, true});
  forest::TCiselNemor holder;
  holder.SetName("CiselNemor");
  std::string zarvin = o.zarvin;
  // The PHS directory holds the decision tables when it has their matrix.
  if (zarvin.empty() && platform::findInDirectory(module.phsDirectory(), "HsPhs.Nem"))
    zarvin = module.phsDirectory();
  if (!zarvin.empty()) holder.NactiTabulkyZarvin(zarvin, true);
  v98::NactiTabulkyPhs(module, holder);
  module.close();
  for (framework::TElement* e : holder.Elements()) {
    auto* set = e != nullptr ? e->As<forest::TLesniMnozina>() : nullptr;
    if (set == nullptr) continue;
    const std::string name = set->Name().empty() ? std::string(set->ClassName()) : set->Name();
    std::cout << name << ": " << set->Count() << "\n";
  }
  if (!o.save.empty()) {
    forest::UlozDoBloku(&holder, o.save, 0);
    if (!platform::findInDirectory(std::filesystem::path(o.save).parent_path(),
                                   std::filesystem::path(o.save).filename().string()))
      return 1;  // the failure has been reported
  }
  if (o.hs.size() == 3) {
    std::string chyba;
    const std::int32_t hs = holder.HSDleZarvin(o.hs[0], o.hs[1], o.hs[2], o.podpur, chyba);
    std::cout << "HS: " << hs << (chyba.empty() ? "" : " " + chyba) << "\n";
  }
  if (o.zasah.size() == 2) {
    const std::int32_t cislo = std::stoi(o.zasah[0]), vek = std::stoi(o.zasah[1]);
    std::cout << "Zasah: " << holder.ZasahDleHS(cislo, vek) << "\n";
  }
  return 0;
}

// Writes a saved holder into the destination's management-set tables.
int phsWrite(const Options& o) {
  std::unique_ptr<framework::TOwnerEntity> root(forest::NactiModelovySoubor(o.write, true));
  auto* holder = root ? root->As<forest::TCiselNemor>() : nullptr;
  if (holder == nullptr) {
    std::cerr << "lestra: " << o.write << ": no management-set holder\n";
    return 1;
  }
  std::string phs;
  {
    v98::TOvr98 module(v98::Ovr98Options{v98::Role::Destination, true});
    phs = module.phsDirectory();
    module.close();  // the tables are replaced while nobody holds them
  }
  return v98::ZapisTabulkyPhs(phs, *holder).empty() ? 0 : 1;
}

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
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
      CLI::App* phs = app.add_subcommand(
          "phs", "load the management-set holder from a source (--source), or write one (--dest)");
      phs->add_option("--zarvin", o->zarvin, "directory of the decision tables (default: the PHS directory's)");
      phs->add_option("--save", o->save, "save the holder as a model file");
      phs->add_option("--hs", o->hs, "management set for: forest type, category, species")->expected(3);
      phs->add_flag("--podpur", o->podpur, "the species is a supporting species");
      phs->add_option("--zasah", o->zasah, "intervention for: management set, age")
          ->expected(2)
          ->check([](const std::string& v) { return isNumber(v) ? std::string() : "not a number: " + v; });
      phs->add_option("--write", o->write, "write a saved holder into the destination's tables");
      CLI::App* showCmd = app.add_subcommand("show", "print the unit header and the compartments of a source (--source)");
      showCmd->add_option("--odd", o->odd, "only these compartments (repeatable)");
      showCmd->add_flag("--no-colours", o->noColours, "do not read the status colours");
      showCmd->add_flag("--names", o->names,
                        "take the unit as a session and print the read-only texts too (names from the code lists)");
      return [create, cis, phs, showCmd, o]() {
        return guarded([&]() {
          if (showCmd->parsed()) return show(*o);
          if (phs->parsed()) return o->write.empty() ? phsRead(*o) : phsWrite(*o);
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
