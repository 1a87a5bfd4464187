/*
 * Converts between the absolute site class BON_A and the relative class 1 to 9 in two ways. One is
 * a linear formula on a per-group base. The other is a 42 × 16 table read once from the code-list
 * folder and indexed by group, age band and BON_A. It also fits BON_A from a measured height and
 * age. For each even class in a group's range it evaluates a growth curve whose two parameters are
 * quintics in the class, and keeps the nearest. At age 100 each curve's height equals its class.
 */
#include "forest/growth/site_class.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "forest/growth/rounding.h"
#include "platform/file_system.h"
#include "platform/home.h"

namespace lestra::forest::growth {
namespace {

using G = SpeciesGroup;

// Characters, not UTF-8 bytes.
std::size_t characterCount(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte letter
  // counts once.
  std::size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool withoutSiteClass(SpeciesGroup g) { return g == G::KR || g == G::XXX; }

// Classes lo to hi are fitted; q[0..5] give the curve's k and q[6..11] its p, each as a quintic in
// the class.
struct GrowthCurve {
  int lo, hi;
  std::array<double, 12> q;
};

// clang-format off
constexpr std::array<GrowthCurve, 13> kCurves{{
    {14, 38, {6.61305e-10, -5.04623e-08, 5.44213e-07, 7.07525e-05, -0.00412455, 0.0968688,
              4.50891e-08, -8.50545e-06, 0.000528694, -0.0138079, 0.178332, -0.774883}},      // SM
    {12, 34, {1.70935e-10, 2.18921e-08, -4.20636e-06, 0.000264338, -0.00804424, 0.12293,
              6.54293e-08, -9.07405e-06, 0.000398683, -0.00672637, 0.0708892, -0.226626}},    // BO
    {14, 40, {3.83515e-09, -3.26968e-07, 3.90549e-06, 0.000364003, -0.0137682, 0.17877,
              -7.17727e-08, 4.11511e-06, 6.25798e-05, -0.00733063, 0.17212, -1.10039}},       // MD
    {18, 40, {-5.4534e-09, 5.28311e-07, -7.94633e-06, -0.00062737, 0.0230257, -0.183186,
              3.30608e-08, -2.41797e-06, -0.000127108, 0.01495, -0.388658, 3.41042}},         // JD
    {12, 34, {1.95431e-09, -2.15035e-07, 7.15648e-06, 2.68002e-05, -0.00608521, 0.116519,
              9.64654e-08, -1.12861e-05, 0.00043738, -0.00650013, 0.0634962, -0.184051}},     // DB
    {16, 38, {8.04834e-09, -8.53929e-07, 2.8449e-05, -7.85335e-05, -0.0136782, 0.230367,
              -4.0314e-08, 9.4399e-07, 7.46154e-05, -0.00192969, 0.0316375, -0.235465}},      // BK
    {18, 34, {-9.29279e-11, 1.14891e-08, -5.4706e-06, 0.000501435, -0.0156861, 0.191413,
              -7.10563e-09, 6.02048e-07, -0.000118437, 0.00849903, -0.178413, 1.3853}},       // JS
    {12, 30, {4.73418e-09, -2.22305e-08, -2.53722e-05, 0.00120823, -0.0223703, 0.203069,
              -2.23387e-08, -1.43298e-05, 0.00132329, -0.0400012, 0.535397, -2.52953}},       // BR
    {16, 30, {-3.55683e-08, 4.26532e-06, -0.000191534, 0.0039999, -0.0397762, 0.198472,
              7.83945e-07, -9.68446e-05, 0.0042936, -0.0811147, 0.621272, -0.945502}},        // OL
    {16, 30, {-5.32492e-09, 7.53076e-08, 2.42412e-05, -0.00111876, 0.0161185, -0.0240823,
              2.49382e-07, -2.16263e-05, 0.000352991, 0.0132023, -0.389292, 2.84403}},        // TP
    {10, 22, {-1.06086e-07, 7.64252e-06, -0.000243243, 0.00445843, -0.0471359, 0.260315,
              6.50912e-07, -3.87309e-05, 0.00107925, -0.0187159, 0.225752, -0.897464}},       // HB
    {10, 24, {-1.35759e-07, 6.03927e-06, -8.04403e-06, -0.00285827, 0.0400159, -0.0739025,
              1.77848e-06, -9.70479e-05, 0.00114169, 0.0188212, -0.407423, 2.02391}},         // AK
    {26, 40, {-1.07344e-08, 8.44809e-07, -1.01598e-05, -0.000598219, 0.0145888, -0.0250045,
              5.50929e-08, -9.11379e-07, -0.000155162, 0.00233642, 0.182445, -3.51664}},      // DG
}};
// clang-format on

double quintic(const double* q, double c) {
  const double c2 = c * c, c3 = c2 * c, c4 = c3 * c, c5 = c4 * c;
  return q[0] * c5 + q[1] * c4 + q[2] * c3 + q[3] * c2 + q[4] * c + q[5];
}

// Twenty-year bands: for example age 45 falls in band 2, and anything over 120 in band 6.
int ageBand(int vek) {
  if (vek <= 20) return 0;
  if (vek <= 40) return 1;
  if (vek <= 60) return 2;
  if (vek <= 80) return 3;
  if (vek <= 100) return 4;
  if (vek <= 120) return 5;
  return 6;
}

}  // namespace

int siteClassBase(SpeciesGroup group) {
  switch (group) {
    case G::SM:
    case G::BK:
      return 36;
    case G::MD:
    case G::JS:
      return 34;
    case G::JD:
      return 38;
    case G::BR:
    case G::OL:
      return 30;
    case G::HB:
      return 24;
    case G::AK:
      return 26;
    case G::DG:
      return 40;
    case G::BO:
    case G::DB:
    case G::TP:
      return 32;
    case G::KR:
    case G::XXX:
      return 0;
  }
  return 0;
}

int BON_RVyhl(std::string_view abbreviation, int bonA) {
  const SpeciesGroup g = speciesGroup(abbreviation);
  if (withoutSiteClass(g) || bonA < 10 || bonA > 50 || characterCount(abbreviation) >= 5) return 0;
  // Example: SM (base 36) with bonA 27 gives 4.5, which rounds to even as 4. bonA 40 gives -2,
  // which is clamped to 1.
  const double r = (siteClassBase(g) - bonA) / 2.0;
  return roundToInt(std::clamp(r, 1.0, 9.0));
}

int BON_AFromBON_RVyhl(std::string_view abbreviation, int v) {
  // v of 0 is accepted and gives the base itself; for example SM with v 4 gives 36 - 8 = 28.
  if (v < 0 || v > 9 || characterCount(abbreviation) >= 5) return 0;
  const SpeciesGroup g = speciesGroup(abbreviation);
  if (withoutSiteClass(g)) return 0;  // no base to convert with
  return siteClassBase(g) - 2 * v;
}

int BON_AToStore(std::string_view abbreviation, int value) {
  // Values outside 1 to 9, such as 0 or 28, pass through unchanged.
  return value >= 1 && value <= 9 ? BON_AFromBON_RVyhl(abbreviation, value) : value;
}

std::optional<RelativeClassTable> parseRelativeClassTable(std::string_view text) {
  RelativeClassTable table;
  int row = 0;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // Commas, semicolons, carriage returns and tabs all become blanks, so a line reads as
    // blank-separated integers.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::replace(line.begin(), line.end(), ';', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    // A data line beyond the 42nd fails the whole table rather than being ignored.
    if (row >= RelativeClassTable::kRows) return std::nullopt;
    std::istringstream fields(line);
    for (int column = 0; column < RelativeClassTable::kColumns; ++column) {
      int v = -1;
      if (!(fields >> v) || v < 0 || v > 9) return std::nullopt;
      table.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = v;
    }
    std::string rest;
    // Any leftover token, such as "x" after the 16th class, rejects the table.
    if (fields >> rest) return std::nullopt;
    ++row;
  }
  if (row != RelativeClassTable::kRows) return std::nullopt;
  return table;
}

std::optional<RelativeClassTable> readRelativeClassTable(const std::filesystem::path& file) {
  // The whole file is read as is; the parser turns line-end carriage returns into blanks.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parseRelativeClassTable(text.str());
}

std::optional<RelativeClassTable> loadRelativeClassTable() {
  const std::string name(kRelativeClassFile);
  if (auto codeLists = platform::findInDirectory(platform::homeDirectory(), "CISELNIK"))
    if (auto file = platform::findInDirectory(*codeLists, name))
      if (auto table = readRelativeClassTable(*file)) return table;
  if (auto codeLists = platform::findInDirectory(platform::dataDirectory(), "CISELNIK"))
    if (auto file = platform::findInDirectory(*codeLists, name))
      return readRelativeClassTable(*file);
  return std::nullopt;
}

const RelativeClassTable& relativeClassTable() {
  // A function-local static is loaded on first use only, so changes to the file after that are not
  // seen.
  static const RelativeClassTable table = loadRelativeClassTable().value_or(RelativeClassTable{});
  return table;
}

int relativeClassRow(std::string_view abbreviation, int vek) {
  // An abbreviation normalizing to "OS " takes row 37 whatever its group.
  if (normalizedAbbreviation(abbreviation) == "OS ") return 37;
  const int band = ageBand(vek);
  switch (speciesGroup(abbreviation)) {
    case G::SM:
      // Example: SM at age 45 is band 2, giving row 3.
      return 1 + band;
    case G::BO:
      return 8 + band;
    case G::BK:
      return 22 + band;
    case G::DB:
      return 29 + band;
    case G::JD:
      return vek <= 50 ? 15 : 16;
    case G::MD:
      return vek <= 50 ? 17 : vek <= 90 ? 18 : 19;
    case G::DG:
      return 20;
    case G::JS:
      return 35;
    case G::BR:
      return 37;
    case G::OL:
      return 36;
    case G::TP:
      return 40;
    case G::HB:
      return vek <= 50 ? 41 : 42;
    case G::AK:
      return vek <= 50 ? 38 : 39;
    case G::KR:
    case G::XXX:
      return 0;
  }
  return 0;
}

int BON_R(std::string_view abbreviation, int storedBonR, int bonA, int vek,
          const RelativeClassTable& table) {
  if (withoutSiteClass(speciesGroup(abbreviation))) return 0;
  if (storedBonR != 0) return storedBonR;
  const int row = relativeClassRow(abbreviation, vek);
  // Example: bonA 10 or 11 gives column 1, 40 or 41 gives 16, and 42 gives 17, which is out of
  // range and yields 0. The long long keeps the subtraction from overflowing for the smallest int.
  const long long column = (static_cast<long long>(bonA) - 8) / 2;  // truncated toward zero
  if (row < 1 || column < 1 || column > RelativeClassTable::kColumns) return 0;
  // Row and column are 1-based here, so both are shifted to index the array.
  return table.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

int BON_R(std::string_view abbreviation, int storedBonR, int bonA, int vek) {
  return BON_R(abbreviation, storedBonR, bonA, vek, relativeClassTable());
}

std::optional<double> growthCurveHeight(SpeciesGroup group, int siteClass, double age) {
  // The group's enum value indexes kCurves directly; groups past its 13 entries have no curve.
  const auto i = static_cast<std::size_t>(group);
  if (i >= kCurves.size()) return std::nullopt;
  const double c = siteClass;
  const double k = quintic(kCurves[i].q.data(), c);
  const double p = quintic(kCurves[i].q.data() + 6, c);
  if (k == 0 || p == 0) return std::nullopt;
  // At age 100 the ratio is exactly 1, so h equals c. A negative ratio turns the log into NaN and
  // so into nullopt.
  const double ratio = (1 - std::exp(-k * age)) / (1 - std::exp(-100 * k));
  const double h = c * std::exp(std::log(ratio) / p);
  if (!std::isfinite(h)) return std::nullopt;
  return h;
}

GrowthCurveFit fitGrowthCurve(SpeciesGroup group, int vek, double vyska) {
  GrowthCurveFit fit;
  const auto i = static_cast<std::size_t>(group);
  if (i >= kCurves.size() || vek < 16) return fit;
  double best = std::numeric_limits<double>::infinity();
  // Class bounds are rounded down to even, then stepped by 2; for example SM tries 14, 16, …, 38.
  for (int c = 2 * (kCurves[i].lo / 2); c <= 2 * (kCurves[i].hi / 2); c += 2) {
    const auto h = growthCurveHeight(group, c, vek);
    if (!h) continue;
    const double difference = std::fabs(*h - vyska);
    // Strict < keeps the lowest class on equal differences.
    if (difference < best) {  // a NaN difference never wins
      best = difference;
      fit.BON_A = c;
      fit.computed = true;
      fit.difference = difference;
    }
  }
  return fit;
}

int BON_AVypoctena(SpeciesGroup group, int vek, double vyska) {
  return fitGrowthCurve(group, vek, vyska).BON_A;
}

bool VyskaAVekVPoradku(SpeciesGroup group, int vek, double vyska) {
  const GrowthCurveFit fit = fitGrowthCurve(group, vek, vyska);
  // A fit counts as consistent only when the nearest curve misses the height by less than 2 m.
  return fit.computed && fit.difference < 2;
}

}  // namespace lestra::forest::growth
