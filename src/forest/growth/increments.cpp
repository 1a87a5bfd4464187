#include "forest/growth/increments.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/code_table.h"
#include "forest/growth/code_list_reading.h"
#include "forest/growth/rounding.h"
#include "forest/growth/species_groups.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

constexpr const char* kKeyColumns = "SKUPINA;BON_A;VEK;OBMYTI";
// The top of the search range after the group: above every number the key holds.
constexpr const char* kKeyTop = "2147483647";

TTable* growthTable(tciselnik* holder) {
  if (holder == nullptr) return nullptr;
  static const int list = tciselnik::SourceIndex(kGrowthTableList);
  return holder->Table(list);
}

// The values of `columns` in the first row at or after (group, BON_A, third,
// fourth) within the group; nothing when the search runs past the group.
template <std::size_t N>
std::optional<std::array<double, N>> nearestRow(TTable* table, std::string_view group, int bonA,
                                                int third, int fourth,
                                                const std::array<std::string_view, N>& columns) {
  if (table == nullptr) return std::nullopt;
  std::vector<std::string> needed = {"SKUPINA", "BON_A", "VEK", "OBMYTI"};
  needed.insert(needed.end(), columns.begin(), columns.end());
  if (!TableHasColumns(*table, needed)) return std::nullopt;
  try {
    const std::string g(group);
    TableRange range(*table, kKeyColumns,
                     {g, std::to_string(bonA), std::to_string(third), std::to_string(fourth)},
                     {g, kKeyTop, kKeyTop, kKeyTop});
    if (table->Eof()) return std::nullopt;
    // A table that does not keep to the range must still not give another
    // group's increments.
    if (!platform::equalsIgnoreCase(framework::RemoveSpaces(table->Column("SKUPINA")), group))
      return std::nullopt;
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) values[i] = ColumnNumber(*table, columns[i]);
    return values;
  } catch (const std::exception& e) {
    platform::ui().message(TableFailureMessage(table->TableName(), e.what()));
    return std::nullopt;
  }
}

int presented(const IncrementInput& input, int value) {
  return input.withoutBark ? volumeWithoutBark(speciesGroup(input.abbreviation), value) : value;
}

std::string_view groupText(const IncrementInput& input) {
  return coarseGroupText(coarseGroup(input.abbreviation));
}

int currentIncrement(TTable* table, const IncrementInput& input) {
  if (input.vek < 0) return 0;
  const int a = IncrementAgeClass(input.vek);
  const auto row = nearestRow<1>(table, groupText(input), input.bonA, a, a + 5,
                                 {std::string_view("BEZNPRIR")});
  return row ? presented(input, roundToInt((*row)[0])) : 0;
}

// round(column / r) of the rotation search for each column.
template <std::size_t N>
std::array<int, N> perYearOfRotation(TTable* table, const IncrementInput& input,
                                     const std::array<std::string_view, N>& columns) {
  std::array<int, N> out{};
  const int r = IncrementRotationClass(input.obmyti);
  if (input.vek < 0 || r < 1) return out;
  const int a = std::max(IncrementAgeClass(input.vek), 40);
  const auto row = nearestRow<N>(table, groupText(input), input.bonA, a, r, columns);
  if (!row) return out;
  for (std::size_t i = 0; i < N; ++i) out[i] = presented(input, roundToInt((*row)[i] / r));
  return out;
}

}  // namespace

// Negative ages and rotations are outside the table: class 0.
int IncrementAgeClass(int vek) { return vek <= 0 ? 0 : std::min(vek / 10 * 10, 120); }

int IncrementRotationClass(int obmyti) {
  if (obmyti <= 0) return 0;
  return obmyti / 5 >= 27 ? 130 : obmyti / 5 * 5;
}

GrowthTableIncrements GrowthTableValues(TTable* growthTable, const IncrementInput& input) {
  GrowthTableIncrements out;
  if (growthTable == nullptr || input.vek < 0) return out;
  // One check of every column, so a missing one is reported once.
  if (!TableHasColumns(*growthTable, {"SKUPINA", "BON_A", "VEK", "OBMYTI", "BEZNPRIR", "Z_HR_H",
                                      "CELKPROD"}))
    return out;
  out.BeznyPrirTab = currentIncrement(growthTable, input);
  const auto [cpp, pmp] = perYearOfRotation<2>(
      growthTable, input, {std::string_view("CELKPROD"), std::string_view("Z_HR_H")});
  out.CPPTab = cpp;
  out.PMPTab = pmp;
  return out;
}

GrowthTableIncrements GrowthTableValues(tciselnik* holder, const IncrementInput& input) {
  return GrowthTableValues(growthTable(holder), input);
}

int BeznyPrirTab(tciselnik* holder, const IncrementInput& input) {
  return currentIncrement(growthTable(holder), input);
}

int CPPTab(tciselnik* holder, const IncrementInput& input) {
  return perYearOfRotation<1>(growthTable(holder), input, {std::string_view("CELKPROD")})[0];
}

int PMPTab(tciselnik* holder, const IncrementInput& input) {
  return perYearOfRotation<1>(growthTable(holder), input, {std::string_view("Z_HR_H")})[0];
}

int BeznyPrirSkut(int beznyPrirTab, int drZasCel, double redukovanaPlocha) {
  if (drZasCel <= 0) return 0;
  return roundToInt(beznyPrirTab * redukovanaPlocha);
}

int CPPSkut(int cppTab, double redukovanaPlocha) { return roundToInt(cppTab * redukovanaPlocha); }

int PMPSkut(int pmpTab, double redukovanaPlocha) { return roundToInt(pmpTab * redukovanaPlocha); }

std::string TooLargeCBPMessage(std::string_view celeOznaceni) {
  return std::string("Ve dřevině ").append(celeOznaceni).append(" příliš velký CBP.");
}

int DR_CBP(int stored, int beznyPrirSkut, std::string_view celeOznaceni) {
  const int value = stored < 1 ? beznyPrirSkut : stored;
  if (value <= kMaxDR_CBP) return value;
  platform::ui().message(TooLargeCBPMessage(celeOznaceni));
  return kMaxDR_CBP;
}

}  // namespace lestra::forest::growth
