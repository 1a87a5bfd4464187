/*
 * Computes mean-tree volumes and stand yield figures from a stem's diameter and height. HMOT picks
 * one of eleven coefficient rows by numeric species code and evaluates a volume formula that is
 * linear in slenderness s = 100·H/D. yieldModel instead switches on the species group to get two
 * volumes, V1 and V2, takes the full-stocking stock Z from a fifth-degree height polynomial, and
 * derives the table stock R = Z·V2/V1. The remaining exported functions are views over yieldModel
 * or products of their arguments, rounded through round2 or roundToInt. yieldModel, HMOT_XML and
 * the basal-area function turn non-finite results into 0.
 */
#include "forest/growth/yield_model.h"

#include <array>
#include <charconv>
#include <cmath>

#include "forest/growth/rounding.h"

namespace lestra::forest::growth {
namespace {

using G = SpeciesGroup;

// Powers are e^(e ln x) throughout the model.
double pw(double x, double e) { return std::exp(e * std::log(x)); }

// Coefficients of HMOT's formula: k0 and k1 make the base term in slenderness s, and k2 and k3
// make the term that is multiplied by diameter.
struct HmotRow {
  double k0, k1, k2, k3;
};

// clang-format off
constexpr std::array<HmotRow, 11> kHmotRows{{
    {2.5, -0.00846, -0.1071, 0.0053},
    {4.51, -0.0421, -0.2185, 0.00755},
    {-0.042, 0.00367, 0.0475, 0.00375},
    {2.2874, -0.02958, -0.2737, 0.00813},
    {-0.667, -0.00449, 0.0369, 0.005},
    {-1.2748, -0.0024, 0.0188, 0.00539},
    {-1.0275, 0.0003, 0.0812, 0.00403},
    {-1.3458, -0.0226, -0.0604, 0.00713},
    {-2.539, 0.033, 0.0874, 0.00297},
    {2.6548, -0.02764, -0.1349, 0.00604},
    {3.533, 0.0378, -0.0719, 0.005276},
}};
// clang-format on

std::size_t hmotRow(int code) {
  // Maps a species code to its row by ranges, for example code 61 to row 4. Codes in the gaps
  // (zero and below, 19, 49, 66–69, 73 and above 82) fall through to the last row, 10.
  if (code >= 1 && code <= 9) return 0;
  if (code >= 10 && code <= 18) return 1;
  if (code >= 20 && code <= 29) return 2;
  if (code >= 30 && code <= 39) return 3;
  if ((code >= 40 && code <= 48) || (code >= 60 && code <= 62) || (code >= 70 && code <= 72))
    return 4;
  if (code == 50 || (code >= 74 && code <= 82)) return 5;
  if (code == 51) return 6;
  if (code >= 52 && code <= 59) return 7;
  if (code == 63) return 8;
  if (code == 64 || code == 65) return 9;
  return 10;
}

// One group's stock-per-hectare curve in height: coefficients from h⁵ down to the constant, plus
// an optional cap above which the curve continues as a straight line of the given slope.
struct Polynomial {
  double c5, c4, c3, c2, c1, c0;
  double hMax;  // 0: no cap
  double slope;
};

// clang-format off
constexpr std::array<Polynomial, 13> kStock{{
    {-3.337858e-6, 0.0002611765, -0.007342272, 0.4725315, 11.43678, -9.9649, 45, 38},       // SM
    {-6.23041e-6, 0.0006255685, -0.02900866, 0.9274968, 5.29123, -3.323526, 40, 23},        // BO
    {-8.223272e-6, 0.000770277, -0.03002448, 0.8720092, 7.304262, -5.010821, 0, 0},         // MD
    {-7.245857e-6, 0.001006349, -0.05159644, 1.436948, 6.483743, -4.664736, 0, 0},          // JD
    {4.280925e-6, -0.0007935021, 0.04154725, -0.5505593, 14.23112, -13.42907, 40, 23},      // DB
    {-1.764446e-5, 0.001914963, -0.07104336, 1.314453, 3.622401, 0.6558711, 40, 32},        // BK
    {-9.034502e-6, 0.0008566892, -0.03115062, 0.6900244, 4.16648, -4.790424, 0, 0},         // JS
    {-7.095541e-7, 0.0002476178, -0.01391729, 0.5784896, 3.660323, -1.603128, 0, 0},        // BR
    {3.148896e-5, -0.002171724, 0.03740009, 0.3607632, 1.149221, 0.1822508, 0, 0},          // OL
    {-7.142145e-6, 0.0003077536, 0.004553574, 0.2697607, 1.128143, 0.7945997, 0, 0},        // TP
    {-1.669336e-5, 0.001945142, -0.06856329, 1.239956, 1.17912, -1.810632, 0, 0},           // HB
    {-9.559409e-6, 0.0005978408, -0.009466462, 0.3806145, 3.173368, 4.506102, 0, 0},        // AK
    {-6.289606e-7, -5.065974e-5, 0.004575053, 0.1702549, 13.8955, 0.4598147, 0, 0},         // DG
}};
// clang-format on

double polynomial(const Polynomial& p, double h) {
  // Evaluates the quintic with explicit powers; h = 10 gives c5·1e5 + c4·1e4 + c3·1e3 + c2·100 +
  // c1·10 + c0.
  const double h2 = h * h;
  const double h3 = h2 * h;
  const double h4 = h3 * h;
  const double h5 = h4 * h;
  return p.c5 * h5 + p.c4 * h4 + p.c3 * h3 + p.c2 * h2 + p.c1 * h + p.c0;
}

// Oak and beech form factors.
double f1(double d, double h) {
  // f1 gives DB's V1 form factor and f2 plus f3 its V2 one; g1 and g2 serve BK the same way, each
  // multiplied by the cylinder H·D²·π/40000.
  const double d2 = d * d, d3 = d2 * d;
  return 0.74623908 / d2 + 0.431461468 / d + 0.462072828 - 0.906163094 / d3 + 0.000995857017 * h -
         6.72924823e-6 * h * d - 9.81844892e-7 * h * d2 + 7.7539933e-9 * h * d3;
}
double f2(double d, double h) {
  const double h2 = h * h;
  return 5.98292446 / h + 0.446734203 - 2.08602528 / h2 - 14.9126481 / d + 0.0869829035 * h / d +
         0.00105976318 * h2 / d;
}
double f3(double d, double h) {
  const double d2 = d * d, d3 = d2 * d, h2 = h * h;
  return -26.8673666 / d2 + 16.7799101 * h / d2 - 0.221473958 * h2 / d2 + 223.051911 / d3 -
         53.892038 * h / d3 - 1.01188892 * h2 / d3;
}
double g1(double d, double h) {
  const double d2 = d * d, d3 = d2 * d;
  return 0.676631311 - 0.0142524815 * d + 0.000291806808 * d2 - 2.11296852e-6 * d3 -
         0.00312671449 * h + 0.000266625592 * h * d - 5.91398197e-6 * h * d2 +
         4.18813634e-8 * h * d3;
}
double g2(double d, double h) {
  const double d2 = d * d, d3 = d2 * d;
  return 0.564707688 - 2.32565273 / d + 39.259493 / d2 - 233.762065 / d3 - 0.00141540405 * h -
         1.82856747e-6 * h * d + 6.20653033e-7 * h * d2 - 4.76942633e-9 * h * d3;
}

// Hornbeam and black locust share one form with a different u.
void hornbeamForm(double u, double h, double& v1, double& v2) {
  // Both volumes are a diameter-driven bracket times a height term: H^1.229 for V1 and the linear
  // H − 3 for V2. u is the diameter as the caller scaled it.
  v1 = (0.691360261 * std::exp(-39.274379004076737945 * pw(u + 12, -0.62254676)) - 0.0002) *
       pw(h, 1.229);
  v2 = (1948936330 * std::exp(-34.444916539252052035 * pw(u + 6, -0.09480205)) - 0.0025) * (h - 3);
}

// Writes the group's two mean-tree volumes into v1 and v2. SM, BO, MD and JD/DG compute V2 as V1
// less a positive correction, so V2 stays below V1 and can turn negative, which yieldModel clamps
// afterwards.
void volumes(SpeciesGroup group, double d, double h, double& v1, double& v2) {
  const double d1 = d + 1;
  switch (group) {
    case G::SM:
      v1 = 4.01384e-5 * pw(d1, 1.821816) * pw(h, 1.132062);
      v2 = v1 - 0.00928540767 * pw(d1, -1.02037409) * pw(h, 0.896100664);
      break;
    case G::BO:
      v1 = 3.034274e-5 * pw(d1, 2.0752378 - 0.0124923 * std::log10(d1)) * pw(h, 0.9610277);
      v2 = v1 - 0.071975247126 * pw(d1, -2.12448503) * pw(h, 1.37259082);
      break;
    case G::MD:
      v1 = (5.219852e-5 * pw(d, 1.734207) + 0.000297247) * pw(h, 1.159614);
      v2 = v1 - 0.01667506 * pw(h, 1.083725) * pw(d1, -1.440381);
      break;
    case G::JD:
    case G::DG:
      v1 = 4.48581e-5 * pw(d1, 1.8401) * pw(h, 1.10613);
      v2 = v1 - 0.0299553985 * pw(d1, -1.30154794) * pw(h, 0.739959);
      break;
    case G::DB: {
      const double base = h * d * d;
      v1 = base * f1(d, h) * 3.1415926 / 40000;
      // 3.1315926 is the oak model's own constant, kept as the model states it.
      v2 = base * f2(d, h) * 3.1315926 / 40000 + base * f3(d, h) * 3.1415926 / 40000;
      break;
    }
    case G::BK: {
      const double base = h * d * d;
      v1 = base * g1(d, h) * 3.1415926 / 40000;
      v2 = base * g2(d, h) * 3.1415926 / 40000;
      break;
    }
    case G::JS: {
      const double m = d + 0.8, m2 = m * m;
      v1 = 3.09165768e-5 * m2 * h + 2.3670006e-7 * m2 * (h * h) - 1.70369517e-7 * (m2 * m) * h;
      // JS's V1 polynomial can come out zero or negative, and V1 later divides the stock, so it is
      // floored at 0.00001; the negated test also catches NaN.
      if (!(v1 > 0)) v1 = 0.00001;
      const double k = d - 1, j = h - 2, k2 = k * k;
      v2 = 4.54715242e-5 * k2 * j - 0.0002 - 3.93837738e-8 * k2 * (j * j) -
           7.78230466e-8 * (k2 * k) * j;
      break;
    }
    case G::BR:
      v1 = (64.34456 * std::exp(-20.41107 * pw(d + 8, -0.2318491)) - 0.00023) * pw(h, 1.315372);
      v2 = (31152.38 * std::exp(-23.18602 * pw(d + 5.5, -0.1425706)) - 0.00115) *
           pw(h - 4.5, 1.08471);
      break;
    case G::OL:
      v1 = 2.9878649e-5 * pw(d1, 2.25569529 - 0.064301769 * std::log(d1)) *
           pw(h, 0.771934004 + 0.063258505 * std::log(h));
      // OL's V2 is 0 until V1 reaches 0.011 m³, then a near-linear power of the excess: V1 = 0.111
      // gives 1.00849912·0.1^0.9928 ≈ 0.1025.
      v2 = v1 < 0.011 ? 0.0 : 1.00849912 * pw(v1 - 0.011, 0.9928);
      break;
    case G::TP:
      v1 =
          2.3284e-5 * pw(d1, 1.8703 - 0.0068 * std::log(d1)) * pw(h, 1.1769 + 0.0346 * std::log(h));
      // TP follows the same pattern with its own threshold of 0.01 m³.
      v2 = v1 < 0.01 ? 0.0 : 1.066333 * pw(v1 - 0.01, 1.027266);
      break;
    case G::HB:
      // HB passes the diameter scaled by 4/3 into the shared form, while AK passes it unscaled; d
      // = 30 gives u = 40 for HB.
      hornbeamForm(4 * d / 3, h, v1, v2);
      break;
    case G::AK:
      hornbeamForm(d, h, v1, v2);
      break;
    // yieldModel returns before calling this for KR and XXX, so these zeros matter only to other
    // callers.
    case G::KR:
    case G::XXX:
      v1 = v2 = 0.0;
      break;
  }
}

// Turns infinities and NaN into 0, so an overflowed figure reads as outside the model instead of
// spreading.
double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

// Works on the numeric code rather than the group. D = 20 and H = 20 give s = 100 and v =
// 0.785·400·0.0001 = 0.0314 times (k0 + 100·k1 + 20·(k2 + 100·k3)).
double HMOT(int drKod, double diameter, double height) {
  // The negated conjunction also sends NaN inputs to 0.
  if (!(diameter >= 7 && height >= 7)) return 0.0;
  const HmotRow& k = kHmotRows[hmotRow(drKod)];
  const double s = 100 * height / diameter;
  const double v =
      0.785 * (diameter * diameter) * (k.k0 + k.k1 * s + diameter * (k.k2 + k.k3 * s)) * 0.0001;
  return round2(v);
}

std::string HMOT_XML(double hmot) {
  char buffer[64];
  // to_chars ignores the locale, and non-finite input is printed as 0.00.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, finiteOrZero(hmot),
                                    std::chars_format::fixed, 2);
  // In fixed notation a finite value with more than about sixty integer digits does not fit the
  // 64-character buffer, and then the text is 0.00.
  if (result.ec != std::errc()) return "0.00";
  return std::string(buffer, result.ptr);
}

double stockPerHectare(SpeciesGroup group, double height) {
  // The group's enum value is used directly as the row index, so kStock's row order must follow
  // SpeciesGroup's declaration order.
  const auto i = static_cast<std::size_t>(group);
  // Any index at or beyond the 13 rows returns 0 instead of reading past the table.
  if (i >= kStock.size()) return 0.0;
  const Polynomial& p = kStock[i];
  // Above the cap the curve is extended linearly: SM at H = 50 gives polynomial(45) + 38·5.
  if (p.hMax > 0 && height > p.hMax) return polynomial(p, p.hMax) + p.slope * (height - p.hMax);
  return polynomial(p, height);
}

YieldValues yieldModel(SpeciesGroup group, double diameter, double height) {
  YieldValues y;
  // KR and XXX have no volume formulas, so all four values stay 0.
  if (group == G::KR || group == G::XXX) return y;
  // Below 6 cm or 6 m, or for NaN, the model does not apply and returns zeros. HMOT's own
  // threshold is 7.
  if (!(diameter >= 6 && height >= 6)) return y;
  volumes(group, diameter, height, y.V1, y.V2);
  y.Z = stockPerHectare(group, height);
  // R is computed from the still unclamped V2, so a negative V2 gives a negative R, which the
  // clamp below sets to 0. Z = 400, V1 = 0.5 and V2 = 0.45 give R = 360; V1 = 0 gives 0 instead of
  // a division.
  y.R = y.V1 != 0 ? y.Z * y.V2 / y.V1 : 0.0;
  // SM table stocks below 5 are dropped to 0 before the general clamps.
  if (group == G::SM && y.R < 5) y.R = 0.0;
  if (y.V2 < 0) y.V2 = 0.0;
  if (y.R < 0) y.R = 0.0;
  // Huge dimensions overflow the model: such values count as outside it.
  y.V1 = finiteOrZero(y.V1);
  y.V2 = finiteOrZero(y.V2);
  y.Z = finiteOrZero(y.Z);
  y.R = finiteOrZero(y.R);
  return y;
}

// Only the table volume V2 of the full yield model, already clamped and finite.
double HMOT_vratTab(SpeciesGroup group, double diameter, double height) {
  return yieldModel(group, diameter, height).V2;
}

int VypoctenaTabulkovaZasoba(SpeciesGroup group, double diameter, double height) {
  // R rounded to a whole number through roundToInt.
  return roundToInt(yieldModel(group, diameter, height).R);
}

// Basal area per hectare: stems per hectare Z/V1 times one stem's area πD²/40000, with D in cm
// giving m². Z = 400, V1 = 0.5 and D = 30 give 800·0.0707 ≈ 56.5.
double VYCETNI_ZAKLADNATabul(SpeciesGroup group, double diameter, double height) {
  const YieldValues y = yieldModel(group, diameter, height);
  // A negligible V2 of at most 0.0001 also gives 0, so rows outside the model report no basal
  // area.
  if (y.V2 <= 0.0001 || y.V1 == 0) return 0.0;
  return finiteOrZero(y.Z / y.V1 * (diameter * diameter) / 40000 * 3.14159);
}

int POCET_KMENUVypocteny(double hmot, double drZasCel, double hmotVratTab) {
  if (!(hmot > 0.0001)) return 0;
  if (!(hmotVratTab > 0)) return 0;
  // A total stock of 500 and a table volume of 0.25 give 2000 stems.
  return roundToInt(drZasCel / hmotVratTab);
}

int VypoctenaDR_ZAS_HAzTabulek(double zakm, double zast, double tableStock) {
  // zakm is divided by 10 and zast by 100: zakm 10, zast 80 and R 300 give 1·0.8·300 = 240.
  return roundToInt(zakm / 10 * zast / 100 * tableStock);
}

int VypoctenaDR_ZAS_CELzTabulek(double groupArea, double zakm, double zast, double tableStock) {
  // The same product multiplied by the group's area, rounded only once at the end.
  return roundToInt(groupArea * zakm / 10 * zast / 100 * tableStock);
}

}  // namespace lestra::forest::growth
