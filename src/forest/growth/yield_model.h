#pragma once
// Mean-tree volume and the yield model: table stock, stems and basal area of a
// species row from its diameter D (cm) and height H (m).
#include <string>

#include "forest/growth/species_groups.h"

namespace lestra::forest::growth {

// Mean-tree volume (m³) from the numeric species code `DR_KOD`; 0 below 7 cm
// or 7 m; rounded to two decimals.
double HMOT(int drKod, double diameter, double height);
// `HMOT` formatted with two decimals and a decimal point, whatever the locale.
std::string HMOT_XML(double hmot);

// The yield model of one group: mean-tree volumes V1 and V2 (m³), the stock
// per hectare Z at full stocking and the table stock R = Z V2 / V1.
struct YieldValues {
  double V1 = 0.0;
  double V2 = 0.0;
  double Z = 0.0;
  double R = 0.0;
};
YieldValues yieldModel(SpeciesGroup group, double diameter, double height);

// Stock per hectare at full stocking from the height polynomial, with the
// height cap and slope of SM, BO, DB and BK; 0 for KR and XXX.
double stockPerHectare(SpeciesGroup group, double height);

double HMOT_vratTab(SpeciesGroup group, double diameter, double height);
int VypoctenaTabulkovaZasoba(SpeciesGroup group, double diameter, double height);
double VYCETNI_ZAKLADNATabul(SpeciesGroup group, double diameter, double height);
// Stems from the total stock: 0 when `HMOT` is at most 0.0001 and also when
// the table volume `HMOT_vratTab` is 0, so no division by zero is rounded.
int POCET_KMENUVypocteny(double hmot, double drZasCel, double hmotVratTab);
// Stock per hectare and total stock from the table stock R (unrounded).
int VypoctenaDR_ZAS_HAzTabulek(double zakm, double zast, double tableStock);
int VypoctenaDR_ZAS_CELzTabulek(double groupArea, double zakm, double zast, double tableStock);

}  // namespace lestra::forest::growth
