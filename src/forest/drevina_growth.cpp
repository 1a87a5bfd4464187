// The values of a species row that the growth computations give: yield model,
// site classes, stock checks, thinning and felling from the tables and the
// increments of the growth table. Every reading works on the stored volumes
// (with bark) while it runs.
#include <string>
#include <unordered_set>
#include <vector>

#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/growth/felling.h"
#include "forest/growth/increments.h"
#include "forest/growth/site_class.h"
#include "forest/growth/species_groups.h"
#include "forest/growth/stock_checks.h"
#include "forest/growth/yield_model.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porostni_skupina.h"
#include "forest/storey_helpers.h"

namespace lestra::forest {

namespace {

// Growth group of the row's abbreviation; every table lookup below is keyed on it rather than on
// the numeric species code.
growth::SpeciesGroup Skupina(const TDrevina& row) { return row.SkupinaDreviny(); }

// Area of the owning stand group, or 0.0 when the row has no group, so the whole-stand figures are
// then computed from a zero area.
double PlochaSkupiny(TDrevina& row) {
  TPorostniSkupina* skupina = row.OwnerSkupina();
  return skupina ? skupina->GetPlocha() : 0.0;
}

// Age of the owning storey, or 0 when the row has no storey; ZakmEtaze below follows the same
// rule.
std::int32_t VekEtaze(TDrevina& row) {
  TEtaz* etaz = row.OwnerEtaz();
  return etaz ? etaz->GetVEK() : 0;
}

std::int32_t ZakmEtaze(TDrevina& row) {
  TEtaz* etaz = row.OwnerEtaz();
  return etaz ? etaz->GetZAKM() : 0;
}

// The bark flag comes in as a parameter because the callers read ObjemyBezKury before opening
// their ObjemySKurou scope; read inside that scope, it would report the with-bark mode. Age and
// rotation are 0 without a storey.
growth::IncrementInput VstupPrirustku(TDrevina& row, const std::string& key, bool bezKury) {
  TEtaz* etaz = row.OwnerEtaz();
  growth::IncrementInput input;
  input.abbreviation = key;
  input.bonA = row.GetBON_A();
  input.vek = etaz ? etaz->GetVEK() : 0;
  input.obmyti = etaz ? etaz->GetOBMYTI() : 0;
  input.withoutBark = bezKury;
  return input;
}

}  // namespace

// ---- site class ----

void TDrevina::SetBON_A(std::int32_t v) { bonA_ = growth::BON_AToStore(drZkr_, v); }

// Works on the raw fields bonR_ and bonA_, not on the accessors, together with the storey age.
std::int32_t TDrevina::GetBON_R() { return growth::BON_R(drZkr_, bonR_, bonA_, VekEtaze(*this)); }

std::string TDrevina::GetBON_R_XML() {
  const std::int32_t r = GetBON_R();
  // A class of 0 is written as empty text. SetBON_R_XML parses the text back into bonR_.
  return r == 0 ? std::string() : std::to_string(r);
}

void TDrevina::SetBON_R_XML(const std::string& v) { bonR_ = celeCisloZTextu(v); }

std::int32_t TDrevina::GetBON_RVyhl() { return growth::BON_RVyhl(drZkr_, bonA_); }

// Only bonA_ is replaced. A stored bonR_ is left as it is, so GetBON_R keeps returning that stored
// value.
void TDrevina::SetBON_RVyhl(std::int32_t v) { bonA_ = growth::BON_AFromBON_RVyhl(drZkr_, v); }

// Fits the absolute class from the stored height and the storey age. Without a storey the age is
// 0.
std::int32_t TDrevina::GetBON_AVypoctena() {
  return growth::BON_AVypoctena(Skupina(*this), VekEtaze(*this), vyska_);
}

bool TDrevina::GetVyskaAVekVPoradku() {
  return growth::VyskaAVekVPoradku(Skupina(*this), VekEtaze(*this), vyska_);
}

// ---- yield model ----

double TDrevina::GetHMOT() { return growth::HMOT(GetDR_KOD(), tloustka_, vyska_); }

std::string TDrevina::GetHMOT_XML() { return growth::HMOT_XML(GetHMOT()); }

double TDrevina::GetHMOT_vratTab() { return growth::HMOT_vratTab(Skupina(*this), tloustka_, vyska_); }

std::int32_t TDrevina::GetVypoctenaTabulkovaZasoba() {
  return growth::VypoctenaTabulkovaZasoba(Skupina(*this), tloustka_, vyska_);
}

double TDrevina::GetVYCETNI_ZAKLADNATabul() {
  return growth::VYCETNI_ZAKLADNATabul(Skupina(*this), tloustka_, vyska_);
}

// Stems are derived from the stored total stock, which is with bark, and from both volume
// readings. The scope keeps any bark-aware reading inside those calls on stored volumes.
std::int32_t TDrevina::GetPOCET_KMENUVypocteny() {
  ObjemySKurou sKurou;
  return growth::POCET_KMENUVypocteny(GetHMOT(), drZasCel_, GetHMOT_vratTab());
}

// Writes the field directly, so the stored with-bark value is set whatever the bark mode.
void TDrevina::ObnovTabulkovouZasobu() {
  ObjemySKurou sKurou;
  zasTabHa_ = GetVypoctenaTabulkovaZasoba();
}

// Per-hectare stock from the storey's ZAKM, the share and the R value of the yield model. The
// total stock below also uses the group area, which is 0.0 without a group.
std::int32_t TDrevina::GetVypoctenaDR_ZAS_HAzTabulek() {
  const growth::YieldValues y = growth::yieldModel(Skupina(*this), tloustka_, vyska_);
  return growth::VypoctenaDR_ZAS_HAzTabulek(ZakmEtaze(*this), zast_, y.R);
}

std::int32_t TDrevina::GetVypoctenaDR_ZAS_CELzTabulek() {
  const growth::YieldValues y = growth::yieldModel(Skupina(*this), tloustka_, vyska_);
  return growth::VypoctenaDR_ZAS_CELzTabulek(PlochaSkupiny(*this), ZakmEtaze(*this), zast_, y.R);
}

// ---- how the stock was stated and its checks ----

TZpZadZas TDrevina::GetZpZadZasT() {
  // Without a status set, every colour stays unset and only the ZPZADZAS text decides. The fields
  // are filled in the order the header gives for the first-blue rule.
  growth::StockColours colours;
  colours.hasStatusSet = Vlastnosti() != nullptr;
  if (colours.hasStatusSet) {
    colours.VYCETNI_ZAKLADNA = JeModra(BarvaVlastnosti(this, "VYCETNI_ZAKLADNA"));
    colours.POCET_KMENU = JeModra(BarvaVlastnosti(this, "POCET_KMENU"));
    colours.DR_ZAS_CEL = JeModra(BarvaVlastnosti(this, "DR_ZAS_CEL"));
    colours.DR_ZAS_HA = JeModra(BarvaVlastnosti(this, "DR_ZAS_HA"));
    colours.ZAST = JeModra(BarvaVlastnosti(this, "ZAST"));
  }
  return static_cast<TZpZadZas>(growth::ZpZadZasT(colours, zpZadZas_));
}

namespace {

// Shared collection for both stock checks. It passes the stored (with-bark) per-hectare and total
// stock and the row's designation. The two wrappers below differ only in the check function they
// pass.
std::int32_t KontrolniZasoba(TDrevina& row, int (*check)(const growth::StockCheckInput&)) {
  ObjemySKurou sKurou;
  const std::string oznaceni = row.CeleOznaceni();
  growth::StockCheckInput input;
  input.zpzadzas = row.GetZPZADZAS();
  input.group = Skupina(row);
  input.diameter = row.GetTLOUSTKA();
  input.height = row.GetVYSKA();
  input.zakm = ZakmEtaze(row);
  input.zast = row.GetZAST();
  input.groupArea = PlochaSkupiny(row);
  input.drZasHa = row.UlozenaDR_ZAS_HA();
  input.drZasCel = row.UlozenaDR_ZAS_CEL();
  input.celeOznaceni = oznaceni;
  return check(input);
}

}  // namespace

std::int32_t TDrevina::GetKontrolniDR_ZAS_HA() { return KontrolniZasoba(*this, &growth::KontrolniDR_ZAS_HA); }
std::int32_t TDrevina::GetKontrolniDR_ZAS_CEL() { return KontrolniZasoba(*this, &growth::KontrolniDR_ZAS_CEL); }

// ---- thinning and felling ----

std::int32_t TDrevina::GetSpocteneN_ProcentoTV() {
  // The LT comes from the owning group and is an empty view without one. ZAKM and age come from
  // the storey and are 0 without one.
  TEtaz* etaz = OwnerEtaz();
  TPorostniSkupina* skupina = OwnerSkupina();
  growth::ThinningInput input;
  input.abbreviation = drZkr_;
  input.bonA = bonA_;
  input.lt = skupina ? std::string_view(skupina->GetLT()) : std::string_view();
  input.zakm = etaz ? etaz->GetZAKM() : 0;
  input.vek = etaz ? etaz->GetVEK() : 0;
  input.zast = zast_;
  return growth::SpocteneN_ProcentoTV(input);
}

// Both thinning volumes apply the percentage computed from the tables: this one to the stored
// per-hectare stock, the next one to the stored total stock.
std::int32_t TDrevina::GetSpocteneN_ObjemHaTV() {
  ObjemySKurou sKurou;
  return growth::SpocteneN_ObjemHaTV(GetSpocteneN_ProcentoTV(), drZasHa_);
}

std::int32_t TDrevina::GetSpocteneDR_TV() {
  ObjemySKurou sKurou;
  return growth::SpocteneDR_TV(GetSpocteneN_ProcentoTV(), drZasCel_);
}

// Checks the stated thinning against its manner of statement, using the storey's TV_P (0.0 without
// a storey).
std::int32_t TDrevina::GetKontrolniN_ObjemHaTV() {
  ObjemySKurou sKurou;
  TEtaz* etaz = OwnerEtaz();
  return growth::KontrolniN_ObjemHaTV(zpZadTv_, drZasHa_, nProcentoTv_, nObjemHaTv_, drTv_,
                                      etaz ? etaz->GetTV_P() : 0.0);
}

std::int32_t TDrevina::GetSpocteneDR_TO() {
  ObjemySKurou sKurou;
  TEtaz* etaz = OwnerEtaz();
  return growth::SpocteneDR_TO(etaz ? etaz->GetPROC_HS() : 0, drZasCel_);
}

// Example: a percentage of 20 and a diameter of 30 give (0.7 + 0.06) × 30 = 22.8, which zaokrouhli
// rounds. No total stock, or a percentage of 0, yields 0.
std::int32_t TDrevina::GetPrumerTloustTVzeSpoctenehoProcentaTV() {
  ObjemySKurou sKurou;
  const std::int32_t procento = GetSpocteneN_ProcentoTV();
  if (drZasCel_ == 0 || procento == 0) return 0;
  return zaokrouhli((0.7 + 0.3 * procento / 100.0) * tloustka_);
}

// ---- increments ----

std::int32_t TDrevina::GetBeznyPrirTab() {
  const bool bezKury = ObjemyBezKury();
  ObjemySKurou sKurou;
  return growth::BeznyPrirTab(Ciselnik(), VstupPrirustku(*this, drZkr_, bezKury));
}

std::int32_t TDrevina::GetCPPTab() {
  const bool bezKury = ObjemyBezKury();
  ObjemySKurou sKurou;
  return growth::CPPTab(Ciselnik(), VstupPrirustku(*this, drZkr_, bezKury));
}

std::int32_t TDrevina::GetPMPTab() {
  const bool bezKury = ObjemyBezKury();
  ObjemySKurou sKurou;
  return growth::PMPTab(Ciselnik(), VstupPrirustku(*this, drZkr_, bezKury));
}

// The table value is taken first, outside the scope, so that it sees the caller's bark mode. Only
// the total stock and the reduced area are read with bark.
std::int32_t TDrevina::GetBeznyPrirSkut() {
  const std::int32_t tab = GetBeznyPrirTab();
  ObjemySKurou sKurou;
  return growth::BeznyPrirSkut(tab, drZasCel_, GetRedukovanaPlocha());
}

std::int32_t TDrevina::GetCPPSkut() {
  const std::int32_t tab = GetCPPTab();
  return growth::CPPSkut(tab, GetRedukovanaPlocha());
}

std::int32_t TDrevina::GetPMPSkut() {
  const std::int32_t tab = GetPMPTab();
  return growth::PMPSkut(tab, GetRedukovanaPlocha());
}

// A stored value from 1 to kMaxDR_CBP is returned as it is. A value below 1, including a negative
// one, is replaced by BeznyPrirSkut. Only a result above the cap reaches growth::DR_CBP. For
// example, stored 0 with an actual increment of 1200 calls DR_CBP(0, 1200, …), and stored 1500
// calls DR_CBP(1500, 0, …).
std::int32_t TDrevina::GetDR_CBP() {
  if (drCbp_ >= 1 && drCbp_ <= growth::kMaxDR_CBP) return drCbp_;
  const std::int32_t skut = drCbp_ < 1 ? GetBeznyPrirSkut() : 0;
  const std::int32_t value = drCbp_ < 1 ? skut : drCbp_;
  if (value <= growth::kMaxDR_CBP) return value;
  return growth::DR_CBP(drCbp_, skut, CeleOznaceni());
}

// Walks the tree iteratively, depth-first, under one with-bark scope. The visited set makes each
// element refresh once, even if it is reached twice, and it stops cycles. Null entries are
// skipped. Only entities have their children pushed.
void ObnovTabulkoveZasoby(framework::TElement* root) {
  ObjemySKurou sKurou;
  std::unordered_set<const framework::TElement*> visited;
  std::vector<framework::TElement*> stack{root};
  while (!stack.empty()) {
    framework::TElement* e = stack.back();
    stack.pop_back();
    if (e == nullptr || !visited.insert(e).second) continue;
    if (auto* row = e->As<TDrevina>()) row->ObnovTabulkovouZasobu();
    if (auto* entity = e->As<framework::TEntity>())
      for (framework::TElement* child : entity->Elements()) stack.push_back(child);
  }
}

}  // namespace lestra::forest
