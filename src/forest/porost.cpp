/*
 * Implements the stand element: its designation, forest region texts, special statuses and
 * organisational levels kept as child sets, owner and manager, a multi-line description, main
 * category, code-list names, and a deep copy of the stand with everything below it. Owner, manager
 * and level names are resolved in a fixed fallback order: the code-list holder's Lcr first, then
 * the holder's loaded sets, then the tables of the code list. Sets are read and written as text
 * joined with "$", and the description as lines joined with spaces or the paragraph marker. The
 * property block at the end ties the names to these accessors.
 */
#include "forest/porost.h"

#include <initializer_list>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/dilec.h"
#include "forest/keyed_lists.h"
#include "forest/lhc.h"
#include "forest/majetky.h"
#include "forest/oddeleni.h"
#include "forest/phs_records.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest {

using framework::TEntity;

namespace {

// GetPOR_TEXT_Vse writes this marker at fixed line positions, and SetPOR_TEXT_Vse splits on it.
constexpr std::string_view kOddelovacOdstavce = "@$&";

// Trimmed of blanks and control characters.
std::string Orizni(std::string_view text) {
  // Every byte at or below a space counts as blank, which covers tabs, line ends and NULs. Bytes
  // of multibyte UTF-8 characters are above it, so they are kept.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

bool JePrazdny(std::string_view text) { return Orizni(text).empty(); }

// The pieces of text between separators; blank pieces left out.
std::vector<std::string> NeprazdneKusy(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Running while start <= size lets a trailing separator produce a last, empty piece, which is
  // then dropped; "a$$b$" gives "a" and "b". The piece text itself is kept untrimmed.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!JePrazdny(piece)) pieces.emplace_back(piece);
    start = end + 1;
  }
  return pieces;
}

bool JeSmazana(const TElement* set) {
  const std::string name = set->Name();
  // A set whose name begins with "Smazany", in any case, counts as deleted and is skipped by the
  // copy.
  return name.size() >= 7 && framework::SameTextIgnoringCase(std::string_view(name).substr(0, 7), "Smazany");
}

// The set of the copy that matches a set of the source: the child of the same
// name and class, made when the copy has none.
TLesniMnozina* MnozinaKopie(TEntity& copy, TLesniMnozina& source) {
  // A match needs the very same class type object and the same name ignoring case; the first such
  // child is used.
  for (TElement* child : copy.Elements())
    if (child != nullptr && &child->ClassType() == &source.ClassType() &&
        framework::SameTextIgnoringCase(child->Name(), source.Name()))
      return static_cast<TLesniMnozina*>(child);
  // When creation fails or the result is not a TLesniMnozina, the object is deleted and no set is
  // returned, so the caller drops the member copy.
  TElement* created = source.ClassType().Create();
  auto* set = created ? created->As<TLesniMnozina>() : nullptr;
  if (set == nullptr) {
    delete created;
    return nullptr;
  }
  set->SetName(source.Name());
  // The set is appended through the TEntity version of SetNextElement, called explicitly.
  copy.TEntity::SetNextElement(set);
  return set;
}

// One level of a deep copy: the members of a class and what is copied below them.
struct UrovenKopie {
  // The class name compared both with a set's member class and with each member's own class.
  std::string_view trida;
  // The levels copied below each copied member, using the same rules.
  std::vector<UrovenKopie> deti;
};

// Levels are handled in list order, and within a level in the source's child order. Each copy
// keeps its source's name and gets its own children before it is appended. The target set is made
// on the first copied member only, so no empty set is created for a source set with nothing to
// copy.
void KopirujUrovne(TEntity& source, TEntity& copy, const std::vector<UrovenKopie>& urovne) {
  for (const UrovenKopie& uroven : urovne) {
    for (TElement* child : source.Elements()) {
      auto* set = child ? child->As<TLesniMnozina>() : nullptr;
      if (set == nullptr || JeSmazana(set) ||
          !framework::SameTextIgnoringCase(set->JmenoTridyPrvku(), uroven.trida))
        continue;
      TLesniMnozina* target = nullptr;
      for (TElement* member : set->Elements()) {
        auto* prvek = member ? member->As<TObecnyLesniPrvek>() : nullptr;
        // Members of any other class in a matching set are skipped.
        if (prvek == nullptr || !JeTridy(prvek, uroven.trida)) continue;
        TObecnyLesniPrvek* kopie = prvek->KopieJakoNovy();
        if (kopie == nullptr) continue;
        kopie->SetName(prvek->Name());
        KopirujUrovne(*prvek, *kopie, uroven.deti);
        if (target == nullptr) target = MnozinaKopie(copy, *set);
        if (target == nullptr) {
          delete kopie;
          continue;
        }
        target->SetNextElement(kopie);
      }
    }
  }
}

// This is a bounds-checked member access: a null set or an out-of-range index gives nullptr
// instead of calling GetElement.
TElement* Clen(TLesniMnozina* set, int i) {
  if (set == nullptr || i < 0 || i >= set->Count()) return nullptr;
  return set->GetElement(i);
}

std::string CisloNaText(std::int32_t value) { return std::to_string(value); }

}  // namespace

// Spaces are removed only for the test. A single character, or two characters whose second is not
// a digit, is stored with one leading space: "5" becomes " 5" and "AB" becomes " ab". Any other
// input keeps its original text, spaces included.
std::string NormalizujLesniOblast(std::string_view value) {
  const std::string core = framework::RemoveSpaces(value);
  std::string stored(value);
  if (core.size() == 1 || (core.size() == 2 && !(core[1] >= '0' && core[1] <= '9')))
    stored = " " + core;
  // Only the exact uppercase "XXX" escapes lowercasing.
  if (stored == "XXX") return stored;
  return framework::lowerCaseText(stored);
}

std::string CiselnaKategorieText(std::string_view category) {
  const std::string main = framework::upperCaseText(Orizni(category));
  const std::size_t length = framework::characterCount(main);
  // Only a category two or three characters long, after trimming and uppercasing, gets a number;
  // anything else gives empty text.
  if (length != 2 && length != 3) return "";
  return std::to_string(CiselnaKategorie(main));
}

TPorost::TPorost() = default;
TPorost::~TPorost() = default;

void TPorost::SetPOR(const std::string& value) {
  // Blanks and control characters both count as blank.
  if (NormalizovanaHodnota(value).empty()) return;
  por_ = value;
  // When PrejmenujVMnozine does not rename it, the element's own name becomes "POR " followed by
  // the value.
  if (!PrejmenujVMnozine(this, value)) SetName("POR " + value);
}

// These accessors give nullptr for any position outside the set instead of failing.
TElement* TPorost::PorostniSkupina(int i) { return Clen(PorostniSkupinaMN(), i); }
TElement* TPorost::Bezlesi(int i) { return Clen(BezlesiMN(), i); }
TElement* TPorost::JinyPozemek(int i) { return Clen(JinyPozemekMN(), i); }
TElement* TPorost::Ostatni(int i) { return Clen(OstatniMN(), i); }

std::string TPorost::CeleOznaceni() {
  TDilec* dilec = OwnerDilec();
  // Without a section, the text is just the prefix followed by POR.
  return "Porost: " + (dilec ? dilec->CeleOznaceni() : std::string()) + por_;
}

std::string TPorost::CeleOznaceniKratce() {
  TDilec* dilec = OwnerDilec();
  return (dilec ? dilec->CeleOznaceniKratce() : std::string()) + por_;
}

// ---- Margin and natural forest area ----

std::string TPorost::GetPAS_OHR() const { return framework::upperCaseText(framework::RemoveSpaces(pasOhr_)); }

std::string TPorost::GetPAS_OHR_XML() const {
  std::string value = GetPAS_OHR();
  // GetPAS_OHR has already removed spaces and uppercased, so " - " also becomes "D".
  return value.empty() || value == "-" ? "D" : value;
}

std::string TPorost::GetLES_OBL() {
  // For data kind 6 only the first two characters are kept, counted as UTF-8 characters, followed
  // by a space.
  if (DruhDat() == 6) return platform::utf8Left(lesObl_, 2) + " ";
  return lesObl_;
}

void TPorost::SetLES_OBL(const std::string& value) { lesObl_ = NormalizujLesniOblast(value); }
void TPorost::SetLES_PODOBL(const std::string& value) { lesPodobl_ = NormalizujLesniOblast(value); }
// The XML form drops all spaces, so a stored " 5" is written as "5".
std::string TPorost::GetLES_OBL_XML() { return framework::RemoveSpaces(GetLES_OBL()); }
std::string TPorost::GetLES_PODOBL_XML() const { return framework::RemoveSpaces(lesPodobl_); }

// ---- Special statuses and organisational levels ----

std::string TPorost::KlicClena(TLesniMnozina* set, int i, std::string_view property) {
  TElement* member = Clen(set, i);
  // This gives the named property of member i, or empty text when there is no such member.
  return member ? member->GetPropertyText(property) : std::string();
}

void TPorost::ZapisZvlSt(int i, const std::string& value) {
  TZvlStMN* set = ZvlStMN();
  // The statuses before this one are made "0" when missing.
  for (int before = 0; before < i; ++before)
    if (set->Count() <= before) ZapisZvlSt(before, "0");
  if (TElement* member = Clen(set, i)) {
    // An existing member is overwritten even with a blank value.
    member->SetPropertyText("ZVL_STATUT", value);
    return;
  }
  if (JePrazdny(value)) return;
  set->SetNovyPrvekVzdy(value);
  if (TElement* created = set->GetAktualniPrvek()) created->SetPropertyText("ZVL_STATUT", value);
}

// Each member contributes its ZVL_STATUT_XML text, and the texts are joined with "$".
std::string TPorost::GetZVL_STATUT_XML() { return ZvlStMN()->SpojeneHodnotyProperty("ZVL_STATUT_XML", "$"); }

void TPorost::SetZVL_STATUT_XML(const std::string& value) {
  TZvlStMN* set = ZvlStMN();
  // The set is replaced: it is emptied, then one member is created per non-blank piece, in order.
  // SetNovyPrvekVzdy is used, so repeated pieces give repeated members.
  set->Vyprazdni();
  for (const std::string& piece : NeprazdneKusy(value, '$')) {
    set->SetNovyPrvekVzdy(piece);
    if (TElement* created = set->GetAktualniPrvek()) created->SetPropertyText("ZVL_STATUT", piece);
  }
}

void TPorost::SetZVL_ST_Pridej(const std::string& value) {
  if (JePrazdny(value)) return;
  TZvlStMN* set = ZvlStMN();
  // Unlike the replacing setter, this one uses SetNovyPrvek rather than SetNovyPrvekVzdy.
  set->SetNovyPrvek(value);
  if (TElement* created = set->GetAktualniPrvek()) created->SetPropertyText("ZVL_STATUT", value);
}

void TPorost::ZapisOrgUroven(int i, const std::string& value) {
  // A blank level changes nothing, so a stand without levels reads back from a
  // model file without any.
  if (JePrazdny(value)) return;
  TOrg_UrovenMN* set = Org_UrovenMN();
  for (int before = 0; before < i; ++before)
    if (set->Count() <= before) ZapisOrgUroven(before, "0");
  // The value is trimmed and stored as integer text, so " 07 " is written as "7".
  const std::string number = CisloNaText(framework::IntegerTextOrZero(Orizni(value)));
  if (TElement* member = Clen(set, i)) {
    member->SetPropertyText("ORG_UROVEN", number);
    return;
  }
  set->SetNovyPrvekVzdy(number);
  if (TElement* created = set->GetAktualniPrvek()) created->SetPropertyText("ORG_UROVEN", number);
}

std::string TPorost::GetORG_UROVEN() { return Org_UrovenMN()->SpojeneHodnotyProperty("ORG_UROVEN", "$"); }

void TPorost::SetORG_UROVEN(const std::string& value) {
  TOrg_UrovenMN* set = Org_UrovenMN();
  set->Vyprazdni();
  for (const std::string& piece : NeprazdneKusy(value, '$')) {
    // Each piece is normalised the same way as a single level.
    const std::string number = CisloNaText(framework::IntegerTextOrZero(Orizni(piece)));
    set->SetNovyPrvekVzdy(number);
    if (TElement* created = set->GetAktualniPrvek()) created->SetPropertyText("ORG_UROVEN", number);
  }
}

// ---- Owner ----

std::string TPorost::GetVLASTNIK() const {
  // For example, druh 3 and kod 42 give "300042". A druh of 10 or more, or a kod above 99 999,
  // gives more than six characters.
  return std::to_string(majDruh_) + framework::PadLeft(std::to_string(majKod_), 5, '0');
}

void TPorost::SetVLASTNIK(const std::string& value) {
  // Six digits only: a letter would not make an owner number either.
  bool digits = value.size() == 6;
  for (char c : value) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    platform::ui().message(std::string("U porostu ")
                               .append(CeleOznaceni())
                               .append(" není vlastník \"")
                               .append(value)
                               .append("\" šestimístný."));
    return;
  }
  // With "300042", druh becomes 3 and kod becomes 42.
  majDruh_ = value[0] - '0';
  majKod_ = framework::IntegerTextOrZero(value.substr(1));
}

std::string TPorost::GetMAJ_NAZ() {
  TCiselNemor* holder = GetciselNemor();
  // The order of lookup is: the holder's Lcr, then the holder's owner list keyed by MAJ_KOD_C (the
  // kod alone), then tb_Majetky. Without a code list a fixed text is returned.
  if (holder != nullptr && holder->Lcr() != nullptr)
    return holder->Lcr()->NazevMajitele(majDruh_, majKod_);
  if (holder != nullptr) {
    TmajetkyMN* owners = holder->Mnozina<TmajetkyMN>();
    if (owners != nullptr && owners->Count() > 0)
      return owners->HodnotaPodleKlice("MAJ_KOD_C", std::to_string(majKod_), "MAJ_NAZ_C");
  }
  tciselnik* lists = Ciselnik();
  if (lists == nullptr) return "Jak muze byt tady nil???";
  return NazevZCiselniku(lists->Table("tb_Majetky"), "MAJ_KOD", std::to_string(majKod_), true,
                         "MAJ_NAZ");
}

void TPorost::SetMAJ_NAZ_xml(const std::string& value) {
  TCiselNemor* holder = GetciselNemor();
  if (holder == nullptr) return;
  const std::string druh = std::to_string(majDruh_);
  const std::string kod = std::to_string(majKod_);
  // The owner is looked up by druh and kod. A missing one is created in the holder's owner set,
  // itself made when absent, keyed by the six-digit VLASTNIK text.
  Tmajetky* owner = holder->NajdiMajitele(druh, kod);
  if (owner == nullptr) {
    TmajetkyMN* owners = holder->MnozinaVzdy<TmajetkyMN>();
    owners->SetNovyPrvekVzdy(GetVLASTNIK());
    TElement* created = owners->GetAktualniPrvek();
    owner = created ? created->As<Tmajetky>() : nullptr;
    if (owner == nullptr) return;
    owner->MAJ_DRUH_C = druh;
    owner->MAJ_KOD_C = kod;
  }
  owner->MAJ_NAZ_C = value;
}

// ---- Manager ----

std::string TPorost::GetOLH_98() {
  TCiselNemor* holder = GetciselNemor();
  // The stored olh98_ is returned when there is no holder, no loaded owner list, or OLHPorostu
  // gives only blanks.
  if (holder == nullptr) return olh98_;
  TmajetkyMN* owners = holder->Mnozina<TmajetkyMN>();
  if (owners == nullptr || owners->Count() == 0) return olh98_;
  TOddeleni* oddeleni = OwnerOddeleni();
  TDilec* dilec = OwnerDilec();
  // The manager is derived from the owner, the section number (0 without a section), the section's
  // DIL and this stand's POR.
  std::string manager = holder->OLHPorostu(std::to_string(majDruh_), std::to_string(majKod_),
                                           oddeleni ? oddeleni->GetODD() : 0,
                                           dilec ? dilec->GetDIL() : std::string(), por_, "");
  return JePrazdny(manager) ? olh98_ : manager;
}

std::string TPorost::JmenoOLH(const std::string& code) {
  TCiselNemor* holder = GetciselNemor();
  // The order of lookup is: the holder's Lcr, then its loaded managers list, then the tb_OLH code
  // list.
  if (holder != nullptr && holder->Lcr() != nullptr) return holder->Lcr()->NazevOLH(code);
  if (holder != nullptr) {
    TOLHMN* managers = holder->Mnozina<TOLHMN>();
    if (managers != nullptr && managers->Count() > 0)
      return managers->HodnotaPodleKlice("KOD", code, "JMENO");
  }
  return NazevZCiselnikuPorostu("tb_OLH", "Kod", code, "POPIS");
}

std::string TPorost::GetOLH_99() {
  const std::string code = GetOLH_98();
  // For data kind 6 the managers list is skipped and the name comes straight from tb_OLH. Unlike
  // JmenoOLH, this path never asks the Lcr.
  if (DruhDat() != 6) {
    TCiselNemor* holder = GetciselNemor();
    TOLHMN* managers = holder ? holder->Mnozina<TOLHMN>() : nullptr;
    if (managers != nullptr && managers->Count() > 0)
      return managers->HodnotaPodleKlice("KOD", code, "JMENO");
  }
  // Without a managers list the name comes from the code list.
  return NazevZCiselnikuPorostu("tb_OLH", "Kod", code, "POPIS");
}

std::string TPorost::GetOLH_LIC() { return NazevZCiselnikuPorostu("tb_OLH", "Kod", GetOLH_98(), "OLH_LIC"); }

// For data kind 6 this gives the manager's name; for every other kind it gives the code.
std::string TPorost::GetOLH() { return DruhDat() == 6 ? GetOLH_99() : GetOLH_98(); }

void TPorost::SetOLH_XML(const std::string& value) {
  olh98_ = value;
  TCiselNemor* holder = GetciselNemor();
  if (holder == nullptr || JePrazdny(value)) return;
  TOLHMN* managers = holder->MnozinaVzdy<TOLHMN>();
  TOLH* manager = nullptr;
  for (TElement* e : managers->Elements())
    if (auto* m = e ? e->As<TOLH>() : nullptr)
      if (Orizni(m->KOD) == Orizni(value)) manager = m;
  if (manager == nullptr) {
    // A new manager is keyed by the trimmed value but gets the untrimmed value as its KOD.
    managers->SetNovyPrvekVzdy(Orizni(value));
    TElement* created = managers->GetAktualniPrvek();
    manager = created ? created->As<TOLH>() : nullptr;
    if (manager == nullptr) return;
    manager->KOD = value;
  }
  // The licence copied is whatever olhLic_ holds at this moment, so it has to be set before
  // OLH_XML to reach the manager.
  manager->CIS_LIC = olhLic_;
}

std::string TPorost::GetOLH_nazev() { return JmenoOLH(GetOLH_98()); }

std::string TPorost::GetOlH_DleTb_Majetky() {
  // The key is the owner kod alone, without the owner kind.
  return NazevZCiselnikuPorostu("tb_Majetky", "MAJ_KOD", std::to_string(majKod_), "OLH");
}

// ---- Description ----

framework::TStringListElement* TPorost::GetPOR_TEXT() {
  // The list is created on first use and owned through porText_, so every reader gets the same
  // list.
  if (!porText_) porText_ = std::make_unique<framework::TStringListElement>();
  return porText_.get();
}

void TPorost::PridejRadekTextu(const std::string& line) { GetPOR_TEXT()->SetNextValue(line); }

std::string TPorost::GetPOR_TEXT_1Radek() {
  framework::TStringListElement* lines = GetPOR_TEXT();
  return lines->Count() > 0 ? lines->EntryValueAt(0) : std::string();
}

std::string TPorost::GetPOR_TEXT_Vse() {
  framework::TStringListElement* lines = GetPOR_TEXT();
  std::string text;
  for (int i = 0; i < lines->Count(); ++i) {
    if (i > 0) text.append(i == 3 || i == 4 || i == 6 ? kOddelovacOdstavce : " ");
    text.append(Orizni(lines->EntryValueAt(i)));
  }
  return text;
}

void TPorost::SetPOR_TEXT_Vse(const std::string& value) {
  framework::TStringListElement* lines = GetPOR_TEXT();
  lines->FreeAll();
  // An empty value leaves no lines. Otherwise the text is split only at markers, so lines joined
  // by spaces come back as one line and a trailing marker adds a final empty line.
  if (value.empty()) return;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = value.find(kOddelovacOdstavce, start);
    if (end == std::string::npos) {
      lines->SetNextValue(std::string_view(value).substr(start));
      return;
    }
    lines->SetNextValue(std::string_view(value).substr(start, end - start));
    start = end + kOddelovacOdstavce.size();
  }
}

std::string TPorost::GetPOR_TEXT_Vse_BezZavin() {
  framework::TStringListElement* lines = GetPOR_TEXT();
  std::string text;
  for (int i = 0; i < lines->Count(); ++i) {
    // Every line is trimmed and joined with two spaces, with no paragraph markers.
    if (i > 0) text.append("  ");
    text.append(Orizni(lines->EntryValueAt(i)));
  }
  return text;
}

// ---- Categories ----

std::string TPorost::GetHlavniKATEGORIE() {
  TKategorie1MN* set = Kategorie1MN();
  TElement* first = Clen(set, 0);
  if (first == nullptr) return "";
  // The main category is the first member's KATEGORIE; the unit is taken from the owning LHC, or
  // from LHCOwnEnt when there is none.
  std::string main = first->GetPropertyText("KATEGORIE");
  TLHC* lhc = OwnerLHC();
  if (lhc == nullptr) {
    TOwnerEntity* unit = LHCOwnEnt();
    lhc = unit ? unit->As<TLHC>() : nullptr;
  }
  if (lhc == nullptr || !lhc->GetVerzeProCesSvyc1()) return main;
  const std::string upper = framework::upperCaseText(main);
  // When the unit's flag is set and the main category is 31A or 31B in any case, a 31C member
  // anywhere in the set turns the result into the lowercase "31c".
  if (upper != "31A" && upper != "31B") return main;
  for (TElement* member : set->Elements())
    if (member != nullptr && framework::upperCaseText(member->GetPropertyText("KATEGORIE")) == "31C")
      return "31c";
  return main;
}

std::string TPorost::GetHlavniZVL_STATUT() {
  TElement* first = Clen(ZvlStMN(), 0);
  // This is the short name of the first status, or empty text when there are no statuses.
  return first ? first->GetPropertyText("ZVL_STATUT_nazevZkr") : std::string();
}

std::string TPorost::GetCisHlKATEG() { return CiselnaKategorieText(GetHlavniKATEGORIE()); }

// ---- Names ----

std::string TPorost::NazevZCiselnikuPorostu(std::string_view list, std::string_view keyColumn,
                                            std::string_view code, std::string_view resultColumn) {
  tciselnik* lists = Ciselnik();
  // Without a code list every name looked up through here is empty text.
  if (lists == nullptr) return "";
  return NazevZCiselniku(lists->Table(list), keyColumn, code, true, resultColumn);
}

std::string TPorost::NazevOrgUrovne(int level) {
  // The level must be 1 to 3: it picks the member at level - 1 and the table in kLists.
  const std::string code = KlicClena(Org_UrovenMN(), level - 1, "ORG_UROVEN");
  TCiselNemor* holder = GetciselNemor();
  if (holder != nullptr && holder->Lcr() != nullptr) {
    // With an Lcr, level 3 gives a fixed text. For the other levels a missing name is shown as the
    // code between dashes, so code 12 gives "-12-".
    if (level == 3) return "ORG_UROVEN3 neumím";
    std::string name = holder->Lcr()->PopisOrgUrovne(code, level);
    return name.empty() ? std::string("-").append(code).append("-") : name;
  }
  if (holder != nullptr) {
    auto loaded = [&](int n) {
      TOrgUrMN* set = holder->OrgUrMN(n);
      return set != nullptr && set->Count() > 0;
    };
    // The holder's sets are used only when level 1 is loaded (and level 2 too for level 3) and the
    // asked level itself has members. Otherwise the name falls to Tb_OrgUr1, Tb_OrgUr2 or
    // Tb_OrgUr3.
    bool use = loaded(1) && (level < 3 || loaded(2));
    if (use && loaded(level)) return holder->OrgUrMN(level)->HodnotaPodleKlice("KOD", code, "POPIS");
  }
  static constexpr std::string_view kLists[] = {"Tb_OrgUr1", "Tb_OrgUr2", "Tb_OrgUr3"};
  return NazevZCiselnikuPorostu(kLists[level - 1], "Kod", code, "POPIS");
}

std::string TPorost::GetMAJ_DR_NAZ() {
  return NazevZCiselnikuPorostu("tb_Druh_vla", "KOD", std::to_string(majDruh_), "POPIS");
}
std::string TPorost::GetLES_OBL_nazev() { return NazevZCiselnikuPorostu("tb_LeOb98", "Kod", GetLES_OBL(), "POPIS"); }
std::string TPorost::GetLES_PODOBL_nazev() {
  return NazevZCiselnikuPorostu("tb_Podob", "Kod", lesPodobl_, "POPIS");
}
std::string TPorost::GetPAS_OHR_nazev() { return NazevZCiselnikuPorostu("Tb_PaOh", "Kod", GetPAS_OHR(), "POPIS"); }
std::string TPorost::GetSDR_POR_nazev() { return NazevZCiselnikuPorostu("tb_sdr_por", "Kod", sdrPor_, "POPIS"); }
std::string TPorost::GetDRUH_POZ_nazev() {
  return NazevZCiselnikuPorostu("tb_Druh_poz", "Kod", druhPoz_, "POPIS");
}

std::string TPorost::GetZVL_STATUT_nazev() { return ZvlStMN()->SpojeneHodnotyProperty("ZVL_STATUT_nazevZkr", "/"); }

std::int32_t TPorost::GetPocetSkupinBezlaJPaOst() {
  // The result is the sum of the element counts of the four area sets: groups, non-forest land,
  // other land and other areas.
  return PorostniSkupinaMN()->GetPocetPrvku() + BezlesiMN()->GetPocetPrvku() +
         JinyPozemekMN()->GetPocetPrvku() + OstatniMN()->GetPocetPrvku();
}

namespace {

template <class Read>
std::string ZTabulkyPorostu(TPorost& porost, Read read) {
  tciselnik* lists = porost.Ciselnik();
  if (lists == nullptr) return "";
  TOddeleni* oddeleni = porost.OwnerOddeleni();
  TDilec* dilec = porost.OwnerDilec();
  // The reader gets the Tb_PorKtg1 table and this stand's key: the section number (0 without a
  // section), the section's DIL (empty without one) and POR. Without a code list the result is
  // empty.
  return read(lists->Table("Tb_PorKtg1"), oddeleni ? oddeleni->GetODD() : 0,
              dilec ? dilec->GetDIL() : std::string(), porost.GetPOR());
}

}  // namespace

std::string TPorost::GetKategorieVcetnePrekryvu_zTabulkyPorostu() {
  return ZTabulkyPorostu(*this, &KategorieZTabulkyPorostu);
}
std::string TPorost::GetZvlStVcetnePrekryvu_zTabulkyPorostu() { return ZTabulkyPorostu(*this, &ZvlStZTabulkyPorostu); }
std::string TPorost::GetTexty_Z_KategPor() { return ZTabulkyPorostu(*this, &TextyZTabulkyPorostu); }

// ---- Status colours and copies ----

void TPorost::VytvorVlastnosti() {
  VytvorVlastnostiPro({"POR", "POR_P", "ORG_UROVEN2", "ORG_UROVEN1", "PAS_OHR", "ZVL_STATUT",
                       "KAT_SPEC", "Cil_HS", "MAJ_DRUH", "MAJ_KOD", "POR_V", "ORG_UROVEN3",
                       "DRUH_POZ", "SDR_POR", "OLH_98", "LES_OBL", "LES_PODOBL", "CisHlKATEG",
                       "POR_TEXT_Vse"});
}

TObecnyLesniPrvek* TPorost::KopieJakoNovy() {
  // The saved properties are copied by the base class first. The child sets are then added by
  // KopirujUrovne, and only for the classes named in kStrom.
  TObecnyLesniPrvek* copy = TLesniSlozenyPrvek::KopieJakoNovy();
  if (copy == nullptr) return nullptr;
  // Organisational levels came with the saved properties; statuses and
  // categories are copied as elements, the groups with everything below them.
  static const std::vector<UrovenKopie> kStrom = {
      {"TZvlSt", {}},
      {"TKategorie1", {}},
      {"TPorostniSkupina",
       {{"TEtaz", {{"TDrevina", {{"TPoskozeni", {}}}}, {"TZalesneni", {}}}}}},
      {"TBezlesi", {}},
      {"TJinyPozemek", {}},
      {"TOstatni", {}},
  };
  KopirujUrovne(*this, *copy, kStrom);
  return copy;
}

std::string OddDilPorPskEtMinus(std::int32_t odd, std::string_view dil, std::string_view por,
                                std::string_view psk, std::string_view etaz) {
  // ODD is padded on the left with "-" to four characters and the other parts are appended
  // unchanged; 12, "A", "1", "2", "3" give "--12A123". An ODD longer than four characters is not
  // cut.
  std::string key = framework::PadLeft(std::to_string(odd), 4, '-');
  key.append(dil).append(por).append(psk).append(etaz);
  return key;
}

LESTRA_PROPERTIES(TPorost) {
  using T = TPorost;
  using framework::Saving;
  // POR is loaded through SetPOR, so a loaded value also passes the blank check and renames the
  // element.
  c.Computed<&T::GetPOR, &T::SetPOR>("POR", Saving::Saved);
  c.Computed<&T::GetPAS_OHR, &T::SetPAS_OHR>("PAS_OHR", Saving::Saved);
  c.Computed<&T::GetPAS_OHR_XML>("PAS_OHR_XML");
  c.Computed<&T::GetLES_OBL, &T::SetLES_OBL>("LES_OBL", Saving::Saved);
  c.Computed<&T::GetLES_PODOBL, &T::SetLES_PODOBL>("LES_PODOBL", Saving::Saved);
  // The XML forms read without spaces but write through the same normaliser as LES_OBL and
  // LES_PODOBL.
  c.Computed<&T::GetLES_OBL_XML, &T::SetLES_OBL>("LES_OBL_XML", Saving::NotSaved);
  c.Computed<&T::GetLES_PODOBL_XML, &T::SetLES_PODOBL>("LES_PODOBL_XML", Saving::NotSaved);
  c.Field<&T::katSpec_>("KAT_SPEC");
  c.Field<&T::cilHs_>("Cil_HS");
  // The statuses themselves live as elements, so these names are not saved.
  c.Computed<&T::GetZVL_STATUT, &T::SetZVL_STATUT>("ZVL_STATUT", Saving::NotSaved);
  c.Computed<&T::GetZVL_STATUT2, &T::SetZVL_STATUT2>("ZVL_STATUT2", Saving::NotSaved);
  c.Computed<&T::GetZVL_STATUT3, &T::SetZVL_STATUT3>("ZVL_STATUT3", Saving::NotSaved);
  c.Computed<&T::GetZVL_STATUT_XML, &T::SetZVL_STATUT_XML>("ZVL_STATUT_XML", Saving::NotSaved);
  c.Command<&T::SetZVL_ST_Pridej>("ZVL_ST_Pridej");
  c.Field<&T::majKod_>("MAJ_KOD");
  c.Field<&T::majDruh_>("MAJ_DRUH");
  c.Computed<&T::GetVLASTNIK, &T::SetVLASTNIK>("VLASTNIK", Saving::NotSaved);
  c.Computed<&T::GetMAJ_NAZ>("MAJ_NAZ");
  c.Computed<&T::GetMAJ_NAZ_xml, &T::SetMAJ_NAZ_xml>("MAJ_NAZ_xml", Saving::NotSaved);
  c.Computed<&T::GetMAJ_DR_NAZ>("MAJ_DR_NAZ");
  c.Field<&T::sdrPor_>("SDR_POR");
  c.Field<&T::druhPoz_>("DRUH_POZ");
  // OLH_98 is saved through GetOLH_98, so a manager derived from the holder's lists is saved in
  // place of the stored code.
  c.Computed<&T::GetOLH_98, &T::SetOLH_98>("OLH_98", Saving::Saved);
  c.Computed<&T::GetOLH_99>("OLH_99");
  c.Computed<&T::GetOLH_LIC, &T::SetOLH_LIC>("OLH_LIC", Saving::NotSaved);
  c.Computed<&T::GetOLH>("OLH");
  // OLH_XML reads GetOLH, which is the manager's name for data kind 6, but its setter stores the
  // value as the code.
  c.Computed<&T::GetOLH, &T::SetOLH_XML>("OLH_XML", Saving::NotSaved);
  c.Computed<&T::GetOLH_nazev>("OLH_nazev");
  c.Computed<&T::GetOlH_DleTb_Majetky>("OlH_DleTb_Majetky");
  c.Computed<&T::GetPOR_TEXT>("POR_TEXT");
  c.Computed<&T::GetPOR_TEXT_1Radek>("POR_TEXT_1Radek");
  c.Computed<&T::GetPOR_TEXT_Vse, &T::SetPOR_TEXT_Vse>("POR_TEXT_Vse", Saving::Saved);
  // POR_TEXT_Xml shares the description accessors with POR_TEXT_Vse, but only POR_TEXT_Vse is
  // saved.
  c.Computed<&T::GetPOR_TEXT_Vse, &T::SetPOR_TEXT_Vse>("POR_TEXT_Xml", Saving::NotSaved);
  c.Computed<&T::GetPOR_TEXT_Vse_BezZavin>("POR_TEXT_Vse_BezZavin");
  c.Field<&T::histRozd_>("HIST_ROZD");
  c.Field<&T::histLhpod_>("HIST_LHPOD");
  c.Field<&T::kategSt_>("KATEG_ST");
  c.Field<&T::terSkPorSt_>("TER_SK_POR_ST");
  c.Field<&T::zonace_>("ZONACE");
  c.Field<&T::histLhc_>("HIST_LHC");
  c.Field<&T::druhUzivSt_>("DRUH_UZIV_ST");
  c.Field<&T::cisloZony_>("CISLO_ZONY");
  c.Computed<&T::GetHlavniKATEGORIE>("HlavniKATEGORIE");
  c.Computed<&T::GetHlavniZVL_STATUT>("HlavniZVL_STATUT");
  c.Computed<&T::GetCisHlKATEG>("CisHlKATEG");
  // Each level is saved singly; the "$"-joined ORG_UROVEN is not saved.
  c.Computed<&T::GetORG_UROVEN1, &T::SetORG_UROVEN1>("ORG_UROVEN1", Saving::Saved);
  c.Computed<&T::GetORG_UROVEN2, &T::SetORG_UROVEN2>("ORG_UROVEN2", Saving::Saved);
  c.Computed<&T::GetORG_UROVEN3, &T::SetORG_UROVEN3>("ORG_UROVEN3", Saving::Saved);
  c.Computed<&T::GetORG_UROVEN, &T::SetORG_UROVEN>("ORG_UROVEN", Saving::NotSaved);
  c.Computed<&T::GetORG_UROVEN1_nazev>("ORG_UROVEN1_nazev");
  c.Computed<&T::GetORG_UROVEN2_nazev>("ORG_UROVEN2_nazev");
  c.Computed<&T::GetORG_UROVEN3_nazev>("ORG_UROVEN3_nazev");
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::CeleOznaceniKratce>("CeleOznaceniKratce");
  c.Computed<&T::GetPoradiAktualnihoKatastruZeSkupin, &T::SetPoradiAktualnihoKatastruZeSkupin>(
      "PoradiAktualnihoKatastruZeSkupin", Saving::NotSaved);
  c.Computed<&T::GetPocetKatastruZeSkupin>("PocetKatastruZeSkupin");
  c.Computed<&T::GetLES_OBL_nazev>("LES_OBL_nazev");
  c.Computed<&T::GetLES_PODOBL_nazev>("LES_PODOBL_nazev");
  c.Computed<&T::GetPAS_OHR_nazev>("PAS_OHR_nazev");
  c.Computed<&T::GetSDR_POR_nazev>("SDR_POR_nazev");
  c.Computed<&T::GetDRUH_POZ_nazev>("DRUH_POZ_nazev");
  c.Computed<&T::GetZVL_STATUT_nazev>("ZVL_STATUT_nazev");
  c.Computed<&T::GetPocetSkupinBezlaJPaOst>("PocetSkupinBezlaJPaOst");
  c.Computed<&T::GetPOR_P>("POR_P");
  c.Computed<&T::GetPOR_V>("POR_V");
  c.Computed<&T::GetKategorieVcetnePrekryvu_zTabulkyPorostu>("KategorieVcetnePrekryvu_zTabulkyPorostu");
  c.Computed<&T::GetZvlStVcetnePrekryvu_zTabulkyPorostu>("ZvlStVcetnePrekryvu_zTabulkyPorostu");
  c.Computed<&T::GetTexty_Z_KategPor>("Texty_Z_KategPor");
}

// TPorostMoje adds no properties of its own.
LESTRA_PROPERTIES(TPorostMoje) {}

}  // namespace lestra::forest
