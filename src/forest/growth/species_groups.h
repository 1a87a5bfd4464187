#pragma once
// Species groups: which yield model, growth curve and thinning class a tree
// species abbreviation uses.
#include <string>
#include <string_view>

namespace lestra::forest::growth {

// The 15 groups in their fixed numbering 0 to 14.
enum class SpeciesGroup : int { SM = 0, BO, MD, JD, DB, BK, JS, BR, OL, TP, HB, AK, DG, KR, XXX };

// Coarse group used to search the growth table: 0 "SM", 1 "BO", 2 "BK",
// 3 "DB", 4 "XXX".
enum class CoarseGroup : int { SM = 0, BO, BK, DB, XXX };

// The abbreviation as the tables compare it: cut to three characters and
// padded with blanks to three.
std::string normalizedAbbreviation(std::string_view abbreviation);

SpeciesGroup speciesGroup(std::string_view abbreviation);
int speciesGroupNumber(std::string_view abbreviation);
std::string_view speciesGroupText(SpeciesGroup group);
bool isConifer(SpeciesGroup group);
bool isConifer(std::string_view abbreviation);

// Factor from volumes with bark to volumes without: 0.90909 for conifers,
// 0.86956 for broadleaves (every other group).
double barkFactor(SpeciesGroup group);
// round(stored x f) and round(value / f), ties to even; 0 when not finite.
int volumeWithoutBark(SpeciesGroup group, double withBark);
int volumeWithBark(SpeciesGroup group, double withoutBark);

CoarseGroup coarseGroup(std::string_view abbreviation);
std::string_view coarseGroupText(CoarseGroup group);

// The thinning table: 82 abbreviations, each with a position 1 to 82 and a
// class. The class is the species group, except JX and KJ which form a class
// of their own. Not found: position 83, no class.
struct ThinningEntry {
  int position = 83;
  bool found = false;
  bool ownClass = false;  // JX, KJ
  SpeciesGroup thinningClass = SpeciesGroup::XXX;
};
ThinningEntry thinningEntry(std::string_view abbreviation);

}  // namespace lestra::forest::growth
