/*
 * Recomputes a storey's species rows after an edit and distributes changed felling and
 * afforestation areas. PrepocetEtaze runs in a fixed order. It first classifies the rows' stock
 * methods and derives each row's stock values from its stated one, with one yield-model evaluation
 * per row. It then rebalances stocking and shares so they sum to 100, and finally recomputes
 * thinning and regeneration felling. Rows get their edited flag set as they are written. Blue
 * values decide which thinning value drives the others and keep felling volumes from being
 * overwritten.
 */
#include "forest/growth/storey_recompute.h"

#include <algorithm>
#include <climits>

#include "forest/growth/reused_storage.h"
#include "forest/growth/rounding.h"
#include "forest/growth/yield_model.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

using Z = TZpZadZas;

// Both share methods take their stock from the tables rather than from a stated value.
bool byShare(TZpZadZas m) { return m == Z::dleZast || m == Z::dleZastVolne; }

// What the yield model gives a row, evaluated once per row.
struct RowModel {
  double hmotVratTab = 0;  // `HMOT_vratTab`
  double basalTab = 0;     // `VYCETNI_ZAKLADNATabul`
  double tableStock = 0;   // R, unrounded
};

// Evaluates the yield model once per row, so the stock step and the later share top-up reuse the
// same values.
RowModel modelOf(const SpeciesRowValues& row) {
  const YieldValues y = yieldModel(row.group, row.diameter, row.height);
  return {y.V2, VYCETNI_ZAKLADNATabul(row.group, row.diameter, row.height), y.R};
}

int stems(const SpeciesRowValues& row, const RowModel& m) {
  return POCET_KMENUVypocteny(row.hmot, row.drZasCel, m.hmotVratTab);
}

// The basal area in proportion to the stock against the table stock.
void basalArea(SpeciesRowValues& row, const RowModel& m) {
  // Example: a table basal area of 30 and a stock of 200 against a table stock of 300 give 20. A
  // zero or negative table stock gives 0 instead of dividing. The result is rounded to a whole
  // number even though it is stored as a double.
  row.vycetniZakladna =
      row.zasTabHa <= 0 ? 0.0 : roundToInt(m.basalTab * row.drZasHa / row.zasTabHa);
}

void stockByShare(SpeciesRowValues& row, const RowModel& m, const StoreyValues& s) {
  row.drZasHa = VypoctenaDR_ZAS_HAzTabulek(s.zakm, row.zast, m.tableStock);
  row.drZasCel = VypoctenaDR_ZAS_CELzTabulek(s.groupArea, s.zakm, row.zast, m.tableStock);
  row.pocetKmenu = stems(row, m);
  // Example: a table basal area of 30 at stocking 8 (0.8) and share 50 (0.5) gives 12.
  row.vycetniZakladna = roundToInt(m.basalTab * s.zakm / 10.0 * row.zast / 100.0);
}

// Step 3: the row's stock values from the one it was stated by.
void stockByMethod(SpeciesRowValues& row, const RowModel& m, const StoreyValues& s) {
  const double area = s.groupArea;
  // Every division by area here relies on PrepocetEtaze having checked that the group area is at
  // least 0.001.
  switch (row.method) {
    case Z::dleVsHA:
    // An undetermined method is treated as stock per hectare given.
    case Z::dleNevim:
      row.drZasCel = roundToInt(area * row.drZasHa);
      row.pocetKmenu = stems(row, m);
      basalArea(row, m);
      break;
    case Z::dleVsCel:
      row.drZasHa = roundToInt(row.drZasCel / area);
      row.pocetKmenu = stems(row, m);
      basalArea(row, m);
      break;
    case Z::DleKmenu:
      // Stems times the mean stem volume gives the total, and the total then gives the per-hectare
      // value.
      row.drZasCel = roundToInt(row.hmot * row.pocetKmenu);
      row.drZasHa = roundToInt(row.drZasCel / area);
      basalArea(row, m);
      break;
    case Z::DleKrZak:
      // The ratio of the stated basal area to the table's scales the table stock; a table basal
      // area of zero or below gives 0.
      row.drZasHa =
          m.basalTab > 0 ? roundToInt(row.vycetniZakladna / m.basalTab * row.zasTabHa) : 0;
      row.drZasCel = roundToInt(area * row.drZasHa);
      row.pocetKmenu = stems(row, m);
      break;
    case Z::dleZast:
    case Z::dleZastVolne:
      stockByShare(row, m, s);
      break;
  }
  // Every row is marked edited here, whatever its method and whether or not any value changed.
  row.edited = true;
}

// Sum of the rows' reduced areas; it both rescales stocking and serves as the divisor of the
// shares.
double stockSum(const StoreyValues& s) {
  double sum = 0;
  for (const auto& row : s.rows) sum += RedukovanaPlochaDrDleZasoby(row, s.etazPP);
  return sum;
}

int shareSum(const StoreyValues& s) {
  long long sum = 0;
  for (const auto& row : s.rows) sum += row.zast;
  // Summed in long long and clamped, so many large shares cannot overflow int.
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The row with the greatest share among those `eligible` accepts (the first on
// ties); -1 for none.
template <typename Eligible>
int greatestShare(const StoreyValues& s, Eligible eligible) {
  int best = -1;
  for (std::size_t i = 0; i < s.rows.size(); ++i)
    if (eligible(s.rows[i]) && (best < 0 || s.rows[i].zast > s.rows[static_cast<std::size_t>(best)].zast))
      best = static_cast<int>(i);
  return best;
}

// Example: a part of 0.5 in a sum of 1.5 gives 33. Both callers check that the sum is above zero
// first.
int sharePercent(double part, double sum) { return roundToInt(part / sum * 100.0); }

// Step 2: rows stated both ways take the storey's method unless it is 4.
int classify(StoreyValues& s) {
  // Returns 0 when every row is stated by share (also when there are no rows), 1 when none is, and
  // 2 for a mix under storey method 4. Any other mix returns 1. If the storey method maps to a
  // stated method, every row, share rows included, is switched to it; an unmapped method leaves
  // the mix unchanged.
  bool anyShare = false, anyOther = false;
  for (const auto& row : s.rows) (byShare(row.method) ? anyShare : anyOther) = true;
  if (!anyOther) return 0;
  if (!anyShare) return 1;
  if (s.mZZasoby == 4) return 2;
  bool known = true;
  TZpZadZas method = Z::dleNevim;
  switch (s.mZZasoby) {
    case 1: method = Z::dleVsCel; break;
    case 2:
    case 6: method = Z::dleVsHA; break;
    case 3: method = Z::DleKrZak; break;
    case 5: method = Z::DleKmenu; break;
    default: known = false; break;
  }
  if (known)
    for (auto& row : s.rows) row.method = method;
  return 1;
}

}  // namespace

double RedukovanaPlochaDrDleZasoby(const SpeciesRowValues& row, double etazPP) {
  if (row.zasTabHa <= 0) return etazPP * row.zast / 100.0;
  return static_cast<double>(row.drZasCel) / row.zasTabHa;
}

std::string ZeroStockSumMessage(const std::string& rowDesignation) {
  return std::string("V etáži ")
      .append(rowDesignation)
      .append(" je zpusob zjištění zasob různý od 0, ale SumaZasoby =0");
}

bool PrepocetEtaze(StoreyValues& s) {
  // Written as a negated comparison so that a NaN area also returns false before any row changes.
  if (!(s.groupArea >= 0.001)) return false;
  const int k = classify(s);
  ReusedStorage<std::vector<RowModel>> storage;
  std::vector<RowModel>& models = *storage;
  // models is cleared before filling. models[i] belongs to rows[i] because both follow row order,
  // which the share top-up below relies on.
  models.clear();
  models.reserve(s.rows.size());
  for (auto& row : s.rows) {
    models.push_back(modelOf(row));
    stockByMethod(row, models.back(), s);
  }
  if (k == 1) {
    const double sum = stockSum(s);
    // Stocking and shares are taken from the stock only when the reduced areas sum to at least
    // 0.003. Example: a sum of 1.6 on 2.0 ha gives stocking round(8.0) = 8.
    if (sum >= 0.003) {
      s.zakm = roundToInt(sum / s.groupArea * 10.0);
      for (auto& row : s.rows) row.zast = sharePercent(RedukovanaPlochaDrDleZasoby(row, s.etazPP), sum);
    }
    // The row with the greatest share absorbs the rounding gap, even when the rescaling was
    // skipped: shares 33, 33, 33 make the first row 34.
    const int top = greatestShare(s, [](const SpeciesRowValues&) { return true; });
    if (top >= 0) s.rows[static_cast<std::size_t>(top)].zast += 100 - shareSum(s);
  } else if (k == 2) {
    const double sum = stockSum(s);
    for (auto& row : s.rows) {
      if (byShare(row.method)) continue;
      // Share rows keep their shares and only stated rows are re-derived. A zero stock sum leaves
      // their shares as they are and posts one message per row.
      if (sum > 0.001)
        row.zast = sharePercent(RedukovanaPlochaDrDleZasoby(row, s.etazPP), sum);
      else
        platform::ui().message(ZeroStockSumMessage(row.celeOznaceni));
    }
    if (const int total = shareSum(s); total != 100) {
      // The difference from 100 goes first to a row free to take it up, then to a by-share row,
      // then to any row. That row's stock is recomputed from its new share with its own model.
      int taker = greatestShare(s, [](const SpeciesRowValues& r) { return r.method == Z::dleZastVolne; });
      if (taker < 0) taker = greatestShare(s, [](const SpeciesRowValues& r) { return r.method == Z::dleZast; });
      if (taker < 0) taker = greatestShare(s, [](const SpeciesRowValues&) { return true; });
      if (taker >= 0) {
        const auto t = static_cast<std::size_t>(taker);
        s.rows[t].zast += 100 - total;
        stockByShare(s.rows[t], models[t], s);
      }
    }
  }
  // Thinning and felling run last because they read the stock just derived.
  for (auto& row : s.rows) PrepocetProbirky(row, s.tvP);
  PrepocetTezby(s);
  return true;
}

void PrepocetProbirky(SpeciesRowValues& row, double tvP) {
  TZpZadTV method = TZpZadTV::TVDleProc;
  // A blue total is checked after the blue per-hectare volume, so it wins; with neither blue, the
  // percentage drives.
  if (row.nObjemHaTVBlue) method = TZpZadTV::TVDleHA;
  if (row.drTvBlue) method = TZpZadTV::TVDleCEL;
  row.zpZadTVT = method;
  // The old values are saved so that the row is marked edited only when one of the three actually
  // changes.
  const int procento = row.nProcentoTV, objemHa = row.nObjemHaTV, tv = row.drTv;
  auto percentFromVolume = [&] {
    row.nProcentoTV = row.drZasHa <= 0 ? 0 : roundToInt(static_cast<double>(row.nObjemHaTV) / row.drZasHa * 100.0);
  };
  switch (method) {
    case TZpZadTV::TVDleProc:
      // Example: a stock of 250 at 12 percent gives 30 per hectare, and 30 on 1.5 ha gives a
      // thinning of 45.
      row.nObjemHaTV = roundToInt(static_cast<double>(row.drZasHa) * row.nProcentoTV / 100.0);
      row.drTv = roundToInt(row.nObjemHaTV * tvP);
      break;
    case TZpZadTV::TVDleHA:
      percentFromVolume();
      row.drTv = roundToInt(row.nObjemHaTV * tvP);
      break;
    case TZpZadTV::TVDleCEL:
      // An area of 0.001 or less gives 0 instead of dividing.
      row.nObjemHaTV = tvP <= 0.001 ? 0 : roundToInt(row.drTv / tvP);
      percentFromVolume();
      break;
  }
  if (row.nProcentoTV != procento || row.nObjemHaTV != objemHa || row.drTv != tv) row.edited = true;
}

void PrepocetTezby(StoreyValues& s) {
  using framework::SpacelessEquals;
  // Felling kinds 4, 5 and 6 leave the volumes alone; blanks in the kind are ignored.
  if (SpacelessEquals(s.toZpusob, "4") || SpacelessEquals(s.toZpusob, "5") || SpacelessEquals(s.toZpusob, "6")) return;
  // A group without area cannot share the felling: nothing changes.
  if (!(s.groupArea >= 0.001)) return;
  // When SameRounded with 2 finds the felling area equal to the group area, the whole stock is
  // felled: each non-blue row's volume becomes its total stock.
  if (framework::SameRounded(2, s.toP, s.groupArea))
    for (auto& row : s.rows)
      if (!row.drToBlue && row.drTo != row.drZasCel) {
        row.drTo = row.drZasCel;
        row.edited = true;
      }
  // A felling area of 0.004 or less, or NaN, stops here.
  if (!(s.toP > 0.004)) return;
  for (auto& row : s.rows) {
    if (!SpacelessEquals(row.zpZadTO, "3") && !SpacelessEquals(row.zpZadTO, "1") && !row.drToRecompute) continue;
    // Rows of kind "1" or "3", or rows that allow recomputation, get the felled part of their
    // total stock. Example: 0.5 ha of 2.0 ha with a total of 600 gives 150. Blue rows are never
    // overwritten.
    const int v = roundToInt(s.toP * row.drZasCel / s.groupArea);
    if (v != row.drTo && !row.drToBlue) {
      row.drTo = v;
      row.edited = true;
    }
  }
}

void SetTV_P_VORG(StoreyValues& s, double x) {
  // An unchanged area does nothing; otherwise every row is marked edited, even where its thinning
  // values stay the same.
  if (x == s.tvP) return;
  s.tvP = x;
  for (auto& row : s.rows) {
    PrepocetProbirky(row, x);
    row.edited = true;
  }
}

void SetTO_P_VORG(StoreyValues& s, double x) {
  if (x == s.toP) return;
  const double old = s.toP;
  for (auto& row : s.rows) {
    if (!row.drToRecompute) continue;
    // From an old area of 0.001 or less there is nothing to scale, so the volume restarts at 0.
    // Example of scaling: 150 at an old area of 0.5 becomes 300 at 1.0.
    if (old <= 0.001)
      row.drTo = 0;
    else if (framework::SameRounded(3, x, s.groupArea))
      row.drTo = row.drZasCel;
    else
      row.drTo = roundToInt(row.drTo * x / old);
    row.edited = true;
  }
  s.toP = x;
}

double AfforestationAreaForFellingArea(double z, double oldToP, double x) {
  // Example: an afforestation area of 0.3 becomes 0.6 when the felling area goes from 0.5 to 1.0.
  // An area of 0.004 or less, or NaN, is kept as it is.
  if (!(z > 0.004)) return z;
  return oldToP <= 0.004 ? x : round2(x * z / oldToP);
}

void SetPlochaZalesneni(std::span<AfforestationRowValues> rows, double x) {
  if (rows.empty()) return;
  // The target is first rounded to hundredths, so each row's area is a whole number of hundredths,
  // taken by its share percent.
  const double hundredths = roundToInt(100.0 * x) / 100.0;
  double sum = 0;
  for (auto& row : rows) {
    const double area = roundToInt(hundredths * row.zalDrP) / 100.0;
    if (!framework::SameRounded(3, area, row.zalP)) row.edited = true;
    row.zalP = area;
    sum += area;
  }
  // The first row with the greatest share takes up the rounding difference. Example: 0.10 at
  // shares 33, 33, 34 gives 0.03 each, a sum of 0.09, so the third row becomes 0.04.
  std::size_t top = 0;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].zalDrP > rows[top].zalDrP) top = i;
  const double adjusted = rows[top].zalP + (round2(x) - sum);
  if (!framework::SameRounded(3, adjusted, rows[top].zalP)) rows[top].edited = true;
  rows[top].zalP = adjusted;
}

void DistributeAfforestationArea(std::span<AfforestationRowValues> rows, double x) {
  long long shares = 0;
  for (const auto& row : rows) shares += row.zalDrP;
  // No shares leaves the areas as they are, and shares summing to exactly 100 also balance the
  // rounding. Shares above 100 change nothing. Shares below 100 give each row its part of x
  // without any balancing.
  if (shares == 0) return;
  if (shares == 100) {
    SetPlochaZalesneni(rows, x);
    return;
  }
  if (shares > 100) return;
  for (auto& row : rows) {
    const double area = roundToInt(x * row.zalDrP) / 100.0;
    if (!framework::SameRounded(3, area, row.zalP)) row.edited = true;
    row.zalP = area;
  }
}

}  // namespace lestra::forest::growth
