#pragma once
// Site classes: absolute class `BON_A` (height at age 100), relative class
// `BON_R` (1 best to 9), and the growth curves that find `BON_A` from height
// and age.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "forest/growth/species_groups.h"

namespace lestra::forest::growth {

// Base B of the relative-class conversion; 0 for KR and XXX.
int siteClassBase(SpeciesGroup group);

// Relative class derived from `BON_A` (`BON_RVyhl` read).
int BON_RVyhl(std::string_view abbreviation, int bonA);
// The `BON_A` that writing v into `BON_RVyhl` stores.
int BON_AFromBON_RVyhl(std::string_view abbreviation, int v);
// The `BON_A` that writing `value` into `BON_A` stores: 1 to 9 are relative
// classes and converted, other values are kept.
int BON_AToStore(std::string_view abbreviation, int value);

// 42 rows of 16 relative classes, by group and age band (rows) and absolute
// class 10 to 40 (columns).
struct RelativeClassTable {
  static constexpr int kRows = 42;
  static constexpr int kColumns = 16;
  std::array<std::array<int, kColumns>, kRows> rows{};
};

// File name of the table in the code-list folder ("CISELNIK").
inline constexpr std::string_view kRelativeClassFile = "BonRTab.txt";

// Reads the table: 42 lines of 16 classes 0 to 9 separated by blanks or
// commas; blank lines and lines starting with "#" are skipped.
std::optional<RelativeClassTable> parseRelativeClassTable(std::string_view text);
std::optional<RelativeClassTable> readRelativeClassTable(const std::filesystem::path& file);
// The home's code-list folder copy when present and readable, else the
// bundled one; nullopt when neither can be read.
std::optional<RelativeClassTable> loadRelativeClassTable();
// loadRelativeClassTable() read once; an all-zero table when nothing reads.
const RelativeClassTable& relativeClassTable();

// Table row 1 to 42 by group (and the abbreviation OS) and age; 0 for none.
int relativeClassRow(std::string_view abbreviation, int vek);

// `BON_R` read: the stored class when not 0, else the table's class.
int BON_R(std::string_view abbreviation, int storedBonR, int bonA, int vek,
          const RelativeClassTable& table);
int BON_R(std::string_view abbreviation, int storedBonR, int bonA, int vek);

// Height (m) of the growth curve of a group for absolute class c at age t;
// nullopt when the curve cannot be evaluated (K or P zero, not finite).
std::optional<double> growthCurveHeight(SpeciesGroup group, int siteClass, double age);

struct GrowthCurveFit {
  int BON_A = 0;            // the class whose curve is nearest; 0 when none
  bool computed = false;    // some class could be evaluated
  double difference = 0.0;  // |h(VEK) - VYSKA| of that class
};
// Tries every even class of the group's range and keeps the nearest curve
// (the first on ties); nothing for KR, XXX and ages below 16.
GrowthCurveFit fitGrowthCurve(SpeciesGroup group, int vek, double vyska);
int BON_AVypoctena(SpeciesGroup group, int vek, double vyska);
bool VyskaAVekVPoradku(SpeciesGroup group, int vek, double vyska);

}  // namespace lestra::forest::growth
