// The IS HÚL reader classes' records against their property tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/standard/ishul_reader_registration.h"
#include "framework/class_registry.h"
#include "framework/class_table.h"

namespace lestra::formats::standard {
namespace {

using test::ClassTable;
using namespace test::table;

// Built once as a function-local static, so INSTANTIATE_TEST_SUITE_P and EveryClassHasATable read
// the same list. Each row gives a property name, its type, read or read-write access, and a yes/no
// flag that ExpectRecordMatches compares.
const std::vector<ClassTable>& IshulReaderTables() {
  static const std::vector<ClassTable> tables = {
      {"TPrenasecZeStandarduData",
       {{"konecJenDleRadku", kBoolean, kRW, kYes},
        {"cistJenPoODD", kBoolean, kRW, kYes},
        {"OddelovacPropert", kString, kR, kNo},
        {"OddelovacMeziNasobnymiHodnotami", kString, kR, kNo},
        {"PocetHodnotHlavicky", kInteger, kR, kNo},
        {"PocetDatovychRadku", kInteger, kR, kNo},
        {"CisloNactenehoRadku", kInteger, kR, kNo},
        {"NosicHlavicka", Ref("TStringListElement"), kR, kNo},
        {"CtenyStr", kString, kR, kNo},
        {"SeekRadku", kInteger, kR, kNo},
        {"Konec", kBoolean, kR, kNo},
        {"CisloOddeleni", kInteger, kR, kNo}}},
      {"TPrenasecZeStandarduCiselnik",
       {{"JmenoCiselniku", kString, kR, kNo},
        {"OddelovacPropert", kString, kR, kNo},
        {"PocetHodnotHlavicky", kInteger, kR, kNo},
        {"PocetDatovychRadku", kInteger, kR, kNo},
        {"CisloNactenehoRadku", kInteger, kR, kNo},
        {"NosicHlavicka", Ref("TStringListElement"), kR, kNo},
        {"CtenyStr", kString, kR, kNo},
        {"CtenyChar", kString, kR, kNo},
        {"Konec", kBoolean, kR, kNo}}},
      {"TImportStandardPP_FST",
       {{"Oddelovac", kString, kRW, kYes},
        {"JmenoTextFile", kString, kRW, kYes},
        {"PUVOD_DAT_PP", kString, kRW, kYes},
        {"Nastavuj", kBoolean, kRW, kYes},
        {"NevytvaretNoveOddeleni", kBoolean, kRW, kYes}}},
  };
  return tables;
}

class IshulReaderClassTable : public ::testing::TestWithParam<ClassTable> {};

// Registers into a fresh registry rather than a shared one, so each case sees only the reader
// classes. ExpectRecordMatches then checks the record against the table row.
TEST_P(IshulReaderClassTable, RecordMatchesTheTable) {
  framework::TNemorClasses registry;
  RegisterIshulReaderClasses(registry);
  const framework::ClassInfo* c = registry.FindClass(GetParam().name);
  ASSERT_NE(c, nullptr) << GetParam().name << " is not registered";
  test::ExpectRecordMatches(*c, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, IshulReaderClassTable, ::testing::ValuesIn(IshulReaderTables()),
                         [](const auto& info) { return std::string(info.param.name); });

// This is the converse check: a class the registration adds without a table fails here. Registry
// elements that are not TNemorClass records are skipped.
TEST(IshulReaderClassTables, EveryClassHasATable) {
  framework::TNemorClasses registry;
  RegisterIshulReaderClasses(registry);
  for (framework::TElement* e : registry.Elements())
    if (auto* record = e->As<framework::TNemorClass>()) {
      bool found = false;
      // Classes are compared by name only; their properties are checked by RecordMatchesTheTable.
      for (const ClassTable& table : IshulReaderTables()) found = found || table.name == record->Name();
      EXPECT_TRUE(found) << record->Name() << " has no table";
    }
}

}  // namespace
}  // namespace lestra::formats::standard
