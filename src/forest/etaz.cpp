/*
 * Implements the storey's accessors that are not inline: key normalisation and renaming, code-list
 * name lookups, and the text forms used for XML (numbers and urgency codes). It also handles the
 * afforestation kind and area, which are read from or pushed into the afforestation rows, and the
 * sums over species rows. Finally it gathers record rows from the owning unit and builds the
 * property table. Computed getters walk the child sets (species, afforestation) and the owner
 * chain (group, stand, unit) on every call. Only the record-row set persists as a child once it
 * has been built. The property table maps each saved name to a field or getter/setter pair, with
 * NotSaved views converting to and from it.
 */
#include "forest/etaz.h"

#include <algorithm>

#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/dilec.h"
#include "forest/drevina.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/radek_lh_evidence.h"
#include "forest/storey_helpers.h"
#include "forest/zalesneni.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

// The key is lower-cased and its blanks removed, then padded by character count. "A" gives " a ".
// "1A" gives " 1a" because its second character is no digit. " B 2" gives "b2 ".
std::string NormalizovanyKlicEtaze(std::string_view value) {
  std::string lower = framework::lowerCaseText(value);
  std::string bare = framework::RemoveSpaces(lower);
  std::size_t n = framework::characterCount(bare);
  if (n == 1) return std::string(" ").append(bare).append(" ");
  if (n == 2) {
    char second = bare.back();
    // A second character that is a digit gets a trailing blank, so "a1" becomes "a1 ".
    if (second >= '0' && second <= '9') return bare + " ";
    return " " + bare;
  }
  // Three or more characters return the lower-cased input with its own blanks kept, not the bare
  // form.
  return lower;
}

// Only the accessor's side effect is wanted here; its result is dropped.
TEtaz::TEtaz() { DrevinaMN(); }

void TEtaz::SetETAZ(const std::string& value) {
  etaz_ = NormalizovanyKlicEtaze(value);
  // When PrejmenujVMnozine returns false, the element's own name is set instead, e.g. "ETAZ  a "
  // for key " a ".
  if (!PrejmenujVMnozine(this, etaz_)) SetName("ETAZ " + etaz_);
}

// Strips the padding, so " a " is written as "a".
std::string TEtaz::GetETAZ_XML() const { return framework::RemoveSpaces(etaz_); }

// Blanks are removed before SetETAZ re-pads, so "a" read back becomes " a " again.
void TEtaz::SetETAZ_XML(const std::string& value) { SetETAZ(framework::RemoveSpaces(value)); }

std::string TEtaz::GetHS_nazev() {
  std::string hs = std::to_string(hs_);
  // The holder's own management-set list wins when present and non-empty, keyed CISLO_HS →
  // NAZEV_HS.
  if (auto* holder = ciselNemorOwnEnt(); holder != nullptr)
    if (auto* nemor = holder->As<TCiselNemor>())
      if (TCisHsMN* list = nemor->Mnozina<TCisHsMN>(); list != nullptr && list->Count() > 0)
        return list->HodnotaPodleKlice("CISLO_HS", hs, "NAZEV_HS");
  // Fallback to the Tb_HS code list with the same key and name columns.
  return nazevVCiselniku(*this, "Tb_HS", hs, "CISLO_HS", "NAZEV_HS");
}

// XML forms format with textSTeckou(…, 2) and parse back with cisloZTextu.
std::string TEtaz::GetETAZ_PP_XML() const { return textSTeckou(etazPP_, 2); }
void TEtaz::SetETAZ_PP_XML(const std::string& v) { etazPP_ = cisloZTextu(v); }
std::string TEtaz::GetETAZ_PS_XML() const { return textSTeckou(etazPS_, 2); }
void TEtaz::SetETAZ_PS_XML(const std::string& v) { etazPS_ = cisloZTextu(v); }

void TEtaz::ObnovPriznakyMenit() {
  // Each flag is true unless the property's colour is blue. The thinning, felling and
  // afforestation flags read the colours of the VORG properties, not of the stored fields.
  etazPSMenit_ = !JeModra(BarvaVlastnosti(this, "ETAZ_PS"));
  proPMenit_ = !JeModra(BarvaVlastnosti(this, "PRO_P"));
  tvPMenit_ = !JeModra(BarvaVlastnosti(this, "TV_P_VORG"));
  toPMenit_ = !JeModra(BarvaVlastnosti(this, "TO_P_VORG"));
  plochaZalesneniMenit_ = !JeModra(BarvaVlastnosti(this, "ZAL_P_VORG"));
}

std::string TEtaz::GetM_Z_ZASOBY_nazev() {
  return nazevVCiselniku(*this, "tb_ZJZ", std::to_string(mZZasoby_));
}

// Computed from the stand on each call; the stored odvozTez_ set by SetODVOZ_TEZ is never returned
// here. The result is "I" or "D".
std::string TEtaz::GetODVOZ_TEZ() {
  TPorost* porost = VlastnikTridy<TPorost>();
  // A storey with no owning stand gives "D".
  if (porost == nullptr) return "D";
  TKategorie1MN* kategorie = porost->Kategorie1MN();
  for (TElement* k : kategorie->Elements())
    if (k != nullptr && orezane(framework::GetPropertyValueText(k, "KATEGORIE")).rfind("21", 0) == 0)
      return "I";
  // Read once before the loop; stays false when there is no unit.
  bool verzeProCesSvyc1 = false;
  if (TOwnerEntity* lhc = LHCOwnEnt())
    verzeProCesSvyc1 = framework::TextToBoolean(framework::GetPropertyValueText(lhc, "VerzeProCesSvyc1"));
  for (TElement* z : porost->ZvlStMN()->Elements()) {
    if (z == nullptr) continue;
    std::int32_t status = celeCisloZTextu(framework::GetPropertyValueText(z, "ZVL_STATUT"));
    // Statuses 6, 10 and 11 always give "I". Status 2 gives "I" only when the unit flag
    // VerzeProCesSvyc1 is false.
    if (status == 6 || status == 10 || status == 11) return "I";
    if (status == 2 && !verzeProCesSvyc1) return "I";
  }
  // No matching category or status: "D".
  return "D";
}

// -1 marks an unset minimum share and is shown as empty text.
std::string TEtaz::GetMZDs() const { return mzd_ == -1 ? std::string() : std::to_string(mzd_); }

void TEtaz::SetMZDs(const std::string& v) {
  // Blank or all-space input unsets (-1); otherwise the text is parsed, e.g. "3" gives 3.
  mzd_ = framework::RemoveSpaces(v).empty() ? -1 : celeCisloZTextu(v);
}

// The form is trimmed before lookup so padded stored codes still match.
std::string TEtaz::GetHOSP_TV_nazev() { return nazevVCiselniku(*this, "tb_tvar", orezane(hospTv_)); }

// Values are rounded with zaokrouhli2 before formatting.
std::string TEtaz::GetPRO_P_XML() const { return textSTeckou(zaokrouhli2(proP_), 2); }
void TEtaz::SetPRO_P_XML(const std::string& v) { proP_ = cisloZTextu(v); }
std::string TEtaz::GetTV_P_XML() const { return textSTeckou(zaokrouhli2(tvP_), 2); }
void TEtaz::SetTV_P_XML(const std::string& v) { tvP_ = cisloZTextu(v); }
std::string TEtaz::GetTO_P_XML() const { return textSTeckou(zaokrouhli2(toP_), 2); }
void TEtaz::SetTO_P_XML(const std::string& v) { toP_ = cisloZTextu(v); }
std::string TEtaz::GetTVYB_P_XML() const { return textSTeckou(zaokrouhli2(tvybP_), 2); }
void TEtaz::SetTVYB_P_XML(const std::string& v) { tvybP_ = cisloZTextu(v); }

// ---- urgencies and fellings ----

namespace {

// Urgency "2" (after trimming) is written as "0". Other codes pass through untrimmed, so " 1"
// stays " 1".
std::string NalehavostXml(std::string code) { return orezane(code) == "2" ? std::string("0") : code; }

}  // namespace

// TO_NAL strips blanks on read, unlike PRO_NAL and TV_NAL, which return the stored text.
std::string TEtaz::GetTO_NAL() const { return framework::RemoveSpaces(toNal_); }
std::string TEtaz::GetPRO_NAL_XML() const { return NalehavostXml(proNal_); }
std::string TEtaz::GetTV_NAL_XML() const { return NalehavostXml(tvNal_); }
std::string TEtaz::GetTO_NAL_XML() const { return NalehavostXml(GetTO_NAL()); }
// Integer forms parse the stored text with celeCisloZTextu.
std::int32_t TEtaz::GetPRO_NALi() const { return celeCisloZTextu(proNal_); }
std::int32_t TEtaz::GetTV_NALi() const { return celeCisloZTextu(tvNal_); }

// Shared lookup in tb_nal on the trimmed code.
std::string TEtaz::NazevNalehavosti(const std::string& code) {
  return nazevVCiselniku(*this, "tb_nal", orezane(code));
}
std::string TEtaz::GetPRO_NAL_nazev() { return NazevNalehavosti(proNal_); }
std::string TEtaz::GetTV_NAL_nazev() { return NazevNalehavosti(tvNal_); }
std::string TEtaz::GetTO_NAL_nazev() { return NazevNalehavosti(toNal_); }
std::string TEtaz::GetTVYB_NAL_nazev() { return NazevNalehavosti(tvybNal_); }

std::string TEtaz::GetTO_DUVOD() const { return framework::RemoveSpaces(toDuvod_); }
std::string TEtaz::GetTO_DUVOD_nazev() { return nazevVCiselniku(*this, "tb_Duv_tezb", GetTO_DUVOD()); }

// "0" means no felling method and reads as empty, so the name lookup below gets an empty key.
std::string TEtaz::GetTO_ZPUSOB() const {
  std::string code = framework::RemoveSpaces(toZpusob_);
  return code == "0" ? std::string() : code;
}
std::string TEtaz::GetTO_ZPUSOB_nazev() { return nazevVCiselniku(*this, "TB_Zp_TEZBY", GetTO_ZPUSOB()); }

// ---- afforestation ----

std::string TEtaz::GetZAL_DRUH() {
  // Without afforestation rows the stored kind is returned as is, including the default "-".
  if (PocetZalesneni() == 0) return zalDruh_;
  std::int32_t kind = 0;
  // A stored kind that parses to a positive integer wins over the rows.
  if (framework::TryParseIntegerText(orezane(zalDruh_), kind) && kind > 0) return zalDruh_;
  TZalesneni* first = Zalesneni(0);
  // Otherwise the first row's kind is used, e.g. stored "-" with rows of kind "2" gives "2".
  return first ? first->GetZAL_DRUH() : zalDruh_;
}

// Stores the kind and copies it into every row whose kind differs. Only those rows are marked
// edited; rows already equal are left untouched.
void TEtaz::SetZAL_DRUH(const std::string& v) {
  zalDruh_ = v;
  for (int i = 0, n = PocetZalesneni(); i < n; ++i) {
    TZalesneni* row = Zalesneni(i);
    if (row == nullptr || row->GetZAL_DRUH() == v) continue;
    row->SetZAL_DRUH(v);
    row->SetBylEditovan(true);
  }
}

std::string TEtaz::GetZAL_DRUH_xml() {
  std::string kind = GetZAL_DRUH();
  // "-" is the unset default and is written to XML as empty.
  return kind == "-" ? std::string() : kind;
}

void TEtaz::SetZAL_DRUH_xml(const std::string& v) {
  // Blank XML input leaves the current kind and the rows unchanged.
  if (!framework::RemoveSpaces(v).empty()) SetZAL_DRUH(v);
}

std::string TEtaz::GetZAL_DRUH_nazev() { return nazevVCiselniku(*this, "tb_Druh_Zal", orezane(GetZAL_DRUH())); }

std::string TEtaz::GetZAL_DRUH_Sumav() {
  // Kind 1 → H, 2 → V, 3 → HP, 5 → P; any other value, including 4, gives empty.
  switch (celeCisloZTextu(GetZAL_DRUH())) {
    case 1: return "H";
    case 2: return "V";
    case 3: return "HP";
    case 5: return "P";
    default: return {};
  }
}

// Sum of the afforestation rows' areas; 0 when there are none.
double TEtaz::GetZAL_P() {
  double sum = 0;
  for (int i = 0, n = PocetZalesneni(); i < n; ++i)
    if (TZalesneni* row = Zalesneni(i)) sum += row->GetZAL_P();
  return sum;
}

// An area loaded into zalPNactena_ is used when it exceeds 0.001; otherwise the rows' sum.
double TEtaz::GetZAL_P_VORG() { return zalPNactena_ > 0.001 ? zalPNactena_ : GetZAL_P(); }

std::string TEtaz::GetZAL_P_xml() {
  double p = GetZAL_P();
  // A zero area is written as empty text.
  if (p == 0) return {};
  return framework::RemoveSpaces(framework::PadLeft(textSTeckou(p, 2), 6));
}

// ---- designation and sums ----

TPorostniSkupina* TEtaz::OwnerSkupina() { return VlastnikTridy<TPorostniSkupina>(); }

std::string TEtaz::CeleOznaceni() {
  TPorostniSkupina* skupina = OwnerSkupina();
  // Without a group the text begins with " Etáž: ".
  return (skupina ? skupina->CeleOznaceni() : std::string()).append(" Etáž: ").append(etaz_);
}

TDrevina* TEtaz::Drevina(int i) { return DrevinaMN()->Drevina(i); }

int TEtaz::PocetDrevin() { return DrevinaMN()->Count(); }

// Looks among existing children for one named ZalesneniMN, case-insensitively. A storey without
// that child gives nullptr here and 0 from PocetZalesneni.
TZalesneni* TEtaz::Zalesneni(int i) {
  for (TElement* child : Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), "ZalesneniMN"))
      if (auto* set = child->As<TZalesneniMN>()) return set->Zalesneni(i);
  return nullptr;
}

int TEtaz::PocetZalesneni() {
  for (TElement* child : Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), "ZalesneniMN"))
      if (auto* set = child->As<TZalesneniMN>()) return set->Count();
  return 0;
}

namespace {

// Adds value(row) over the non-null species rows; an empty set gives 0. The integer callers round
// the double with zaokrouhli.
template <class F>
double SoucetPresDreviny(TEtaz& etaz, F value) {
  TDrevinaMN* set = etaz.DrevinaMN();
  double sum = 0;
  for (int i = 0, n = set->Count(); i < n; ++i)
    if (TDrevina* row = set->Drevina(i)) sum += value(*row);
  return sum;
}

}  // namespace

std::int32_t TEtaz::GetZastoupeniDrevin() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetZAST(); }));
}

// Sums the afforestation rows' species shares, rounded like the species sums.
std::int32_t TEtaz::GetZastoupeniDrevinZal() {
  double sum = 0;
  for (int i = 0, n = PocetZalesneni(); i < n; ++i)
    if (TZalesneni* row = Zalesneni(i)) sum += row->GetZAL_DR_P();
  return zaokrouhli(sum);
}

std::int32_t TEtaz::GetEtaz_ZAS_CELK() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetDR_ZAS_CEL(); }));
}
std::int32_t TEtaz::GetEtaz_ZAS_HA() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetDR_ZAS_HA(); }));
}
std::int32_t TEtaz::GetEtaz_OBJ_SOUS() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetOBJ_SOUS(); }));
}
std::int32_t TEtaz::GetEtazN_ObjemHaTV() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetN_ObjemHaTV(); }));
}
std::int32_t TEtaz::GetEtaz_TV() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetDR_TV(); }));
}
std::int32_t TEtaz::GetEtaz_TO() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetDR_TO(); }));
}
std::int32_t TEtaz::GetEtazZAS_CELzeZASTaZAKM() {
  return zaokrouhli(SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetDR_ZAS_CELzeZASTaZAKM(); }));
}
double TEtaz::GetRedukovanaPlochaT0() {
  return SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetRedukovanaPlochaDrevT0(); });
}
double TEtaz::GetRedukovanaPlochaEtDleZasoby() {
  return SoucetPresDreviny(*this, [](TDrevina& r) { return r.GetRedukovanaPlochaDrDleZasoby(); });
}

double TEtaz::GetPocitaneZakmeneniFlo() {
  TPorostniSkupina* skupina = OwnerSkupina();
  double plocha = skupina ? skupina->GetPlocha() : 0;
  // Groups under 0.005 area give 0, which avoids dividing by a near-zero area.
  if (plocha < 0.005) return 0;
  // Reduced area over group area × 10, e.g. 1.2 / 2.0 × 10 = 6.0.
  return GetRedukovanaPlochaEtDleZasoby() / plocha * 10;
}

std::int32_t TEtaz::GetPocitaneZakmeneniInt() { return zaokrouhli(GetPocitaneZakmeneniFlo()); }

// Ages 1–10 give 1, 11–20 give 2, and age 0 gives 0.
std::int32_t TEtaz::GetVekovyStupen() const { return (vek_ + 9) / 10; }

std::int32_t TEtaz::GetNejmensiTabulkovaZasoba() {
  // 9999 is the start value. It is mapped back to 0 when no row lowered it, e.g. with no species
  // rows.
  std::int32_t least = 9999;
  for (int i = 0, n = PocetDrevin(); i < n; ++i)
    if (TDrevina* row = Drevina(i)) least = std::min(least, row->GetZAS_TAB_HA());
  return least == 9999 ? 0 : least;
}

// The key is lower-cased by its setter, so only lower-case v, x, y and z are looked for, anywhere
// in the key.
bool TEtaz::GetJeIndex_vxyz() const { return etaz_.find_first_of("vxyz") != std::string::npos; }

std::int32_t TEtaz::GetDruhVykonu() {
  // A thinning volume below the felling volume gives 10, e.g. TV 50 and TO 80.
  if (GetEtaz_TV() < GetEtaz_TO()) return 10;
  // When the thinning area exceeds the PRO_P area by at most 0.005: 0 if PRO_P is itself about 0,
  // else 12. For example, tvP 2 and proP 2 give 12, tvP 3 and proP 1 give 11, and both 0 give 0.
  if (tvP_ - proP_ <= 0.005) return proP_ <= 0.005 ? 0 : 12;
  return 11;
}

std::string TEtaz::GetzasahDlePHS() {
  TOwnerEntity* holder = ciselNemorOwnEnt();
  auto* nemor = holder ? holder->As<TCiselNemor>() : nullptr;
  // The absence of the holder is reported as text, not as an error.
  if (nemor == nullptr) return "neni CiselNemor";
  return nemor->ZasahDleHS(hs_, vek_);
}

namespace {

// Counts species rows whose member flag is set. The warning is shown once, when the second such
// row is met; a third adds nothing. Returns true when at least one row has the flag.
bool ExistujeJedina(TEtaz& etaz, bool (TDrevina::*flag)() const, const char* what) {
  int found = 0;
  for (int i = 0, n = etaz.PocetDrevin(); i < n; ++i) {
    TDrevina* row = etaz.Drevina(i);
    if (row == nullptr || !(row->*flag)()) continue;
    if (++found == 2)
      platform::ui().message(std::string("Pozor v etáži \"")
                                 .append(etaz.CeleOznaceni())
                                 .append("\" je ")
                                 .append(what)
                                 .append(" zapsána u dvou dřevin"));
  }
  return found > 0;
}

}  // namespace

bool TEtaz::GetExistujeJedinaProTO_P() { return ExistujeJedina(*this, &TDrevina::GetJedinaProTO_P, "TO_P"); }
bool TEtaz::GetExistujeJedinaProTV_P() { return ExistujeJedina(*this, &TDrevina::GetJedinaProTV_P, "TV_P"); }

// Joins abbreviation and share, e.g. "SM 70, BK 30"; empty without rows.
std::string TEtaz::GetPopisZast() {
  std::string text;
  for (int i = 0, n = PocetDrevin(); i < n; ++i) {
    TDrevina* row = Drevina(i);
    if (row == nullptr) continue;
    if (!text.empty()) text += ", ";
    text.append(row->GetDR_ZKR()).append(" ").append(std::to_string(row->GetZAST()));
  }
  return text;
}

std::string TEtaz::GetPopisBonVekZakmZast() {
  // Site class of the species set's current row (0 when there is none), then age, stocking and
  // shares, e.g. "28 85 9 SM 70, BK 30".
  TElement* current = DrevinaMN()->GetAktualniPrvek();
  auto* row = current ? current->As<TDrevina>() : nullptr;
  std::string text = std::to_string(row ? row->GetBON_A() : 0);
  text.append(" ").append(std::to_string(vek_)).append(" ").append(std::to_string(zakm_));
  return text.append(" ").append(GetPopisZast());
}

// Position of this storey in its group's storey set, or -1 without a group.
std::int32_t TEtaz::GetIEtaze() {
  TPorostniSkupina* skupina = OwnerSkupina();
  if (skupina == nullptr) return -1;
  return skupina->EtazMN()->IndexOfElement(this);
}

// Strict > keeps the earlier row on ties.
std::string TEtaz::GetDrevinaSMaxZast() {
  TDrevina* best = nullptr;
  for (int i = 0, n = PocetDrevin(); i < n; ++i)
    if (TDrevina* row = Drevina(i))
      if (best == nullptr || row->GetZAST() > best->GetZAST()) best = row;
  if (best != nullptr) return best->GetDR_ZKR();
  // With no species rows, the afforestation row with the largest share is used instead, and "xxx"
  // when there is none.
  TZalesneni* bestZal = nullptr;
  for (int i = 0, n = PocetZalesneni(); i < n; ++i)
    if (TZalesneni* row = Zalesneni(i))
      if (bestZal == nullptr || row->GetZAL_DR_P() > bestZal->GetZAL_DR_P()) bestZal = row;
  return bestZal ? bestZal->GetZAL_DR() : std::string("xxx");
}

// Each species row takes one line plus one per damage beyond the first. Rows with 0 or 1 damages
// take 1 line; a row with 3 damages takes 3.
std::int32_t TEtaz::GetPocetRadkuDrevVcetnePoskozeni() {
  std::int32_t count = 0;
  for (int i = 0, n = PocetDrevin(); i < n; ++i) {
    TDrevina* row = Drevina(i);
    if (row == nullptr) continue;
    int damage = row->PocetPoskozeni();
    count += 1 + (damage > 1 ? damage - 1 : 0);
  }
  return count;
}

// Total damages over all species rows.
std::int32_t TEtaz::GetPocetPoskozeniVEtazi() {
  std::int32_t count = 0;
  for (int i = 0, n = PocetDrevin(); i < n; ++i)
    if (TDrevina* row = Drevina(i)) count += row->PocetPoskozeni();
  return count;
}

// ---- record rows ----

std::string TEtaz::OddDilPorPskEtMinus() {
  // Walks group → stand → compartment → section. A missing link gives 0 or empty text for itself
  // and every level above it. Without a group, the stand is taken directly from the owner chain.
  TPorostniSkupina* skupina = OwnerSkupina();
  TPorost* porost = skupina ? skupina->OwnerPorost() : VlastnikTridy<TPorost>();
  TDilec* dilec = porost ? porost->OwnerDilec() : nullptr;
  TOddeleni* oddeleni = dilec ? dilec->OwnerOddeleni() : nullptr;
  return forest::OddDilPorPskEtMinus(oddeleni ? oddeleni->GetODD() : 0,
                                     dilec ? dilec->GetDIL() : std::string(),
                                     porost ? porost->GetPOR() : std::string(),
                                     skupina ? skupina->GetPSK() : std::string(), etaz_);
}

// An existing child set named RadekLHEvidenceMN is returned as it is. Only when it is absent is a
// set made and filled.
TRadekLHEvidenceMN* TEtaz::RadekLHEvidenceMN() {
  for (TElement* child : Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), "RadekLHEvidenceMN"))
      if (auto* set = child->As<TRadekLHEvidenceMN>()) return set;
  TRadekLHEvidenceMN* set = Potomek<TRadekLHEvidenceMN>("RadekLHEvidenceMN");
  TOwnerEntity* lhc = LHCOwnEnt();
  // Falls back to the nearest TLHC owner when LHCOwnEnt gives none.
  if (lhc == nullptr) lhc = VlastnikTridy<TLHC>();
  // With no unit the new set is returned empty. It remains the child that later calls find.
  if (lhc == nullptr) return set;
  // Key computed once and compared with every record row of every record list under the unit.
  const std::string key = OddDilPorPskEtMinus();
  for (TElement* child : lhc->Elements()) {
    auto* list = child ? child->As<TRadekLHEvidenceMN>() : nullptr;
    if (list == nullptr) continue;
    for (TElement* r : list->Elements()) {
      auto* row = r ? r->As<TRadekLHEvidence>() : nullptr;
      // The rows stay the unit's; the storey's set lists them too.
      if (row != nullptr && row->OddDilPorPskEtMinus() == key) set->TEntity::SetNextElement(row);
    }
  }
  return set;
}

void TEtaz::VytvorVlastnosti() {
  VytvorVlastnostiPro({"ETAZ", "ETAZ_PS", "MZDi", "ZAL_DRUH", "TO_DUVOD", "TO_ZPUSOB", "TO_NAL",
                       "TV_NAL", "TV_POC", "PRO_NAL", "PRO_POC", "Rok_zjisteni_zasoby",
                       "M_Z_ZASOBY", "KVAL_HS", "ZAKM", "VEK", "HS", "ETAZ_PP", "OBMYTI",
                       "OBN_DOBA", "Etaz_ZAS_HA", "Etaz_ZAS_CELK", "PRO_P", "TV_P_VORG",
                       "TO_P_VORG", "EtazN_ObjemHaTV", "Etaz_TV", "Etaz_TO", "ZAL_P", "HOSP_TV",
                       "ZAL_P_VORG", "MZDs"});
}

LESTRA_PROPERTIES(TEtaz) {
  using T = TEtaz;
  using framework::Saving;
  // Saved names hold the data. The NotSaved XML and VORG entries convert to and from the same
  // fields.
  c.Computed<&T::GetETAZ, &T::SetETAZ>("ETAZ", Saving::Saved);
  c.Computed<&T::GetETAZ_XML, &T::SetETAZ_XML>("ETAZ_XML", Saving::NotSaved);
  c.Field<&T::etazNactene_>("ETAZ_nactene");
  c.Field<&T::hs_>("HS");
  c.Computed<&T::GetHS_nazev>("HS_nazev");
  c.Field<&T::etazPP_>("ETAZ_PP");
  c.Field<&T::etazPS_>("ETAZ_PS");
  c.Computed<&T::GetETAZ_PP_XML, &T::SetETAZ_PP_XML>("ETAZ_PP_XML", Saving::NotSaved);
  c.Computed<&T::GetETAZ_PS_XML, &T::SetETAZ_PS_XML>("ETAZ_PS_XML", Saving::NotSaved);
  c.Field<&T::etazPSMenit_>("ETAZ_PSMenit");
  c.Field<&T::proPMenit_>("PRO_PMenit");
  c.Field<&T::tvPMenit_>("TV_PMenit");
  c.Field<&T::toPMenit_>("TO_PMenit");
  c.Field<&T::plochaZalesneniMenit_>("PlochaZalesneniMenit");
  c.Field<&T::obmyti_>("OBMYTI");
  c.Field<&T::obnDoba_>("OBN_DOBA");
  c.Field<&T::pocObnovy_>("POC_OBNOVY");
  c.Field<&T::vek_>("VEK");
  c.Field<&T::zakm_>("ZAKM");
  c.Computed<&T::GetZAKM>("ZAKM_XML");
  c.Field<&T::kvalHs_>("KVAL_HS");
  c.Field<&T::mZZasoby_>("M_Z_ZASOBY");
  c.Field<&T::rokZjisteniZasoby_>("Rok_zjisteni_zasoby");
  c.Computed<&T::GetM_Z_ZASOBY_nazev>("M_Z_ZASOBY_nazev");
  c.Computed<&T::GetPROC_HS>("PROC_HS");
  c.Computed<&T::GetProcentoTODleObmObn>("ProcentoTODleObmObn");
  // A stored 0 differs from the unset value, which reads PROC_HS.
  c.Integer<&T::GetM_TEZ_PROC, &T::SetM_TEZ_PROC>("M_TEZ_PROC").SavedWhenEmpty();
  c.Computed<&T::GetODVOZ_TEZ, &T::SetODVOZ_TEZ>("ODVOZ_TEZ", Saving::Saved);
  c.Computed<&T::GetMZD>("MZD");
  c.Computed<&T::GetMZDi, &T::SetMZDi>("MZDi", Saving::Saved);
  c.Computed<&T::GetMZDs, &T::SetMZDs>("MZDs", Saving::NotSaved);
  // Read through GetMZD_xml but written with SetMZDs, so blank XML input unsets the share (-1).
  c.Computed<&T::GetMZD_xml, &T::SetMZDs>("MZD_xml", Saving::NotSaved);
  c.Computed<&T::GetMusiBytMZD>("MusiBytMZD");
  c.Computed<&T::GetMusiBytDTO>("MusiBytDTO");
  c.Computed<&T::GetMZDDleHS>("MZDDleHS");
  c.Computed<&T::GetMZDzeZales>("MZDzeZales");
  c.Computed<&T::GetVsechnyMZDr>("VsechnyMZDr");
  c.Field<&T::hospTv_>("HOSP_TV");
  c.Field<&T::ekolHod_>("EKOL_HOD");
  c.Field<&T::strVrs_>("STR_VRS");
  c.Computed<&T::GetHOSP_TV_nazev>("HOSP_TV_nazev");
  c.Field<&T::proP_>("PRO_P");
  c.Field<&T::tvP_>("TV_P");
  c.Field<&T::toP_>("TO_P");
  c.Field<&T::tvybP_>("TVYB_P");
  // Reading gives the stored area. Writing goes through SetTV_P_VORG with its recomputations,
  // unlike the plain TV_P field.
  c.Computed<&T::GetTV_P, &T::SetTV_P_VORG>("TV_P_VORG", Saving::NotSaved);
  c.Computed<&T::GetTO_P, &T::SetTO_P_VORG>("TO_P_VORG", Saving::NotSaved);
  // Command entries register a setter only, with no getter.
  c.Command<&T::SetTO_P_ZAL>("TO_P_ZAL");
  c.Field<&T::podilToP_>("Podil_TO_P");
  c.Computed<&T::GetPRO_P_XML, &T::SetPRO_P_XML>("PRO_P_XML", Saving::NotSaved);
  c.Computed<&T::GetTV_P_XML, &T::SetTV_P_XML>("TV_P_XML", Saving::NotSaved);
  c.Computed<&T::GetTO_P_XML, &T::SetTO_P_XML>("TO_P_XML", Saving::NotSaved);
  c.Computed<&T::GetTVYB_P_XML, &T::SetTVYB_P_XML>("TVYB_P_XML", Saving::NotSaved);
  c.Field<&T::proNal_>("PRO_NAL");
  c.Field<&T::tvNal_>("TV_NAL");
  c.Field<&T::tvybNal_>("TVYB_NAL");
  // Saved through GetTO_NAL, so the stored code is written without blanks.
  c.Computed<&T::GetTO_NAL, &T::SetTO_NAL>("TO_NAL", Saving::Saved);
  c.Computed<&T::GetPRO_NAL_XML, &T::SetPRO_NAL>("PRO_NAL_XML", Saving::NotSaved);
  c.Computed<&T::GetTV_NAL_XML, &T::SetTV_NAL>("TV_NAL_XML", Saving::NotSaved);
  c.Computed<&T::GetTO_NAL_XML, &T::SetTO_NAL>("TO_NAL_XML", Saving::NotSaved);
  c.Computed<&T::GetPRO_NALi>("PRO_NALi");
  c.Computed<&T::GetTV_NALi>("TV_NALi");
  c.Computed<&T::GetPRO_NAL_nazev>("PRO_NAL_nazev");
  c.Computed<&T::GetTV_NAL_nazev>("TV_NAL_nazev");
  c.Computed<&T::GetTO_NAL_nazev>("TO_NAL_nazev");
  c.Computed<&T::GetTVYB_NAL_nazev>("TVYB_NAL_nazev");
  c.Field<&T::proPoc_>("PRO_POC");
  c.Field<&T::tvPoc_>("TV_POC");
  c.Computed<&T::GetTO_DUVOD, &T::SetTO_DUVOD>("TO_DUVOD", Saving::Saved);
  c.Computed<&T::GetTO_DUVOD_nazev>("TO_DUVOD_nazev");
  c.Computed<&T::GetTO_ZPUSOB, &T::SetTO_ZPUSOB>("TO_ZPUSOB", Saving::Saved);
  c.Computed<&T::GetTO_ZPUSOB_nazev>("TO_ZPUSOB_nazev");
  // These commands reuse the TO_NAL and TO_ZPUSOB setters under other names.
  c.Command<&T::SetTO_NAL>("TO_NAL_P0135");
  c.Command<&T::SetTO_ZPUSOB>("TO_ZPUSOB_P0135");
  c.Field<&T::zpTezSt_>("ZP_TEZ_ST");
  c.Field<&T::terTypSt_>("TER_TYP_ST");
  c.Field<&T::nalehSt_>("NALEH_ST");
  c.Computed<&T::GetZAL_DRUH, &T::SetZAL_DRUH>("ZAL_DRUH", Saving::Saved);
  // Read-only alias of the computed kind.
  c.Computed<&T::GetZAL_DRUH>("ZAL_DRUH_ETAZ");
  c.Computed<&T::GetZAL_DRUH_xml, &T::SetZAL_DRUH_xml>("ZAL_DRUH_xml", Saving::NotSaved);
  c.Computed<&T::GetZAL_DRUH_nazev>("ZAL_DRUH_nazev");
  c.Computed<&T::GetZAL_DRUH_Sumav>("ZAL_DRUH_Sumav");
  // Written through SetZAL_P, which shares the area among the rows; read as the rows' sum.
  c.Computed<&T::GetZAL_P, &T::SetZAL_P>("ZAL_P", Saving::NotSaved);
  c.Computed<&T::GetZAL_P>("ZAL_P_ETAZ");
  c.Computed<&T::GetZAL_P_VORG, &T::SetZAL_P_VORG>("ZAL_P_VORG", Saving::NotSaved);
  c.Computed<&T::GetZAL_P_xml, &T::SetZAL_P_xml>("ZAL_P_xml", Saving::NotSaved);
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::GetZastoupeniDrevin>("ZastoupeniDrevin");
  c.Computed<&T::GetZastoupeniDrevinZal>("ZastoupeniDrevinZal");
  c.Computed<&T::GetEtaz_ZAS_CELK>("Etaz_ZAS_CELK");
  c.Computed<&T::GetEtaz_ZAS_HA>("Etaz_ZAS_HA");
  c.Computed<&T::GetEtaz_OBJ_SOUS>("Etaz_OBJ_SOUS");
  c.Computed<&T::GetEtazN_ObjemHaTV>("EtazN_ObjemHaTV");
  c.Computed<&T::GetEtaz_TV>("Etaz_TV");
  c.Computed<&T::GetEtaz_TO>("Etaz_TO");
  c.Computed<&T::GetEtazZAS_CELzeZASTaZAKM>("EtazZAS_CELzeZASTaZAKM");
  c.Computed<&T::GetRedukovanaPlochaT0>("RedukovanaPlochaT0");
  c.Computed<&T::GetRedukovanaPlochaEtDleZasoby>("RedukovanaPlochaEtDleZasoby");
  c.Computed<&T::GetPocitaneZakmeneniFlo>("PocitaneZakmeneniFlo");
  c.Computed<&T::GetPocitaneZakmeneniInt>("PocitaneZakmeneniInt");
  c.Computed<&T::GetVekovyStupen>("VekovyStupen");
  c.Computed<&T::GetNejmensiTabulkovaZasoba>("NejmensiTabulkovaZasoba");
  c.Computed<&T::GetJeIndex_vxyz>("JeIndex_vxyz");
  c.Computed<&T::GetDruhVykonu>("DruhVykonu");
  c.Computed<&T::GetHSdleZarvinNas>("HSdleZarvinNas");
  // Field registered as NotSaved.
  c.Field<&T::chybaHSDlePhs_>("ChybaHSDlePhs", Saving::NotSaved);
  c.Computed<&T::GetzasahDlePHS>("zasahDlePHS");
  c.Computed<&T::GetExistujeJedinaProTO_P>("ExistujeJedinaProTO_P");
  c.Computed<&T::GetExistujeJedinaProTV_P>("ExistujeJedinaProTV_P");
  c.Computed<&T::GetPopisBonVekZakmZast>("PopisBonVekZakmZast");
  c.Computed<&T::GetPopisZast>("PopisZast");
  c.Computed<&T::GetIEtaze>("IEtaze");
  c.Computed<&T::GetDrevinaSMaxZast>("DrevinaSMaxZast");
  c.Computed<&T::GetPocetRadkuDrevVcetnePoskozeni>("PocetRadkuDrevVcetnePoskozeni");
  c.Computed<&T::GetPocetPoskozeniVEtazi>("PocetPoskozeniVEtazi");
}

// The subclass registers no properties of its own.
LESTRA_PROPERTIES(TEtazMoje) {}

}  // namespace lestra::forest
