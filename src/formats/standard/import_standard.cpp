/*
 * Maps each row of a column-oriented data file onto the forest tree of a unit header. KodSloupce
 * turns each column name into a code: an index into the value-rule table, 1000 plus an index into
 * the unit table, or a negative marker for key and unknown columns. Nastav walks the key columns
 * down the tree and makes each level current. AktualniCile then reads those current members into a
 * Cile, and SloupecHodnoty writes each value column into the member its rule names, using the
 * rule's conversion. So for a row, the positioning pass must run before the value pass. State
 * shared across calls is the reader (set only while DoIt runs), the column codes cached per
 * reader, and the group texts gathered per compartment.
 */
#include "formats/standard/import_standard.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "formats/standard/prenasec_data.h"
#include "forest/dilec.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/forest_sets.h"
#include "forest/lhc.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/stand_group_key.h"
#include "forest/zalesneni.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "framework/value_elements.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

namespace fw = framework;
using forest::TLHC;

namespace {

// How a cell becomes a value. Presne is a strict integer and throws on bad text. Cislice goes
// through CisloZCislic, with negatives clamped to 0. Desetinne is a decimal that warns and reads
// as 0 when unreadable. BezMezer is text with blanks removed. Text is written as is.
enum class Prevod { Text, Presne, Cislice, Desetinne, BezMezer };
// Zvlastni: handled by name in SloupecHodnoty; PodleSouboru: the stand group,
// non-forest land or other land, as the file says.
enum class Cil { Porost, Skupina, Etaz, Drevina, Bezlesi, Jiny, Ostatni, PodleSouboru, Zvlastni };

// One column's rule: its header name, the member it is written to, the property it goes to, and
// how the cell is converted.
struct Pravidlo {
  std::string_view sloupec;
  Cil cil;
  std::string_view vlastnost;  // empty: the column's name
  Prevod prevod;
};

// A column's code is its index in this table, and SloupecHodnoty indexes straight back with it, so
// the codes stay consistent whatever the order. A name listed twice keeps its first index, because
// KodSloupce uses emplace.
constexpr Pravidlo kHodnoty[] = {
    {"SDR_POR", Cil::Porost, "", Prevod::Text},
    {"PAS_OHR", Cil::Porost, "", Prevod::Text},
    {"OLH", Cil::Porost, "OLH_98", Prevod::Text},
    {"LES_OBL", Cil::Porost, "", Prevod::Text},
    {"ZVL_STATUT", Cil::Porost, "", Prevod::Text},
    {"KAT_SPEC", Cil::Porost, "", Prevod::Presne},
    {"POR_TEXT", Cil::Zvlastni, "", Prevod::Text},
    {"KATEGORIE", Cil::Zvlastni, "", Prevod::Text},
    {"ORG_UROVEN", Cil::Zvlastni, "", Prevod::Text},
    {"MAJ_KOD", Cil::Zvlastni, "", Prevod::Presne},
    {"MAJ_DRUH", Cil::Zvlastni, "", Prevod::Presne},
    {"KVAL_P", Cil::PodleSouboru, "", Prevod::Cislice},
    {"KAT_PAR_KOD", Cil::PodleSouboru, "", Prevod::Presne},
    {"KU_KOD", Cil::PodleSouboru, "", Prevod::Presne},
    {"LES_URAD", Cil::PodleSouboru, "", Prevod::Presne},
    {"PSK_P0", Cil::Skupina, "", Prevod::Desetinne},
    {"PSK_V", Cil::Skupina, "", Prevod::Desetinne},
    {"PSK_P", Cil::Skupina, "", Prevod::Desetinne},
    {"SLT", Cil::Skupina, "", Prevod::Text},
    {"TER_TYP", Cil::Skupina, "", Prevod::Text},
    {"LT", Cil::Skupina, "", Prevod::Text},
    {"DAN", Cil::Skupina, "", Prevod::Text},
    {"PRIB_VZD", Cil::Skupina, "", Prevod::Presne},
    {"HOSP_ZP", Cil::Skupina, "", Prevod::Presne},
    {"PSK_TEXT", Cil::Zvlastni, "", Prevod::Text},
    {"ETAZ_TEXT", Cil::Zvlastni, "", Prevod::Text},
    {"BZL_P0", Cil::Bezlesi, "", Prevod::Desetinne},
    {"BZL_V", Cil::Bezlesi, "", Prevod::Desetinne},
    {"BZL_P", Cil::Bezlesi, "", Prevod::Desetinne},
    {"BZL_VYUZ", Cil::Bezlesi, "", Prevod::Text},
    {"BZL_DRUH", Cil::Bezlesi, "", Prevod::Text},
    {"JP_PUPFL", Cil::Jiny, "", Prevod::Text},
    {"JP_P0", Cil::Jiny, "", Prevod::Desetinne},
    {"JP_V", Cil::Jiny, "", Prevod::Desetinne},
    {"JP_P", Cil::Jiny, "", Prevod::Desetinne},
    {"DRUH_POZ", Cil::Zvlastni, "", Prevod::Text},
    {"JP_VYUZ", Cil::Jiny, "", Prevod::Text},
    {"JP_DRUH", Cil::Jiny, "", Prevod::Text},
    {"OST_P0", Cil::Ostatni, "", Prevod::Desetinne},
    {"OST_V", Cil::Ostatni, "", Prevod::Desetinne},
    {"OST_P", Cil::Ostatni, "", Prevod::Desetinne},
    {"OST_VYUZ", Cil::Ostatni, "", Prevod::Text},
    {"ETAZ_PS", Cil::Etaz, "", Prevod::Desetinne},
    {"ETAZ_PP", Cil::Etaz, "", Prevod::Desetinne},
    {"PRO_P", Cil::Etaz, "", Prevod::Desetinne},
    {"TV_P", Cil::Etaz, "", Prevod::Desetinne},
    {"TO_P", Cil::Etaz, "", Prevod::Desetinne},
    {"TVYB_P", Cil::Etaz, "", Prevod::Desetinne},
    {"HS", Cil::Etaz, "", Prevod::Presne},
    {"OBMYTI", Cil::Etaz, "", Prevod::Presne},
    {"OBN_DOBA", Cil::Etaz, "", Prevod::Presne},
    {"POC_OBNOVY", Cil::Etaz, "", Prevod::Presne},
    {"VEK", Cil::Etaz, "", Prevod::Presne},
    {"ZAKM", Cil::Etaz, "", Prevod::Presne},
    {"M_Z_ZASOBY", Cil::Etaz, "", Prevod::Presne},
    {"M_TEZ_PROC", Cil::Etaz, "", Prevod::Presne},
    {"PRO_POC", Cil::Etaz, "", Prevod::Cislice},
    {"TV_POC", Cil::Etaz, "", Prevod::Cislice},
    {"MZD", Cil::Etaz, "MZDs", Prevod::BezMezer},
    {"ODVOZ_TEZ", Cil::Etaz, "", Prevod::Text},
    {"HOSP_TV", Cil::Etaz, "", Prevod::Text},
    {"PRO_NAL", Cil::Etaz, "", Prevod::Text},
    {"TV_NAL", Cil::Etaz, "", Prevod::Text},
    {"TO_NAL", Cil::Etaz, "", Prevod::Text},
    {"TO_DUVOD", Cil::Etaz, "", Prevod::Text},
    {"TO_ZPUSOB", Cil::Etaz, "", Prevod::Text},
    {"TVYB_NAL", Cil::Etaz, "", Prevod::Text},
    {"DR_PUVOD", Cil::Drevina, "", Prevod::Text},
    {"GEN_KLAS", Cil::Drevina, "", Prevod::Text},
    {"VYB_STR", Cil::Drevina, "", Prevod::Text},
    {"DR_KVAL", Cil::Drevina, "", Prevod::Text},
    {"IMISE", Cil::Drevina, "", Prevod::Text},
    {"ZAST", Cil::Drevina, "", Prevod::Cislice},
    {"VYSKA", Cil::Drevina, "", Prevod::Cislice},
    {"TLOUSTKA", Cil::Drevina, "", Prevod::Cislice},
    {"PROC_SOUS", Cil::Drevina, "", Prevod::Cislice},
    {"DR_TV", Cil::Drevina, "", Prevod::Cislice},
    {"DR_TO", Cil::Drevina, "", Prevod::Cislice},
    {"BON_A", Cil::Drevina, "", Prevod::Presne},
    {"BON_R", Cil::Drevina, "", Prevod::Presne},
    {"DR_TVYB", Cil::Drevina, "", Prevod::Presne},
    {"DR_ZAS_TAB", Cil::Drevina, "ZAS_TAB_HA", Prevod::Presne},
    {"DR_ZAS_HA", Cil::Drevina, "", Prevod::Presne},
    {"DR_ZAS_CEL", Cil::Drevina, "", Prevod::Presne},
    {"ZAL_DR", Cil::Zvlastni, "", Prevod::Text},
    {"ZAL_DRUH", Cil::Zvlastni, "", Prevod::Text},
    {"ZAL_P", Cil::Zvlastni, "", Prevod::Text},
    {"ZAL_DR_P", Cil::Zvlastni, "", Prevod::Text},
    {"POSKOZ_D", Cil::Zvlastni, "", Prevod::Text},
    {"POSKOZ_R", Cil::Zvlastni, "", Prevod::Text},
};
// Must stay below kKodJednotky, or value codes would be read as unit codes.
constexpr int kPocetHodnot = static_cast<int>(std::size(kHodnoty));

// Unit-header columns, read in the positioning pass. ETAT is not read.
constexpr Pravidlo kJednotka[] = {
    {"LHC_KOD", Cil::Zvlastni, "", Prevod::Cislice},
    {"LHC_NAZ", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_OD", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_DO", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_Z_OD", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_Z_DO", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_Z_VORG", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_VORG", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_LIC", Cil::Zvlastni, "", Prevod::Text},
    {"LHP_Z_LIC", Cil::Zvlastni, "", Prevod::Text},
    {"ETAT_TV", Cil::Zvlastni, "", Prevod::Cislice},
    {"ETAT_TO", Cil::Zvlastni, "", Prevod::Cislice},
    {"ETAT_TVYB", Cil::Zvlastni, "", Prevod::Cislice},
    {"TEZ_PROC", Cil::Zvlastni, "", Prevod::Presne},
    {"NOR_PAS", Cil::Zvlastni, "", Prevod::Presne},
    {"LHC_PN_PRO", Cil::Zvlastni, "", Prevod::Presne},
    {"LHC_IND", Cil::Zvlastni, "", Prevod::Presne},
    {"LHC_MAX", Cil::Zvlastni, "", Prevod::Presne},
    {"MVYCH_DO40", Cil::Zvlastni, "", Prevod::Desetinne},
};
// Unit columns get 1000 plus their index in kJednotka; for example LHC_NAZ becomes 1001. Any code
// of 1000 or more is treated as a unit column.
constexpr int kKodJednotky = 1000;
// Both markers are negative, so Hodnoty's kod < 0 test skips key and unknown columns alike.
constexpr int kKodKlice = -2;
constexpr int kKodNeznamy = -1;

// The map is built once, on first use. Emplace never overwrites, so a name found in several tables
// keeps its first code, taken in this order: value table, unit table, key columns. Lookup is
// case-sensitive, which is why Action upper-cases the name first.
int KodSloupce(const std::string& jmeno) {
  static const std::unordered_map<std::string_view, int> kody = [] {
    std::unordered_map<std::string_view, int> m;
    for (int i = 0; i < kPocetHodnot; ++i) m.emplace(kHodnoty[i].sloupec, i);
    for (int i = 0; i < static_cast<int>(std::size(kJednotka)); ++i)
      m.emplace(kJednotka[i].sloupec, kKodJednotky + i);
    for (int k = 0; k < kPocetKlicovychSloupcu; ++k)
      m.emplace(JmenoKlicovehoSloupce(static_cast<KlicovySloupec>(k)), kKodKlice);
    return m;
  }();
  auto it = kody.find(jmeno);
  return it == kody.end() ? kKodNeznamy : it->second;
}

// Returns null for a missing or read-only property, so the writers below skip it silently instead
// of failing.
const fw::PropertyInfo* Zapisovatelna(fw::TElement& e, std::string_view jmeno) {
  const fw::PropertyInfo* p = e.ClassType().FindProperty(jmeno);
  return p != nullptr && p->hasSetter ? p : nullptr;
}

// Does nothing for a null element or a property that cannot be written. Callers rely on this when
// a target member is absent.
void ZapisText(fw::TElement* e, std::string_view jmeno, const std::string& text) {
  if (e == nullptr) return;
  if (const fw::PropertyInfo* p = Zapisovatelna(*e, jmeno)) fw::AssignPropertyText(*e, *p, text);
}

// Float properties take the double directly. Integer ordinals take it truncated, but only when
// cele is set. Everything else gets text: a whole number as plain digits (12.0 gives "12"), or
// otherwise general format with 15 significant digits.
void ZapisCislo(fw::TElement* e, std::string_view jmeno, double cislo, bool cele) {
  if (e == nullptr) return;
  const fw::PropertyInfo* p = Zapisovatelna(*e, jmeno);
  if (p == nullptr) return;
  if (p->value == fw::ValueClass::Float)
    p->set.floating(*e, cislo);
  else if (p->value == fw::ValueClass::Ordinal && p->kind == fw::TypeKind::tkInteger && cele)
    p->set.ordinal(*e, static_cast<std::int32_t>(cislo));
  else
    fw::AssignPropertyText(*e, *p, cele ? std::to_string(static_cast<std::int64_t>(cislo))
                                        : fw::FixedTextWithPoint(cislo, fw::FloatFormat::General, 15, 0));
}

// Any negative result of CisloZCislic becomes 0.
std::int32_t ZCislic(const std::string& hodnota) {
  std::int32_t n = CisloZCislic(hodnota);
  return n < 0 ? 0 : n;
}

std::string Orez(std::string_view text) { return fw::TrimSpacesAndNuls(text); }

// The non-stand area of the given number made the current element of its set
// (made new when the set lacks it), numbered; false when the stand has no such set.
template <class Area, class Set>
bool MakeAreaCurrent(Set* set, std::int32_t cislo, void (Area::*number)(std::int32_t)) {
  // A stand without this set makes the caller stop positioning the row.
  if (set == nullptr) return false;
  // The set element's name comes from the area's decimal number; for example 3 gives "3".
  set->SetNovyPrvekVzdy(set->PlneJmeno(std::to_string(cislo)));
  // The number is written only when the current element really is of type Area.
  if (auto* current = set->GetAktualniPrvek())
    if (auto* area = current->template As<Area>()) (area->*number)(cislo);
  return true;
}

}  // namespace

// A snapshot of the current member at each level, built by AktualniCile and read by
// SloupecHodnoty. A level is null when it, or any level above it, has no current member.
struct TImportStandardPP_FST::Cile {
  forest::TOddeleni* odd = nullptr;
  forest::TPorost* porost = nullptr;
  forest::TPorostniSkupina* skupina = nullptr;
  forest::TEtaz* etaz = nullptr;
  forest::TDrevina* drevina = nullptr;
  fw::TElement* bezlesi = nullptr;
  fw::TElement* jiny = nullptr;
  fw::TElement* ostatni = nullptr;
};

TImportStandardPP_FST::TImportStandardPP_FST() = default;
TImportStandardPP_FST::~TImportStandardPP_FST() = default;

// Null when no unit header is set or the referenced element is not a TLHC. DoIt and Action then do
// nothing.
TLHC* TImportStandardPP_FST::LHC() const {
  fw::TElement* e = lhc_.get();
  return e ? e->As<TLHC>() : nullptr;
}

void TImportStandardPP_FST::SetLHC(TLHC* lhc) { lhc_ = lhc; }

void TImportStandardPP_FST::SetJmenoTextFile(const std::string& value) {
  jmenoTextFile_ = value;
  // The name is trimmed and upper-cased, so " pp.fst" selects PP. Any other name gives Jiny, which
  // sends every PodleSouboru column nowhere.
  const std::string jmeno = fw::upperCaseText(Orez(value));
  soubor_ = jmeno == "PP.FST"    ? Soubor::PP
            : jmeno == "PSK.FST" ? Soubor::PSK
            : jmeno == "BZL.FST" ? Soubor::BZL
            : jmeno == "JP.FST"  ? Soubor::JP
            : jmeno == "LHC.FST" ? Soubor::LHC
            : jmeno == "OST.FST" ? Soubor::OST
                                 : Soubor::Jiny;
}

std::string TImportStandardPP_FST::Misto(std::string_view sloupec) const {
  // Outside DoIt there is no reader, so only the column name is given.
  if (reader_ == nullptr) return "sloupec " + std::string(sloupec);
  return reader_->Misto(reader_->RadekSouboru(), sloupec);
}

// Blanks removed, empty = 0; anything but a decimal integer stops the import.
std::int32_t TImportStandardPP_FST::Presne(const std::string& hodnota, std::string_view sloupec) const {
  std::string t = fw::RemoveSpaces(hodnota);
  if (t.empty()) return 0;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // std::from_chars accepts no leading plus sign, so it is stepped over here; "+12" reads as 12.
  if (*b == '+') ++b;
  std::int32_t n = 0;
  auto [end, ec] = std::from_chars(b, e, n);
  // b == e catches a lone "+", ec catches values beyond int32 range, and end != e rejects trailing
  // text such as "12a". Blanks were removed above, so "1 2" reads as 12.
  if (b == e || ec != std::errc() || end != e)
    throw ChybaImportuStandardu("Hodnota \"" + hodnota + "\" není celé číslo; import se zastavuje (" +
                                Misto(sloupec) + ").");
  return n;
}

// Blanks removed, empty = 0; either decimal separator; unreadable = 0 with a warning.
double TImportStandardPP_FST::Desetinne(const std::string& hodnota, std::string_view sloupec) const {
  std::string t = fw::RemoveSpaces(hodnota);
  if (t.empty()) return 0;
  double d = 0;
  // Infinities and NaN count as unreadable too.
  if (fw::TryParseFloatText(t, d) && std::isfinite(d)) return d;
  // Only a warning is shown; the import goes on with 0.
  platform::ui().warning("Hodnota \"" + hodnota + "\" není číslo, čte se jako 0 (" + Misto(sloupec) + ").");
  return 0;
}

const std::vector<int>& TImportStandardPP_FST::Kody(TPrenasecZeStandarduData& reader) {
  // The codes are recomputed when a different reader comes in or its column count changes.
  if (kodyCteni_.get() != &reader || static_cast<int>(kody_.size()) != reader.PocetSloupcu()) {
    kodyCteni_ = &reader;
    kody_.clear();
    for (int i = 0; i < reader.PocetSloupcu(); ++i) kody_.push_back(KodSloupce(reader.JmenoSloupce(i)));
  }
  return kody_;
}

void TImportStandardPP_FST::DoIt() {
  fw::TElement* input = Input();
  auto* reader = input ? input->As<TPrenasecZeStandarduData>() : nullptr;
  if (reader == nullptr || LHC() == nullptr) return;
  // A row the reader did not read whole is skipped.
  if (!reader->RadekPlatny()) return;
  reader_ = reader;
  // The guard clears reader_ on every way out, including the exception thrown by Presne, so Misto
  // never refers to a reader from an earlier call.
  struct Konec {
    TPrenasecZeStandarduData*& r;
    ~Konec() { r = nullptr; }
  } konec{reader_};
  if (nastavuj_)
    Nastav(*reader);
  else
    Hodnoty(*reader);
}

void TImportStandardPP_FST::Action(fw::TElement* element) {
  auto* entry = element ? element->As<fw::TStringElement>() : nullptr;
  if (entry == nullptr || LHC() == nullptr) return;
  // Upper-cased to match the tables, which KodSloupce compares case-sensitively.
  const std::string jmeno = fw::upperCaseText(entry->Name());
  const int kod = KodSloupce(jmeno);
  if (kod == kKodNeznamy || kod == kKodKlice) return;
  // Positioning takes only unit columns here, because the key columns are handled in their fixed
  // order by Nastav. The value pass skips unit columns.
  if (nastavuj_) {
    if (kod >= kKodJednotky) SloupecJednotky(kod, entry->Value(), jmeno);
    return;
  }
  if (kod >= kKodJednotky) return;
  // The targets are gathered again for each entry, so they follow any change made to the current
  // members since the last entry.
  Cile cile = AktualniCile();
  SloupecHodnoty(kod, entry->Value(), jmeno, cile);
}

void TImportStandardPP_FST::SloupecJednotky(int kod, const std::string& hodnota, std::string_view sloupec) {
  TLHC* lhc = LHC();
  // The rule's index is the code minus kKodJednotky.
  const Pravidlo& p = kJednotka[kod - kKodJednotky];
  if (p.sloupec == "LHC_KOD") {
    lhc->SetLHC_KOD(ZCislic(hodnota));
    // Setting the unit code also stamps the unit with the PUVOD_DAT_PP text.
    lhc->SetPUVOD_DAT(puvodDat_);
    return;
  }
  switch (p.prevod) {
    case Prevod::Cislice: ZapisCislo(lhc, p.sloupec, ZCislic(hodnota), true); break;
    case Prevod::Presne: ZapisCislo(lhc, p.sloupec, Presne(hodnota, sloupec), true); break;
    case Prevod::Desetinne: ZapisCislo(lhc, p.sloupec, Desetinne(hodnota, sloupec), false); break;
    // Text and BezMezer land here, so in the unit table BezMezer keeps its blanks.
    default: ZapisText(lhc, p.sloupec, hodnota); break;
  }
}

// Keys of the path, in their fixed order; each level made current (created
// when missing) in the current member of the level above.
void TImportStandardPP_FST::Nastav(TPrenasecZeStandarduData& reader) {
  TLHC* lhc = LHC();
  const auto& kody = Kody(reader);
  // Unit columns are written first, from every row, before the key path is walked.
  for (int i = 0; i < static_cast<int>(kody.size()); ++i)
    if (kody[static_cast<std::size_t>(i)] >= kKodJednotky)
      SloupecJednotky(kody[static_cast<std::size_t>(i)], reader.HodnotaSloupce(i), reader.JmenoSloupce(i));

  std::string v;
  // Loads v with the key's cell. v is shared, so each use of v must come straight after its own ma
  // call.
  auto ma = [&](KlicovySloupec k) {
    int pos = reader.Pozice(k);
    if (pos < 0) return false;
    v = reader.HodnotaSloupce(pos);
    return true;
  };
  // A row with no ODD, DIL or POR column only updates the unit header, done above.
  if (!ma(KlicovySloupec::ODD) && reader.Pozice(KlicovySloupec::DIL) < 0 &&
      reader.Pozice(KlicovySloupec::POR) < 0)
    return;  // a unit row
  // Other land and other areas need a sub-compartment and a stand even where
  // they have no designation.
  const bool pomlcky = reader.Pozice(KlicovySloupec::JP) >= 0 || reader.Pozice(KlicovySloupec::OST) >= 0;

  forest::TOddeleniMN* oddeleni = lhc->OddeleniMN();
  if (oddeleni == nullptr) return;
  if (ma(KlicovySloupec::ODD)) {
    const std::int32_t cislo = Presne(v, "ODD");
    // The number must lie in 1 to kOddeleniZaKoncem - 1, or the import stops.
    if (!PlatneOddeleni(cislo))
      throw ChybaImportuStandardu("Hodnota \"" + v + "\" není číslo oddělení (1 až " +
                                  std::to_string(kOddeleniZaKoncem - 1) + "); import se zastavuje (" + Misto("ODD") +
                                  ").");
    const std::string jmeno = std::to_string(cislo);
    // When the number differs from the current compartment, SetNovyPrvek is called unless
    // NevytvaretNoveOddeleni is set. If nothing is current afterwards, the compartment is selected
    // by name.
    if (!nevytvaretNoveOddeleni_ && oddeleni->GetJmenoAktualnihoPrvku() != jmeno) oddeleni->SetNovyPrvek(jmeno);
    if (oddeleni->GetAktualniPrvek() == nullptr) oddeleni->SetJmenoAktualnihoPrvku(jmeno);
    if (auto* odd = lhc->Oddeleni()) odd->SetODD(cislo);
  }
  // A row without an ODD column goes on in the compartment made current by earlier rows; the same
  // holds at every level below.
  fw::TElement* e = oddeleni->GetAktualniPrvekVzdy();
  auto* odd = e ? e->As<forest::TOddeleni>() : nullptr;
  if (odd == nullptr) return;

  forest::TDilecMN* dilce = odd->DilecMN();
  if (dilce == nullptr) return;
  if (ma(KlicovySloupec::DIL)) {
    std::string klic = Orez(v);
    if (klic.empty() && pomlcky) klic = "-";
    dilce->SetNovyNeboAktualniPrvek(klic);
    if (auto* d = dilce->GetAktualniPrvek() ? dilce->GetAktualniPrvek()->As<forest::TDilec>() : nullptr)
      d->SetDIL(klic);
  }
  e = dilce->GetAktualniPrvekVzdy();
  auto* dilec = e ? e->As<forest::TDilec>() : nullptr;
  if (dilec == nullptr) return;

  forest::TPorostMN* porosty = dilec->PorostMN();
  if (porosty == nullptr) return;
  if (ma(KlicovySloupec::POR)) {
    std::string klic = Orez(v);
    if (klic.empty() && pomlcky) klic = "-";
    porosty->SetNovyNeboAktualniPrvek(klic);
    if (auto* p = porosty->GetAktualniPrvek() ? porosty->GetAktualniPrvek()->As<forest::TPorost>() : nullptr)
      p->SetPOR(klic);
  }
  e = porosty->GetAktualniPrvekVzdy();
  auto* porost = e ? e->As<forest::TPorost>() : nullptr;
  if (porost == nullptr) return;

  const bool maPSK = ma(KlicovySloupec::PSK);
  const bool maEtaz = reader.Pozice(KlicovySloupec::ETAZ) >= 0;
  const bool maDrevinu = reader.Pozice(KlicovySloupec::DR_ZKR) >= 0;
  if (maPSK || maEtaz || maDrevinu) {
    forest::TPorostniSkupinaMN* skupiny = porost->PorostniSkupinaMN();
    if (skupiny == nullptr) return;
    if (maPSK) {
      // The normalized key is what both selects the group and is stored in PSK, so spelling
      // variants of one group meet in one member.
      const std::string klic = forest::NormalizovanyKlicSkupiny(v);
      skupiny->SetNovyNeboAktualniPrvek(klic);
      if (auto* s = skupiny->GetAktualniPrvek() ? skupiny->GetAktualniPrvek()->As<forest::TPorostniSkupina>() : nullptr)
        s->SetPSK(klic);
    }
    e = skupiny->GetAktualniPrvekVzdy();
    auto* skupina = e ? e->As<forest::TPorostniSkupina>() : nullptr;
    if (skupina == nullptr) return;
    forest::TEtazMN* etaze = skupina->EtazMN();
    if (etaze == nullptr) return;
    if (ma(KlicovySloupec::ETAZ)) {
      // " 1 " and "1" are one storey.
      etaze->SetNovyNeboAktualniPrvek(forest::NormalizovanyKlicEtaze(v));
      if (auto* s = etaze->GetAktualniPrvek() ? etaze->GetAktualniPrvek()->As<forest::TEtaz>() : nullptr)
        s->SetETAZ(v);
    }
    if (ma(KlicovySloupec::DR_ZKR)) {
      e = etaze->GetAktualniPrvekVzdy();
      auto* etaz = e ? e->As<forest::TEtaz>() : nullptr;
      if (etaz == nullptr) return;
      forest::TDrevinaMN* dreviny = etaz->DrevinaMN();
      if (dreviny == nullptr) return;
      // With no current species row, AktualniCile yields a null drevina and every species column
      // of the row is dropped.
      if (Orez(v).empty()) {
        dreviny->SetAktualniPrvek(nullptr);  // species columns of this row are ignored
      } else {
        dreviny->SetNovyPrvekVzdy(dreviny->PlneJmeno(v));
        ZapisText(dreviny->GetAktualniPrvek(), "DR_ZKR", v);
      }
    }
  }
  if (ma(KlicovySloupec::BZL)) {
    const std::int32_t cislo = Presne(v, "BZL");
    // Areas come in the order BZL, JP, OST. A stand without the needed set ends positioning there.
    if (!MakeAreaCurrent(porost->BezlesiMN(), cislo, &forest::TBezlesi::SetBZL)) return;
  }
  if (ma(KlicovySloupec::JP)) {
    const std::int32_t cislo = Presne(v, "JP");
    // Other land and other areas need non-empty designations on their stand and sub-compartment,
    // so blanks become "-".
    if (Orez(porost->GetPOR()).empty()) porost->SetPOR("-");
    if (Orez(dilec->GetDIL()).empty()) dilec->SetDIL("-");
    if (!MakeAreaCurrent(porost->JinyPozemekMN(), cislo, &forest::TJinyPozemek::SetJP)) return;
  }
  if (ma(KlicovySloupec::OST)) {
    const std::int32_t cislo = Presne(v, "OST");
    if (Orez(porost->GetPOR()).empty()) porost->SetPOR("-");
    if (Orez(dilec->GetDIL()).empty()) dilec->SetDIL("-");
    if (!MakeAreaCurrent(porost->OstatniMN(), cislo, &forest::TOstatni::SetOST)) return;
  }
}

// Walks from the unit's Oddeleni() down through the current member of each set. Non-forest land,
// other land and other areas are read only when a stand was found.
TImportStandardPP_FST::Cile TImportStandardPP_FST::AktualniCile() {
  TLHC* lhc = LHC();
  Cile cile;
  auto aktualni = [](forest::TLesniMnozina* set) { return set ? set->GetAktualniPrvek() : nullptr; };
  cile.odd = lhc->Oddeleni();
  if (cile.odd != nullptr)
    if (fw::TElement* d = aktualni(cile.odd->DilecMN()))
      if (auto* dilec = d->As<forest::TDilec>())
        if (fw::TElement* p = aktualni(dilec->PorostMN())) cile.porost = p->As<forest::TPorost>();
  if (cile.porost != nullptr) {
    if (fw::TElement* s = aktualni(cile.porost->PorostniSkupinaMN()))
      cile.skupina = s->As<forest::TPorostniSkupina>();
    cile.bezlesi = aktualni(cile.porost->BezlesiMN());
    cile.jiny = aktualni(cile.porost->JinyPozemekMN());
    cile.ostatni = aktualni(cile.porost->OstatniMN());
  }
  if (cile.skupina != nullptr)
    if (fw::TElement* s = aktualni(cile.skupina->EtazMN())) cile.etaz = s->As<forest::TEtaz>();
  if (cile.etaz != nullptr)
    if (fw::TElement* s = aktualni(cile.etaz->DrevinaMN())) cile.drevina = s->As<forest::TDrevina>();
  return cile;
}

void TImportStandardPP_FST::Hodnoty(TPrenasecZeStandarduData& reader) {
  // One snapshot serves the whole row, because the value pass does not change which members are
  // current.
  Cile cile = AktualniCile();
  const auto& kody = Kody(reader);
  for (int i = 0; i < static_cast<int>(kody.size()); ++i) {
    const int kod = kody[static_cast<std::size_t>(i)];
    // Negative codes (key or unknown) and unit codes are skipped.
    if (kod < 0 || kod >= kKodJednotky) continue;
    SloupecHodnoty(kod, reader.HodnotaSloupce(i), reader.JmenoSloupce(i), cile);
  }
}

void TImportStandardPP_FST::SloupecHodnoty(int kod, const std::string& hodnota, std::string_view sloupec,
                                           Cile& cile) {
  const Pravidlo& p = kHodnoty[kod];
  fw::TElement* cil = nullptr;
  switch (p.cil) {
    case Cil::Porost: cil = cile.porost; break;
    case Cil::Skupina: cil = cile.skupina; break;
    case Cil::Etaz: cil = cile.etaz; break;
    case Cil::Drevina: cil = cile.drevina; break;
    case Cil::Bezlesi: cil = cile.bezlesi; break;
    case Cil::Jiny: cil = cile.jiny; break;
    case Cil::Ostatni: cil = cile.ostatni; break;
    // The target depends on the file. For example, KU_KOD in JP.FST goes to the other land, in
    // PP.FST or PSK.FST to the stand group, and in LHC.FST nowhere.
    case Cil::PodleSouboru:
      cil = soubor_ == Soubor::JP                            ? cile.jiny
            : soubor_ == Soubor::OST                          ? cile.ostatni
            : soubor_ == Soubor::PP || soubor_ == Soubor::PSK ? static_cast<fw::TElement*>(cile.skupina)
            : soubor_ == Soubor::BZL                          ? cile.bezlesi
                                                              : nullptr;
      break;
    case Cil::Zvlastni: break;
  }
  if (p.cil != Cil::Zvlastni) {
    if (cil == nullptr) return;
    // Most rules write to the property named like the column. For example, MZD writes MZDs, with
    // blanks removed by BezMezer.
    const std::string_view vlastnost = p.vlastnost.empty() ? p.sloupec : p.vlastnost;
    switch (p.prevod) {
      case Prevod::Presne: ZapisCislo(cil, vlastnost, Presne(hodnota, sloupec), true); break;
      case Prevod::Cislice: ZapisCislo(cil, vlastnost, ZCislic(hodnota), true); break;
      case Prevod::Desetinne: ZapisCislo(cil, vlastnost, Desetinne(hodnota, sloupec), false); break;
      case Prevod::BezMezer: ZapisText(cil, vlastnost, fw::RemoveSpaces(hodnota)); break;
      case Prevod::Text: ZapisText(cil, vlastnost, hodnota); break;
    }
    return;
  }

  const std::string_view s = p.sloupec;
  if (s == "POR_TEXT") {
    if (cile.porost == nullptr || hodnota.empty()) return;
    fw::TStringListElement* radky = cile.porost->GetPOR_TEXT();
    // Only the first non-empty value is kept; later rows leave an already filled text list alone.
    if (radky != nullptr && radky->Count() == 0) radky->SetNextValue(hodnota);
  } else if (s == "KATEGORIE" || s == "ORG_UROVEN") {
    if (cile.porost == nullptr) return;
    forest::TLesniMnozina* set = s == "KATEGORIE" ? static_cast<forest::TLesniMnozina*>(cile.porost->Kategorie1MN())
                                                  : cile.porost->Org_UrovenMN();
    if (set == nullptr) return;
    // The value is split on the separator into one element per piece: once into NAME, then into
    // the property named like the column.
    set->RozepisDoPrvku("NAME", hodnota, oddelovac_);
    set->RozepisDoPrvku(s, hodnota, oddelovac_);
  } else if (s == "MAJ_KOD" || s == "MAJ_DRUH") {
    // In JP.FST the owner goes to the other land, and also to the stand when DruhDat is 3. In PP,
    // PSK or BZL it goes to the stand, and in BZL also to the non-forest land. Other files ignore
    // it without parsing it.
    if (soubor_ == Soubor::JP) {
      const std::int32_t n = Presne(hodnota, sloupec);
      ZapisCislo(cile.jiny, s, n, true);
      if (druhDat_ == 3) ZapisCislo(cile.porost, s, n, true);
    } else if (soubor_ == Soubor::PP || soubor_ == Soubor::PSK || soubor_ == Soubor::BZL) {
      const std::int32_t n = Presne(hodnota, sloupec);
      ZapisCislo(cile.porost, s, n, true);
      if (soubor_ == Soubor::BZL) ZapisCislo(cile.bezlesi, s, n, true);
    }
  } else if (s == "PSK_TEXT" || s == "ETAZ_TEXT") {
    TextSkupiny(cile, s == "ETAZ_TEXT", hodnota);
  } else if (s == "DRUH_POZ") {
    if (soubor_ == Soubor::JP) ZapisText(cile.jiny, s, hodnota);
    if (soubor_ == Soubor::OST) ZapisText(cile.ostatni, s, hodnota);
  } else if (s == "ZAL_DR" || s == "ZAL_DRUH" || s == "ZAL_P" || s == "ZAL_DR_P") {
    if (cile.etaz == nullptr) return;
    forest::TZalesneniMN* zal = cile.etaz->ZalesneniMN();
    if (zal == nullptr) return;
    if (s == "ZAL_DR") {
      if (hodnota.empty()) return;
      zal->RozepisDoPrvku("NAME", hodnota, oddelovac_);
      zal->RozepisDoPrvku("ZAL_DR", hodnota, oddelovac_);
      // The planting kind comes from the first element, or from the storey when that is blank, and
      // is then set on every element.
      std::string druh = zal->Count() > 0 ? Orez(fw::GetPropertyValueText(zal->GetElement(0), "ZAL_DRUH")) : "";
      if (druh.empty()) druh = fw::GetPropertyValueText(cile.etaz, "ZAL_DRUH");
      zal->NastavPropertyVsem("ZAL_DRUH", druh);
    } else if (s == "ZAL_DRUH") {
      if (hodnota.empty()) return;
      // A kind that arrives before any planting rows is kept on the storey, so a later ZAL_DR
      // copies it to the new elements.
      if (zal->GetPocetPrvku() == 0)
        ZapisText(cile.etaz, "ZAL_DRUH", hodnota);
      else if (oddelovac_.empty() || hodnota.find(oddelovac_) == std::string::npos)
        zal->NastavPropertyVsem("ZAL_DRUH", hodnota);  // one kind for the storey's every row
      else
        zal->RozepisDoPrvku("ZAL_DRUH", hodnota, oddelovac_);
    } else if (s == "ZAL_P") {
      const std::string t = fw::RemoveSpaces(hodnota);
      if (t.empty()) return;
      // A value of several pieces counts by their sum.
      double celkem = 0;
      std::size_t start = 0;
      const bool vice = !oddelovac_.empty() && t.find(oddelovac_) != std::string::npos;
      if (vice) {
        for (std::size_t at; (at = t.find(oddelovac_, start)) != std::string::npos; start = at + oddelovac_.size())
          celkem += Desetinne(t.substr(start, at - start), sloupec);
        celkem += Desetinne(t.substr(start), sloupec);
      } else {
        celkem = Desetinne(t, sloupec);
      }
      if (celkem <= 0.001) return;
      zal->RozepisDoPrvku("ZAL_P", t, oddelovac_);
      // A single value over several rows is passed to SetPlochaZalesneni as the total.
      if (!vice && zal->GetPocetPrvku() > 1) zal->SetPlochaZalesneni(celkem);
    } else {  // ZAL_DR_P
      const std::string t = fw::RemoveSpaces(hodnota);
      // An empty value or exactly "0" stores nothing.
      if (t.empty() || t == "0") return;
      zal->RozepisDoPrvku("ZAL_DR_P", t, oddelovac_);
      // After the split, the current total is passed back to SetPlochaZalesneni.
      zal->SetPlochaZalesneni(zal->GetPlochaZalesneni());
    }
  } else if (s == "POSKOZ_D" || s == "POSKOZ_R") {
    if (cile.drevina == nullptr || hodnota.empty()) return;
    forest::TPoskozeniMN* set = cile.drevina->PoskozeniMN();
    if (set == nullptr) return;
    if (s == "POSKOZ_D") {
      set->RozepisDoPrvku("POSKOZ_D", hodnota, oddelovac_);
      return;
    }
    // Every piece must be a whole number, else nothing of the value is stored.
    bool dobre = true;
    std::size_t start = 0;
    auto kus = [&](std::string_view text) {
      std::string t = fw::RemoveSpaces(text);
      std::int32_t n = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
      if (t.empty() || ec != std::errc() || end != t.data() + t.size()) dobre = false;
    };
    if (!oddelovac_.empty())
      for (std::size_t at; (at = hodnota.find(oddelovac_, start)) != std::string::npos; start = at + oddelovac_.size())
        kus(std::string_view(hodnota).substr(start, at - start));
    std::string_view zbytek = std::string_view(hodnota).substr(start);
    if (!zbytek.empty() || start == 0) kus(zbytek);
    if (!dobre) {
      // Only a message is shown; the import goes on without this value.
      platform::ui().message("Chyba při načítání POSKOZ_R10.=\"" + hodnota + "\" (" + Misto(sloupec) + ")");
      return;
    }
    set->RozepisDoPrvku("POSKOZ_R10", hodnota, oddelovac_);
  }
}

// The group text: the PSK_TEXT value, then " ETÁŽ: " and the text of each
// storey once, in the order the storeys came.
void TImportStandardPP_FST::TextSkupiny(Cile& cile, bool etaz, const std::string& hodnota) {
  if (cile.skupina == nullptr) return;
  // The collected texts are dropped when the compartment changes, or when there is none.
  if (textyOddeleni_.get() != cile.odd || cile.odd == nullptr) {
    texty_.clear();
    textyOddeleni_ = cile.odd;
  }
  TextyEtazi* t = nullptr;
  for (TextyEtazi& x : texty_)
    if (x.skupina.get() == cile.skupina) t = &x;
  if (t == nullptr) {
    // An entry first met through ETAZ_TEXT takes its base from the group's existing PSK_TEXT. One
    // first met through PSK_TEXT gets its base set just below.
    texty_.push_back({fw::ElementRef(cile.skupina), etaz ? cile.skupina->GetPSK_TEXT() : std::string(), {}});
    t = &texty_.back();
  }
  if (!etaz) {
    t->zaklad = hodnota;
  } else {
    if (cile.etaz == nullptr) return;
    bool nalezena = false;
    for (auto& [ref, text] : t->etaze)
      if (ref.get() == cile.etaz) {
        text = hodnota;
        nalezena = true;
      }
    // A storey's repeated text replaces its earlier one, so each storey appears once.
    if (!nalezena) t->etaze.emplace_back(fw::ElementRef(cile.etaz), hodnota);
  }
  // For example, base "A" with storey texts "x" and "y" gives "A ETÁŽ: x ETÁŽ: y". Storeys whose
  // element is gone, or whose text is empty, are left out.
  std::string text = t->zaklad;
  for (const auto& [ref, kus] : t->etaze)
    if (ref.get() != nullptr && !kus.empty()) text.append(" ETÁŽ: ").append(kus);
  cile.skupina->SetPSK_TEXT(text);
}

// These five settings are saved with the element. The unit header and DruhDat are set only through
// their setters.
LESTRA_PROPERTIES(TImportStandardPP_FST) {
  using T = TImportStandardPP_FST;
  c.Computed<&T::GetOddelovac, &T::SetOddelovac>("Oddelovac", framework::Saving::Saved);
  c.Computed<&T::GetJmenoTextFile, &T::SetJmenoTextFile>("JmenoTextFile", framework::Saving::Saved);
  c.Computed<&T::GetPUVOD_DAT_PP, &T::SetPUVOD_DAT_PP>("PUVOD_DAT_PP", framework::Saving::Saved);
  c.Computed<&T::GetNastavuj, &T::SetNastavuj>("Nastavuj", framework::Saving::Saved);
  c.Computed<&T::GetNevytvaretNoveOddeleni, &T::SetNevytvaretNoveOddeleni>("NevytvaretNoveOddeleni",
                                                                          framework::Saving::Saved);
}

}  // namespace lestra::formats::standard
