#pragma once
// How a species row's stock was stated and the check values computed from it:
// the stock per hectare and the total stock the row's method gives, and the
// thinning volume per hectare its thinning method gives.
#include <string>
#include <string_view>

#include "forest/growth/species_groups.h"

namespace lestra::forest::growth {

// How the stock of a species row was stated; the number is the one stored in
// `ZPZADZAS`.
enum class TZpZadZas : int {
  dleZast = 0,       // by share and stocking from the tables
  dleVsHA = 1,       // stock per hectare given
  dleVsCel = 2,      // total stock given
  DleKmenu = 3,      // number of stems given
  DleKrZak = 4,      // basal area given
  dleZastVolne = 5,  // by share, free to take up differences
  dleNevim = 6,      // undetermined
};

// Which of the row's stock values carry the blue status colour (entered by
// hand); `hasStatusSet` says whether the row tracks colours at all.
struct StockColours {
  bool hasStatusSet = false;
  bool VYCETNI_ZAKLADNA = false;
  bool POCET_KMENU = false;
  bool DR_ZAS_CEL = false;
  bool DR_ZAS_HA = false;
  bool ZAST = false;
};

// `ZpZadZasT` read: with a status set the first blue value of basal area,
// stems, total stock, stock per hectare and share decides (`dleNevim` for
// none); without one `ZPZADZAS` read as an integer, 0 to 5 giving that method
// and anything else `dleNevim`.
TZpZadZas ZpZadZasT(const StockColours& colours, std::string_view zpzadzas);

// What the check values of a species row read.
struct StockCheckInput {
  std::string_view zpzadzas;      // `ZPZADZAS`
  SpeciesGroup group = SpeciesGroup::XXX;  // of `DR_ZKR`, for the table stock
  double diameter = 0;            // `TLOUSTKA`
  double height = 0;              // `VYSKA`
  double zakm = 0;                // the storey's `ZAKM`
  double zast = 0;                // `ZAST`
  double groupArea = 0;           // `Plocha` of the owning stand group
  int drZasHa = 0;                // `DR_ZAS_HA` (stored, with bark)
  int drZasCel = 0;               // `DR_ZAS_CEL` (stored, with bark)
  std::string_view celeOznaceni;  // the row's `CeleOznaceni`, for the messages
};

// A group area below this cannot divide a total stock.
inline constexpr double kSmallestDividingArea = 0.001;

// `KontrolniDR_ZAS_HA`: "0" or blank the table value; "1", "4", "6" the stored
// `DR_ZAS_HA`; "2", "3" round(`DR_ZAS_CEL` / group area). Any other method, or
// a group area below 0.001 for "2" and "3", shows its message and gives the
// table value.
int KontrolniDR_ZAS_HA(const StockCheckInput& input);
// `KontrolniDR_ZAS_CEL`: "0" or blank the table value; "1", "4"
// round(group area x `DR_ZAS_HA`); "2", "3" the stored `DR_ZAS_CEL`; any other
// method (also "6") shows its message and gives the table value.
int KontrolniDR_ZAS_CEL(const StockCheckInput& input);

std::string WrongStockMethodPerHectareMessage(std::string_view celeOznaceni);
std::string WrongStockMethodTotalMessage(std::string_view celeOznaceni);

// `KontrolniN_ObjemHaTV` by `ZpZadTV`: "1" round(`DR_ZAS_HA` / 100 x
// `N_ProcentoTV`); "2" `N_ObjemHaTV`; "3" 0 when the storey's `TV_P` is below
// 0.001, else round(`DR_TV` / `TV_P`); anything else `N_ObjemHaTV`.
int KontrolniN_ObjemHaTV(std::string_view zpZadTV, int drZasHa, int nProcentoTV, int nObjemHaTV,
                         int drTv, double tvP);

}  // namespace lestra::forest::growth
