#pragma once
// Recomputation of a storey after a change, on plain values: the stock of
// every species row by the way it was stated, stocking and shares balanced
// again, the thinning of each row and the regeneration felling volumes; and
// the area changes of a storey (thinning, regeneration felling and
// afforestation areas). The storey and species classes copy their stored
// values (with bark) into these records, call the computation and write the
// results back, marking the rows whose `edited` flag is set.
#include <span>
#include <string>
#include <vector>

#include "forest/growth/species_groups.h"
#include "forest/growth/stock_checks.h"

namespace lestra::forest::growth {

// How the thinning of a species row was stated (`ZpZadTVT`).
enum class TZpZadTV : int { TVDleProc = 0, TVDleHA = 1, TVDleCEL = 2 };

// A species row as the recomputation reads and writes it.
struct SpeciesRowValues {
  // Rows are made in place by the thousand; a constructor of our own gives
  // each member its initial value below and nothing else (no zeroing of the
  // whole row first, as a defaulted one would when the row is made with ()).
  SpeciesRowValues() {}

  std::string celeOznaceni;  // for the messages
  // Model inputs.
  SpeciesGroup group = SpeciesGroup::XXX;  // of `DR_ZKR`
  double diameter = 0;                     // `TLOUSTKA`
  double height = 0;                       // `VYSKA`
  double hmot = 0;                         // `HMOT`
  int zasTabHa = 0;                        // `ZAS_TAB_HA`
  TZpZadZas method = TZpZadZas::dleNevim;  // `ZpZadZasT`; step 2 may set it
  // Stock.
  int zast = 0;                // `ZAST`
  int drZasHa = 0;             // `DR_ZAS_HA`
  int drZasCel = 0;            // `DR_ZAS_CEL`
  int pocetKmenu = 0;          // `POCET_KMENU`
  double vycetniZakladna = 0;  // `VYCETNI_ZAKLADNA`
  // Thinning.
  int nProcentoTV = 0;  // `N_ProcentoTV`
  int nObjemHaTV = 0;   // `N_ObjemHaTV`
  int drTv = 0;         // `DR_TV`
  bool nProcentoTVBlue = false;
  bool nObjemHaTVBlue = false;
  bool drTvBlue = false;
  TZpZadTV zpZadTVT = TZpZadTV::TVDleProc;  // written by the thinning recomputation
  // Regeneration felling.
  int drTo = 0;               // `DR_TO`
  bool drToBlue = false;      // `DR_TO` is blue (`JeModra`)
  bool drToRecompute = true;  // `DR_TO` permits recomputation (`NeniModra`)
  std::string zpZadTO;        // `ZpZadTO`

  bool edited = false;  // set when the row is to be marked edited
};

// A storey and its species rows.
struct StoreyValues {
  double groupArea = 0;      // `Plocha` of the owning stand group
  double etazPP = 0;         // `ETAZ_PP`
  int zakm = 0;              // `ZAKM`
  int mZZasoby = 0;          // `M_Z_ZASOBY`
  double tvP = 0;            // `TV_P`
  double toP = 0;            // `TO_P`
  std::string toZpusob;      // `TO_ZPUSOB` (blanks do not count)
  std::vector<SpeciesRowValues> rows;
};

// `RedukovanaPlochaDrDleZasoby` of a row: `ETAZ_PP` x `ZAST` / 100 without a
// table stock, else `DR_ZAS_CEL` / `ZAS_TAB_HA`.
double RedukovanaPlochaDrDleZasoby(const SpeciesRowValues& row, double etazPP);

// `PrepocetEtaze`: nothing for a group area below 0.001 (false); otherwise
// the stocks by method, stocking and shares, then `PrepocetProbirky` of every
// row and `PrepocetTezby` of the storey (true). A row whose share cannot be
// taken from a zero stock sum shows "V etáži " + its designation + " je zpusob
// zjištění zasob různý od 0, ale SumaZasoby =0".
bool PrepocetEtaze(StoreyValues& storey);
std::string ZeroStockSumMessage(const std::string& rowDesignation);

// `PrepocetProbirky` of one row with the storey's thinning area.
void PrepocetProbirky(SpeciesRowValues& row, double tvP);
// `PrepocetTezby`: the regeneration felling volumes of the rows from `TO_P`.
void PrepocetTezby(StoreyValues& storey);

// `TV_P_VORG` := x: a new thinning area recomputes every row's thinning.
void SetTV_P_VORG(StoreyValues& storey, double x);
// `TO_P_VORG` := x, the rows' part: the felling volumes follow the new area,
// then `TO_P` := x. Nothing when x equals `TO_P`.
void SetTO_P_VORG(StoreyValues& storey, double x);
// The afforestation area that follows a felling area changed from oldToP to
// x (for kind "3"): unchanged up to 0.004, x when the old area was at most
// 0.004, else round2(x x Z / oldToP).
double AfforestationAreaForFellingArea(double afforestationArea, double oldToP, double x);

// An afforestation row as the area distribution reads and writes it.
struct AfforestationRowValues {
  int zalDrP = 0;     // `ZAL_DR_P`
  double zalP = 0;    // `ZAL_P`
  bool edited = false;
};

// `PlochaZalesneni` := x: the area shared by `ZAL_DR_P`, the row with the
// greatest share taking up the rounding difference. Nothing for no rows.
void SetPlochaZalesneni(std::span<AfforestationRowValues> rows, double x);
// `ZAL_P_VORG` := x, the rows' part: by the shares when they sum below 100,
// as `PlochaZalesneni` when they sum to 100, otherwise nothing.
void DistributeAfforestationArea(std::span<AfforestationRowValues> rows, double x);

}  // namespace lestra::forest::growth
