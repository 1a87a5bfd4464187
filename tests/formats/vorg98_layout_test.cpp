/*
 * Checks the Vorg 98 table layouts that templates are built from. It walks all four table groups
 * for column names that are unique without regard to case, for key columns that exist, for alpha
 * columns with a size and for parent files that resolve. It also covers lookup of a layout by file
 * name in any case, the extra columns a variant adds, and the errors `parseColumns` raises on bad
 * column text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "formats/vorg98/vorg98_layout.h"

using namespace lestra::formats::vorg98;

namespace {
// Works on a copy. Each char is cast to unsigned char before `toupper`, because a negative char
// value (a byte above 127) is not a valid argument.
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Every template table must be creatable: unique column names (compared
// without case), key columns that exist, sized text columns.
TEST(Vorg98Layout, EveryTableIsWellFormed) {
  // The braced list of pointers deduces one `initializer_list`, so all four group functions must
  // return the same container type.
  for (const auto* group : {&dataTables(), &codeListTables(), &extraCodeListTables(), &phsTables()}) {
    for (const auto& t : *group) {
      SCOPED_TRACE(t.file);
      std::set<std::string> names;
      for (const auto& c : t.columns) {
        // `insert().second` is false when the upper-cased name is already there, so "Id" after
        // "ID" counts as a duplicate.
        EXPECT_TRUE(names.insert(upper(c.name)).second) << "duplicate column " << c.name;
        if (c.type == ColumnType::Alpha) {
          EXPECT_GT(c.size, 0) << c.name;
        }
      }
      for (const auto& k : t.keyOrder) {
        // Key names are upper-cased too, so a key matches its column in any case.
        EXPECT_TRUE(names.count(upper(k))) << "key column " << k;
      }
      if (!t.parentFile.empty()) {
        EXPECT_NE(findLayout(t.parentFile), nullptr);
      }
    }
  }
}

TEST(Vorg98Layout, LookupIgnoresCaseAndVariantsAddColumns) {
  ASSERT_NE(findLayout("zvlst.db"), nullptr);
  EXPECT_EQ(findLayout("ZVLST.DB")->counterName, "ZVL_STATUT");
  EXPECT_EQ(findLayout("POSKOZ.DB")->counterName, "");
  EXPECT_EQ(findLayout("nothing.db"), nullptr);
  EXPECT_EQ(variantColumns("POROST.DB", Variant::NationalPark).size(), 2u);
  EXPECT_EQ(variantColumns("PS.DB", Variant::CeskeSvycarsko).at(0).size, 12);
  EXPECT_TRUE(variantColumns("PS.DB", Variant::Base).empty());
}

TEST(Vorg98Layout, ColumnTextErrors) {
  // "A" lacks the ':' before a type letter and "A:X" has an unknown letter. In "A:A12" the letter
  // A with 12 gives an alpha column of size 12.
  EXPECT_THROW(parseColumns("A"), std::invalid_argument);
  EXPECT_THROW(parseColumns("A:X"), std::invalid_argument);
  auto cols = parseColumns("A:A12,B:F");
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].size, 12);
  EXPECT_EQ(cols[1].type, ColumnType::Float);
}
