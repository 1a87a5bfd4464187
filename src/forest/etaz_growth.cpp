// The computations of a storey: the recomputation of its species rows, the
// area setters that move volumes and afforestation areas with them, the
// felling percentage, the soil-improving species and the management set.
// Every computation works on the stored volumes (with bark) while it runs.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/growth/felling.h"
#include "forest/growth/management_set.h"
#include "forest/growth/reused_storage.h"
#include "forest/growth/soil_improving.h"
#include "forest/growth/species_groups.h"
#include "forest/growth/stock_checks.h"
#include "forest/growth/storey_recompute.h"
#include "forest/growth/yield_model.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/storey_helpers.h"
#include "forest/vlastnosti.h"
#include "forest/zalesneni.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// The storey's species rows with their values as the recomputation reads them.
struct HodnotyEtaze {
  // The row pointers, index-aligned with zpusoby, zpusobyTV and hodnoty.rows. ZapisHodnoty writes
  // row i back from rows[i], so skipped members must be skipped in all four vectors.
  std::vector<TDrevina*> radky;
  // The entry methods as read are kept so that write-back calls a setter only when the
  // recomputation changed the method.
  std::vector<TZpZadZas> zpusoby;  // ZpZadZasT as read
  std::vector<TZpZadTV> zpusobyTV;  // ZpZadTVT as read
  growth::StoreyValues hodnoty;
};

// True for the two share-based entry methods. NactiHodnoty uses it to tell share-entered rows from
// all others.
bool PodleZastoupeni(TZpZadZas z) { return z == TZpZadZas::dleZast || z == TZpZadZas::dleZastVolne; }

// The colours of a row the recomputation reads, taken in one pass over its
// status set (the first status of each name counts, as in a lookup by name).
struct BarvyRadku {
  // Whether the row has a status set. Without one, every colour stays kBarva3DLight and no flag
  // counts as blue.
  bool sada = false;
  std::int32_t krZak = kBarva3DLight;
  std::int32_t kmeny = kBarva3DLight;
  std::int32_t celkem = kBarva3DLight;
  std::int32_t naHektar = kBarva3DLight;
  std::int32_t zastoupeni = kBarva3DLight;
  std::int32_t objemHaTV = kBarva3DLight;
  std::int32_t tv = kBarva3DLight;
  std::int32_t to = kBarva3DLight;
};

// Returns the default colours when the row has no status set. The lambda takes a colour from the
// row's own colour array by place when there is one. Otherwise it looks the status up by name and
// place, and gives kBarva3DLight when none is found.
BarvyRadku NactiBarvy(TDrevina& row) {
  BarvyRadku b;
  TVlastnostiMN* set = row.Vlastnosti();
  if (set == nullptr) return b;
  b.sada = true;
  // Each colour taken by its place in the row's own list, else by name.
  using D = TDrevina;
  const std::int32_t* barvy = set->BarvyZeSeznamu(D::kSledovane);
  auto barva = [set, barvy](std::size_t misto) {
    if (barvy != nullptr) return barvy[misto];
    const TVlastnosti* status = set->Status(D::kSledovane[misto], misto);
    return status ? status->Barva() : kBarva3DLight;
  };
  static constexpr std::size_t kKrZak = D::MistoStatusu("VYCETNI_ZAKLADNA"), kKmeny = D::MistoStatusu("POCET_KMENU"),
                               kCelkem = D::MistoStatusu("DR_ZAS_CEL"), kNaHektar = D::MistoStatusu("DR_ZAS_HA"),
                               kZast = D::MistoStatusu("ZAST"), kObjemHaTV = D::MistoStatusu("N_ObjemHaTV"),
                               kTv = D::MistoStatusu("DR_TV"), kTo = D::MistoStatusu("DR_TO");
  // The places are computed at compile time, and this check keeps every index inside kSledovane,
  // so barvy[misto] cannot read past the list.
  static_assert(std::max({kKrZak, kKmeny, kCelkem, kNaHektar, kZast, kObjemHaTV, kTv, kTo}) <
                std::size(D::kSledovane));
  b.krZak = barva(kKrZak);
  b.kmeny = barva(kKmeny);
  b.celkem = barva(kCelkem);
  b.naHektar = barva(kNaHektar);
  b.zastoupeni = barva(kZast);
  b.objemHaTV = barva(kObjemHaTV);
  b.tv = barva(kTv);
  b.to = barva(kTo);
  return b;
}

// The blue flags of the five stock colours go to the growth layer, which picks the entry method
// from them and the row's stored ZPZADZAS. Without a status set, only hasStatusSet=false is passed
// and the flags keep their defaults.
TZpZadZas ZpusobZadani(const TDrevina& row, const BarvyRadku& b) {
  growth::StockColours colours;
  colours.hasStatusSet = b.sada;
  if (b.sada) {
    colours.VYCETNI_ZAKLADNA = JeModra(b.krZak);
    colours.POCET_KMENU = JeModra(b.kmeny);
    colours.DR_ZAS_CEL = JeModra(b.celkem);
    colours.DR_ZAS_HA = JeModra(b.naHektar);
    colours.ZAST = JeModra(b.zastoupeni);
  }
  return static_cast<TZpZadZas>(growth::ZpZadZasT(colours, row.GetZPZADZAS()));
}

// The row's `DR_KOD` through the storey's code-list holder (-1 without one).
std::int32_t KodDreviny(tciselnik* holder, TDrevina& row) {
  // Gives -1 without a code-list holder, and also when the text found does not parse as an
  // integer.
  if (holder == nullptr) return -1;
  std::string code = framework::RemoveSpaces(row.GetDR_ZKR());
  // An abbreviation that is empty after removing spaces is looked up as "0".
  if (code.empty()) code.push_back('0');
  const std::string value = NazevZCiselniku(holder->Table("tb_DrevCis"), "CKOD", code, true, "NKOD");
  std::int32_t kod = 0;
  return framework::TryParseIntegerText(orezane(value), kod) ? kod : -1;
}

void NactiHodnoty(TEtaz& etaz, HodnotyEtaze& h) {
  // The storage is reused between recomputations, so every vector is cleared first. Otherwise rows
  // from an earlier storey would stay and break the index alignment.
  h.radky.clear();
  h.zpusoby.clear();
  h.zpusobyTV.clear();
  h.hodnoty.rows.clear();
  TPorostniSkupina* skupina = etaz.OwnerSkupina();
  growth::StoreyValues& s = h.hodnoty;
  // Without an owner group the group area is 0.
  s.groupArea = skupina ? skupina->GetPlocha() : 0.0;
  s.etazPP = etaz.GetETAZ_PP();
  s.zakm = etaz.GetZAKM();
  s.mZZasoby = etaz.GetM_Z_ZASOBY();
  s.tvP = etaz.GetTV_P();
  s.toP = etaz.GetTO_P();
  s.toZpusob.assign(etaz.UlozenyTO_ZPUSOB());
  const auto members = etaz.DrevinaMN()->Elements();
  h.radky.reserve(members.size());
  s.rows.reserve(members.size());
  bool podilem = false, jinak = false;
  tciselnik* holder = etaz.Ciselnik();
  for (TElement* member : members) {
    TDrevina* row = member != nullptr ? member->As<TDrevina>() : nullptr;
    // Null members and members that are not TDrevina are skipped, so index i follows the species
    // rows and not the member list.
    if (row == nullptr) continue;
    growth::SpeciesRowValues& r = s.rows.emplace_back();
    r.group = row->SkupinaDreviny();
    r.diameter = row->GetTLOUSTKA();
    r.height = row->GetVYSKA();
    // The volume input comes from the species code, diameter and height. The code is -1 when no
    // code list is available.
    r.hmot = growth::HMOT(KodDreviny(holder, *row), r.diameter, r.height);
    r.zasTabHa = row->UlozenaZAS_TAB_HA();
    const BarvyRadku barvy = NactiBarvy(*row);
    const TZpZadZas zpusob = ZpusobZadani(*row, barvy);
    r.method = static_cast<growth::TZpZadZas>(zpusob);
    (PodleZastoupeni(zpusob) ? podilem : jinak) = true;
    r.zast = row->GetZAST();
    r.drZasHa = row->UlozenaDR_ZAS_HA();
    r.drZasCel = row->UlozenaDR_ZAS_CEL();
    r.pocetKmenu = row->GetPOCET_KMENU();
    r.vycetniZakladna = row->GetVYCETNI_ZAKLADNA();
    r.nProcentoTV = row->GetN_ProcentoTV();
    r.nObjemHaTV = row->UlozenaN_ObjemHaTV();
    r.drTv = row->UlozenaDR_TV();
    const TZpZadTV zpusobTV = row->GetZpZadTVT();
    r.zpZadTVT = static_cast<growth::TZpZadTV>(zpusobTV);
    r.drTo = row->UlozenaDR_TO();
    r.zpZadTO.assign(row->GetZpZadTO());
    // Without colours nothing is blue, and a colour that is not tracked
    // permits no recomputation.
    r.nObjemHaTVBlue = barvy.sada && JeModra(barvy.objemHaTV);
    r.drTvBlue = barvy.sada && JeModra(barvy.tv);
    r.drToBlue = barvy.sada && JeModra(barvy.to);
    // Recomputation of DR_TO needs a status set and a non-blue TO colour. Without colours both
    // drToBlue and drToRecompute are false.
    r.drToRecompute = barvy.sada && NeniModra(barvy.to);
    h.radky.push_back(row);
    h.zpusoby.push_back(zpusob);
    h.zpusobyTV.push_back(zpusobTV);
  }
  // Only a storey of mixed rows taking the shares as they are names its rows.
  if (podilem && jinak && s.mZZasoby == 4)
    for (std::size_t i = 0; i < h.radky.size(); ++i) s.rows[i].celeOznaceni = h.radky[i]->CeleOznaceni();
}

// The values of a storey read into storage that one recomputation after
// another reuses.
class CteneHodnoty {
 public:
  explicit CteneHodnoty(TEtaz& etaz) { NactiHodnoty(etaz, *h_); }
  HodnotyEtaze& operator*() { return *h_; }

 private:
  growth::ReusedStorage<HodnotyEtaze> h_;
};

// Writes ZAKM, then every row by index. Entry methods are set only when they differ from the value
// read. The edited flag is only ever set, never cleared.
void ZapisHodnoty(TEtaz& etaz, const HodnotyEtaze& h) {
  etaz.SetZAKM(h.hodnoty.zakm);
  for (std::size_t i = 0; i < h.radky.size(); ++i) {
    TDrevina* row = h.radky[i];
    const growth::SpeciesRowValues& r = h.hodnoty.rows[i];
    const auto zpusob = static_cast<TZpZadZas>(r.method);
    if (zpusob != h.zpusoby[i]) row->SetZpZadZasT(zpusob);
    row->SetZAST(r.zast);
    row->SetUlozenaDR_ZAS_HA(r.drZasHa);
    row->SetUlozenaDR_ZAS_CEL(r.drZasCel);
    row->SetPOCET_KMENU(r.pocetKmenu);
    row->SetVYCETNI_ZAKLADNA(r.vycetniZakladna);
    row->SetN_ProcentoTV(r.nProcentoTV);
    row->SetUlozenaN_ObjemHaTV(r.nObjemHaTV);
    row->SetUlozenaDR_TV(r.drTv);
    if (const auto tv = static_cast<TZpZadTV>(r.zpZadTVT); tv != h.zpusobyTV[i]) row->SetZpZadTVT(tv);
    row->SetUlozenaDR_TO(r.drTo);
    if (r.edited) row->SetBylEditovan(true);
  }
}

// Finds the first child named "ZalesneniMN", compared without case, that is a TZalesneniMN. It
// never creates one and gives nullptr when none exists.
TZalesneniMN* ExistujiciZalesneni(TEtaz& etaz) {
  for (TElement* child : etaz.Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), "ZalesneniMN"))
      if (auto* set = child->As<TZalesneniMN>()) return set;
  return nullptr;
}

// The values the soil-improving readings take from the storey; the main
// species is kept with them.
struct VstupMZD {
  std::string lt;
  std::string hlavniDrevina;
  growth::SoilImprovingInput input;
};

VstupMZD NactiVstupMZD(TEtaz& etaz) {
  VstupMZD v;
  TPorostniSkupina* skupina = etaz.OwnerSkupina();
  // The forest type is empty without an owner group. The main species is the storey's species with
  // the greatest share.
  v.lt = skupina ? skupina->GetLT() : std::string();
  v.hlavniDrevina = etaz.GetDrevinaSMaxZast();
  v.input.hs = etaz.GetHS();
  v.input.lt = v.lt;
  v.input.mainSpecies = v.hlavniDrevina;
  return v;
}

// Collects the property text of each member that has the property and is not blank once spaces are
// removed; the value is kept with its spaces. Gives an empty vector for a null set.
std::vector<std::string> HodnotyClenu(TLesniMnozina* set, std::string_view property) {
  std::vector<std::string> values;
  if (set == nullptr) return values;
  for (TElement* member : set->Elements()) {
    if (member == nullptr || !member->HasProperty(property)) continue;
    std::string value = member->GetPropertyText(property);
    if (!framework::RemoveSpaces(value).empty()) values.push_back(std::move(value));
  }
  return values;
}

}  // namespace

// ---- felling percentage ----

std::int32_t TEtaz::GetPROC_HS() const { return growth::PROC_HS(obnDoba_, vek_, obmyti_); }

// ---- recomputation ----

void TEtaz::PrepocetEtaze() {
  ObjemySKurou sKurou;
  CteneHodnoty ctene(*this);
  HodnotyEtaze& h = *ctene;
  // When the growth computation reports failure, nothing is written back and the storey stays
  // unchanged.
  if (!growth::PrepocetEtaze(h.hodnoty)) return;
  ZapisHodnoty(*this, h);
}

void TEtaz::PrepocetProbirek() {
  ObjemySKurou sKurou;
  CteneHodnoty ctene(*this);
  HodnotyEtaze& h = *ctene;
  // Each row is recomputed with the storey's current tvP_, and the result is always written back.
  for (auto& row : h.hodnoty.rows) growth::PrepocetProbirky(row, tvP_);
  ZapisHodnoty(*this, h);
}

// ---- area setters ----

void TEtaz::SetTV_P_VORG(double v) {
  // An unchanged area returns before any reading or writing.
  if (v == tvP_) return;
  ObjemySKurou sKurou;
  CteneHodnoty ctene(*this);
  HodnotyEtaze& h = *ctene;
  growth::SetTV_P_VORG(h.hodnoty, v);
  ZapisHodnoty(*this, h);
  // tvP_ changes only after write-back, so the growth computation sees the old area read into
  // hodnoty alongside the new value v.
  tvP_ = v;
}

void TEtaz::SetTO_P_VORG(double v) {
  if (v == toP_) return;
  ObjemySKurou sKurou;
  // The old felling area is kept before anything changes, because the afforestation rescale needs
  // both the old and the new value.
  const double T = toP_;
  // For ZAL_DRUH "3" with a non-blue ZAL_P_VORG, the afforestation area is rescaled from the old
  // to the new felling area. This happens before the values are read for the volume recomputation.
  if (orezane(GetZAL_DRUH()) == "3" && NeniModra(BarvaVlastnosti(this, "ZAL_P_VORG")))
    SetZAL_P_VORG(growth::AfforestationAreaForFellingArea(GetZAL_P(), T, v));
  CteneHodnoty ctene(*this);
  HodnotyEtaze& h = *ctene;
  growth::SetTO_P_VORG(h.hodnoty, v);
  ZapisHodnoty(*this, h);
  toP_ = v;
}

void TEtaz::SetTO_P_ZAL(double v) {
  // The afforestation area follows the felling area only when SameRounded finds it equal to the
  // old felling area at precision 3. Volumes are not recomputed here.
  if (framework::SameRounded(3, GetZAL_P(), toP_)) SetZAL_P(v);
  toP_ = v;
}

void TEtaz::SetZAL_P_VORG(double v) {
  // The value read is always stored. It is distributed only when the species shares are nonzero
  // and an afforestation set already exists.
  zalPNactena_ = v;
  if (GetZastoupeniDrevinZal() == 0) return;
  TZalesneniMN* set = ExistujiciZalesneni(*this);
  if (set != nullptr) set->RozdelPlochu(v);
}

void TEtaz::SetZAL_P(double v) {
  // Does nothing when the storey has no afforestation set.
  if (TZalesneniMN* set = ExistujiciZalesneni(*this)) set->SetPlochaZalesneni(v);
}

// The text is parsed by cisloZTextu and then handled like ZAL_P_VORG.
void TEtaz::SetZAL_P_xml(const std::string& v) { SetZAL_P_VORG(cisloZTextu(v)); }

// ---- soil-improving species ----

std::string TEtaz::GetMZD_xml() {
  // Gives empty text when no soil-improving species is required, and writes an mzd_ of -1 as "0".
  if (!GetMusiBytMZD()) return {};
  return mzd_ == -1 ? std::string("0") : std::to_string(mzd_);
}

bool TEtaz::GetMusiBytMZD() {
  // Required when the felling area is above 0.004 or the age is 81 or more.
  if (toP_ > 0.004 || vek_ >= 81) return true;
  // Also required once the age reaches the renewal start, but only for a start of 1 or more. For
  // example, vek_ 40 with pocObnovy_ 0 does not count.
  if (vek_ >= pocObnovy_ && pocObnovy_ >= 1) return true;
  if (GetPROC_HS() > 0)
    if (TOwnerEntity* lhc = LHCOwnEnt())
      if (framework::TextToBoolean(framework::GetPropertyValueText(lhc, "VypMzdDleTirsaly1"))) return true;
  // A storey of age 0 with no species rows is decided by ZAL_DRUH alone: "1" or "4" require it.
  if (vek_ == 0 && PocetDrevin() == 0) {
    const std::string druh = orezane(GetZAL_DRUH());
    return druh == "1" || druh == "4";
  }
  return false;
}

bool TEtaz::GetMusiBytDTO() {
  ObjemySKurou sKurou;
  // Required at age 79 or less with a TO storey or a felling area above 0.001. Otherwise TO_DUVOD
  // must parse to a value from 1 to 6.
  if (vek_ <= 79 && (GetEtaz_TO() >= 1 || toP_ > 0.001)) return true;
  const std::int32_t duvod = celeCisloZTextu(GetTO_DUVOD());
  return duvod >= 1 && duvod <= 6;
}

std::int32_t TEtaz::GetMZDDleHS() {
  ObjemySKurou sKurou;
  const VstupMZD v = NactiVstupMZD(*this);
  return growth::MZDDleHS(Ciselnik(), v.input);
}

std::int32_t TEtaz::GetMZDzeZales() {
  ObjemySKurou sKurou;
  const VstupMZD v = NactiVstupMZD(*this);
  std::vector<std::string> druhy;
  std::vector<growth::AfforestationShare> radky;
  const int n = PocetZalesneni();
  druhy.reserve(static_cast<std::size_t>(n));
  // Null afforestation rows are skipped in both vectors, so druhy[i] and radky[i] stay aligned.
  // Each ZAL_DR is assigned only after all rows are gathered.
  for (int i = 0; i < n; ++i)
    if (TZalesneni* row = Zalesneni(i)) {
      druhy.push_back(row->GetZAL_DR());
      radky.push_back({{}, row->GetZAL_DR_P()});
    }
  for (std::size_t i = 0; i < radky.size(); ++i) radky[i].ZAL_DR = druhy[i];
  return growth::MZDzeZales(Ciselnik(), v.input, radky);
}

std::string TEtaz::GetVsechnyMZDr() {
  ObjemySKurou sKurou;
  const VstupMZD v = NactiVstupMZD(*this);
  return growth::VsechnyMZDr(Ciselnik(), v.input);
}

// ---- management set ----

std::int32_t TEtaz::GetHSdleZarvinNas() {
  ObjemySKurou sKurou;
  TOwnerEntity* holder = ciselNemorOwnEnt();
  auto* nemor = holder ? holder->As<TCiselNemor>() : nullptr;
  // Gives 0 without a TCiselNemor holder.
  if (nemor == nullptr) return 0;
  std::vector<growth::ManagementSetRow> radky;
  for (int i = 0, n = PocetDrevin(); i < n; ++i)
    if (TDrevina* row = Drevina(i)) radky.push_back({row->GetDR_ZKR(), row->GetZAST()});
  // The afforestation rows are used only when the storey has no species rows, and the result is 0
  // when it has neither.
  if (radky.empty())
    for (int i = 0, n = PocetZalesneni(); i < n; ++i)
      if (TZalesneni* row = Zalesneni(i)) radky.push_back({row->GetZAL_DR(), row->GetZAL_DR_P()});
  if (radky.empty()) return 0;
  TPorostniSkupina* skupina = OwnerSkupina();
  const std::string lt = skupina ? skupina->GetLT() : std::string();
  // Without an owner group, the nearest owning TPorost supplies the categories and statuses.
  TPorost* porost = skupina ? skupina->OwnerPorost() : VlastnikTridy<TPorost>();
  const std::vector<std::string> kategorie =
      HodnotyClenu(porost ? porost->Kategorie1MN() : nullptr, "KATEGORIE");
  const std::vector<std::string> statuty = HodnotyClenu(porost ? porost->ZvlStMN() : nullptr, "ZVL_STATUT");
  const std::vector<std::string> klice = growth::ManagementSetKeys(kategorie, statuty);
  // The lookup binds the forest type and the code list. Any error text is written into chyba.
  const growth::ManagementSetLookup lookup = [&](std::string_view key, std::string_view species,
                                                 bool supporting, std::string& chyba) {
    return nemor->HSDleZarvin(lt, key, species, supporting, chyba);
  };
  growth::ManagementSetVote vote = growth::HSdleZarvinNas(radky, klice, lookup);
  // An error counts only when no set was found and an error text exists. If the field holds "ZAPIS
  // CHYBU", the error is stored there instead of being shown. After that the marker is gone, so a
  // later error is shown as a message.
  if (vote.hs < 1 && !vote.error.empty()) {
    if (chybaHSDlePhs_ == "ZAPIS CHYBU")
      chybaHSDlePhs_ = vote.error;
    else
      platform::ui().message(CeleOznaceni().append(" : ").append(vote.error));
  }
  return vote.hs;
}

}  // namespace lestra::forest
