#include "forest/growth/increments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/code_table.h"
#include "forest/growth/code_list_reading.h"
#include "forest/growth/rounding.h"
#include "forest/growth/species_groups.h"
#include "framework/identity.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

TTable* growthTable(tciselnik* holder) {
  if (holder == nullptr) return nullptr;
  static const int list = tciselnik::SourceIndex(kGrowthTableList);
  return holder->Table(list);
}

// One row of the growth table; an empty key sorts before every number.
struct GrowthRow {
  std::array<double, 3> key{};  // BON_A, VEK, OBMYTI
  double bezny = 0, zhrh = 0, celk = 0;
};

// The columns read here, in the order their absence is reported.
enum Column : std::size_t { SKUPINA, BON_A, VEK, OBMYTI, BEZNPRIR, Z_HR_H, CELKPROD, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames = {
    "SKUPINA", "BON_A", "VEK", "OBMYTI", "BEZNPRIR", "Z_HR_H", "CELKPROD"};

// The growth table's rows by coarse group, each group ordered by its key, and
// which columns the table has: the table read once for as long as it and its
// data version stay.
struct GrowthIndex {
  std::int64_t table = 0;  // the table's element identity
  std::uint64_t version = 0;
  std::array<bool, kColumns> has{};
  std::array<std::vector<GrowthRow>, 5> groups;
};

double keyNumber(TTable& table, std::string_view column) {
  const std::string text = framework::RemoveSpaces(table.Column(column));
  return text.empty() ? -std::numeric_limits<double>::infinity() : framework::ParseFloatText(text);
}

int groupIndex(std::string_view text) {
  for (int g = 0; g < 5; ++g)
    if (platform::equalsIgnoreCase(text, coarseGroupText(static_cast<CoarseGroup>(g)))) return g;
  return -1;
}

void readRows(TTable& table, GrowthIndex& index) {
  const auto value = [&](Column c) {
    return index.has[c] ? ColumnNumber(table, kColumnNames[c]) : 0.0;
  };
  const TTable::Bookmark here = table.GetBookmark();
  for (table.First(); !table.Eof(); table.Next()) {
    const int g = groupIndex(framework::RemoveSpaces(table.Column("SKUPINA")));
    if (g < 0) continue;  // no search asks for another group
    GrowthRow row;
    row.key = {keyNumber(table, "BON_A"), keyNumber(table, "VEK"), keyNumber(table, "OBMYTI")};
    row.bezny = value(BEZNPRIR);
    row.zhrh = value(Z_HR_H);
    row.celk = value(CELKPROD);
    index.groups[static_cast<std::size_t>(g)].push_back(row);
  }
  table.GotoBookmark(here);
  for (auto& rows : index.groups)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const GrowthRow& a, const GrowthRow& b) { return a.key < b.key; });
}

// The index of the table, read again when the table or its data changed;
// nullptr after a message when the table cannot be read. The table's cursor
// stays where it was.
const GrowthIndex* growthIndex(TTable& table) {
  static GrowthIndex index;
  const std::int64_t id = framework::ElementIdentity(&table);
  if (index.table == id && table.Active() && index.version == table.DataVersion()) return &index;
  index = GrowthIndex{};
  try {
    if (!table.Active()) table.Open();
    for (std::size_t c = 0; c < kColumns; ++c) index.has[c] = table.HasColumn(kColumnNames[c]);
    if (index.has[SKUPINA] && index.has[BON_A] && index.has[VEK] && index.has[OBMYTI])
      readRows(table, index);
  } catch (const std::exception& e) {
    index = GrowthIndex{};
    platform::ui().message(TableFailureMessage(table.TableName(), e.what()));
    return nullptr;
  }
  index.table = id;
  index.version = table.DataVersion();
  return &index;
}

// Whether the table has the key columns and those given; one message naming
// the first one missing otherwise.
bool hasColumns(TTable& table, const GrowthIndex& index, std::initializer_list<Column> columns) {
  for (const Column c : {SKUPINA, BON_A, VEK, OBMYTI})
    if (!index.has[c]) {
      platform::ui().message(MissingColumnMessage(table.TableName(), kColumnNames[c]));
      return false;
    }
  for (const Column c : columns)
    if (!index.has[c]) {
      platform::ui().message(MissingColumnMessage(table.TableName(), kColumnNames[c]));
      return false;
    }
  return true;
}

// The first row at or after (BON_A, third, fourth) within the group; nothing
// when the search runs past the group's last row, and nothing after one
// message when the table lacks a key column or one of `columns`.
const GrowthRow* nearestRow(TTable* table, CoarseGroup group, int bonA, int third, int fourth,
                            std::initializer_list<Column> columns) {
  if (table == nullptr) return nullptr;
  const GrowthIndex* index = growthIndex(*table);
  if (index == nullptr || !hasColumns(*table, *index, columns)) return nullptr;
  const auto& rows = index->groups[static_cast<std::size_t>(group)];
  const std::array<double, 3> key = {static_cast<double>(bonA), static_cast<double>(third),
                                     static_cast<double>(fourth)};
  const auto found = std::lower_bound(rows.begin(), rows.end(), key,
                                      [](const GrowthRow& r, const std::array<double, 3>& k) {
                                        return r.key < k;
                                      });
  return found == rows.end() ? nullptr : &*found;
}

int presented(const IncrementInput& input, int value) {
  return input.withoutBark ? volumeWithoutBark(speciesGroup(input.abbreviation), value) : value;
}

CoarseGroup groupOf(const IncrementInput& input) { return coarseGroup(input.abbreviation); }

int currentIncrement(TTable* table, const IncrementInput& input) {
  if (input.vek < 0) return 0;
  const int a = IncrementAgeClass(input.vek);
  const GrowthRow* row = nearestRow(table, groupOf(input), input.bonA, a, a + 5, {BEZNPRIR});
  return row ? presented(input, roundToInt(row->bezny)) : 0;
}

// round(value / r) of the row of the rotation search, for the columns asked.
struct PerYear {
  int cpp = 0;  // "CELKPROD"
  int pmp = 0;  // "Z_HR_H"
};

PerYear perYearOfRotation(TTable* table, const IncrementInput& input,
                          std::initializer_list<Column> columns) {
  const int r = IncrementRotationClass(input.obmyti);
  if (input.vek < 0 || r < 1) return {};
  const int a = std::max(IncrementAgeClass(input.vek), 40);
  const GrowthRow* row = nearestRow(table, groupOf(input), input.bonA, a, r, columns);
  if (row == nullptr) return {};
  return {presented(input, roundToInt(row->celk / r)), presented(input, roundToInt(row->zhrh / r))};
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
  const GrowthIndex* index = growthIndex(*growthTable);
  if (index == nullptr || !hasColumns(*growthTable, *index, {BEZNPRIR, Z_HR_H, CELKPROD})) return out;
  out.BeznyPrirTab = currentIncrement(growthTable, input);
  const PerYear perYear = perYearOfRotation(growthTable, input, {CELKPROD, Z_HR_H});
  out.CPPTab = perYear.cpp;
  out.PMPTab = perYear.pmp;
  return out;
}

GrowthTableIncrements GrowthTableValues(tciselnik* holder, const IncrementInput& input) {
  return GrowthTableValues(growthTable(holder), input);
}

int BeznyPrirTab(tciselnik* holder, const IncrementInput& input) {
  return currentIncrement(growthTable(holder), input);
}

int CPPTab(tciselnik* holder, const IncrementInput& input) {
  return perYearOfRotation(growthTable(holder), input, {CELKPROD}).cpp;
}

int PMPTab(tciselnik* holder, const IncrementInput& input) {
  return perYearOfRotation(growthTable(holder), input, {Z_HR_H}).pmp;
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
