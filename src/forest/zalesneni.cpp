/*
 * An afforestation row of a storey keeps kind, area, species key and share, derives the conifer
 * flag from the species, and checks and translates the species through the code list. Its set sums
 * areas and shares, splits a total area over its rows and evens out shares. Both area splits go
 * through RozdelPlochuRadku, which copies each row into a value record, lets a growth function
 * change the records and writes the results back. Rows that are not TZalesneni are skipped
 * everywhere.
 */
#include "forest/zalesneni.h"

#include <span>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/etaz.h"
#include "forest/growth/soil_improving.h"
#include "forest/growth/species_groups.h"
#include "forest/growth/storey_recompute.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porostni_skupina.h"
#include "forest/storey_helpers.h"
#include "framework/text_helpers.h"

namespace lestra::forest {

std::string TZalesneni::GetZAL_DR() const { return orezane(zalDr_); }

void TZalesneni::SetZAL_DR(const std::string& v) {
  // Normalising comes first, so that the conifer flag and the new name both follow the stored key.
  zalDr_ = normalizovanaZkratkaDreviny(v);
  jehlicnaty_ = growth::isConifer(zalDr_);
  // When the set does not rename the row itself, the row takes the name "ZAL " + key.
  if (!PrejmenujVMnozine(this, zalDr_)) SetName("ZAL " + zalDr_);
}

std::string TZalesneni::GetZAL_P_st() const { return framework::FormatWidthDecimals(6, 2, zalP_); }

// The text is converted with cisloZTextu; only ZAL_P is stored, and the text form is derived from
// it on reading.
void TZalesneni::SetZAL_P_st(const std::string& v) { zalP_ = cisloZTextu(v); }

bool TZalesneni::GetZAL_DRvPoradku() {
  tciselnik* holder = Ciselnik();
  // Without a code-list holder, every species counts as valid.
  if (holder == nullptr) return true;
  return JeVCiselniku(holder->Table("tb_DrevCis"), "CKOD", GetZAL_DR(), false, true);
}

std::string TZalesneni::GetZAL_DR_zkratka_nebo_nazev_nemecky() {
  tciselnik* holder = Ciselnik();
  if (holder == nullptr) return {};
  // The German code is preferred, trimmed; when it is empty, the German description is returned
  // without trimming.
  std::string kod = orezane(NazevZCiselniku(holder->Table("tb_DrevCis"), "CKOD", GetZAL_DR(), true, "KOD_NEM"));
  if (!kod.empty()) return kod;
  return NazevZCiselniku(holder->Table("tb_DrevCis"), "CKOD", GetZAL_DR(), true, "POP_NEMEC");
}

TEtaz* TZalesneni::OwnerEtaz() { return VlastnikTridy<TEtaz>(); }

bool TZalesneni::GetZAL_DRjeMelioracni() {
  ObjemySKurou sKurou;
  TEtaz* etaz = OwnerEtaz();
  // A row without a storey, or a storey without a group, gives HS 0 and an empty forest type and
  // main species.
  TPorostniSkupina* skupina = etaz ? etaz->OwnerSkupina() : nullptr;
  const std::string lt = skupina ? skupina->GetLT() : std::string();
  const std::string hlavni = etaz ? etaz->GetDrevinaSMaxZast() : std::string();
  growth::SoilImprovingInput input;
  input.hs = etaz ? etaz->GetHS() : 0;
  input.lt = lt;
  input.mainSpecies = hlavni;
  return growth::ZAL_DRjeMelioracni(Ciselnik(), input, GetZAL_DR());
}

std::string TZalesneni::CeleOznaceni() {
  TEtaz* etaz = OwnerEtaz();
  return (etaz ? etaz->CeleOznaceni() : std::string()).append(" Zal: ").append(GetZAL_DR());
}

// These three properties get a status each, in this order.
void TZalesneni::VytvorVlastnosti() { VytvorVlastnostiPro({"ZAL_DR", "ZAL_DR_P", "ZAL_P_st"}); }

LESTRA_PROPERTIES(TZalesneni) {
  using T = TZalesneni;
  using framework::Saving;
  c.Field<&T::zalDruh_>("ZAL_DRUH");
  c.Field<&T::zalP_>("ZAL_P");
  c.Computed<&T::GetZAL_DR, &T::SetZAL_DR>("ZAL_DR", Saving::Saved);
  c.Field<&T::zalDrP_>("ZAL_DR_P");
  c.Field<&T::zpZadZal_>("ZpZadZal");
  // Not saved, as it is only ZAL_P in text form.
  c.Computed<&T::GetZAL_P_st, &T::SetZAL_P_st>("ZAL_P_st", Saving::NotSaved);
  c.Computed<&T::GetJehlicnaty>("Jehlicnaty");
  // The same conifer flag is published under two names.
  c.Computed<&T::GetJehlicnaty>("Jehlicnaty_ZAL");
  c.Computed<&T::GetZAL_DRvPoradku>("ZAL_DRvPoradku");
  c.Computed<&T::GetZAL_DR_zkratka_nebo_nazev_nemecky>("ZAL_DR_zkratka_nebo_nazev_nemecky");
  c.Computed<&T::GetZAL_DRjeMelioracni>("ZAL_DRjeMelioracni");
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
}

// ---- the afforestation set ----

TZalesneniMN::TZalesneniMN() : TLesniMnozina("TZalesneni", "ZAL") {}

TZalesneni* TZalesneniMN::Zalesneni(int i) {
  // Out-of-range indexes give nullptr rather than reaching GetElement.
  if (i < 0 || i >= Count()) return nullptr;
  TElement* e = GetElement(i);
  return e ? e->As<TZalesneni>() : nullptr;
}

TZalesneni* TZalesneniMN::GetZalesneni() {
  TElement* e = GetAktualniPrvek();
  return e ? e->As<TZalesneni>() : nullptr;
}

double TZalesneniMN::GetPlochaZalesneni() {
  double sum = 0;
  for (int i = 0; i < Count(); ++i)
    if (TZalesneni* row = Zalesneni(i)) sum += row->GetZAL_P();
  return sum;
}

namespace {

template <class F>
void RozdelPlochuRadku(TZalesneniMN& set, F rozdel) {
  // rows and values are filled together, so index i of one matches index i of the other.
  std::vector<TZalesneni*> rows;
  std::vector<growth::AfforestationRowValues> values;
  for (int i = 0; i < set.Count(); ++i)
    if (TZalesneni* row = set.Zalesneni(i)) {
      rows.push_back(row);
      values.push_back({row->GetZAL_DR_P(), row->GetZAL_P(), false});
    }
  // The growth function changes zalP and may set edited in each record.
  rozdel(std::span<growth::AfforestationRowValues>(values));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i]->SetZAL_P(values[i].zalP);
    // The edited mark is only ever set here, never cleared.
    if (values[i].edited) rows[i]->SetBylEditovan(true);
  }
}

}  // namespace

void TZalesneniMN::SetPlochaZalesneni(double value) {
  RozdelPlochuRadku(*this, [value](std::span<growth::AfforestationRowValues> rows) {
    growth::SetPlochaZalesneni(rows, value);
  });
}

void TZalesneniMN::RozdelPlochu(double value) {
  RozdelPlochuRadku(*this, [value](std::span<growth::AfforestationRowValues> rows) {
    growth::DistributeAfforestationArea(rows, value);
  });
}

std::int32_t TZalesneniMN::GetProcentoZalesneni() {
  double sum = 0;
  for (int i = 0; i < Count(); ++i)
    if (TZalesneni* row = Zalesneni(i)) sum += row->GetZAL_DR_P();
  // The integer shares are summed as a double and then rounded with zaokrouhli.
  return zaokrouhli(sum);
}

namespace {

// Sums the areas of the conifer rows (true) or the broadleaf rows (false).
double PlochaSkupiny(TZalesneniMN& set, bool jehlicnate) {
  double sum = 0;
  for (int i = 0; i < set.Count(); ++i)
    if (TZalesneni* row = set.Zalesneni(i))
      if (row->GetJehlicnaty() == jehlicnate) sum += row->GetZAL_P();
  return sum;
}

}  // namespace

double TZalesneniMN::GetPl_Listnata() { return PlochaSkupiny(*this, false); }
double TZalesneniMN::GetPl_Jehlicnata() { return PlochaSkupiny(*this, true); }

void TZalesneniMN::VyrovnejZastoupeni() {
  TZalesneni* nejvetsi = nullptr;
  for (int i = 0; i < Count(); ++i)
    if (TZalesneni* row = Zalesneni(i))
      if (nejvetsi == nullptr || row->GetZAL_DR_P() >= nejvetsi->GetZAL_DR_P()) nejvetsi = row;
  if (nejvetsi == nullptr) return;
  // Each other row with share 0 gets 1, taken from the largest. For example, shares 98, 0, 0
  // become 96, 1, 1.
  for (int i = 0; i < Count(); ++i) {
    TZalesneni* row = Zalesneni(i);
    if (row == nullptr || row == nejvetsi || row->GetZAL_DR_P() != 0) continue;
    row->SetZAL_DR_P(1);
    nejvetsi->SetZAL_DR_P(nejvetsi->GetZAL_DR_P() - 1);
  }
}

LESTRA_PROPERTIES(TZalesneniMN) {
  using T = TZalesneniMN;
  c.Object<TZalesneni, &T::GetZalesneni>("Zalesneni");
  // Written by hand only: a model file must not share its rows' areas anew.
  c.Floating<&T::GetPlochaZalesneni, &T::SetPlochaZalesneni>("PlochaZalesneni").Stored(false);
  c.Integer<&T::GetProcentoZalesneni>("ProcentoZalesneni");
  c.Floating<&T::GetPl_Listnata>("Pl_Listnata");
  c.Floating<&T::GetPl_Jehlicnata>("Pl_Jehlicnata");
}

}  // namespace lestra::forest
