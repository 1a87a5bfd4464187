/*
 * Implements the area-carrying forest elements: rounding and text forms of areas, the forest
 * office or ORP code packed into LLES_URAD, cadastre, region and office names looked up in code
 * lists, and the owner numbers kept as members of the Nasobny_VlastnikMN child set. LLES_URAD
 * holds a forest office code below kPosunORP and an ORP code plus kPosunORP from there up.
 * GetLES_URAD, the name lookups and GetKRAJ all rely on that split, and the setters and commands
 * keep it. The property blocks at the end map names to fields, computed accessors and commands,
 * and several names share one accessor.
 */
#include "forest/plosny_prvek.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/kodovani_uradu.h"
#include "forest/nasobny_vlastnik.h"
#include "forest/nazev_kodu.h"
#include "forest/porost.h"
#include "forest/vlastnik.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// Two decimals, halves away from zero, exactly as the area rules state it:
// divide by 0.01, add 0.50000001 (subtract 0.500000001 below zero), cut the
// fraction, multiply by 0.01. A value beyond the integer range stays as it is.
double ZaokrouhliPlochu(double value) {
  // A quotient that lands just under a half, such as 234.4999… from 2.345, still passes 235 after
  // the added 0.50000001 and truncates to 235, giving 2.35. For -2.345 the subtraction gives
  // -235.000000001, which truncates to -235 and gives -2.35.
  double x = value / 0.01;
  x = x >= 0 ? x + 0.50000001 : x - 0.500000001;
  // The negated comparison also catches NaN, because fabs(NaN) < 9.0e15 is false, so NaN is
  // returned unchanged.
  if (!(std::fabs(x) < 9.0e15)) return value;
  return std::trunc(x) * 0.01;
}

// Plain decimal text of a code, with a leading minus for negative codes; it is used as the key
// text for every code-list lookup here.
std::string KodJakoText(std::int32_t code) { return std::to_string(code); }

// A lookup that had no list to look in: a code looked up there is left as it
// is rather than cleared.
bool BezSeznamu(const std::string& found) { return found.rfind("*zz1*", 0) == 0; }

// Hectares to square metres, rounded half to even.
std::int32_t MetryCtverecni(double hectares) {
  // With the default rounding mode a product of exactly 2.5 gives 2 and one of 3.5 gives 4.
  const double m2 = std::nearbyint(hectares * 10000.0);
  // The result is clamped into the int32 range. NaN fails both comparisons and so returns the
  // minimum.
  if (!(m2 > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(m2 < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(m2);
}

// The regions whose districts the ORP list names under a region code of their own.
std::string KrajZKodu(std::string kn) {
  // Only these three KN codes are remapped; any other KN text is already its own region and is
  // returned unchanged.
  if (kn == "CZ011") return "CZ010";
  if (kn == "CZ021") return "CZ020";
  if (kn == "CZ081") return "CZ080";
  return kn;
}

}  // namespace

std::string PlochaProExport(double value, int decimals) {
  // Rounding to hundredths happens before formatting. A four-decimal export therefore ends in two
  // zeros, so 1.23456 would be written as 1.2300.
  return framework::FixedTextWithPoint(framework::RoundToPower(value, -2),
                                       framework::FloatFormat::Fixed, 15, decimals);
}

std::string PlochaPevnaSirka(double value) { return framework::FormatWidthDecimals(6, 2, value); }

double PlochaZTextu(std::string_view text) { return framework::NumberOrZero(text); }

// ------------------------------------------------------------ area element

void TLesniPlosnyPrvek::PlochaZKvality(std::int32_t k) {
  kvalP_ = k;
  staraPlocha_ = GetPlocha();
  // StaraPlocha must be read before plocha_ is overwritten. It takes GetPlocha, which is Vymera
  // when PouzivatPlochuJakoVymeru is set, so in that case the old area is not the stored one.
  plocha_ = ZaokrouhliPlochu(k != 0 && k != 1 ? plocha0_ : vymera_);
}

std::int32_t TLesniPlosnyPrvek::GetLES_URAD() const {
  // For example, 200123 reads as 123 and 1500 reads as 1500; the comparison with kPosunORP - 1 is
  // the same as testing value >= kPosunORP.
  return llesUrad_ > kPosunORP - 1 ? llesUrad_ - kPosunORP : llesUrad_;
}

void TLesniPlosnyPrvek::SetLES_URAD(std::int32_t value) {
  // A value already at or above the offset is taken as an offset ORP code, whatever the coding
  // setting says.
  if (value >= kPosunORP) {
    llesUrad_ = value;
    return;
  }
  switch (KodovaniLesnihoUradu()) {
    case KodovaniUradu::DleDat:
      // DleDat keeps the kind already stored. With 200050 stored, 60 becomes 200060. With 0 or any
      // office code stored, 60 stays an office code.
      llesUrad_ = llesUrad_ < kPosunORP ? value : value + kPosunORP;
      break;
    case KodovaniUradu::Ku6Mist:
      // Ku6Mist always stores an ORP code, so 0 becomes 200000. Ku9Mist always stores an office
      // code as given.
      llesUrad_ = value + kPosunORP;
      break;
    case KodovaniUradu::Ku9Mist:
      llesUrad_ = value;
      break;
  }
}

void TLesniPlosnyPrvek::SetORP(std::int32_t value) {
  // For example, 50 is stored as 200050, and 200050 is stored unchanged.
  llesUrad_ = value < kPosunORP ? value + kPosunORP : value;
}

// The quotient of any int32 by 100 000 lies between -21 474 and 21 474, so the stored value is
// always below kPosunORP and reads back as a forest office.
void TLesniPlosnyPrvek::SetLES_URAD_Z_KU_KOD(std::int32_t value) { llesUrad_ = value / 100000; }

void TLesniPlosnyPrvek::SetNactiORPzKU(std::int32_t value) {
  if (Ciselnik() == nullptr) return;
  // The ORP column text found for the cadastre is passed through SetLES_URAD without an offset.
  // Whether it ends up stored as an office or as an ORP therefore follows the coding setting.
  const std::string orp = NazevKodu(*this, "tb_Katastry", KodJakoText(value), "Kod", "ORP");
  if (BezSeznamu(orp)) return;  // nothing to look in: the office stays
  SetLES_URAD(framework::IntegerTextOrZero(framework::RemoveSpaces(orp)));
}

void TLesniPlosnyPrvek::SetNactiORPzKU6(std::int32_t value) {
  if (Ciselnik() == nullptr) return;
  // This is a two-step lookup: the six-digit cadastre gives its municipality (KODOB) in tb_KU6b,
  // and that municipality gives its CISORP in tbObce6.
  const std::string obec = NazevKodu(*this, "tb_KU6b", KodJakoText(value), "KODKU6", "KODOB");
  if (BezSeznamu(obec)) return;
  if (!KodNalezen(obec)) {
    // The 0 goes through SetLES_URAD, so under Ku6Mist it is stored as 200000 rather than 0.
    SetLES_URAD(0);
    return;
  }
  const std::string orp =
      NazevKodu(*this, "tbObce6", framework::RemoveSpaces(obec), "KODOB", "CISORP");
  if (BezSeznamu(orp)) return;
  // The offset is added here, so SetLES_URAD takes its first branch and stores the code raw;
  // CISORP 1234 becomes 201234 under every coding setting.
  SetLES_URAD(KodNalezen(orp) ? framework::IntegerTextOrZero(framework::RemoveSpaces(orp)) + kPosunORP
                              : 0);
}

std::string TLesniPlosnyPrvek::GetKU_KOD_xml() const {
  // A cadastre of 0 reads as empty text, so an unset cadastre is written as nothing.
  return kuKod_ == 0 ? std::string() : KodJakoText(kuKod_);
}

void TLesniPlosnyPrvek::SetKU_KOD_xml(const std::string& value) {
  // Blanks are removed before parsing; text that gives 0 stops here without touching the cadastre
  // list.
  kuKod_ = framework::IntegerTextOrZero(framework::RemoveSpaces(value));
  if (kuKod_ == 0) return;
  // Each link of the chain (owner entity, code-list holder, cadastre list) may be missing. Any gap
  // ends the setter quietly, after kuKod_ has already been set.
  TOwnerEntity* ownEnt = ciselNemorOwnEnt();
  auto* holder = ownEnt ? ownEnt->As<TCiselNemor>() : nullptr;
  TKodPopisMN* katastry = holder ? holder->KatastryMN() : nullptr;
  if (katastry == nullptr) return;
  const std::string kod = KodJakoText(kuKod_);
  // An existing entry is left alone, so each code appears in the list at most once.
  if (katastry->ExistujePrvekSHodnotou("Kod", kod)) return;
  // SetNovyPrvek makes the new member the current one, which GetAktualniPrvek then returns to
  // receive its Kod.
  katastry->SetNovyPrvek(kod);
  if (TElement* member = katastry->GetAktualniPrvek()) member->SetPropertyText("Kod", kod);
}

std::string TLesniPlosnyPrvek::GetKRAJ() {
  // A forest office (a value below the offset) has no region here; it gets the same marker as a
  // failed table lookup.
  if (llesUrad_ <= kPosunORP - 1 || Ciselnik() == nullptr) return "*++";
  // The key is the stored value with the offset, for example 201234, not the ORP code returned by
  // GetLES_URAD.
  const std::string kn = NazevKodu(*this, "tb_ORP", KodJakoText(llesUrad_), "Kod", "KN");
  // A lookup that failed on the table itself gives no region.
  if (kn.find("*zz3*") != std::string::npos) return "*++";
  return KrajZKodu(kn);
}

std::string TLesniPlosnyPrvek::GetNazevKatastru() {
  // Cadastre codes above 10 000 000 are looked up first in the holder's cadastre list and then in
  // tb_Katastry. All other codes are looked up in tb_KU6a.
  if (kuKod_ > 10000000) {
    TOwnerEntity* ownEnt = ciselNemorOwnEnt();
    auto* holder = ownEnt ? ownEnt->As<TCiselNemor>() : nullptr;
    TKodPopisMN* katastry = holder ? holder->KatastryMN() : nullptr;
    // The Count test lets an empty cadastre list fall through to the code list instead of
    // returning a missing entry.
    if (katastry != nullptr && katastry->Count() > 0)
      return katastry->HodnotaPodleKlice("KOD", KodJakoText(kuKod_), "POPIS");
    if (Ciselnik() == nullptr) return "xx";
    return NazevKodu(*this, "tb_Katastry", KodJakoText(kuKod_));
  }
  if (Ciselnik() == nullptr) return "xx";
  return NazevKodu(*this, "tb_KU6a", KodJakoText(kuKod_));
}

std::string TLesniPlosnyPrvek::GetLES_URAD_Nazev() {
  // The table follows the kind of code stored: tb_ORP for offset values and tb_LDU for office
  // codes. In both cases the key is the raw stored value.
  return NazevKodu(*this, llesUrad_ > kPosunORP - 1 ? "tb_ORP" : "tb_LDU", KodJakoText(llesUrad_));
}

std::string TLesniPlosnyPrvek::GetLES_URAD_NazevBezCisla() {
  const std::string name = GetLES_URAD_Nazev();
  // Only the text after the last dash is kept: "12-Name" gives "Name", a name with several dashes
  // keeps its last part, and a name with no dash is returned whole.
  const std::size_t dash = name.rfind('-');
  return dash == std::string::npos ? name : name.substr(dash + 1);
}

std::string TLesniPlosnyPrvek::GetKVAL_P_nazev() {
  return NazevKodu(*this, "tb_Kval_P", KodJakoText(kvalP_));
}

std::string TLesniPlosnyPrvek::CislaVlastniku(std::string_view separator) {
  std::string numbers = Nasobny_VlastnikMN()->SpojeneHodnotyProperty("CISLO_TEL", separator);
  return numbers.empty() ? "0" : numbers;
}

void TLesniPlosnyPrvek::NastavCislaVlastniku(std::string_view text, char separator) {
  // 0 is what the joined forms read when there is no owner number; a number
  // given twice is held once.
  std::vector<std::int32_t> numbers;
  // Pieces are split on the separator, with the last piece running to the end of the text. For
  // "12$7$12$0" this gives 12 and 7: the second 12 is a duplicate and 0 is no owner.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
    const std::int32_t n = framework::IntegerTextOrZero(framework::RemoveSpaces(piece));
    if (n != 0 && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The members already there take the new numbers in order; missing ones are
  // made, the rest freed.
  TNasobny_VlastnikMN* set = Nasobny_VlastnikMN();
  std::size_t i = 0;
  // Existing members are rewritten in order. The loop stops early at the first member that is not
  // a TNasobny_Vlastnik, and the remaining numbers are then added as new members.
  for (; i < numbers.size(); ++i) {
    TElement* member = static_cast<int>(i) < set->Count() ? set->GetElement(static_cast<int>(i)) : nullptr;
    auto* owner = member ? member->As<TNasobny_Vlastnik>() : nullptr;
    if (owner == nullptr) break;
    owner->SetCISLO_TEL(numbers[i]);
  }
  while (set->Count() > static_cast<int>(i)) set->FreeElement(set->GetElement(set->Count() - 1));
  for (; i < numbers.size(); ++i) PridejCisloVlastnika(numbers[i]);
}

void TLesniPlosnyPrvek::PridejCisloVlastnika(std::int32_t cislo) {
  // 0 is what the joined forms read when there is no owner number.
  if (cislo == 0) return;
  TNasobny_VlastnikMN* set = Nasobny_VlastnikMN();
  // The member is keyed by the number's text, and the current member after SetNovyPrvek receives
  // the number itself.
  set->SetNovyPrvek(KodJakoText(cislo));
  TElement* member = set->GetAktualniPrvek();
  if (auto* owner = member ? member->As<TNasobny_Vlastnik>() : nullptr) owner->SetCISLO_TEL(cislo);
}

void TLesniPlosnyPrvek::SetPridejCislo_TEL(const std::string& value) {
  // This literal command word empties the set instead of being parsed as a number.
  if (value == "VymazVse") {
    Nasobny_VlastnikMN()->Vyprazdni();
    return;
  }
  PridejCisloVlastnika(framework::IntegerTextOrZero(framework::RemoveSpaces(value)));
}

TPorost* TLesniPlosnyPrvek::OwnerPorost() { return VlastnikTridy<TPorost>(); }

LESTRA_PROPERTIES(TLesniPlosnyPrvek) {
  using T = TLesniPlosnyPrvek;
  using framework::Saving;
  c.Field<&T::pouzivatPlochuJakoVymeru_>("PouzivatPlochuJakoVymeru");
  c.Field<&T::plochaDleP0110_>("PlochaDleP0110");
  c.Field<&T::vymeraDleP0110_>("VymeraDleP0110");
  c.Field<&T::plocha0_>("Plocha0");
  c.Field<&T::staraPlocha_>("StaraPlocha");
  c.Field<&T::vymera_>("Vymera");
  // Plocha is saved through GetPlocha, so with PouzivatPlochuJakoVymeru set the saved value is
  // Vymera, not the stored area.
  c.Computed<&T::GetPlocha, &T::SetPlocha>("Plocha", Saving::Saved);
  c.Field<&T::kvalP_>("KVAL_P");
  c.Field<&T::katParKod_>("KAT_PAR_KOD");
  // POT_VLAST is a second name for the KAT_PAR_KOD field.
  c.Alias<&T::katParKod_>("POT_VLAST");
  c.Field<&T::skupParc_>("SKUPPARC");
  // Only the raw LLES_URAD is saved. LES_URAD and ORP both read through GetLES_URAD but store
  // differently: by the coding setting, and always with the offset.
  c.Field<&T::llesUrad_>("LLES_URAD");
  c.Computed<&T::GetLES_URAD, &T::SetLES_URAD>("LES_URAD", Saving::NotSaved);
  c.Computed<&T::GetLES_URAD, &T::SetORP>("ORP", Saving::NotSaved);
  c.Command<&T::SetLES_URAD_Z_KU_KOD>("LES_URAD_Z_KU_KOD");
  c.Command<&T::SetNactiORPzKU>("NactiORPzKU");
  c.Command<&T::SetNactiORPzKU6>("NactiORPzKU6");
  c.Field<&T::kuKod_>("KU_KOD");
  // KU_KOD_xml and KATUZE_KOD share one getter and setter, so writing either records the cadastre
  // in the holder's list.
  c.Computed<&T::GetKU_KOD_xml, &T::SetKU_KOD_xml>("KU_KOD_xml", Saving::NotSaved);
  c.Computed<&T::GetKU_KOD_xml, &T::SetKU_KOD_xml>("KATUZE_KOD", Saving::NotSaved);
  c.Computed<&T::GetKRAJ>("KRAJ");
  c.Computed<&T::GetNazevKatastru>("NazevKatastru");
  c.Computed<&T::GetNazevKatastru>("KU_NAZ");
  c.Computed<&T::GetLES_URAD_Nazev>("LES_URAD_Nazev");
  c.Computed<&T::GetLES_URAD_NazevBezCisla>("LES_URAD_NazevBezCisla");
  c.Computed<&T::GetKVAL_P_nazev>("KVAL_P_nazev");
  c.Field<&T::zona1_>("Zona1");
  c.Computed<&T::GetCISLO_TEL_XML, &T::SetCISLO_TEL_XML>("CISLO_TEL_XML", Saving::NotSaved);
  c.Computed<&T::GetCISLO_TEL_Lom, &T::SetCISLO_TEL_Lom>("CISLO_TEL_Lom", Saving::NotSaved);
  c.Command<&T::SetPridejCislo_TEL>("PridejCislo_TEL");
}

// ---------------------------------------------------------- non-stand area

std::string TLesniPlosnyNeporostniPrvek::GetMAJ_NAZ() {
  // When NazevMajitele gives no name, the result is empty text.
  return NazevMajitele(*this, majDruh_, majKod_).value_or(std::string());
}

std::string TLesniPlosnyNeporostniPrvek::GetVLASTNIK() const {
  return SestimistnyVlastnik(majDruh_, majKod_);
}

void TLesniPlosnyNeporostniPrvek::SetVLASTNIK(const std::string& value) {
  // When RozlozVlastnika rejects the text, the user gets a message naming this element and the
  // rejected value.
  if (RozlozVlastnika(value, majDruh_, majKod_)) return;
  platform::ui().message(std::string("U prvku ")
                             .append(Name())
                             .append(" není vlastník \"")
                             .append(value)
                             .append("\" šestimístný."));
}

std::string TLesniPlosnyNeporostniPrvek::NazevDruhu(std::string_view list) {
  // VYUZITI is trimmed of spaces and NULs before it is used as the key.
  return NazevKodu(*this, list, framework::TrimSpacesAndNuls(vyuziti_));
}

std::string TLesniPlosnyNeporostniPrvek::Oznaceni(std::string_view label, std::int32_t key) {
  TPorost* porost = OwnerPorost();
  // Without an owning stand the result is just the label followed by the key.
  std::string text = porost ? framework::GetPropertyValueText(porost, "CeleOznaceniKratce") : "";
  return text.append(label).append(KodJakoText(key));
}

LESTRA_PROPERTIES(TLesniPlosnyNeporostniPrvek) {
  using T = TLesniPlosnyNeporostniPrvek;
  using framework::Saving;
  c.Field<&T::vyuziti_>("VYUZITI");
  c.Field<&T::majKod_>("MAJ_KOD");
  c.Field<&T::majDruh_>("MAJ_DRUH");
  c.Field<&T::invCis_>("INV_CIS");
  c.Computed<&T::GetMAJ_NAZ>("MAJ_NAZ");
  c.Computed<&T::GetVLASTNIK, &T::SetVLASTNIK>("VLASTNIK", Saving::NotSaved);
}

// ------------------------------------------------------------ parcel part

std::int32_t TCastParcely::GetCP_P0() const { return MetryCtverecni(cpP0r_); }
// PAR_P0 and PAR_V are the inherited Plocha0 and Vymera converted to square metres; the PAR_P0r
// and PAR_Vr aliases below expose those same fields in hectares.
std::int32_t TCastParcely::GetPAR_P0() const { return MetryCtverecni(plocha0_); }
std::int32_t TCastParcely::GetPAR_V() const { return MetryCtverecni(vymera_); }

LESTRA_PROPERTIES(TCastParcely) {
  using T = TCastParcely;
  c.Field<&T::parSkuKn_>("PAR_SKU_KN");
  c.Field<&T::parCis_>("PAR_CIS");
  c.Field<&T::parPod_>("PAR_POD");
  c.Field<&T::parDil_>("PAR_DIL");
  c.Field<&T::cpP0r_>("CP_P0r");
  c.Field<&T::cpCast_>("CP_CAST");
  c.Field<&T::druhPoz_>("DRUH_POZ");
  // These aliases make PAR_P0r and PAR_Vr read and write the base class fields plocha0_ and
  // vymera_ directly.
  c.Alias<&T::plocha0_>("PAR_P0r");
  c.Alias<&T::vymera_>("PAR_Vr");
  c.Computed<&T::GetCP_P0>("CP_P0");
  c.Computed<&T::GetPAR_P0>("PAR_P0");
  c.Computed<&T::GetPAR_V>("PAR_V");
}

}  // namespace lestra::forest
