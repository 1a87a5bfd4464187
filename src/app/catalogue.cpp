/*
 * Builds the one table of operations that the window and the command line both read, in button
 * order. Each row is made by `row` or `waiting`, then adjusted by `stored`, `hidden` or `notDone`,
 * which take a row by value and return the changed copy. A runnable row carries a handler that
 * works on the `Workbench` session. A waiting row has no handler, only the text of what it waits
 * for, so `available()` is false for it. `catalogue()` builds the table once on first use, and
 * `findOperation` and `popupItems` search it linearly.
 */
#include "app/catalogue.h"

#include "app/driver.h"
#include "app/idc_unit_list.h"
#include "app/ishul_import.h"
#include "app/lesni_celek.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/lcr_module.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg98/ovr98.h"
#include "app/workbench.h"
#include "platform/ui_port.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "forest/objemy_bez_kury.h"

namespace lestra::app {

using platform::ui;

namespace {

// Shared done text for every row that has no wording of its own.
constexpr const char* kDone = "Operace provedena";

// What rows wait for, named by the part of the program that brings them.
constexpr const char* kIshulReader = "další generace a cíle importu IS HÚL";
constexpr const char* kLhp160Imports = "převody vět LHP 160";
// Each of these texts is shared by several rows, and it becomes their `waitsFor`, which disables
// them.
constexpr const char* kCorrections = "opravy a úpravy podle podmínek";
constexpr const char* kComparison = "porovnání dvou zdrojů";
constexpr const char* kTransformations = "úpravy vorgu 98 a načtení z GIS";
constexpr const char* kDivision = "změny rozdělení a kódy katastrů";
constexpr const char* kChecks = "kontroly proti IDC";

// "Přihašení do databáze IDC ": the session's IDC module logged in; a
// failure is told and nothing runs.
bool loginIdc(TLesniCelek& s) {
  // The status line is written before `Connect()`, so it is visible while connecting.
  StavovyRadek(s, "Přihašení do databáze IDC ");
  if (!s.GetDtbLes()->Connect()) {
    ui().message("V datbázi LHC nebudou tabulky otevřeny.");
    // The module is dropped from the session on failure, so no later step sees an unconnected IDC
    // module.
    s.SetDtbLes(nullptr);
    return false;
  }
  StavovyRadek(s, "Databáze otevřena ");
  return true;
}

// An export: the column lists come from the ini file in the home; the session
// is replaced afterwards, whatever happened, since its lists are built once.
std::function<bool(Workbench&)> exportTo(const char* ini, bool (TLesniCelek::*procedure)(),
                                         bool year2000 = false) {
  // Captures the ini name, a pointer to a member procedure and the flag. String literals outlive
  // the closure, so keeping `const char*` is enough.
  return [ini, procedure, year2000](Workbench& w) {
    TLesniCelek& s = w.session();
    // The session's standard ini path points at the home file of this name before the procedure is
    // called.
    s.SetAdrStandardIniFile(platform::homeFile(ini).string());
    // The session is replaced afterwards, after the switch is back.
    struct Reset {
      Workbench& w;
      ~Reset() { w.ResetSession(); }
    } reset{w};
    // Declared after `reset`, so it is destroyed first, also on an exception. The bark switch is
    // always on for the IS HÚL 2000 export; otherwise it is on only when `ObjemyBezKury()` is
    // true.
    forest::BarkSwitch bark(year2000 || forest::ObjemyBezKury());
    // Only the IS HÚL 2000 export sets data kind 6 on the session before running.
    if (year2000) s.SetDruhDat(6);
    return (s.*procedure)();
  };
}

// Plain builder. With the default empty `waitsFor` and a non-empty `run`, the row is available.
Operation row(std::string name, std::string caption, std::string source, std::string destination,
              std::string doneText, std::function<bool(Workbench&)> run, std::string waitsFor = {}) {
  Operation o;
  o.name = std::move(name);
  o.caption = std::move(caption);
  o.source = std::move(source);
  o.destination = std::move(destination);
  o.doneText = std::move(doneText);
  o.run = std::move(run);
  o.waitsFor = std::move(waitsFor);
  return o;
}

// A row with no handler but a non-empty `waitsFor`. Both `available()` and `opensPopup()` are
// false, so it is listed disabled.
Operation waiting(std::string name, std::string caption, std::string source, std::string destination,
                  std::string doneText, std::string waitsFor) {
  return row(std::move(name), std::move(caption), std::move(source), std::move(destination), std::move(doneText),
             nullptr, std::move(waitsFor));
}

// Marks which stored-directory dialog answer the command line uses for this row's Vorg 98 module.
Operation stored(Operation o, platform::DialogPurpose purpose) {
  o.storedDirectory = purpose;
  return o;
}

// Keeps the row in the table, and so findable by name, while the window shows no button for it.
Operation hidden(Operation o) {
  o.hidden = true;
  return o;
}

// Sets the text shown when the handler returns false.
Operation notDone(Operation o, std::string text) {
  o.notDoneText = std::move(text);
  return o;
}

// Push order is window order, and the items of the popup menu are pushed right after their button.
std::vector<Operation> build() {
  // Shared by the two correction rows that end with the same done text.
  const char* kNotDone2000 = "Z vorgu 2000 do vorgu 2000 nebylo provedeno.";
  // Used both as the button caption and as the items' `popupParent`. `popupItems` compares them
  // exactly, trailing space included.
  const char* kMoveButton = "Přesunutí starých skupin do nového rozdělení ";
  std::vector<Operation> rows;
  // All three Vorg exports read their column lists from "vorg.ini"; only the 2000 one passes
  // `year2000`.
  rows.push_back(row("vorg97-ishul97", "Z vorgu 97 do IS HÚL 97", "Vorg 97", "IS HÚL 97", "Standard exportován",
                     exportTo("vorg.ini", &TLesniCelek::ExportDoStandardu97)));
  rows.push_back(row("vorg98-ishul98", "Z vorgu 98 do IS HÚL 98 dle LČR i státní správy", "Vorg 98", "IS HÚL 98",
                     "Standard 98 exportován", exportTo("vorg.ini", &TLesniCelek::ExportDoStandardu98)));
  rows.push_back(row("vorg98-ishul2000", "Z vorgu 99 do IS HÚL 2000 dle LČR i státní správy", "Vorg 98",
                     "IS HÚL 2000", "Standard 2000 exportován",
                     exportTo("vorg.ini", &TLesniCelek::ExportDoStandardu2000, true)));
  rows.push_back(waiting("ishul97-vorg97", "Z IS HÚL 97 do vorgu97", "IS HÚL 97", "Vorg 97", kDone, kIshulReader));
  rows.push_back(row("ishul98-vorg98", "Z IS HÚL 98 do VORGU 98", "IS HÚL 98", "Vorg 98", kDone,
                     [](Workbench& w) { return ZeStandardu98(w.session(), kVyberSiSam); }));
  rows.push_back(row("vorg97-vorg98", "Z VORGU 97 do VORGU 98", "Vorg 97", "Vorg 98", kDone,
                     [](Workbench& w) { return ZVorg97DoVorg98(w.session()); }));
  // The Vorg 98 source of this row is answered with the stored source directory instead of a
  // dialog.
  rows.push_back(stored(row("vorg98-vorg97", "Z VORGU 98 do VORGU 97", "Vorg 98", "Vorg 97", kDone,
                            [](Workbench& w) { return ZVorg98DoVorg97(w.session()); }),
                        platform::DialogPurpose::SourceDataDirectory));
  rows.push_back(notDone(waiting("areas-corrections", "Načtení ploch a provedení úprav", "Vorg 98", "Vorg 98",
                                 "Z vorgu 2000 do vorgu 2000 ukončeno.", kCorrections),
                         kNotDone2000));
  rows.push_back(notDone(waiting("compare", "Zjištění odlišností údajů ve dvou téměř stejných zdrojích.",
                                 "dva zdroje", "tabulka rozdílů", "Kontrola rozdílů provedena", kComparison),
                         "Kontrola rozdílů předčasně ukončena"));
  rows.push_back(notDone(waiting("vorg98-clean", "Z vorgu2000 do Vorgu2000  (vyčištění a provedení úprav)",
                                 "Vorg 98", "Vorg 98", "Z vorgu 2000 do vorgu 2000 ukončeno.", kCorrections),
                         kNotDone2000));
  rows.push_back(waiting("lhp160-idc", "Z věty LHP 160 do IDC", "LHP 160", "IDC", kDone, kLhp160Imports));
  rows.push_back(waiting("lhp160-vorg97", "Z věty LHP 160 do VORGU 97", "LHP 160", "Vorg 97",
                         "Operace z věty LHP 160 do vorgu 97 provedena", kLhp160Imports));
  rows.push_back(waiting("lhp160-vorg98", "Z věty LHP 160 do VORGU 98", "LHP 160", "Vorg 98",
                         "Operace z věty LHP 160 do vorgu 98 provedena", kLhp160Imports));
  rows.push_back(waiting("ishul98-idc", "Z IS HÚL 98 do IDC", "IS HÚL 98", "IDC", kDone, kIshulReader));
  rows.push_back(row("vorg97-ishul98", "Z vorgu 97 do ishul 98", "Vorg 97", "IS HÚL 98",
                     "Vorgu 97 exportován standard 99 ", exportTo("vorg.ini", &TLesniCelek::ExportDoStandardu97Na99)));
  rows.push_back(waiting("vorg98-p0110", "Z vorg2000 do vorg2000 - načtení ploch", "Vorg 98 + P0110", "Vorg 98",
                         "Z vorgu98 do vorgu98 nacteni P0110 ukončeno.", kTransformations));
  rows.push_back(waiting("vorg98-p0135", "Z vorg2000 do vorg2000 - načtení těžeb", "Vorg 98 + P0135", "Vorg 98",
                         "Z vorgu98 do vorgu98 nacteni P0135 ukončeno.", kTransformations));
  rows.push_back(waiting("vorg98-condition", "Z vorgu2000 do Vorgu2000 (úpravy podle podmínky)", "Vorg 98",
                         "Vorg 98", "Z vorgu98 do vorgu98 podle podminek ukončeno.", kCorrections));
  // Login first, then the unit choice. `ZIDCDoVorg98` itself releases the IDC and Vorg 98 modules
  // through its own guard, so this lambda drops IDC only when no unit was chosen.
  rows.push_back(stored(row("idc-vorg98", "Z IDC do vorgu98", "IDC", "Vorg 98", "Operace provedena ", [](Workbench& w) {
    TLesniCelek& s = w.session();
    if (!loginIdc(s)) return false;
    // `w.idcUnit` is the unit given beforehand, if any. No value means nothing was chosen.
    auto key = chooseIdcUnit(*s.DtbLes(), w.idcUnit);
    if (!key) {
      s.SetDtbLes(nullptr);
      return false;
    }
    // The code and id travel as decimal strings. `ZIDCDoVorg98` joins them as "kod:id" and parses
    // them back into a key.
    return ZIDCDoVorg98(s, std::to_string(key->kod), std::to_string(key->id));
  }), platform::DialogPurpose::DestinationDataDirectory));
  rows.push_back(waiting("ishul2000-vorg98", "Z IS HÚL 2000 do Vorgu 99", "IS HÚL 2000", "Vorg 98",
                         "Import ze standardu 2000 proveden.", kIshulReader));
  rows.push_back(waiting("lhp160-vorg98-p0110", "Z věty LHP 160 do VORGU 98 (etáže z P0110)", "LHP 160 + P0110",
                         "Vorg 98", "Operace z věty LHP 160 do vorgu 98 provedena", kLhp160Imports));
  rows.push_back(waiting("ishul99-idc", "Z IS HÚL 99 do IDC", "IS HÚL 99", "IDC", kDone, kIshulReader));
  rows.push_back(row("vorg97-idc", "Z VORGU 97 do IDC", "Vorg 97", "IDC", kDone, [](Workbench& w) {
    TLesniCelek& s = w.session();
    // The header first: a source that cannot be opened needs no login.
    s.GetOvr();
    // A failed login drops the Vorg 97 module `GetOvr` gave, so the session holds neither module.
    if (!loginIdc(s)) {
      s.SetOvr(nullptr);
      return false;
    }
    bool done = ZVorg97DoIDC(s);
    // `ZVorg97DoIDC` releases only the Vorg modules, so the IDC module is dropped here, whatever
    // the result.
    s.SetDtbLes(nullptr);
    return done;
  }));
  rows.push_back(waiting("stand-texts", "Načtení textů popisu porostů z tabulky", "Vorg 98 + tabulka textů",
                         "Vorg 98", "Načtení textů popisu porostů z tabulky provedeno", kTransformations));
  rows.push_back(waiting("division-change", "Z vorgu do Vorgu - Změna rozdělení", "Vorg 98", "Vorg 98",
                         "Z vorgu do vorgu Změna rozdělení ukončeno.", kDivision));
  rows.push_back(waiting("selections", "Výběry", "Vorg 98", "Vorg 98", "Z vorgu98 do vorgu98 nacteni P0110 ukončeno.",
                         kTransformations));
  rows.push_back(waiting("cadastre-p0110", "6-timíst.katastr do P0110", "P0110", "P0110",
                         "6-ti místné katastry doplněny.", kDivision));
  rows.push_back(waiting("cadastre-table", "6-timíst.katastr do tabulky db, dbf", "tabulka DB, DBF",
                         "tabulka DB, DBF", "6-ti místné katastry doplněny.", kDivision));
  rows.push_back(waiting("tlh-texts", "Načtení  textu popisu porostů ze souborů TLH", "TLH + Vorg 98", "Vorg 98",
                         "Načtení popisů porostů z TLH textů provedeno", kTransformations));
  {
    // No handler and no `waitsFor`, so `opensPopup()` is true and the front-end shows its items
    // instead of running it.
    Operation button;
    button.name = "move-old";
    button.caption = kMoveButton;
    button.source = "Vorg 98";
    button.destination = "Vorg 98";
    rows.push_back(button);
  }
  // Both items share source, destination and wait text and differ only in name, caption and done
  // text.
  for (auto [name, caption, done] :
       {std::tuple{"move-stands", "Přesunovat po porostech", "Z vorgu do vorgu přesouvání porostů ukončeno ."},
        std::tuple{"move-groups", "Přesunovat po skupinách", "Z vorgu do vorgu přesouvání skupin ukončeno ."}}) {
    Operation item = waiting(name, caption, "Vorg 98", "Vorg 98", done, kDivision);
    // Ties the item to the button by caption, which is how `popupItems` finds it.
    item.popupParent = kMoveButton;
    rows.push_back(item);
  }

  // Present but hidden.
  rows.push_back(hidden(row("idc-show", "Zobraz data IDC", "IDC", "-", "", [](Workbench& w) {
    TLesniCelek& s = w.session();
    if (!loginIdc(s)) return false;
    // The list is a viewer: closing it in any way ends the operation; only a
    // unit given beforehand that the list lacks is a failure.
    const bool chosen = chooseIdcUnit(*s.DtbLes(), w.idcUnit).has_value();
    s.SetDtbLes(nullptr);
    // With no unit given the result is true whatever the list returned. With a unit given it is
    // true only if `chooseIdcUnit` returned a key.
    return chosen || !w.idcUnit;
  })));
  rows.push_back(hidden(row("idc-clear", "Smazat vše v IDC", "IDC", "IDC", kDone, [](Workbench& w) {
    TLesniCelek& s = w.session();
    if (!loginIdc(s)) return false;
    // The IDC module is dropped after emptying, whether or not `VyprazdniTabulky` succeeded.
    bool done = s.DtbLes()->VyprazdniTabulky();
    s.SetDtbLes(nullptr);
    return done;
  })));
  rows.push_back(hidden(waiting("check-ishul", "Kontroluj IS HÚL", "IS HÚL + IDC", "výsledkové tabulky", kDone, kChecks)));
  rows.push_back(hidden(waiting("check-lhp160", "Kontroluj LHP 160", "LHP 160 + IDC", "výsledkové tabulky",
                                "Kontrola provedena", kChecks)));
  rows.push_back(hidden(row("vorg98-ishul98-lcr", "Z vorgu do RIS HÚL 98 LČR", "Vorg 98", "IS HÚL 98 LČR",
                            "Standard 98 pro LČR exportován", [](Workbench& w) {
                              // The LCR export checks for "LCR.INI" itself before `exportTo` sets
                              // it as the ini path.
                              const std::string ini = platform::homeFile("LCR.INI").string();
                              if (!platform::fileExists(ini)) {
                                const std::string text =
                                    "Standard 98 pro LČR nelze exportovat. Chybí soubor \"" + ini + "\"";
                                ui().message(text);
                                StavovyRadek(w.session(), text);
                                // The same session reset `exportTo` would do, because the
                                // missing-file path never reaches it.
                                w.ResetSession();
                                return false;
                              }
                              // Builds the export closure and calls it at once, so its reset guard
                              // and bark switch apply as in the other exports.
                              return exportTo("LCR.INI", &TLesniCelek::ExportDoStandardu98)(w);
                            })));
  rows.push_back(hidden(waiting("model-thinnings", "Doplň modelové probírky", "Vorg 98", "Vorg 98",
                                "Z vorgu do vorgu Doplň probírky ukončeno.", kTransformations)));
  rows.push_back(hidden(waiting("mzd", "Doplň % MZD ", "Vorg 98", "Vorg 98", "Doplnění MZD ukončeno.", kTransformations)));
  rows.push_back(hidden(waiting("hs", "Z vorgu2000 do Vorgu2000  ( načtení HS )", "Vorg 98", "Vorg 98",
                                "Z vorgu98 do vorgu98 ukončeno.", kTransformations)));
  rows.push_back(hidden(waiting("ishul2000-lcr", "ButIsDoIIdcLcr", "IS HÚL 2000", "LČR", kDone, kIshulReader)));
  // Our plain copy: the Vorg 98 frame without a transformation.
  rows.push_back(hidden(row("vorg98-vorg98", "Z VORGU 98 do VORGU 98", "Vorg 98", "Vorg 98", kDone, [](Workbench& w) {
    // Default-constructed options go to the Vorg 98 frame.
    return RamecVorg98DoVorg98(w.session(), {});
  })));
  return rows;
}

}  // namespace

const std::vector<Operation>& catalogue() {
  // A function-local static, built on the first call; C++ guarantees that initialisation happens
  // once. The pointers handed out by `findOperation` and `popupItems` stay valid for the program's
  // life.
  static const std::vector<Operation> rows = build();
  return rows;
}

const Operation* findOperation(std::string_view nameOrCaption) {
  // The first row whose name or caption matches wins, so "vorg98-vorg97" and "Z VORGU 98 do VORGU
  // 97" find the same row.
  for (const Operation& o : catalogue())
    if (o.name == nameOrCaption || o.caption == nameOrCaption) return &o;
  return nullptr;
}

std::vector<const Operation*> popupItems(const Operation& button) {
  std::vector<const Operation*> items;
  // Matches by the button's caption. An ordinary row yields an empty list, and the items come in
  // table order.
  for (const Operation& o : catalogue())
    if (o.popupParent == button.caption) items.push_back(&o);
  return items;
}

std::vector<platform::FormField> vyberyForm() {
  // Built anew on each call. Every field starts as "*", which `kVyberyHint` tells the user means
  // that value is not used for selecting.
  return {
      {"Ed_LES_URAD", "Číslo okresního úřadu :", "*"},
      {"Ed_ORG_UR1", "Číslo ORG_UR1(správa,polesí) :", "*"},
      {"Ed_ORG_UR2", "Číslo ORG_UR2 (revír) :", "*"},
      {"Ed_org_UR3", "Číslo ORG_UR3(úsek) :", "*"},
      {"Ed_KU_KOD", "Číslo katastru :", "*"},
      {"Ed_Kategorie", "Kategorie včetně překryvu:", "*"},
      {"Ed_ZVL_STATUT", "Zvl.st.  včetně překryvu:", "*"},
      {"Ed_ZVL_STATUTbezprekryvu", "Zvl.st.  bez překryvu:", "*"},
      {"Ed_OLH", "Číslo OLH :", "*"},
      {"Ed_KAT_PAR_KOD", "KAT_PAR_KOD :", "*"},
      {"Ed_KU_REVIR", "Číslo  revíru dle k.u.  :", "*"},
  };
}

}  // namespace lestra::app
