// The LHP 160 form's class records against their property tables.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "formats/lhp160/registration.h"
#include "framework/class_registry.h"
#include "framework/class_table.h"

namespace lestra::formats::lhp160 {
namespace {

using test::ClassTable;
using namespace test::table;

// Builds the expected tables once, on first call, as a function-local static. The one table
// describes TUnivStareLHP as 65 rows named D1 to D65, all with kString, kRW and kNo.
const std::vector<ClassTable>& Lhp160Tables() {
  static const std::vector<ClassTable> tables = [] {
    // A deque is used because push_back at its end never moves earlier strings, so the views held
    // by earlier rows stay valid. It is static so the strings outlive the static tables.
    static std::deque<std::string> names;  // the rows keep views of these
    std::vector<test::Row> fields;
    for (int i = 1; i <= 65; ++i) {
      names.push_back("D" + std::to_string(i));
      fields.push_back({names.back(), kString, kRW, kNo});
    }
    return std::vector<ClassTable>{{"TUnivStareLHP", fields}};
  }();
  return tables;
}

class Lhp160ClassTable : public ::testing::TestWithParam<ClassTable> {};

// Runs once per table. It registers the classes into a fresh registry and looks the class up by
// the table's name. ASSERT_NE stops the test before a null record is dereferenced.
TEST_P(Lhp160ClassTable, RecordMatchesTheTable) {
  framework::TNemorClasses registry;
  RegisterLhp160Classes(registry);
  const framework::ClassInfo* c = registry.FindClass(GetParam().name);
  ASSERT_NE(c, nullptr) << GetParam().name << " is not registered";
  test::ExpectRecordMatches(*c, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, Lhp160ClassTable, ::testing::ValuesIn(Lhp160Tables()),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the reverse direction: every TNemorClass element in the registry must have a table of the
// same name. Elements that are not TNemorClass are skipped.
TEST(Lhp160ClassTables, EveryClassHasATable) {
  framework::TNemorClasses registry;
  RegisterLhp160Classes(registry);
  for (framework::TElement* e : registry.Elements())
    if (auto* record = e->As<framework::TNemorClass>()) {
      bool found = false;
      for (const ClassTable& table : Lhp160Tables()) found = found || table.name == record->Name();
      EXPECT_TRUE(found) << record->Name() << " has no table";
    }
}

}  // namespace
}  // namespace lestra::formats::lhp160
