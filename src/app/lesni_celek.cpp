/*
 * Implements the session of one forest management unit. Its children are looked up by name and
 * made on first access, so most getters also grow the element tree: the unit header, the code
 * lists, the column lists and the sets. The Vorg 97 and Vorg 98 modules sit in unique pointers.
 * jakBylNacten_ records which of them the source came from, and GetZdrojNazev, GetPHSNazev and the
 * column lists depend on it. Row counts and the owner grouping stream every compartment of the
 * open module through the header and then free it; the row counts are cached after the first pass.
 */
#include "app/lesni_celek.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/data_directory_dialog.h"
#include "app/driver.h"
#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/drevina.h"
#include "forest/forest_sets.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/phs_records.h"
#include "forest/plosny_prvek.h"
#include "forest/porostni_skupina.h"
#include "formats/idc/idc_module.h"
#include "formats/standard/export_maj.h"
#include "formats/idc/lcr_module.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/class_registry.h"
#include "framework/ini_tool.h"
#include "framework/name_compare.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace fw = framework;
namespace v97 = formats::vorg97;
namespace v98 = formats::vorg98;
namespace db = formats::db;

namespace {

// Upper-cases byte by byte through unsigned char, so bytes above 127 reach toupper without a
// negative value; it serves the case-insensitive matches of column names and of "LCR.INI".
std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The text after the first "=" of a connection's first parameter.
std::string pathOf(const std::string& line) {
  // Only the first "=" splits, so "a=b=c" gives "b=c"; a line with no "=" gives an empty string.
  auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The child of this name and class, made (empty, owned) when there is none.
template <class C>
C* childNamed(fw::TOwnerEntity& owner, std::string_view name) {
  // A child matches on its name, ignoring case, and on its class; one with the right name but
  // another class is passed over, and the new child is then added beside it.
  for (fw::TElement* child : owner.Elements())
    if (child != nullptr && fw::SameTextIgnoringCase(child->Name(), name))
      if (auto* found = child->As<C>()) return found;
  // The owner takes the new child through SetNextElement, so later calls find it instead of making
  // another.
  auto* made = new C();
  made->SetName(std::string(name));
  owner.SetNextElement(made);
  return made;
}

}  // namespace

LESTRA_PROPERTIES(TOddDilPorSkABlokMapy) {
  using T = TOddDilPorSkABlokMapy;
  c.Field<&T::OddDilPorSk>("OddDilPorSk");
  c.Field<&T::BlokMapy>("BlokMapy");
}

// A set named "OddSkBl" whose elements are of class TOddDilPorSkABlokMapy.
TOddDilPorSkABlokMapyMN::TOddDilPorSkABlokMapyMN()
    : forest::TLesniMnozina(TOddDilPorSkABlokMapy::StaticClass(), "OddSkBl") {}
LESTRA_PROPERTIES(TOddDilPorSkABlokMapyMN) { (void)c; }

// Row tallies per exchange-file kind, filled by one pass of counts(); the cp fields count
// parcel-part rows by the class of the owning element.
struct TLesniCelek::Counts {
  std::int32_t pp = 0, bzl = 0, jp = 0, ost = 0, cpp = 0, cpb = 0, cpj = 0;
};

TLesniCelek::TLesniCelek() = default;

// The modules go first (the LČR connection closed before its module), then
// the children with the base.
TLesniCelek::~TLesniCelek() {
  ovr_.reset();
  ovr98_.reset();
  dtbLes_.reset();
  if (oraLcr_) oraLcr_->Close();
  oraLcr_.reset();
}

forest::TLHC* TLesniCelek::LHC() { return childNamed<forest::TLHC>(*this, "TLHC"); }

forest::tciselnik* TLesniCelek::GetCiselnik() { return childNamed<forest::tciselnik>(*this, "Ciselnik"); }

forest::TCiselNemor* TLesniCelek::GetCiselNemor() {
  if (fw::TElement* e = FindElementByName("CiselNemor"))
    if (auto* holder = e->As<forest::TCiselNemor>()) return holder;
  auto* holder = new forest::TCiselNemor();
  holder->SetName("CiselNemor");
  SetNextElement(holder);
  // Unlike childNamed, a newly made holder also loads its document types, from CisDokum.DB in the
  // home "ciselnik" directory when that table is found; without it the holder stays as made and
  // nothing is reported.
  if (auto table = platform::findInDirectory(platform::homeFile("ciselnik"), "CisDokum.DB"))
    holder->NactiTypyDokumentu(table->string());
  return holder;
}

fw::TOwnerEntity* TLesniCelek::ciselNemorOwnEnt() { return GetCiselNemor(); }

std::string TLesniCelek::GetAdresarIshulu() const {
  // Example: standard directory "/d/unit" with ini "/d/Lcr.ini" gives "/d/unit/ISHULLCR"; any
  // other ini name gives "/d/unit/ISHUL".
  return adresarStandardu_ + (JmenujeLcrIni(adrStandardIniFile_) ? "/ISHULLCR" : "/ISHUL");
}

std::string TLesniCelek::GetAdresarTabulky_TBSepMaj() {
  // Only data kinds 1, 2 and 6 have this table beside the source; any other kind gets an empty
  // path.
  const std::uint8_t kind = DruhDat();
  if (kind == 1 || kind == 2 || kind == 6) return GetZdrojNazev() + "/TBSepMaj.DB";
  return {};
}

std::string TLesniCelek::GetZdrojNazev() const {
  // The prepended "=" makes pathOf cut at index 0, so the whole data directory comes back even
  // when it contains an "=". Each branch needs the flag and the module to agree; otherwise
  // kNoSource is returned.
  if (jakBylNacten_ == kVorg97Paradox && ovr_) return pathOf("=" + ovr_->dataDirectory());
  if (jakBylNacten_ == kVorg98Paradox && ovr98_) return ovr98_->dataDirectory();
  return kNoSource;
}

std::string TLesniCelek::GetPHSNazev() const {
  if (jakBylNacten_ == kVorg97Paradox && ovr_) return ovr_->phsDirectory();
  if (jakBylNacten_ == kVorg98Paradox && ovr98_) return ovr98_->phsDirectory();
  return {};
}

// No map project is linked to a session: the owner transformation is empty.
forest::TTransforDleMajiteleMN* TLesniCelek::GetTransforDleMajiteleMN() {
  return childNamed<forest::TTransforDleMajiteleMN>(*this, "TransforDleMajiteleMN");
}

std::int32_t TLesniCelek::GetstareOddeleni() {
  // Looked up by name rather than through LHC(), so asking for the old compartment never creates a
  // header.
  auto* header = FindElementByName("TLHC");
  auto* lhc = header ? header->As<forest::TLHC>() : nullptr;
  if (lhc == nullptr) return -1;
  const std::string& old = lhc->OddeleniMN()->GetJmenoStarehoPrvku();
  // At most nine digits keeps stoi within int32 (999999999 is below 2147483647), so it cannot
  // throw: "0042" gives 42, while "", "12a" or a ten-digit name give -1.
  if (old.empty() || old.size() > 9 || !std::all_of(old.begin(), old.end(), [](unsigned char ch) {
        return std::isdigit(ch);
      }))
    return -1;
  return std::stoi(old);
}

fw::TStringListElement* TLesniCelek::GetOddeleniABlokMapy() {
  return childNamed<fw::TStringListElement>(*this, "OddeleniABlokMapy");
}

TOddDilPorSkABlokMapyMN* TLesniCelek::GetOddDilPorSkABlokMapy() {
  return childNamed<TOddDilPorSkABlokMapyMN>(*this, "OddDilPorSkABlokMapy");
}

// ---------------------------------------------------------------- column lists

namespace {

// One "name=value" entry per line of the section; false without file or section.
bool readSection(TLesniStringListElement& list, const std::string& file, const std::string& section) {
  fw::TIniFileTool tool;
  tool.SetFileName(file);
  // A missing file returns before any section is read; a present file without the section gives
  // false when ValuesElement yields nullptr.
  if (!tool.FileExists()) return false;
  tool.section = section;
  tool.SetPreSetStringListElement(&list);
  return tool.ValuesElement() != nullptr;
}

void reportMissing(const std::string& file, const std::string& section) {
  platform::ui().message("Chybí soubor \"" + file + "\" nebo v něm sekce \"" + section + "\".");
}

}  // namespace

TLesniStringListElement* TLesniCelek::GetSeznamExportStandard() {
  constexpr const char* kName = "SeznamExportStandard";
  if (fw::TElement* e = FindElementByName(kName))
    if (auto* list = e->As<TLesniStringListElement>()) return list;
  // A list already built is returned even if the load kind has changed since. Only the first build
  // needs a known load kind; without one nothing is cached, so the message repeats on every call.
  if (jakBylNacten_ != kVorg97Paradox && jakBylNacten_ != kVorg98Paradox) {
    platform::ui().message(kUnknownLoadKind);
    return nullptr;
  }
  std::string file;
  // Source order: UnivExp.ini in the home directory, then the LČR ini itself when
  // adrStandardIniFile_ names it, then PHS.INI in the PHS directory, resolved to an existing path
  // where possible.
  if (auto univ = platform::findInDirectory(platform::homeDirectory(), "UnivExp.ini")) {
    file = univ->string();
  } else if (JmenujeLcrIni(adrStandardIniFile_)) {
    file = adrStandardIniFile_;
  } else {
    file = GetPHSNazev() + "/PHS.INI";
    if (auto found = platform::resolvePath(file)) file = found->string();
  }
  const std::string section = "PolozkyStandardu_ExportDoStandardu";
  auto* list = new TLesniStringListElement();
  // The list is registered even when the read fails, so a missing file or section is reported once
  // and later calls get the empty list.
  if (!readSection(*list, file, section)) reportMissing(file, section);
  list->SetName(kName);
  SetNextElement(list);
  return list;
}

TLesniStringListElement* TLesniCelek::columnList(const char* property, const char* section,
                                                 bool reportUnknown) {
  // Each list is cached under its property name, which is also the child's name.
  if (fw::TElement* e = FindElementByName(property))
    if (auto* list = e->As<TLesniStringListElement>()) return list;
  if (jakBylNacten_ != kVorg97Paradox && jakBylNacten_ != kVorg98Paradox) {
    // reportUnknown is false for the CPP, CPJ, CPB and BZL lists, which return nullptr silently
    // when the load kind is unknown.
    if (reportUnknown) platform::ui().message(kUnknownLoadKind);
    return nullptr;
  }
  std::string file = adrStandardIniFile_;
  if (auto found = platform::resolvePath(file)) file = found->string();
  auto* list = new TLesniStringListElement();
  // The message names the stored path, not the resolved one.
  if (!readSection(*list, file, section)) reportMissing(adrStandardIniFile_, section);
  list->SetName(property);
  SetNextElement(list);
  return list;
}

TLesniStringListElement* TLesniCelek::GetSeznamStandardPP_FST() {
  return columnList("SeznamStandardPP_FST", "PolozkyStandarduPP_FST", true);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardCPP_FST() {
  return columnList("SeznamStandardCPP_FST", "PolozkyStandarduCPP_FST", false);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardCPJ_FST() {
  return columnList("SeznamStandardCPJ_FST", "PolozkyStandarduCPJ_FST", false);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardCPB_FST() {
  return columnList("SeznamStandardCPB_FST", "PolozkyStandarduCPB_FST", false);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardBZL_FST() {
  return columnList("SeznamStandardBZL_FST", "PolozkyStandarduBZL_FST", false);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardJP_FST() {
  return columnList("SeznamStandardJP_FST", "PolozkyStandarduJP_FST", true);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardOST_FST() {
  return columnList("SeznamStandardOST_FST", "PolozkyStandarduOST_FST", true);
}
TLesniStringListElement* TLesniCelek::GetSeznamStandardLHC_FST() {
  return columnList("SeznamStandardLHC_FST", "PolozkyStandarduLHC_FST", true);
}

bool TLesniCelek::AktualniJeVSeznamuAMaAno(const std::string& column) {
  TLesniStringListElement* list = GetSeznamExportStandard();
  if (list == nullptr) return false;
  // Setting the current item changes state shared by every user of the master list. The column is
  // upper-cased first, so "pp_kod" is looked up as "PP_KOD"; a null list means an unknown load
  // kind and gives false.
  list->SetAktualniPolozka(upper(column));
  return list->GetAktualniJeVSeznamuAMaAno();
}

bool TLesniCelek::AktualniJeVSeznamu(const std::string& column) {
  TLesniStringListElement* list = GetSeznamExportStandard();
  if (list == nullptr) return false;
  list->SetAktualniPolozka(upper(column));
  return list->GetAktualniJeVSeznamu();
}

// ---------------------------------------------------------------- modules

v97::TOvr* TLesniCelek::GetOvr() {
  // The getter also switches the load kind, even when the module already existed, which points
  // GetZdrojNazev and GetPHSNazev at this module. The Vorg 97 module is made in the source role;
  // the Vorg 98 one is made in the destination role.
  if (!ovr_) ovr_ = std::make_unique<v97::TOvr>(v97::OvrOptions{v98::Role::Source, true});
  jakBylNacten_ = kVorg97Paradox;
  return ovr_.get();
}

v98::TOvr98* TLesniCelek::GetOvr98() {
  if (!ovr98_) ovr98_ = std::make_unique<v98::TOvr98>(v98::Ovr98Options{v98::Role::Destination, false});
  jakBylNacten_ = kVorg98Paradox;
  return ovr98_.get();
}

formats::idc::TFU_DTB_LES* TLesniCelek::GetDtbLes() {
  if (!dtbLes_) dtbLes_ = std::make_unique<formats::idc::TFU_DTB_LES>();
  return dtbLes_.get();
}

formats::idc::TFOraLCR* TLesniCelek::GetOraLCR() {
  if (!oraLcr_) oraLcr_ = std::make_unique<formats::idc::TFOraLCR>();
  return oraLcr_.get();
}

void TLesniCelek::SetOvr(std::unique_ptr<v97::TOvr> module) {
  // When the argument already is the held object, moving it in would delete what ovr_ holds;
  // releasing the argument leaves the single ownership with ovr_. Passing nullptr frees the held
  // module.
  if (module.get() != ovr_.get()) ovr_ = std::move(module);
  else (void)module.release();
  jakBylNacten_ = kVorg97Paradox;
}

void TLesniCelek::SetOvr98(std::unique_ptr<v98::TOvr98> module) {
  if (module.get() != ovr98_.get()) ovr98_ = std::move(module);
  else (void)module.release();
  jakBylNacten_ = kVorg98Paradox;
}

void TLesniCelek::SetDtbLes(std::unique_ptr<formats::idc::TFU_DTB_LES> module) {
  if (module.get() != dtbLes_.get()) dtbLes_ = std::move(module);
  else (void)module.release();
}

std::unique_ptr<v98::TOvr98> TLesniCelek::ZapomenOvr98() { return std::move(ovr98_); }
std::unique_ptr<v97::TOvr> TLesniCelek::ZapomenOvr() { return std::move(ovr_); }
std::unique_ptr<formats::idc::TFU_DTB_LES> TLesniCelek::ZapomenDtbLes() { return std::move(dtbLes_); }

void TLesniCelek::InicializujZVorg97() {
  // The flag is set before GetZdrojNazev below, which reads it, and the header is loaded before
  // the code lists are bound to the module. Vorg 97 supplies no switches, so all four version
  // flags are cleared.
  jakBylNacten_ = kVorg97Paradox;
  forest::TLHC* header = LHC();
  v97::TOvr* module = GetOvr();
  v97::NactiLHC(*header, *module);
  module->bindCodeLists(*GetCiselnik());
  adresarStandardu_ = GetZdrojNazev();
  header->SetVerzeProPark1(false);
  header->SetVerzeProSLPVururu(false);
  header->SetVerzeProDizir(false);
  header->SetVerzeProCesSvyc1(false);
}

void TLesniCelek::InicializujZVorg98() {
  jakBylNacten_ = kVorg98Paradox;
  forest::TLHC* header = LHC();
  v98::TOvr98* module = GetOvr98();
  v98::NactiLHC(*header, *module);
  module->bindCodeLists(*GetCiselnik());
  // The header's four version flags are copied from the module's PHS switches.
  const v98::PhsSwitches& s = module->switches();
  header->SetVerzeProPark1(s.narodniPark);
  header->SetVerzeProSLPVururu(s.slpvUrUru);
  header->SetVerzeProDizir(s.dizir);
  header->SetVerzeProCesSvyc1(s.ceskeSvycarsko);
  adresarStandardu_ = GetZdrojNazev();
}

// ---------------------------------------------------------------- counters

namespace {

bool inDeletedSet(fw::TElement* e) {
  auto* set = e != nullptr ? e->As<forest::TLesniMnozina>() : nullptr;
  return set != nullptr && set->MaSmazany();
}

// Every element of the subtree once, children of deleted sets left out.
template <class F>
void walk(fw::TElement* e, std::set<const fw::TElement*>& seen, F& visit) {
  // The seen set keeps an element reached through several owners from being visited twice and
  // stops any cycle. A deleted set is visited itself, but its children are not.
  if (e == nullptr || !seen.insert(e).second) return;
  visit(e);
  auto* entity = e->As<fw::TOwnerEntity>();
  if (entity == nullptr || inDeletedSet(e)) return;
  for (fw::TElement* child : entity->Elements()) walk(child, seen, visit);
}

// The owners of a parcel part of class C, one level further through owners of
// other classes.
template <class C>
std::int32_t ownersOfClass(fw::TElement* part) {
  // Example: a part owned directly by a stand group, and also by a set whose own owner is a stand
  // group, counts 2 for TPorostniSkupina. An owner that already is of class C is not searched
  // further up.
  std::int32_t n = 0;
  for (int i = 0; i < part->OwnersCount(); ++i) {
    fw::TElement* owner = part->GetOwner(i);
    if (owner == nullptr) continue;
    if (owner->Is<C>()) {
      ++n;
      continue;
    }
    for (int j = 0; j < owner->OwnersCount(); ++j)
      if (fw::TElement* up = owner->GetOwner(j); up != nullptr && up->Is<C>()) ++n;
  }
  return n;
}

}  // namespace

template <class Visit>
void TLesniCelek::forEachCompartment(Visit visit) {
  forest::TLHC* header = LHC();
  // When both modules are held, Vorg 98 is used. The ODDELENI table is rewound so each pass starts
  // at the first compartment, and the loop ends when the loader returns nullptr. A flag of 0 is
  // passed as true to the Vorg 98 loader; the Vorg 97 loader takes no flag.
  if (ovr98_) {
    db::Table& odd = ovr98_->table(v98::DataTable::ODDELENI);
    odd.first();
    while (forest::TOddeleni* c = v98::NactiOddeleni(*ovr98_, nacitatCele_ == 0)) {
      VlozDoLHC(*header, c);
      visit(*c);
    }
  } else if (ovr_) {
    db::Table& odd = ovr_->table(v98::DataTable::ODDELENI);
    odd.first();
    while (forest::TOddeleni* c = v97::NactiOddeleni(*ovr_)) {
      VlozDoLHC(*header, c);
      visit(*c);
    }
  }
  header->OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
}

const TLesniCelek::Counts& TLesniCelek::counts() {
  // Built once on the first request; later calls return the same figures without reading the
  // source.
  if (counts_) return *counts_;
  auto result = std::make_unique<Counts>();
  forEachCompartment([&](forest::TOddeleni& c) {
    // An empty parcel-part set gets its one part, which is counted (and written).
    std::set<const fw::TElement*> seen;
    auto prepare = [&](fw::TElement* e) {
      if (auto* g = e->As<forest::TPorostniSkupina>()) g->CastParcelyMN()->GetAktualniPrvekVzdyN();
      else if (auto* a = e->As<forest::TLesniPlosnyNeporostniPrvek>()) {
        if (a->Is<forest::TBezlesi>() || a->Is<forest::TJinyPozemek>())
          a->CastParcelyMN()->GetAktualniPrvekVzdyN();
      }
    };
    // A full first walk makes the parcel parts before anything is counted, so parts that exist
    // only after GetAktualniPrvekVzdyN are seen by the second walk. seen is cleared so that walk
    // starts afresh.
    walk(&c, seen, prepare);
    seen.clear();
    auto count = [&](fw::TElement* e) {
      // Each species is one PP row, and an empty species set adds one row, so a stand with no
      // species still gets a PP line. A parcel part adds one row per owning element of each class,
      // as ownersOfClass counts them.
      if (e->Is<forest::TDrevina>()) ++result->pp;
      else if (auto* set = e->As<forest::TDrevinaMN>()) {
        if (set->GetPocetPrvku() == 0) ++result->pp;
      } else if (e->Is<forest::TBezlesi>()) ++result->bzl;
      else if (e->Is<forest::TJinyPozemek>()) ++result->jp;
      else if (e->Is<forest::TOstatni>()) ++result->ost;
      else if (e->Is<forest::TCastParcely>()) {
        result->cpp += ownersOfClass<forest::TPorostniSkupina>(e);
        result->cpb += ownersOfClass<forest::TBezlesi>(e);
        result->cpj += ownersOfClass<forest::TJinyPozemek>(e);
      }
    };
    walk(&c, seen, count);
  });
  counts_ = std::move(result);
  return *counts_;
}

std::int32_t TLesniCelek::PocetRadkuPP() { return counts().pp; }
std::int32_t TLesniCelek::PocetRadkuBZL() { return counts().bzl; }
std::int32_t TLesniCelek::PocetRadkuJP() { return counts().jp; }
std::int32_t TLesniCelek::PocetRadkuOST() { return counts().ost; }
std::int32_t TLesniCelek::PocetRadkuCPP() { return counts().cpp; }
std::int32_t TLesniCelek::PocetRadkuCPB() { return counts().cpb; }
std::int32_t TLesniCelek::PocetRadkuCPJ() { return counts().cpj; }

fw::TOwnerEntity* TLesniCelek::KatDleMaj() const {
  fw::TElement* e = katDleMaj_.get();
  return e ? e->As<fw::TOwnerEntity>() : nullptr;
}

// First level MAJ_KOD, second MAJ_DRUH, third KU_KOD; "___" gathers the
// elements that lack the value.
fw::TOwnerEntity* TLesniCelek::GetKatDleMaj() {
  // Each call frees the previous grouping and builds a new one from a fresh pass over the source;
  // katDleMaj_ then refers to the new child.
  if (fw::TOwnerEntity* old = KatDleMaj()) FreeElement(old);
  auto* grouping = new fw::TOwnerEntity();
  grouping->SetName("KatDleMaj");
  SetNextElement(grouping);
  katDleMaj_ = grouping;
  forest::TLHC* header = LHC();
  // A flag of 0 is passed as true to the Vorg 98 loader, as in forEachCompartment. With no module
  // the loader returns nullptr at once, and the grouping is built from no compartments.
  const bool suppress = nacitatCele_ == 0;
  if (ovr98_)
    ovr98_->table(v98::DataTable::ODDELENI).first();
  else if (ovr_)
    ovr_->table(v98::DataTable::ODDELENI).first();
  formats::standard::VytvorKatDleMaj(
      *grouping,
      [&]() -> forest::TOddeleni* {
        forest::TOddeleni* c = ovr98_ ? v98::NactiOddeleni(*ovr98_, suppress)
                               : ovr_ ? v97::NactiOddeleni(*ovr_)
                                      : nullptr;
        if (c != nullptr) VlozDoLHC(*header, c);
        return c;
      },
      [this](const std::string& text) { StavovyRadek(*this, text); });
  header->OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
  return grouping;
}

std::int32_t TLesniCelek::PocetRadkuMAJ() {
  fw::TOwnerEntity* grouping = KatDleMaj();
  // The grouping is built only when there is none, so one from an earlier call is reused.
  if (grouping == nullptr) grouping = GetKatDleMaj();
  return formats::standard::PocetRadkuMAJ(*grouping);
}

bool JmenujeLcrIni(const std::string& path) {
  // Only the part after the last "/" of the normalized path is compared: "/d/Lcr.ini" is true and
  // "/d/LCR.INI.bak" is false.
  std::string name = platform::normalizePath(path);
  auto slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return upper(name) == "LCR.INI";
}

void StavovyRadek(TLesniCelek& session, const std::string& text) {
  if (session.MaStavovyRadek()) platform::ui().setStatus(text);
  platform::ui().processEvents();
}

LESTRA_PROPERTIES(TLesniCelek) {
  using T = TLesniCelek;
  // Computed entries call the getters, so reading LHC, Ciselnik, the lists or the sets through the
  // property table creates those children just as direct access does.
  c.Computed<&T::LHC>("LHC");
  c.Computed<&T::GetCiselnik>("Ciselnik");
  c.Field<&T::jakBylNacten_>("JakBylNacten");
  c.Field<&T::adresarObecnychDatLHP_>("adresarObecnychDatLHP");
  c.Field<&T::adresarStandardu_>("AdresarStandardu");
  c.Computed<&T::GetAdresarIshulu>("AdresarIshulu");
  c.Field<&T::adrStandardIniFile_>("AdrStandardIniFile");
  c.Computed<&T::GetAdresarTabulky_TBSepMaj>("AdresarTabulky_TBSepMaj");
  c.Computed<&T::GetZdrojNazev>("ZdrojNazev");
  c.Computed<&T::GetPHSNazev>("PHSNazev");
  c.Computed<&T::GetTransforDleMajiteleMN>("TransforDleMajiteleMN");
  c.Computed<&T::GetSeznamExportStandard>("SeznamExportStandard");
  c.Computed<&T::GetSeznamStandardPP_FST>("SeznamStandardPP_FST");
  c.Computed<&T::GetSeznamStandardCPP_FST>("SeznamStandardCPP_FST");
  c.Computed<&T::GetSeznamStandardCPJ_FST>("SeznamStandardCPJ_FST");
  c.Computed<&T::GetSeznamStandardCPB_FST>("SeznamStandardCPB_FST");
  c.Computed<&T::GetSeznamStandardBZL_FST>("SeznamStandardBZL_FST");
  c.Computed<&T::GetSeznamStandardJP_FST>("SeznamStandardJP_FST");
  c.Computed<&T::GetSeznamStandardOST_FST>("SeznamStandardOST_FST");
  c.Computed<&T::GetSeznamStandardLHC_FST>("SeznamStandardLHC_FST");
  c.Field<&T::adresarMapy_>("AdresarMapy");
  c.Computed<&T::GetstareOddeleni>("stareOddeleni");
  c.Computed<&T::GetOddeleniABlokMapy>("OddeleniABlokMapy");
  c.Computed<&T::GetOddDilPorSkABlokMapy>("OddDilPorSkABlokMapy");
}

void RegisterAppClasses() {
  // The static flag turns later calls into no-ops, so the classes are added to NemorClasses once
  // per process.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = fw::NemorClasses();
  r.AddClass(TLesniCelek::StaticClass());
  r.AddClass(TOddDilPorSkABlokMapy::StaticClass());
  r.AddClass(TOddDilPorSkABlokMapyMN::StaticClass());
  // The recent-sources list of the data-directory dialog (its model file).
  r.AddClass(TZdroje::StaticClass());
  r.AddClass(TZdrojeMN::StaticClass());
}

}  // namespace lestra::app
