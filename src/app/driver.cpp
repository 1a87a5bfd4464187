/*
 * Copies a forest unit between Vorg 97, Vorg 98 and IDC stores. Each frame initialises the
 * session's LHC header from the source, empties the destination and writes the header to it. It
 * then reads compartments one at a time, appends each to the header's set and writes it to the
 * destination. At the end it frees the compartments and commits. Guards return or free the
 * session's modules on every exit, exceptions included, so an early `return false` leaves nothing
 * committed.
 */
#include "app/driver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/lesni_celek.h"
#include "forest/ciselnemor.h"
#include "forest/forest_sets.h"
#include "forest/lhc.h"
#include "forest/objemy_bez_kury.h"
#include "forest/oddeleni.h"
#include "formats/idc/idc_module.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/phs_tables.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/operation_aborted.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace fs = std::filesystem;
namespace v97 = formats::vorg97;
namespace v98 = formats::vorg98;
namespace db = formats::db;
using platform::ui;

void VlozDoLHC(forest::TLHC& header, forest::TOddeleni* compartment) {
  // The compartment stays in the header's set, as its current element, until `freeCompartments`
  // clears TOddeleni elements at the end of a frame.
  forest::TOddeleniMN* set = header.OddeleniMN();
  set->SetNextElement(compartment);
  set->SetAktualniPrvek(compartment);
}

namespace {

void freeCompartments(forest::TLHC& header) {
  header.OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
}

// The two Vorg 98 modules of a frame: the procedure owns them, the session
// holds one of them at a time. Leaving the frame (also by an exception)
// takes the held one back, so both are freed here and the session holds none;
// a destination not committed by then leaves its directory as it was.
class Vorg98Pair {
 public:
  explicit Vorg98Pair(TLesniCelek& session) : session_(session) {}
  ~Vorg98Pair() { takeBack(); }
  // Moving a module into the session empties the caller's pointer, so frames reach the held module
  // through `s.Ovr98()`. Taking back first means that handing the already-held slot again refills
  // it before it is moved.
  void hand(std::unique_ptr<v98::TOvr98>& module) {
    takeBack();
    held_ = &module;
    session_.SetOvr98(std::move(module));
  }
  void takeBack() {
    // `ZapomenOvr98` gives the session's module back into the slot it came from.
    if (held_ != nullptr) *held_ = session_.ZapomenOvr98();
    held_ = nullptr;
  }
  // Owned here, so both are freed when the pair is destroyed after the destructor's `takeBack`.
  std::unique_ptr<v98::TOvr98> source, destination;

 private:
  TLesniCelek& session_;
  std::unique_ptr<v98::TOvr98>* held_ = nullptr;
};

// A destination never opens on the source's directory, inside it or around
// it: refused before any table of it is opened, upgraded or emptied. It is
// written in a work copy that replaces it when the frame commits.
v98::Ovr98Options destinationOptions(const std::string& sourceDirectory) {
  v98::Ovr98Options o{v98::Role::Destination, true};
  o.refuseDirectory = sourceDirectory;
  o.refuseText = kSameDirectory;
  o.replaceWhole = true;
  return o;
}

bool noCompartments(db::Table& odd, const std::string& directory) {
  // Rewinds the table. Callers rewind again before their own loops.
  odd.first();
  if (!odd.eof()) return false;
  ui().error("Zdroj \"" + directory + "\" nemá žádné oddělení (tabulka ODDELENI.DB je prázdná); nic se nezapisuje.");
  return true;
}

}  // namespace

bool RamecVorg98DoVorg98(TLesniCelek& s, const RamecVorg98Options& o) {
  if (o.clearLoadFlag) s.SetNacitatCeleOddeleni(0);
  // Computed after the optional clear, so clearing the flag also suppresses, both when reading and
  // when writing.
  const bool suppress = s.NacitatCeleOddeleni() == 0;
  Vorg98Pair pair(s);
  pair.source = std::make_unique<v98::TOvr98>(v98::Ovr98Options{v98::Role::Source, true});
  // The source must be held by the session while `InicializujZVorg98` runs, and `pair.source` is
  // empty meanwhile.
  pair.hand(pair.source);
  s.InicializujZVorg98();
  v98::TOvr98* source = s.Ovr98();
  if (o.loadManagementSets) v98::NactiTabulkyPhs(*source, *s.GetCiselNemor());
  const std::string sourceName = s.GetZdrojNazev();
  if (noCompartments(source->table(v98::DataTable::ODDELENI), sourceName)) return false;
  // The session holds nothing while the destination is built.
  pair.takeBack();

  pair.destination = std::make_unique<v98::TOvr98>(destinationOptions(sourceName));
  pair.hand(pair.destination);
  v98::TOvr98* destination = s.Ovr98();
  if (!destination->VyprazdniZdroj(true)) return false;
  v98::UlozLHC(*s.LHC(), *destination);

  // The session holds the source while each compartment is read and the destination while
  // `transformace` runs, so `s.Ovr98()` is the destination inside it.
  pair.hand(pair.source);
  forest::TLHC& header = *s.LHC();
  db::Table& odd = source->table(v98::DataTable::ODDELENI);
  odd.first();
  while (forest::TOddeleni* c = v98::NactiOddeleni(*source, suppress)) {
    const std::string n = std::to_string(c->GetODD());
    StavovyRadek(s, "Z vorgu 98 načteno oddělení " + n);
    VlozDoLHC(header, c);
    pair.hand(pair.destination);
    if (o.transformace) o.transformace(s, *c);
    StavovyRadek(s, "Ukládám oddělení " + n);
    v98::UlozOddeleni(*c, *destination, suppress);
    pair.hand(pair.source);
  }
  freeCompartments(header);
  // Reached only after every compartment is written.
  destination->commit();
  return true;
}

namespace {

// The session's Vorg 97 module, taken back (and freed) when the frame ends.
struct Vorg97Release {
  TLesniCelek& session;
  // In `ZVorg97DoVorg98` the pair is declared later, so it takes its module back before these
  // clear the session.
  ~Vorg97Release() {
    session.SetOvr(nullptr);
    session.SetOvr98(nullptr);
  }
};

}  // namespace

bool ZVorg97DoVorg98(TLesniCelek& s) {
  Vorg97Release release{s};
  Vorg98Pair pair(s);
  v97::TOvr* source = s.GetOvr();
  s.InicializujZVorg97();
  const std::string sourceName = s.GetZdrojNazev();
  if (noCompartments(source->table(v98::DataTable::ODDELENI), sourceName)) return false;

  pair.destination = std::make_unique<v98::TOvr98>(destinationOptions(sourceName));
  // This destination is never handed to the session; it is written directly.
  v98::TOvr98* destination = pair.destination.get();
  if (!destination->VyprazdniZdroj(true)) return false;
  v98::UlozLHC(*s.LHC(), *destination);

  const auto answer = ui().questionForAllCases("Dotaz na kůru v datech 97", {"Jsou data vorgu97 odkorněná?", "", ""});
  // One question for the whole run. Only "Yes" or "Yes to all" treats the data as bark-free, and
  // the switch stays on until the function returns.
  const bool barkFree = answer == platform::AnswerForAll::Yes || answer == platform::AnswerForAll::YesToAll;

  forest::TLHC& header = *s.LHC();
  db::Table& odd = source->table(v98::DataTable::ODDELENI);
  odd.first();
  forest::BarkSwitch bark(barkFree);
  while (!odd.eof()) {
    db::Field* oddField = odd.findField("ODD");
    // The ODD value is shown before the record is parsed, and empty when the table has no such
    // field.
    StavovyRadek(s, "Pred z vorgu 97 načteno oddělení " + (oddField ? oddField->asString() : std::string()));
    forest::TOddeleni* c = v97::NactiOddeleni(*source);
    if (c == nullptr) break;
    const std::string n = std::to_string(c->GetODD());
    StavovyRadek(s, "Z vorgu 97 načteno oddělení " + n);
    VlozDoLHC(header, c);
    StavovyRadek(s, "Před uložením oddělení " + n);
    v98::UlozOddeleni(*c, *destination, s.NacitatCeleOddeleni() == 0);
    StavovyRadek(s, "Do vorgu 98 uloženo oddělení : " + n);
  }
  freeCompartments(header);
  destination->commit();
  return true;
}

bool ZVorg98DoVorg97(TLesniCelek& s) {
  Vorg97Release release{s};
  v98::TOvr98* source = s.GetOvr98();
  s.InicializujZVorg98();
  const std::string sourceName = s.GetZdrojNazev();
  // The stored module reads here: no run may replace its directory meanwhile.
  platform::DirectoryLock sourceLock(sourceName, platform::DirectoryLock::Mode::Shared);
  if (noCompartments(source->table(v98::DataTable::ODDELENI), sourceName)) return false;

  v97::OvrOptions options{v98::Role::Destination, true};
  options.refuseDirectory = sourceName;
  options.refuseText = kSameDirectory;
  options.replaceWhole = true;
  auto destination = std::make_unique<v97::TOvr>(options);
  // The Vorg 97 dialog stores its answer under the key the Vorg 98 source is
  // read from; the source stays the stored one, so a later run does not open
  // the Vorg 97 directory as Vorg 98 data.
  platform::IniFile(platform::homeFile(v98::kVvgIni).string())
      .writeString(v98::kIniSection, "DATA", "PATH=" + sourceName);
  // The ini key is already rewritten even if emptying fails here.
  if (!destination->VyprazdniZdroj(true)) return false;
  v97::UlozLHC(*s.LHC(), *destination);

  forest::TLHC& header = *s.LHC();
  db::Table& odd = source->table(v98::DataTable::ODDELENI);
  odd.first();
  const bool suppress = s.NacitatCeleOddeleni() == 0;
  while (forest::TOddeleni* c = v98::NactiOddeleni(*source, suppress)) {
    StavovyRadek(s, "Z vorgu 98 načteno oddělení " + std::to_string(c->GetODD()));
    VlozDoLHC(header, c);
    v97::UlozOddeleni(*c, *destination);
  }
  freeCompartments(header);
  destination->commit();
  return true;
}

bool ZIDCDoVorg98(TLesniCelek& s, const std::string& kod, const std::string& kodId) {
  StavovyRadek(s, "Před nastavením vazeb");
  formats::idc::TFU_DTB_LES* idc = s.DtbLes();
  // Checked before the release guard exists, so on this path the session's modules are left as
  // they were.
  if (idc == nullptr || !idc->connected()) {
    ui().error("Databáze IDC není připojena; nic se nezapisuje.");
    return false;
  }
  struct Release {
    TLesniCelek& s;
    ~Release() {
      s.SetDtbLes(nullptr);
      s.SetOvr98(nullptr);
    }
  } release{s};
  idc->NastavVazby();
  // The two strings are joined as "kod:kodId"; a key that does not parse is reported like an
  // unknown unit.
  auto key = formats::idc::parseUnitKey(kod + ":" + kodId);
  forest::TLHC& header = *s.LHC();
  if (!key || !idc->NactiLHCZIDC(*key, header)) {
    ui().error("V databázi IDC není LHC_KOD \"" + kod + "\", LHC_KOD_ID \"" + kodId + "\".");
    return false;
  }
  StavovyRadek(s, "Z IDC načteny polozky LHC ");
  v98::Ovr98Options options{v98::Role::Destination, false};
  // No directory is refused, since the source is a database, not a directory.
  options.replaceWhole = true;
  s.SetOvr98(std::make_unique<v98::TOvr98>(options));
  v98::TOvr98* destination = s.Ovr98();
  StavovyRadek(s, "Před vyprazdněním tabulek ");
  if (!destination->VyprazdniZdroj(true)) return false;
  StavovyRadek(s, "Před otevřením tabulek ");
  StavovyRadek(s, "Před uložením položek LHC do vorgu98");
  v98::UlozLHC(header, *destination);
  StavovyRadek(s, "Hlavička LHC uložena do vorgu 98");
  // Opens the compartments of this unit, which the loop reads until `NactiOddeleniZIDC` returns
  // null.
  idc->OtevriOddeleni(*key);
  const bool suppress = s.NacitatCeleOddeleni() == 0;
  for (;;) {
    StavovyRadek(s, "Před načtením oddělení");
    forest::TOddeleni* c = idc->NactiOddeleniZIDC();
    if (c == nullptr) break;
    StavovyRadek(s, "Z IDC načteno oddělení " + std::to_string(c->GetODD()));
    VlozDoLHC(header, c);
    v98::UlozOddeleni(*c, *destination, suppress);
  }
  freeCompartments(header);
  destination->commit();
  return true;
}

bool ZVorg97DoIDC(TLesniCelek& s) {
  Vorg97Release release{s};
  formats::idc::TFU_DTB_LES* idc = s.DtbLes();
  v97::TOvr* source = s.GetOvr();
  s.InicializujZVorg97();
  forest::TLHC& header = *s.LHC();
  if (noCompartments(source->table(v98::DataTable::ODDELENI), s.GetZdrojNazev())) return false;
  // Checked only after the source has compartments. The IDC module itself is left to the caller to
  // drop.
  if (idc == nullptr || !idc->connected()) return false;
  idc->UlozLHCDoIDC(header);
  const formats::idc::UnitKey key{header.GetLHC_KOD(), header.GetPropertyText("LHC_KOD_ID").empty()
                                                            ? 0
                                                            : std::stoll(header.GetPropertyText("LHC_KOD_ID"))};
  db::Table& odd = source->table(v98::DataTable::ODDELENI);
  odd.first();
  while (forest::TOddeleni* c = v97::NactiOddeleni(*source)) {
    StavovyRadek(s, "Z vorgu 97 načteno oddělení " + std::to_string(c->GetODD()));
    VlozDoLHC(header, c);
    idc->UlozOddeleniDoIDC(*c, key);
  }
  freeCompartments(header);
  // There is no commit step; the result depends only on reaching the end.
  return true;
}

}  // namespace lestra::app
