// The value rules of the Vorg 98 columns as tables of cases, and the column
// tables held against the table layouts.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "forest/obecny_lesni_prvek.h"
#include "formats/vorg97/vorg97_layout.h"
#include "formats/vorg98/vorg98_columns.h"
#include "formats/vorg98/vorg98_layout.h"
#include "formats/vorg98/vorg98_values.h"
#include "platform/codepage.h"

namespace lestra::formats::vorg98 {
namespace {

// readFloat6 must keep six decimals. 1.2345674999 has a seventh digit of 4 and drops to 1.234567.
// 0.1 + 0.2 lies slightly above 0.3 as a double, yet it must come back as the double nearest 0.3.
TEST(Vorg98Values, FloatsAreReadAtSixDecimals) {
  EXPECT_DOUBLE_EQ(readFloat6(1.2345674999), 1.234567);
  EXPECT_DOUBLE_EQ(readFloat6(0.1 + 0.2), 0.3);
  EXPECT_DOUBLE_EQ(readFloat6(-2.0000005), -2.0);  // ties to even
}

// Each case gives a stored code, the colour colourOfCode must return for it, and the code
// codeOfColour must give back for that colour. Codes 0, 1, 2 and 5 round-trip. -1, 3, 4 and 9 all
// land on kBarva3DLight, which converts back to -1, so such a code is not kept through a read and
// a write.
TEST(Vorg98Values, ColourCodes) {
  struct Case {
    std::int32_t code, colour, back;
  } cases[] = {
      {0, forest::kBarvaInfoBk, 0},   {1, forest::kBarvaBila, 1},      {2, forest::kBarvaZluta, 2},
      {5, forest::kBarvaModra, 5},    {-1, forest::kBarva3DLight, -1}, {3, forest::kBarva3DLight, -1},
      {4, forest::kBarva3DLight, -1}, {9, forest::kBarva3DLight, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colourOfCode(c.code), c.colour) << c.code;
    // Chaining both directions on each code means a change to either mapping fails here, even
    // where the colour check alone would pass.
    EXPECT_EQ(codeOfColour(colourOfCode(c.code)), c.back) << c.code;
  }
  // A colour that no code maps to, here 0x123456, also converts to -1.
  EXPECT_EQ(codeOfColour(0x123456), -1);
}

// Each row pairs a rule with an input and its exact output, and the message quotes the input so
// blanks show. readPuvDat turns empty text or a zero, even padded with blanks, into one fixed
// default and keeps other text. readTerTyp turns a padded zero into empty text but keeps "01".
// writeTerTyp keeps digits only, so "1 2a" gives "12" and "x" gives empty text. writeImise drops
// the slash and blanks of "0/1" but leaves "4a" and "0" alone.
TEST(Vorg98Values, TextRules) {
  struct Case {
    // A plain function pointer from string_view to a new string, so readers, writers and helpers
    // of that one signature share the table.
    std::string (*rule)(std::string_view);
    std::string in, out;
  } cases[] = {
      {readPuvDat, "", "VORG 98"},    {readPuvDat, "0", "VORG 98"},   {readPuvDat, " 0 ", "VORG 98"},
      {readPuvDat, "LHP 160", "LHP 160"},
      {readTerTyp, "0", ""},          {readTerTyp, " 0 ", ""},        {readTerTyp, "12", "12"},
      {readTerTyp, "01", "01"},
      {writeTerTyp, "1 2a", "12"},    {writeTerTyp, "", ""},          {writeTerTyp, "x", ""},
      {writeImise, "0/1", "01"},      {writeImise, " 0/1", "01"},     {writeImise, "4a", "4a"},
      {writeImise, "0", "0"},
      {withoutBlanks, " 1 2 ", "12"}, {trimmed, "  2 ", "2"},         {digitsText, "a1 b2", "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rule(c.in), c.out) << "\"" << c.in << "\"";
  // digitsToInt reads only the digits, so "OLH 0042" gives 42 with its leading zeros gone, and
  // text with no digits gives 0.
  EXPECT_EQ(digitsToInt("OLH 0042"), 42);
  EXPECT_EQ(digitsToInt(""), 0);
}

TEST(Vorg98Values, Rounding) {
  struct Case {
    double in, away, even;
  } cases[] = {
      {1.005, 1.01, 1.0}, {0.125, 0.13, 0.12}, {0.375, 0.38, 0.38}, {-1.125, -1.13, -1.12}, {2.344, 2.34, 2.34}, {0.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(round2Away(c.in), c.away) << c.in;
    EXPECT_NEAR(round2Even(c.in), c.even, 1e-12) << c.in;
  }
}

TEST(Vorg98Values, TwoDigitYears) {
  // readYear widens two-digit years around 50: 3 and 49 become 2003 and 2049, while 50 and 98
  // become 1950 and 1998. 0 stays 0, and a value that is already four digits, such as 2003, passes
  // through unchanged.
  const std::pair<int, int> reads[] = {{98, 1998}, {3, 2003}, {49, 2049}, {50, 1950}, {0, 0}, {2003, 2003}};
  for (auto [stored, year] : reads) EXPECT_EQ(readYear(stored), year) << stored;
  // writeYear keeps the last two digits of 2003, 1998 and 1950. Values under 1000, such as 999 and
  // 7, are stored as they are. Zero or a negative year yields nullopt, so nothing is stored.
  const std::pair<int, std::optional<int>> writes[] = {
      {2003, 3}, {1998, 98}, {1950, 50}, {999, 999}, {7, 7}, {0, std::nullopt}, {-5, std::nullopt}};
  for (auto [year, stored] : writes) EXPECT_EQ(writeYear(year), stored) << year;
}

TEST(Vorg98Values, BarkCorrection) {
  // barkCorrection parses the stored correction text: empty text, a zero and non-numeric text all
  // mean no correction, while a number after leading blanks is accepted.
  EXPECT_EQ(barkCorrection(""), std::nullopt);
  EXPECT_EQ(barkCorrection("0"), std::nullopt);
  EXPECT_EQ(barkCorrection("x"), std::nullopt);
  EXPECT_EQ(barkCorrection(" 5"), 5);
  // Spruce 300 without bark is 273, read back as 300; beech 300 is 261.
  EXPECT_EQ(volumeWithoutBark("SM", 300), 273);
  EXPECT_EQ(readVolumeWithBark("SM", 273), 300);
  EXPECT_EQ(volumeWithoutBark("BK", 300), 261);
  EXPECT_EQ(readVolumeWithBark("BK", 261), 300);
  // The correction restores every total exactly.
  for (const char* species : {"SM", "BK", "DB", "MD"})
    for (int v = 0; v < 3000; v += 7) {
      // For each species and each seventh volume from 0 to 2996, the correction taken from the
      // full volume must be nonzero, even for volume 0. readTotalWithBark, given the bark-free
      // volume and that correction, must then return the full volume exactly. ASSERT_NE ends the
      // test at the first zero correction instead of reporting every later volume.
      const int c = barkCorrectionOf(species, v);
      ASSERT_NE(c, 0) << species << " " << v;
      EXPECT_EQ(readTotalWithBark(species, volumeWithoutBark(species, v), c), v) << species << " " << v;
    }
}

TEST(Vorg98Values, ForestOfficeConversionKeepsWhatTheCadastresDoNotResolve) {
  // The stub resolves only cadastre 654321, to 5555, and only 5555, to 3101; every other input
  // gives nullopt, so each case below stops at a known step.
  CadastreLookup found{[](std::int32_t ku) { return ku == 654321 ? std::optional<std::int32_t>(5555) : std::nullopt; },
                       [](std::int32_t ob) { return ob == 5555 ? std::optional<std::int32_t>(3101) : std::nullopt; }};
  struct Case {
    // Traced: 150000 with 654321 resolves through 5555 to 3101 and comes out as 203101, while with
    // 654322 the first lookup fails and 150000 is returned. 99999 and 203101 are both returned as
    // given. 12345 has only five digits and is not taken as a cadastre.
    std::int32_t lesUrad, kuKod, out;
  } cases[] = {
      {150000, 654321, 203101},  // converted
      {150000, 654322, 150000},  // cadastre not found: kept
      {99999, 654321, 99999},    // not an office code of the range
      {203101, 654321, 203101},
      {150000, 12345, 150000},   // not a six-digit cadastre
  };
  for (const auto& c : cases) EXPECT_EQ(convertForestOffice(c.lesUrad, c.kuKod, found), c.out) << c.lesUrad;
  // A default-constructed CadastreLookup resolves nothing, so the office code comes back
  // unchanged.
  EXPECT_EQ(convertForestOffice(150000, 654321, CadastreLookup{}), 150000);
}

// Every column of the column tables is a column of its table (or of the
// table's variant), so no rule names a column that never travels.
TEST(Vorg98Columns, EveryRuleNamesAColumnOfItsTable) {
  // The rule tables are indexed by mapping: the list must hold kMappingCount entries and entry i
  // must carry mapping i, so allRules()[m] is the table of mapping m.
  ASSERT_EQ(allRules().size(), static_cast<std::size_t>(kMappingCount));
  for (std::size_t i = 0; i < allRules().size(); ++i) {
    const TableRules& t = allRules()[i];
    EXPECT_EQ(static_cast<std::size_t>(t.mapping), i) << t.file;
    const TableLayout* layout = findLayout(t.file);
    ASSERT_NE(layout, nullptr) << t.file;
    // A rule's column counts as present when the base layout of its file or the extra columns of
    // its variant hold it, with names compared without regard to case.
    auto has = [&](std::string_view column) {
      for (const auto& c : layout->columns)
        if (platform::equalsIgnoreCase(c.name, column)) return true;
      for (const auto& c : variantColumns(t.file, t.variant))
        if (platform::equalsIgnoreCase(c.name, column)) return true;
      return false;
    };
    for (const auto& r : t.columns) {
      EXPECT_TRUE(has(r.column)) << t.file << " " << r.column;
      // Every column rule must also name the property it maps to.
      EXPECT_FALSE(r.property.empty()) << t.file << " " << r.column;
    }
    for (const auto& r : t.colours) EXPECT_TRUE(has(r.column)) << t.file << " " << r.column;
  }
}

// Every colour column of a data table is read or written by some rule of its
// table, except the few the stored form keeps without a meaning.
TEST(Vorg98Columns, EveryColourColumnHasItsRule) {
  // Per file, the colour columns that no rule has to cover. Names are upper case because the
  // lookup uses the upper-cased column name.
  const std::map<std::string, std::set<std::string>> unused = {
      {"PS.DB", {"MAJ_KOD_BR", "OLH_BR"}},
      {"ETAZ.DB", {"HOSP_ZP_BR"}},
      {"BEZLESI.DB", {"DRUH_POZ_BR", "VYUZITI_BR"}},
      {"JINE_POZ.DB", {"VYUZITI_BR"}},
      {"NAVRH.DB", {"DRUH_BR", "DUVOD_BR"}},
  };
  for (const auto& layout : dataTables()) {
    for (const auto& c : layout.columns) {
      const std::string up = platform::utf8Upper(c.name);
      // Only names ending in _BR are colour columns. Requiring four characters leaves out a name
      // that is just the suffix and keeps substr in range.
      if (up.size() < 4 || up.substr(up.size() - 3) != "_BR") continue;
      if (auto u = unused.find(layout.file); u != unused.end() && u->second.count(up)) continue;
      bool found = false;
      for (const auto& t : allRules())
        if (t.file == layout.file)
          for (const auto& r : t.colours) found = found || platform::equalsIgnoreCase(r.column, c.name);
      EXPECT_TRUE(found) << layout.file << " " << c.name;
    }
  }
}

// Every column of every data table of both layouts is read by a rule of its
// table, except the row's identity and the columns kept out on purpose (the
// README says why); a column that no reader reads is lost by every copy.
TEST(Vorg98Columns, EveryColumnOfBothLayoutsIsRead) {
  using Unread = std::map<std::string, std::set<std::string>>;
  // Per file, the columns no rule is expected to read in the newer layout, upper case to match the
  // upper-cased name used at lookup.
  const Unread vorg98 = {
      {"POROST.DB", {"KATEGORIE"}},
      {"PS.DB", {"MAJ_KOD_BR", "OLH_BR"}},
      {"ETAZ.DB", {"PROC_HS", "HOSP_ZP_BR"}},
      {"NAVRH.DB", {"DRUH_BR", "DUVOD_BR"}},
      {"BEZLESI.DB", {"VYUZITI", "DRUH_POZ_BR", "VYUZITI_BR"}},
      {"JINE_POZ.DB", {"VYUZITI", "VYUZITI_BR"}},
  };
  // The same for the older layout, whose tables list some columns under names without the _BR
  // suffix, such as MAJ_KOD and OLH.
  const Unread vorg97 = {
      {"POROST.DB", {"KATEGORIE", "KTG_STR"}},
      {"PS.DB", {"MAJ_KOD", "OLH"}},
      {"ETAZ.DB", {"HOSP_ZP"}},
      {"NAVRH.DB", {"DRUH"}},
      {"JINE_POZ.DB", {"KATEGORIE"}},
  };
  // The older flag lets rules marked olderOnly count as readers; for the newer layout they are
  // ignored.
  auto check = [](const std::vector<TableLayout>& layouts, bool older, const Unread& unread) {
    for (const auto& layout : layouts) {
      bool ruled = false;
      for (const auto& t : allRules()) ruled = ruled || t.file == layout.file;
      // Tables that no rule covers at all are skipped.
      if (!ruled) continue;  // ID.DB, KLIC.DB
      for (const auto& c : layout.columns) {
        const std::string up = platform::utf8Upper(c.name);
        // The ID and VAZBA columns of every table are skipped.
        if (up == "ID" || up == "VAZBA") continue;
        bool read = false;
        for (const auto& t : allRules()) {
          if (t.file != layout.file) continue;
          for (const auto& r : t.columns)
            read = read || (platform::equalsIgnoreCase(r.column, c.name) && r.flow != Flow::WriteOnly &&
                            (older || !r.olderOnly));
          for (const auto& r : t.colours)
            read = read || (platform::equalsIgnoreCase(r.column, c.name) && r.flow != Flow::WriteOnly);
        }
        const auto u = unread.find(layout.file);
        const bool kept = u != unread.end() && u->second.count(up) > 0;
        // read and kept must differ. A column that no rule reads fails unless it is listed, and a
        // listed column that some rule does read fails too, so the lists cannot drift from the
        // rules.
        EXPECT_NE(read, kept) << (older ? "Vorg 97 " : "Vorg 98 ") << layout.file << " " << c.name
                              << (read ? " is read, yet listed as unread" : " is read by no rule");
      }
    }
  };
  check(dataTables(), false, vorg98);
  check(vorg97::dataTables(), true, vorg97);
}

}  // namespace
}  // namespace lestra::formats::vorg98
