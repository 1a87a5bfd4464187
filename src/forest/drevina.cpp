/*
 * Implements one species row owned by a storey, plus the set holding such rows. Setting the
 * species key normalizes it, derives the conifer flag and species group, and renames the row.
 * Names and codes are looked up by that key in the holder's tb_DrevCis list. Volumes are stored
 * through ObjemKUlozeni and shown through ObjemKPrezentaci, both given the conifer flag at the
 * time of the call. Shares and areas come from the owning TEtaz and its TPorostniSkupina.
 * TDrevinaMN sums the rows' thinning volumes by conifer flag and gives zero-share rows one point
 * from the largest share.
 */
#include "forest/drevina.h"

#include <array>
#include <string_view>

#include "forest/ciselnik.h"
#include "forest/etaz.h"
#include "forest/growth/species_groups.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/storey_helpers.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

const framework::EnumInfo& TZpZadZasEnum() {
  // The names are listed in TZpZadZas value order, so a value's integer is its name's index.
  static constexpr std::array<std::string_view, 7> kNames = {
      "dleZast", "dleVsHA", "dleVsCel", "DleKmenu", "DleKrZak", "dleZastVolne", "dleNevim"};
  static const framework::EnumInfo info{"TZpZadZas", kNames};
  return info;
}

const framework::EnumInfo& TZpZadTVEnum() {
  static constexpr std::array<std::string_view, 3> kNames = {"TVDleProc", "TVDleHA", "TVDleCEL"};
  static const framework::EnumInfo info{"TZpZadTV", kNames};
  return info;
}

namespace {

// The value of a column of the species code list for the row's key; false
// without a code-list holder.
bool HodnotaDreviny(TDrevina& row, std::string_view code, std::string_view column,
                    std::string& value) {
  tciselnik* holder = row.Ciselnik();
  // The result is true whenever a holder exists, whatever the lookup finds; callers fall back only
  // when there is no holder.
  if (holder == nullptr) return false;
  value = NazevZCiselniku(holder->Table("tb_DrevCis"), "CKOD", code, true, column);
  return true;
}

// The species above which a storey's age makes the genetic class "C".
std::int32_t VekovaHraniceGenKlas(const std::string& key) {
  // Listed species get an age limit of 30 or 40 and all others 60. With storey age 35, "OL" yields
  // genetic class "C" while "BK" yields "".
  static constexpr std::array<std::string_view, 11> k30 = {"OL", "OLZ", "OLS", "BR", "BRX", "BRP",
                                                           "TP", "TPC", "TPS", "TPX", "OS"};
  static constexpr std::array<std::string_view, 3> k40 = {"DG", "JDO", "VJ"};
  for (std::string_view s : k30)
    if (key == s) return 30;
  for (std::string_view s : k40)
    if (key == s) return 40;
  return 60;
}

}  // namespace

// ---- key and code list ----

std::string TDrevina::GetDR_ZKR() {
  // For data kind 6 at 100 percent PROC_SOUS, the key reported is "SOJ" or "SOL" by the conifer
  // flag, not the stored key.
  if (procSous_ == 100 && DruhDat() == 6) return GetJehlicnaty() ? "SOJ" : "SOL";
  return orezane(drZkr_);
}

void TDrevina::SetDR_ZKR(const std::string& value) {
  // The conifer flag set here decides how volumes are converted. A volume set before a species
  // change is shown afterwards under the new flag.
  drZkr_ = normalizovanaZkratkaDreviny(value);
  jehlicnaty_ = growth::isConifer(drZkr_);
  skupinaDreviny_ = growth::speciesGroup(drZkr_);
  if (!PrejmenujVMnozine(this, drZkr_)) SetName("DREV " + drZkr_);
}

std::int32_t TDrevina::GetDR_KOD() {
  std::string code = framework::RemoveSpaces(GetDR_ZKR());
  // An empty key is looked up as "0". Without a holder, or when NKOD is not integer text, the
  // result is -1.
  if (code.empty()) code.push_back('0');
  std::string value;
  if (!HodnotaDreviny(*this, code, "NKOD", value)) return -1;
  std::int32_t kod = 0;
  return framework::TryParseIntegerText(orezane(value), kod) ? kod : -1;
}

std::string TDrevina::GetDR_NAZ() {
  std::string key = GetDR_ZKR();
  if (key.empty()) return {};
  std::string value;
  // Without a holder the key itself stands in as the name.
  return HodnotaDreviny(*this, key, "POPIS_CS", value) ? value : key;
}

std::string TDrevina::GetNazev_nemecky() {
  std::string value;
  return HodnotaDreviny(*this, GetDR_ZKR(), "POP_NEMEC", value) ? value : std::string();
}

std::string TDrevina::GetZkratka_nebo_Nazev_nemecky() {
  std::string value;
  if (!HodnotaDreviny(*this, GetDR_ZKR(), "KOD_NEM", value)) return {};
  value = orezane(value);
  // A blank KOD_NEM entry falls back to the German name from POP_NEMEC.
  return value.empty() ? GetNazev_nemecky() : value;
}

std::int32_t TDrevina::GetCislo_SLHP() {
  std::string value;
  if (!HodnotaDreviny(*this, GetDR_ZKR(), "Cislo_SLHP", value)) return 0;
  return celeCisloZTextu(value);
}

bool TDrevina::GetDR_ZKRvPoradku() {
  tciselnik* holder = Ciselnik();
  // With no code list to check against, every key counts as valid.
  if (holder == nullptr) return true;
  return JeVCiselniku(holder->Table("tb_DrevCis"), "CKOD", GetDR_ZKR(), false, true);
}

// ---- site class ----

std::string TDrevina::GetBON_A_XML() const { return bonA_ == 0 ? std::string() : std::to_string(bonA_); }

void TDrevina::SetBON_A_XML(const std::string& v) { SetBON_A(celeCisloZTextu(v)); }


// ---- volumes ----

std::int32_t TDrevina::GetZAS_TAB_HA() const { return ObjemKPrezentaci(zasTabHa_, GetJehlicnaty()); }
// Each volume pair converts on both ways with the current conifer flag, so reading back a value
// just set depends on that flag not changing.
void TDrevina::SetZAS_TAB_HA(std::int32_t v) { zasTabHa_ = ObjemKUlozeni(v, GetJehlicnaty()); }
std::int32_t TDrevina::GetDR_ZAS_HA() const { return ObjemKPrezentaci(drZasHa_, GetJehlicnaty()); }
void TDrevina::SetDR_ZAS_HA(std::int32_t v) { drZasHa_ = ObjemKUlozeni(v, GetJehlicnaty()); }
std::int32_t TDrevina::GetDR_ZAS_CEL() const { return ObjemKPrezentaci(drZasCel_, GetJehlicnaty()); }
void TDrevina::SetDR_ZAS_CEL(std::int32_t v) { drZasCel_ = ObjemKUlozeni(v, GetJehlicnaty()); }
std::int32_t TDrevina::GetDR_TV() const { return ObjemKPrezentaci(drTv_, GetJehlicnaty()); }
void TDrevina::SetDR_TV(std::int32_t v) { drTv_ = ObjemKUlozeni(v, GetJehlicnaty()); }
std::int32_t TDrevina::GetDR_TO() const { return ObjemKPrezentaci(drTo_, GetJehlicnaty()); }
void TDrevina::SetDR_TO(std::int32_t v) { drTo_ = ObjemKUlozeni(v, GetJehlicnaty()); }
std::int32_t TDrevina::GetN_ObjemHaTV() const { return ObjemKPrezentaci(nObjemHaTv_, GetJehlicnaty()); }
void TDrevina::SetN_ObjemHaTV(std::int32_t v) { nObjemHaTv_ = ObjemKUlozeni(v, GetJehlicnaty()); }

void TDrevina::SetDR_ZAS_TABed(std::int32_t v) {
  // The comparison is made with the shown value, not the stored one, so only a real change marks
  // the row as edited.
  if (v == GetZAS_TAB_HA()) return;
  SetZAS_TAB_HA(v);
  SetBylEditovan(true);
}

void TDrevina::SetDR_ZAS_HAed(std::int32_t v) {
  if (v == GetDR_ZAS_HA()) return;
  SetDR_ZAS_HA(v);
  SetBylEditovan(true);
}

void TDrevina::SetDR_ZAS_CELed(std::int32_t v) {
  if (v == GetDR_ZAS_CEL()) return;
  SetDR_ZAS_CEL(v);
  SetBylEditovan(true);
}

void TDrevina::SetPOCET_KMENUed(std::int32_t v) {
  if (v == pocetKmenu_) return;
  pocetKmenu_ = v;
  SetBylEditovan(true);
}

void TDrevina::SetVYCETNI_ZAKLADNAed(double v) {
  if (v == vycetniZakladna_) return;
  vycetniZakladna_ = v;
  SetBylEditovan(true);
}

// ---- codes ----

std::string TDrevina::GetGEN_KLAS() {
  std::string stored = framework::upperCaseText(orezane(genKlas_));
  // A stored class of A, B, D or S (trimmed and upper-cased) wins. Anything else is derived from
  // the storey's age against the species' age limit.
  if (stored == "A" || stored == "B" || stored == "D" || stored == "S") return stored;
  TEtaz* etaz = OwnerEtaz();
  // Without a storey the age is 0, which never exceeds a limit, so the class is "".
  std::int32_t vek = etaz ? etaz->GetVEK() : 0;
  return vek > VekovaHraniceGenKlas(orezane(drZkr_)) ? "C" : "";
}

std::string TDrevina::GetGEN_KLAS_nazev() { return nazevVCiselniku(*this, "tb_genKl", GetGEN_KLAS()); }

std::int32_t TDrevina::GetVYB_STRInt() const {
  std::string code = orezane(vybStr_);
  // "V" in either case reads as 99; other codes are parsed as whole numbers.
  if (code == "V" || code == "v") return 99;
  return celeCisloZTextu(code);
}

std::string TDrevina::GetDR_PUVOD_nazev() {
  std::string code = orezane(drPuvod_);
  if (code.empty()) return {};
  return nazevVCiselniku(*this, "Tb_puvod", code);
}

std::string TDrevina::GetIMISE() {
  // Spaces are stripped from the stored value itself on reading, not only from the result.
  if (imise_.find(' ') != std::string::npos) imise_ = framework::RemoveSpaces(imise_);
  std::string zone = imise_;
  if (DruhDat() == 6) {
    // Only for data kind 6 are zones 4a and 4b shown as "4" and "hol" as "0".
    if (zone == "4a" || zone == "4b") zone.assign(1, '4');
    else if (zone == "hol") zone.assign(1, '0');
  }
  // The stored form "01" is shown as "0/1", and an empty zone reads "0".
  if (zone == "01") return "0/1";
  if (zone.empty()) return "0";
  return zone;
}

void TDrevina::SetIMISE(const std::string& v) {
  // "0/1", with spaces ignored, is stored as "01" to match GetIMISE. Other values are kept as
  // given, spaces included.
  imise_ = framework::RemoveSpaces(v) == "0/1" ? std::string("01") : v;
}

std::string TDrevina::GetIMISE_nazev() { return nazevVCiselniku(*this, "tb_imise98", GetIMISE()); }

// Example: a total volume of 250 at 30 percent gives 75.
std::int32_t TDrevina::GetOBJ_SOUS() const { return zaokrouhli(GetDR_ZAS_CEL() * procSous_ / 100.0); }

void TDrevina::SetOBJ_SOUS(std::int32_t v) {
  // Writing back the volume the row already reads keeps the stored
  // percentage, which a whole volume cannot always give back exactly.
  if (v == GetOBJ_SOUS()) return;
  std::int32_t celkem = GetDR_ZAS_CEL();
  // The inverse of the getter: writing 75 against a total of 250 stores 30. A total of 0 stores 0.
  procSous_ = celkem == 0 ? 0 : zaokrouhli(static_cast<double>(v) / celkem * 100.0);
}

// The area is written with two decimals and a dot.
std::string TDrevina::GetPLOCHA_DREVINY_XML() const { return textSTeckou(zaokrouhli2(plochaDreviny_), 2); }

void TDrevina::SetPLOCHA_DREVINY_XML(const std::string& v) { plochaDreviny_ = cisloZTextu(v); }

// This code is stored as the enum's own integer, so dleVsHA is stored as "1".
void TDrevina::SetZpZadZasT(TZpZadZas v) { zpZadZas_ = std::to_string(static_cast<std::int32_t>(v)); }

TZpZadTV TDrevina::GetZpZadTVT() const {
  const std::string_view code = orezanyPohled(zpZadTv_);
  // Unlike ZpZadZas, this code is stored as index plus one: "2" means TVDleHA and "3" means
  // TVDleCEL. Any other text, including "", reads as TVDleProc.
  if (code == "2") return TZpZadTV::TVDleHA;
  if (code == "3") return TZpZadTV::TVDleCEL;
  return TZpZadTV::TVDleProc;
}

void TDrevina::SetZpZadTVT(TZpZadTV v) { zpZadTv_ = std::to_string(static_cast<std::int32_t>(v) + 1); }

std::int32_t TDrevina::GetPrumerTloustTV() const {
  if (drZasCel_ == 0 || drTv_ == 0) return 0;
  // The ratio uses the stored volumes. Diameter 30 with DR_TV 20 and DR_ZAS_CEL 100 gives (0.7 +
  // 0.06) × 30 = 22.8 before zaokrouhli. A zero volume gives 0.
  return zaokrouhli((0.7 + 0.3 * drTv_ / drZasCel_) * tloustka_);
}

// ---- damage ----

TPoskozeni* TDrevina::Poskozeni() {
  // This is the damage set's current element, nullptr when none is current or it is not a
  // TPoskozeni.
  TElement* e = PoskozeniMN()->GetAktualniPrvek();
  return e ? e->As<TPoskozeni>() : nullptr;
}

std::string TDrevina::Poskozeni_Slovne_Prelamane() {
  return PoskozeniMN()->SpojeneHodnotyProperty("POSKOZ_Slovne", "@$&");
}

std::string TDrevina::Poskozeni_Ciselne_Prelamane() {
  return PoskozeniMN()->SpojeneHodnotyProperty("POSKOZ_ciselne", "@$&");
}

TPoskozeni* TDrevina::PoskozeniI(int i) {
  TPoskozeniMN* set = PoskozeniMN();
  if (i < 0 || i >= set->Count()) return nullptr;
  TElement* e = set->GetElement(i);
  return e ? e->As<TPoskozeni>() : nullptr;
}

int TDrevina::PocetPoskozeni() {
  // The children are searched by the name "PoskozeniMN", ignoring case. The count is 0 when no
  // such child exists or it is not a TPoskozeniMN.
  for (TElement* child : Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), "PoskozeniMN"))
      if (auto* set = child->As<TPoskozeniMN>()) return set->Count();
  return 0;
}

// ---- owners and derived values ----

TEtaz* TDrevina::OwnerEtaz() { return VlastnikTridy<TEtaz>(); }

TPorostniSkupina* TDrevina::OwnerSkupina() {
  TEtaz* etaz = OwnerEtaz();
  return etaz ? etaz->OwnerSkupina() : nullptr;
}

std::string TDrevina::CeleOznaceni() {
  TEtaz* etaz = OwnerEtaz();
  // Without a storey the label starts directly with " Drev: ".
  return (etaz ? etaz->CeleOznaceni() : std::string()).append(" Drev: ").append(GetDR_ZKR());
}

double TDrevina::GetStihlKoef() const {
  // Example: height 28 over diameter 30 gives about 0.93. A diameter of 0 or less gives 1.
  if (tloustka_ <= 0) return 1;
  return static_cast<double>(vyska_) / tloustka_;
}

double TDrevina::GetRedukovanaPlocha() {
  TEtaz* etaz = OwnerEtaz();
  if (etaz == nullptr) return 0;
  // Example: ZAKM 8, ETAZ_PP 2.5 and ZAST 40 give 0.8 × 2.5 × 0.4 = 0.8.
  return etaz->GetZAKM() / 10.0 * etaz->GetETAZ_PP() * zast_ / 100.0;
}

double TDrevina::GetRedukovanaPlochaDrDleZasoby() {
  // Without a table volume per hectare, the storey's area times the share is used. Otherwise the
  // result is stored total volume over table volume: 300 / 250 = 1.2.
  if (zasTabHa_ <= 0) {
    TEtaz* etaz = OwnerEtaz();
    return etaz ? etaz->GetETAZ_PP() * zast_ / 100.0 : 0.0;
  }
  return static_cast<double>(drZasCel_) / zasTabHa_;
}

double TDrevina::GetRedukovanaPlochaDrevT0() const {
  if (zasTabHa_ <= 0) return 0;
  return static_cast<double>(drTo_) / zasTabHa_;
}

namespace {

// ZAKM x group area / 10 of the owning storey; 0 without one.
double PlnaPlochaEtaze(TDrevina& row) {
  TEtaz* etaz = row.OwnerEtaz();
  TPorostniSkupina* skupina = etaz ? etaz->OwnerSkupina() : nullptr;
  if (skupina == nullptr) return 0;
  // Example: ZAKM 8 on a group area of 2.5 gives 2.0.
  return etaz->GetZAKM() * skupina->GetPlocha() / 10.0;
}

}  // namespace

std::int32_t TDrevina::GetZastoupenizRedukPl() {
  double plna = PlnaPlochaEtaze(*this);
  // A near-zero full area yields 0 instead of dividing. Otherwise a reduced area of 1.2 over a
  // full area of 2.0 gives 60.
  if (plna <= 0.0001) return 0;
  return zaokrouhli(GetRedukovanaPlochaDrDleZasoby() * 100.0 / plna);
}

std::int32_t TDrevina::GetDR_ZAS_CELzeZASTaZAKM() {
  // Example: table volume 250 at ZAST 40 on a full area of 2.0 gives 200.
  return zaokrouhli(GetZAS_TAB_HA() * zast_ / 100.0 * PlnaPlochaEtaze(*this));
}

namespace {

bool NektereJeModra(TObecnyLesniPrvek* e, std::initializer_list<std::string_view> names) {
  // True when any of the named properties has the blue colour as judged by JeModra.
  for (std::string_view n : names)
    if (JeModra(BarvaVlastnosti(e, n))) return true;
  return false;
}

}  // namespace

bool TDrevina::GetMamodrouBarvuVZasobach() {
  return NektereJeModra(this, {"ZAST", "DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"});
}

bool TDrevina::GetMamodrouBarvuVProbirkach() {
  return NektereJeModra(this, {"N_ProcentoTV", "N_ObjemHaTV", "DR_TV"});
}

void TDrevina::VytvorVlastnosti() { VytvorVlastnostiPro(kSledovane, true); }

LESTRA_PROPERTIES(TDrevina) {
  using T = TDrevina;
  using framework::Saving;
  c.Computed<&T::GetDR_ZKR, &T::SetDR_ZKR>("DR_ZKR", Saving::Saved);
  c.Computed<&T::GetDR_KOD>("DR_KOD");
  c.Computed<&T::GetDR_NAZ>("DR_NAZ");
  c.Computed<&T::GetDR_NAZ>("DR_ZKR_nazev");
  c.Computed<&T::GetNazev_nemecky>("Nazev_nemecky");
  c.Computed<&T::GetZkratka_nebo_Nazev_nemecky>("Zkratka_nebo_Nazev_nemecky");
  c.Computed<&T::GetCislo_SLHP>("Cislo_SLHP");
  c.Computed<&T::GetDR_ZKRvPoradku>("DR_ZKRvPoradku");
  c.Computed<&T::GetJehlicnaty>("Jehlicnaty");
  c.Field<&T::zast_>("ZAST");
  c.Field<&T::tloustka_>("TLOUSTKA");
  c.Field<&T::vyska_>("VYSKA");
  c.Computed<&T::GetBON_A, &T::SetBON_A>("BON_A", Saving::Saved);
  c.Computed<&T::GetBON_A_XML, &T::SetBON_A_XML>("BON_A_XML", Saving::NotSaved);
  c.Computed<&T::GetBON_R, &T::SetBON_R>("BON_R", Saving::Saved);
  c.Computed<&T::GetBON_R_XML, &T::SetBON_R_XML>("BON_R_XML", Saving::NotSaved);
  c.Computed<&T::GetBON_RVyhl, &T::SetBON_RVyhl>("BON_RVyhl", Saving::NotSaved);
  c.Computed<&T::GetBON_AVypoctena>("BON_AVypoctena");
  c.Computed<&T::GetVyskaAVekVPoradku>("VyskaAVekVPoradku");
  c.Computed<&T::GetZAS_TAB_HA, &T::SetZAS_TAB_HA>("ZAS_TAB_HA", Saving::Saved);
  // DR_ZAS_TAB is a second name for ZAS_TAB_HA, and DR_ZKR_nazev above is a second name for
  // DR_NAZ.
  c.Computed<&T::GetZAS_TAB_HA, &T::SetZAS_TAB_HA>("DR_ZAS_TAB", Saving::Saved);
  c.Computed<&T::GetDR_ZAS_HA, &T::SetDR_ZAS_HA>("DR_ZAS_HA", Saving::Saved);
  c.Computed<&T::GetDR_ZAS_CEL, &T::SetDR_ZAS_CEL>("DR_ZAS_CEL", Saving::Saved);
  // The "ed" names are not saved. Their setters mark the row as edited, while the plain saved
  // names set the value silently.
  c.Computed<&T::GetZAS_TAB_HA, &T::SetDR_ZAS_TABed>("DR_ZAS_TABed", Saving::NotSaved);
  c.Computed<&T::GetDR_ZAS_HA, &T::SetDR_ZAS_HAed>("DR_ZAS_HAed", Saving::NotSaved);
  c.Computed<&T::GetDR_ZAS_CEL, &T::SetDR_ZAS_CELed>("DR_ZAS_CELed", Saving::NotSaved);
  c.Computed<&T::GetPOCET_KMENU, &T::SetPOCET_KMENUed>("POCET_KMENUed", Saving::NotSaved);
  c.Computed<&T::GetVYCETNI_ZAKLADNA, &T::SetVYCETNI_ZAKLADNAed>("VYCETNI_ZAKLADNAed",
                                                                 Saving::NotSaved);
  // The _VORG names read the same values but write through the plain setters, except
  // DR_ZAS_HA_VORG, which has its own setter. None of them is saved.
  c.Computed<&T::GetDR_ZAS_HA, &T::SetDR_ZAS_HA_VORG>("DR_ZAS_HA_VORG", Saving::NotSaved);
  c.Computed<&T::GetDR_ZAS_CEL, &T::SetDR_ZAS_CEL>("DR_ZAS_CEL_VORG", Saving::NotSaved);
  c.Computed<&T::GetPOCET_KMENU, &T::SetPOCET_KMENU>("POCET_KMENU_VORG", Saving::NotSaved);
  c.Computed<&T::GetVYCETNI_ZAKLADNA, &T::SetVYCETNI_ZAKLADNA>("VYCETNI_ZAKLADNA_VORG",
                                                               Saving::NotSaved);
  c.Field<&T::pocetKmenu_>("POCET_KMENU");
  c.Field<&T::vycetniZakladna_>("VYCETNI_ZAKLADNA");
  c.Computed<&T::GetPOCET_KMENUVypocteny>("POCET_KMENUVypocteny");
  c.Computed<&T::GetVYCETNI_ZAKLADNATabul>("VYCETNI_ZAKLADNATabul");
  c.Computed<&T::GetVypoctenaTabulkovaZasoba>("VypoctenaTabulkovaZasoba");
  c.Computed<&T::GetHMOT>("HMOT");
  c.Computed<&T::GetHMOT_vratTab>("HMOT_vratTab");
  c.Computed<&T::GetHMOT_XML>("HMOT_XML");
  c.Computed<&T::GetGEN_KLAS, &T::SetGEN_KLAS>("GEN_KLAS", Saving::Saved);
  c.Computed<&T::GetGEN_KLAS_nazev>("GEN_KLAS_nazev");
  c.Field<&T::vybStr_>("VYB_STR");
  c.Computed<&T::GetVYB_STRInt, &T::SetVYB_STRInt>("VYB_STRInt", Saving::NotSaved);
  c.Computed<&T::GetVYB_STRInt, &T::SetVYB_STRInt>("VYB_STR_XML", Saving::NotSaved);
  c.Field<&T::drPuvod_>("DR_PUVOD");
  c.Computed<&T::GetDR_PUVOD_nazev>("DR_PUVOD_nazev");
  c.Computed<&T::GetIMISE, &T::SetIMISE>("IMISE", Saving::Saved);
  c.Computed<&T::GetIMISE_nazev>("IMISE_nazev");
  c.Field<&T::procSous_>("PROC_SOUS");
  c.Computed<&T::GetOBJ_SOUS, &T::SetOBJ_SOUS>("OBJ_SOUS", Saving::Saved);
  c.Field<&T::drKval_>("DR_KVAL");
  c.Field<&T::vi_>("Vi");
  c.Field<&T::metodaPrirustu_>("METODA_ZJISTENI_PRIRUSTU");
  c.Field<&T::plochaDreviny_>("PLOCHA_DREVINY");
  c.Computed<&T::GetPLOCHA_DREVINY_XML, &T::SetPLOCHA_DREVINY_XML>("PLOCHA_DREVINY_XML",
                                                                   Saving::NotSaved);
  c.Field<&T::pocJehl_>("POC_JEHL");
  c.Field<&T::zpZadZas_>("ZPZADZAS");
  c.Computed<&T::GetZpZadZasT, &T::SetZpZadZasT>("ZpZadZasT", Saving::NotSaved);
  c.Field<&T::drStavZprac_>("DR_STAV_ZPRAC");
  c.Field<&T::tvStavZprac_>("TV_STAV_ZPRAC");
  c.Field<&T::toStavZprac_>("TO_STAV_ZPRAC");
  c.Field<&T::nProcentoTv_>("N_ProcentoTV");
  c.Computed<&T::GetN_ObjemHaTV, &T::SetN_ObjemHaTV>("N_ObjemHaTV", Saving::Saved);
  c.Computed<&T::GetDR_TV, &T::SetDR_TV>("DR_TV", Saving::Saved);
  c.Computed<&T::GetDR_TO, &T::SetDR_TO>("DR_TO", Saving::Saved);
  c.Field<&T::zpZadTv_>("ZpZadTV");
  c.Field<&T::zpZadTo_>("ZpZadTO");
  c.Computed<&T::GetZpZadTVT, &T::SetZpZadTVT>("ZpZadTVT", Saving::Saved);
  c.Computed<&T::GetPrumerTloustTV>("PrumerTloustTV");
  c.Computed<&T::GetSpocteneN_ProcentoTV>("SpocteneN_ProcentoTV");
  c.Computed<&T::GetSpocteneN_ObjemHaTV>("SpocteneN_ObjemHaTV");
  c.Computed<&T::GetSpocteneDR_TV>("SpocteneDR_TV");
  c.Computed<&T::GetKontrolniN_ObjemHaTV>("KontrolniN_ObjemHaTV");
  c.Computed<&T::GetSpocteneDR_TO>("SpocteneDR_TO");
  c.Computed<&T::GetPrumerTloustTVzeSpoctenehoProcentaTV>("PrumerTloustTVzeSpoctenehoProcentaTV");
  c.Field<&T::drTvyb_>("DR_TVYB");
  c.Field<&T::zdrRep_>("ZDR_REP");
  c.Field<&T::hk_>("HK");
  c.Field<&T::volny_>("Volny");
  c.Field<&T::jedinaProToP_>("JedinaProTO_P");
  c.Field<&T::jedinaProTvP_>("JedinaProTV_P");
  c.Computed<&T::PoskozeniMN>("PoskozeniMN");
  c.Computed<&T::SmazanyPoskozeniMN>("SmazanyPoskozeniMN");
  c.Computed<&T::Poskozeni>("Poskozeni");
  c.Computed<&T::Poskozeni_Slovne_Prelamane>("Poskozeni_Slovne_Prelamane");
  c.Computed<&T::Poskozeni_Ciselne_Prelamane>("Poskozeni_Ciselne_Prelamane");
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::GetStihlKoef>("StihlKoef");
  c.Computed<&T::GetRedukovanaPlocha>("RedukovanaPlocha");
  c.Computed<&T::GetRedukovanaPlochaDrDleZasoby>("RedukovanaPlochaDrDleZasoby");
  c.Computed<&T::GetRedukovanaPlochaDrevT0>("RedukovanaPlochaDrevT0");
  c.Computed<&T::GetZastoupenizRedukPl>("ZastoupenizRedukPl");
  c.Computed<&T::GetDR_ZAS_CELzeZASTaZAKM>("DR_ZAS_CELzeZASTaZAKM");
  c.Computed<&T::GetVypoctenaDR_ZAS_HAzTabulek>("VypoctenaDR_ZAS_HAzTabulek");
  c.Computed<&T::GetKontrolniDR_ZAS_HA>("KontrolniDR_ZAS_HA");
  c.Computed<&T::GetVypoctenaDR_ZAS_CELzTabulek>("VypoctenaDR_ZAS_CELzTabulek");
  c.Computed<&T::GetKontrolniDR_ZAS_CEL>("KontrolniDR_ZAS_CEL");
  c.Computed<&T::GetBeznyPrirTab>("BeznyPrirTab");
  c.Computed<&T::GetCPPTab>("CPPTab");
  c.Computed<&T::GetPMPTab>("PMPTab");
  c.Computed<&T::GetBeznyPrirSkut>("BeznyPrirSkut");
  c.Computed<&T::GetCPPSkut>("CPPSkut");
  c.Computed<&T::GetPMPSkut>("PMPSkut");
  // DR_CPP and DR_PMP are second names for CPPSkut and PMPSkut.
  c.Computed<&T::GetCPPSkut>("DR_CPP");
  c.Computed<&T::GetPMPSkut>("DR_PMP");
  c.Computed<&T::GetDR_CBP, &T::SetDR_CBP>("DR_CBP", Saving::Saved);
  c.Computed<&T::GetMamodrouBarvuVZasobach>("MamodrouBarvuVZasobach");
  c.Computed<&T::GetMamodrouBarvuVProbirkach>("MamodrouBarvuVProbirkach");
  c.Computed<&T::OwnerEtaz>("OwnerEtaz");
  // The lambdas ignore the row, so this reads and sets the process-wide switch from whichever row
  // it is used on.
  c.Computed<[](T&) { return ObjemyBezKury(); }, [](T&, bool on) { SetObjemyBezKury(on); }>(
      "ObjemyBezKury", Saving::NotSaved);
}

// ---- the species set ----

TDrevinaMN::TDrevinaMN() : TLesniMnozina("TDrevina", "DREV") {}

TDrevina* TDrevinaMN::Drevina(int i) {
  // Gives nullptr outside the set or when the element is not a TDrevina.
  if (i < 0 || i >= Count()) return nullptr;
  TElement* e = GetElement(i);
  return e ? e->As<TDrevina>() : nullptr;
}

namespace {

std::int32_t SoucetObjemu(TDrevinaMN& set, bool jehlicnate, std::int32_t (TDrevina::*objem)() const) {
  // Shown volumes of the matching kind are summed as doubles and rounded once, so per-row rounding
  // does not add up.
  double sum = 0;
  for (int i = 0; i < set.Count(); ++i)
    if (TDrevina* row = set.Drevina(i))
      if (row->GetJehlicnaty() == jehlicnate) sum += (row->*objem)();
  return zaokrouhli(sum);
}

}  // namespace

std::int32_t TDrevinaMN::GetTV_jehlicnata() { return SoucetObjemu(*this, true, &TDrevina::GetDR_TV); }
std::int32_t TDrevinaMN::GetTO_jehlicnata() { return SoucetObjemu(*this, true, &TDrevina::GetDR_TO); }
std::int32_t TDrevinaMN::GetTV_listnata() { return SoucetObjemu(*this, false, &TDrevina::GetDR_TV); }
std::int32_t TDrevinaMN::GetTO_listnata() { return SoucetObjemu(*this, false, &TDrevina::GetDR_TO); }

void TDrevinaMN::VyrovnejZastoupeni() {
  TDrevina* nejvetsi = nullptr;
  for (int i = 0; i < Count(); ++i)
    if (TDrevina* row = Drevina(i))
      if (nejvetsi == nullptr || row->GetZAST() >= nejvetsi->GetZAST()) nejvetsi = row;
  if (nejvetsi == nullptr) return;
  for (int i = 0; i < Count(); ++i) {
    TDrevina* row = Drevina(i);
    // Each other row with a share of 0 gets 1, taken from the largest share: 100, 0, 0 becomes 98,
    // 1, 1. An empty set is left unchanged.
    if (row == nullptr || row == nejvetsi || row->GetZAST() != 0) continue;
    row->SetZAST(1);
    nejvetsi->SetZAST(nejvetsi->GetZAST() - 1);
  }
}

LESTRA_PROPERTIES(TDrevinaMN) {
  using T = TDrevinaMN;
  // Conifer and broadleaf sums of DR_TV and DR_TO over the set's rows.
  c.Integer<&T::GetTV_jehlicnata>("TV_jehlicnata");
  c.Integer<&T::GetTO_jehlicnata>("TO_jehlicnata");
  c.Integer<&T::GetTV_listnata>("TV_listnata");
  c.Integer<&T::GetTO_listnata>("TO_listnata");
}

}  // namespace lestra::forest
