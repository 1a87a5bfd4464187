/*
 * Turns two constant tables into felling percentages and volumes. The regeneration percentage is
 * one cell of `kRegeneration`, chosen by the regeneration period's column and by the
 * age-minus-rotation row; `PROC_HS` returns the same value. The thinning percentage first maps the
 * species' `thinningEntry` to a group 1 to 5 through `thinningGroupOf`. It then interpolates that
 * group's stocking row between two neighbouring age classes and, for shares below 25, adjusts the
 * result by the species' table position. The volume helpers scale a percentage by a stock and
 * round.
 */
#include "forest/growth/felling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "forest/growth/rounding.h"
#include "forest/growth/species_groups.h"

namespace lestra::forest::growth {
namespace {

// Regeneration percentage by row (age against rotation) and column (period).
constexpr std::array<std::array<int, 6>, 8> kRegeneration{{
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 2, 8},
    {0, 0, 4, 12, 18, 18},
    {12, 25, 30, 29, 25, 22},
    {86, 67, 50, 40, 33, 29},
    {100, 100, 88, 67, 50, 40},
    {100, 100, 100, 100, 88, 67},
    {100, 100, 100, 100, 100, 100},
}};

// Thinning percentages by group 1 to 5, stocking 7 to 10 and age class i = 1 to 9.
constexpr std::array<std::array<std::array<int, 9>, 4>, 5> kThinning{{
    {{{0, 1, 2, 2, 2, 2, 2, 2, 2},
      {0, 2, 3, 3, 2, 2, 2, 2, 2},
      {0, 7, 4, 3, 3, 3, 3, 2, 2},
      {0, 14, 12, 11, 9, 8, 7, 6, 6}}},
    {{{10, 4, 4, 4, 3, 2, 2, 2, 2},
      {29, 4, 4, 4, 4, 3, 3, 3, 2},
      {38, 16, 7, 5, 4, 4, 3, 3, 3},
      {47, 24, 17, 12, 10, 8, 7, 6, 6}}},
    {{{4, 4, 5, 5, 4, 3, 3, 3, 2},
      {6, 4, 6, 6, 5, 4, 3, 3, 3},
      {14, 7, 7, 6, 6, 5, 4, 3, 3},
      {19, 15, 14, 12, 11, 10, 9, 8, 8}}},
    {{{0, 2, 1, 2, 2, 2, 1, 1, 1},
      {0, 10, 4, 2, 2, 2, 2, 1, 1},
      {0, 16, 13, 10, 6, 4, 2, 1, 1},
      {0, 21, 21, 18, 16, 13, 11, 10, 9}}},
    {{{0, 3, 3, 3, 3, 2, 2, 2, 2},
      {0, 8, 3, 4, 3, 3, 2, 2, 2},
      {0, 17, 9, 3, 3, 3, 2, 2, 2},
      {0, 26, 17, 12, 10, 8, 7, 6, 6}}},
}};

// Stocking below 7 has no table row and reads 0. Callers keep group in 1 to 5, z at most 10 and i
// in 1 to 9.
int thinningTable(int group, int z, int i) {
  if (z < 7) return 0;
  return kThinning[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(z - 7)]
                  [static_cast<std::size_t>(i - 1)];
}

// Both ends of each range count: position 16 lies in {1, 16}.
bool inAny(int p, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& [lo, hi] : ranges)
    if (p >= lo && p <= hi) return true;
  return false;
}

// The share adjustment of a thinning table position for rows below 25 %.
int adjustedByPosition(int percentage, int position) {
  // Integer division truncates, so position 30 with 7 % gives 3. Doubling can pass 100: position
  // 50 with 60 % gives 120, which is capped at 100. Positions outside every range keep their
  // percentage.
  if (inAny(position, {{1, 16}, {18, 21}, {23, 25}, {28, 28}, {56, 57}}))
    percentage /= 3;
  else if (inAny(position, {{29, 49}, {63, 69}, {71, 72}}))
    percentage /= 2;
  else if (inAny(position, {{50, 55}, {59, 62}, {70, 70}, {75, 76}}))
    percentage *= 2;
  return std::min(percentage, 100);
}

bool poorSiteLetter(char c) {
  for (const char l : std::string_view("BDGHLOPQRSTV"))
    if (c == l) return true;
  return false;
}

// The thinning group of a thinning-table entry (see ThinningGroup).
int thinningGroupOf(const ThinningEntry& e, int bonA, std::string_view lt) {
  // A group of 0 makes `SpocteneN_ProcentoTV` answer `kNoThinningGroup`.
  if (!e.found || e.ownClass) return 0;
  switch (e.thinningClass) {
    case SpeciesGroup::SM:
    case SpeciesGroup::JD:
    case SpeciesGroup::DG:
      if (bonA > 23) return 2;
      if (bonA >= 1) return 1;
      // Only with `bonA` of 0 or less is the second forest-type character tested; a type shorter
      // than two characters gives group 1.
      return lt.size() >= 2 && poorSiteLetter(lt[1]) ? 2 : 1;
    case SpeciesGroup::BO:
    case SpeciesGroup::MD:
      return 3;
    case SpeciesGroup::DB:
    case SpeciesGroup::AK:
      return 5;
    case SpeciesGroup::BK:
    case SpeciesGroup::JS:
    case SpeciesGroup::BR:
    case SpeciesGroup::OL:
    case SpeciesGroup::TP:
    case SpeciesGroup::HB:
      return 4;
    case SpeciesGroup::KR:
    case SpeciesGroup::XXX:
      return 0;
  }
  // Reached only by values outside the listed enumerators.
  return 0;
}

}  // namespace

int ProcentoTODleObmObn(int obnDoba, int vek, int obmyti) {
  // An `obnDoba` of 30 gives column 3, which is index 2.
  const int k = roundToInt(obnDoba / 10.0);
  if (k < 1 || k > 6) return 0;
  // The 64-bit sum cannot overflow for any int inputs. Division truncates toward zero, and the
  // clamp sends negative rows to 0. For example, age 100 and rotation 100 give 49 / 10 = row 4;
  // with column 3 that reads 50.
  const std::int64_t j = (static_cast<std::int64_t>(vek) - obmyti + 49) / 10;
  const auto row = static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, 7));
  return kRegeneration[row][static_cast<std::size_t>(k - 1)];
}

int PROC_HS(int obnDoba, int vek, int obmyti) { return ProcentoTODleObmObn(obnDoba, vek, obmyti); }

int SpocteneDR_TO(int procHs, int drZasCel) {
  return roundToInt(static_cast<double>(procHs) * drZasCel / 100.0);
}

int ThinningGroup(std::string_view abbreviation, int bonA, std::string_view lt) {
  return thinningGroupOf(thinningEntry(abbreviation), bonA, lt);
}

// The group check comes before the age check, so a species without a group answers 99 even for a
// negative age.
int SpocteneN_ProcentoTV(const ThinningInput& input) {
  const ThinningEntry entry = thinningEntry(input.abbreviation);
  const int g = thinningGroupOf(entry, input.bonA, input.lt);
  if (g == 0) return kNoThinningGroup;
  if (input.vek < 0) return 0;
  const int z = std::min(input.zakm, 10);
  const int decade = input.vek / 10;
  const int i = std::max(decade < 11 ? decade - 1 : 9, 1);
  const int w = input.vek % 10;
  // Age 45, stocking 9, group 2: i = 3 and w = 5. The entries are 7 at i = 3 and 5 at i = 4, so 7
  // × 5 + 5 × 5 = 60, and 60 / 10 gives 6.
  const int weighted = thinningTable(g, z, i) * (10 - w) + thinningTable(g, z, std::min(i + 1, 9)) * w;
  int percentage = roundToInt(weighted / 10.0);
  if (percentage > 0 && input.zast < 25)
    percentage = adjustedByPosition(percentage, entry.position);
  return percentage;
}

int SpocteneN_ObjemHaTV(int percentage, int drZasHa) {
  return roundToInt(static_cast<double>(percentage) * drZasHa / 100.0);
}

int SpocteneDR_TV(int percentage, int drZasCel) {
  return roundToInt(static_cast<double>(percentage) * drZasCel / 100.0);
}

}  // namespace lestra::forest::growth
