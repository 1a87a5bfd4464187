/*
 * Maps a tree species abbreviation to its yield group, its coarse growth-table group and its
 * thinning-table position, and converts volumes between with-bark and without-bark values by
 * group. Every lookup first reduces the abbreviation to three characters padded with blanks, so
 * "SM" and "SM " find the same row. The group lookups binary-search a sorted index built once from
 * the species table. The thinning lookup scans its own ordered list linearly. An abbreviation
 * absent from a table falls back to XXX, and both group enums index their text tables by number.
 */
#include "forest/growth/species_groups.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forest/growth/rounding.h"

namespace lestra::forest::growth {
namespace {

using G = SpeciesGroup;
using C = CoarseGroup;

// One row of the species table, holding both groups of an abbreviation. The coarse group can be
// XXX while the yield group is not, as for SOU or KR.
struct SpeciesEntry {
  std::string_view abbreviation;  // padded to three characters
  SpeciesGroup group;
  CoarseGroup coarse;
};

// The 84 abbreviations with a yield group; everything else is XXX.
constexpr std::array<SpeciesEntry, 84> kSpecies{{
    {"SM ", G::SM, C::SM},  {"SMP", G::SM, C::SM},  {"SMC", G::SM, C::SM},  {"SMS", G::SM, C::SM},
    {"SMO", G::SM, C::SM},  {"SME", G::SM, C::SM},  {"SMX", G::SM, C::SM},  {"JX ", G::SM, C::SM},
    {"SOU", G::SM, C::XXX}, {"SOJ", G::SM, C::XXX}, {"BO ", G::BO, C::BO},  {"BOC", G::BO, C::BO},
    {"BKS", G::BO, C::BO},  {"VJ ", G::BO, C::BO},  {"LMB", G::BO, C::BO},  {"BOP", G::BO, C::BO},
    {"BOX", G::BO, C::BO},  {"BL ", G::BO, C::BO},  {"MD ", G::MD, C::BO},  {"MDX", G::MD, C::BO},
    {"JD ", G::JD, C::SM},  {"JDO", G::JD, C::SM},  {"JDJ", G::JD, C::SM},  {"JDK", G::JD, C::SM},
    {"JDV", G::JD, C::SM},  {"JDX", G::JD, C::SM},  {"DB ", G::DB, C::DB},  {"DBS", G::DB, C::DB},
    {"DBZ", G::DB, C::DB},  {"DBC", G::DB, C::DB},  {"DBP", G::DB, C::DB},  {"DBB", G::DB, C::DB},
    {"DBX", G::DB, C::DB},  {"CER", G::DB, C::DB},  {"JL ", G::DB, C::DB},  {"JLH", G::DB, C::DB},
    {"JLV", G::DB, C::DB},  {"OR ", G::DB, C::DB},  {"ORC", G::DB, C::DB},  {"PL ", G::DB, C::DB},
    {"SOL", G::DB, C::XXX}, {"BK ", G::BK, C::BK},  {"JV ", G::BK, C::BK},  {"KL ", G::BK, C::BK},
    {"BB ", G::BK, C::BK},  {"JVJ", G::BK, C::BK},  {"JVX", G::BK, C::BK},  {"TR ", G::BK, C::BK},
    {"STR", G::BK, C::BK},  {"HR ", G::BK, C::BK},  {"JB ", G::BK, C::BK},  {"LTX", G::BK, C::BK},
    {"LP ", G::BK, C::BK},  {"LPV", G::BK, C::BK},  {"LPS", G::BK, C::BK},  {"KS ", G::BK, C::BK},
    {"KJ ", G::BK, C::BK},  {"JS ", G::JS, C::BK},  {"JSA", G::JS, C::BK},  {"JSU", G::JS, C::BK},
    {"BR ", G::BR, C::BK},  {"BRP", G::BR, C::BK},  {"JR ", G::BR, C::BK},  {"BRK", G::BR, C::BK},
    {"MK ", G::BR, C::BK},  {"OL ", G::OL, C::BK},  {"OLS", G::OL, C::BK},  {"OLZ", G::OL, C::BK},
    {"OS ", G::TP, C::BK},  {"TP ", G::TP, C::BK},  {"TPC", G::TP, C::BK},  {"TPX", G::TP, C::BK},
    {"TPS", G::TP, C::BK},  {"JIV", G::TP, C::BK},  {"VR ", G::TP, C::BK},  {"PJ ", G::TP, C::BK},
    {"LMX", G::TP, C::BK},  {"HB ", G::HB, C::BK},  {"AK ", G::AK, C::BK},  {"DG ", G::DG, C::SM},
    {"KOS", G::KR, C::XXX}, {"TS ", G::KR, C::XXX}, {"JAL", G::KR, C::XXX}, {"KR ", G::KR, C::XXX},
}};

// Thinning table order: the position is the index plus one.
constexpr std::array<std::string_view, 82> kThinningOrder{{
    "SM ", "SMP", "SMC", "SMS", "SMO", "SME", "SMX", "JD ", "JDO", "JDJ", "JDK", "JDV",
    "JDX", "DG ", "BO ", "BOC", "BKS", "VJ ", "LMB", "BOP", "BOX", "KOS", "BL ", "MD ",
    "MDX", "TS ", "JAL", "JX ", "DB ", "DBS", "DBZ", "DBC", "DBP", "DBB", "DBX", "CER",
    "BK ", "HB ", "JV ", "KL ", "BB ", "JVJ", "JVX", "JS ", "JSA", "JSU", "JL ", "JLH",
    "JLV", "AK ", "BR ", "BRP", "JR ", "BRK", "MK ", "OR ", "ORC", "PL ", "TR ", "STR",
    "HR ", "JB ", "LTX", "LP ", "LPV", "LPS", "OL ", "OLS", "OLZ", "OS ", "TP ", "TPC",
    "TPX", "TPS", "JIV", "VR ", "KS ", "KJ ", "PJ ", "LMX", "KR ", "SOU",
}};

// An abbreviation padded or cut to three characters as one number.
constexpr std::uint32_t packedKey(std::string_view abbreviation) {
  // Each of the three characters fills one byte, with the first character highest, so comparing
  // keys orders them like the padded strings. A missing character counts as a blank, so "BO" packs
  // like "BO " and "BOCX" packs like "BOC". The unsigned char cast keeps bytes above 127 from
  // sign-extending into the upper bits.
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < 3; ++i)
    key = key << 8 | static_cast<unsigned char>(i < abbreviation.size() ? abbreviation[i] : ' ');
  return key;
}

// Returns the species row of an abbreviation, or null when none matches. The index is built on the
// first call and then shared by every later lookup.
const SpeciesEntry* findSpecies(std::string_view abbreviation) {
  // The table by key, the first row of a key where one repeats.
  static const std::vector<std::pair<std::uint32_t, const SpeciesEntry*>> byKey = [] {
    std::vector<std::pair<std::uint32_t, const SpeciesEntry*>> v;
    for (const auto& e : kSpecies) v.emplace_back(packedKey(e.abbreviation), &e);
    // A stable sort keeps rows with equal keys in table order, so the unique below keeps the
    // earliest of them.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    v.erase(std::unique(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            v.end());
    return v;
  }();
  // lower_bound finds the first entry whose key is not below the sought one; only an exact key
  // match counts as found.
  const std::uint32_t key = packedKey(abbreviation);
  auto it = std::lower_bound(byKey.begin(), byKey.end(), key,
                             [](const auto& entry, std::uint32_t k) { return entry.first < k; });
  return it != byKey.end() && it->first == key ? it->second : nullptr;
}

}  // namespace

std::string normalizedAbbreviation(std::string_view abbreviation) {
  // Cutting before padding keeps the result exactly three characters long: "JVJX" becomes "JVJ"
  // and "JV" becomes "JV ".
  std::string key(abbreviation.substr(0, 3));
  key.resize(3, ' ');
  return key;
}

SpeciesGroup speciesGroup(std::string_view abbreviation) {
  const SpeciesEntry* e = findSpecies(abbreviation);
  return e ? e->group : SpeciesGroup::XXX;
}

// The group's enum number from 0 to 14, so an unlisted abbreviation gives 14 (XXX).
int speciesGroupNumber(std::string_view abbreviation) {
  return static_cast<int>(speciesGroup(abbreviation));
}

std::string_view speciesGroupText(SpeciesGroup group) {
  static constexpr std::array<std::string_view, 15> kTexts{
      "SM", "BO", "MD", "JD", "DB", "BK", "JS", "BR", "OL", "TP", "HB", "AK", "DG", "KR", "XXX"};
  const auto i = static_cast<std::size_t>(group);
  // A value outside the enum's 15 members reads as "XXX" instead of indexing past the table.
  return i < kTexts.size() ? kTexts[i] : kTexts.back();
}

bool isConifer(SpeciesGroup group) {
  // The five conifer groups; every other group, XXX included, counts as broadleaf for the bark
  // factor.
  return group == G::SM || group == G::BO || group == G::MD || group == G::JD || group == G::DG;
}

bool isConifer(std::string_view abbreviation) { return isConifer(speciesGroup(abbreviation)); }

double barkFactor(SpeciesGroup group) { return isConifer(group) ? 0.90909 : 0.86956; }

// Example: 110 with bark for a conifer gives 110 x 0.90909 = 99.9999, rounded to 100, and
// volumeWithBark turns 100 back into 110.
int volumeWithoutBark(SpeciesGroup group, double withBark) {
  return roundToInt(withBark * barkFactor(group));
}

int volumeWithBark(SpeciesGroup group, double withoutBark) {
  return roundToInt(withoutBark / barkFactor(group));
}

CoarseGroup coarseGroup(std::string_view abbreviation) {
  const SpeciesEntry* e = findSpecies(abbreviation);
  return e ? e->coarse : CoarseGroup::XXX;
}

std::string_view coarseGroupText(CoarseGroup group) {
  static constexpr std::array<std::string_view, 5> kTexts{"SM", "BO", "BK", "DB", "XXX"};
  const auto i = static_cast<std::size_t>(group);
  // Out-of-range values fall back to "XXX", as for the species texts.
  return i < kTexts.size() ? kTexts[i] : kTexts.back();
}

// Scans the thinning order linearly and stops at the first match. The class is the species group
// even for JX and KJ, so ownClass is what tells those two apart. Example: "JD" becomes "JD ",
// found at index 7, which gives position 8 and class JD.
ThinningEntry thinningEntry(std::string_view abbreviation) {
  const std::string key = normalizedAbbreviation(abbreviation);
  ThinningEntry out;
  for (std::size_t i = 0; i < kThinningOrder.size(); ++i) {
    if (kThinningOrder[i] != key) continue;
    out.position = static_cast<int>(i) + 1;
    out.found = true;
    out.ownClass = key == "JX " || key == "KJ ";
    out.thinningClass = speciesGroup(key);
    return out;
  }
  // Not found keeps the defaults: position 83, found false, class XXX.
  return out;
}

}  // namespace lestra::forest::growth
