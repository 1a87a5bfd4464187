#include "forest/plosny_prvek.h"

#include <cmath>

#include "forest/porost.h"

namespace lestra::forest {

namespace {

// Two decimals, halves away from zero, exactly as the area rules state it:
// divide by 0.01, add 0.50000001 (subtract 0.500000001 below zero), cut the
// fraction, multiply by 0.01. A value beyond the integer range stays as it is.
double ZaokrouhliPlochu(double value) {
  double x = value / 0.01;
  x = x >= 0 ? x + 0.50000001 : x - 0.500000001;
  if (!(std::fabs(x) < 9.0e15)) return value;
  return std::trunc(x) * 0.01;
}

}  // namespace

void TLesniPlosnyPrvek::PlochaZKvality(std::int32_t k) {
  kvalP_ = k;
  staraPlocha_ = GetPlocha();
  plocha_ = ZaokrouhliPlochu(k != 0 && k != 1 ? plocha0_ : vymera_);
}

TPorost* TLesniPlosnyPrvek::OwnerPorost() { return VlastnikTridy<TPorost>(); }

LESTRA_PROPERTIES(TLesniPlosnyPrvek) {
  using T = TLesniPlosnyPrvek;
  c.Field<&T::pouzivatPlochuJakoVymeru_>("PouzivatPlochuJakoVymeru");
  c.Field<&T::plochaDleP0110_>("PlochaDleP0110");
  c.Field<&T::vymeraDleP0110_>("VymeraDleP0110");
  c.Field<&T::plocha0_>("Plocha0");
  c.Field<&T::staraPlocha_>("StaraPlocha");
  c.Field<&T::vymera_>("Vymera");
  c.Computed<&T::GetPlocha, &T::SetPlocha>("Plocha", framework::Saving::Saved);
  c.Field<&T::kvalP_>("KVAL_P");
  c.Field<&T::katParKod_>("KAT_PAR_KOD");
  c.Field<&T::skupParc_>("SKUPPARC");
  c.Field<&T::llesUrad_>("LLES_URAD");
  c.Field<&T::kuKod_>("KU_KOD");
  c.Field<&T::zona1_>("Zona1");
}

LESTRA_PROPERTIES(TLesniPlosnyNeporostniPrvek) {
  using T = TLesniPlosnyNeporostniPrvek;
  c.Field<&T::vyuziti_>("VYUZITI");
  c.Field<&T::majKod_>("MAJ_KOD");
  c.Field<&T::majDruh_>("MAJ_DRUH");
  c.Field<&T::invCis_>("INV_CIS");
}

LESTRA_PROPERTIES(TCastParcely) {
  using T = TCastParcely;
  c.Field<&T::parSkuKn_>("PAR_SKU_KN");
  c.Field<&T::parCis_>("PAR_CIS");
  c.Field<&T::parPod_>("PAR_POD");
  c.Field<&T::parDil_>("PAR_DIL");
  c.Field<&T::cpP0r_>("CP_P0r");
  c.Field<&T::cpCast_>("CP_CAST");
  c.Field<&T::druhPoz_>("DRUH_POZ");
}

}  // namespace lestra::forest
