// Every forest class's record against its property table: names, kinds, access
// and saving, in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/registration.h"
#include "framework/class_registry.h"
#include "framework/class_table.h"

namespace lestra::forest {
namespace {

using framework::ClassInfo;
using test::ClassTable;
using namespace test::table;

const std::vector<ClassTable>& ForestTables() {
  static const std::vector<ClassTable> tables = {
    // Base and sets
    {"TObecnyLesniPrvek",
     {
      {"Puvodni_oznaceni", kString, kRW, kNo},
      {"RId", kInteger, kRW, kYes},
      {"Vazba", kInteger, kRW, kYes},
      {"BylNoveVytvoren", kBoolean, kR, kNo},
      {"BylEditovan", kBoolean, kRW, kYes},
      {"BylEditovanNeboNoveVytvorenRekurz", kBoolean, kR, kNo},
      {"MaSmazany", kBoolean, kR, kNo},
      {"MaSmazanyRekurz", kBoolean, kR, kNo},
      {"Ciselnik", Ref("tciselnik"), kR, kNo},
      {"ciselNemorOwnEnt", Ref("TOwnerEntity"), kR, kNo},
      {"LHCOwnEnt", Ref("TOwnerEntity"), kR, kNo},
      {"LHC_KODOwnEnt", kInteger, kR, kNo},
      {"SeznamExportStandard", Ref("TLesniStringListElement"), kR, kNo}}},
    {"TLesniMnozina",
     {
      {"PoradiAktualnihoPrvku", kInteger, kR, kNo},
      {"JmenoAktualnihoPrvku", kString, kRW, kNo},
      {"JmenoStarehoPrvku", kString, kRW, kYes},
      {"AktualniPrvek", Ref("TElement"), kRW, kNo},
      {"AktualniPrvekVzdy", Ref("TElement"), kR, kNo},
      {"AktualniPrvekVzdyN", Ref("TElement"), kR, kNo},
      {"AktualniPrvekKdyzJe", Ref("TElement"), kR, kNo},
      {"NovyPrvek", kString, kW, kNo},
      {"NovyPrvekVzdy", kString, kW, kNo},
      {"NovyNeboAktualniPrvek", kString, kW, kNo},
      {"PocetPrvku", kInteger, kR, kNo},
      {"NechavatJenJedenPrvek", kBoolean, kRW, kYes},
      {"PredponaName", kString, kRW, kYes},
      {"AdresaNemu", kString, kRW, kYes},
      {"KontrolovatSdileni", kBoolean, kRW, kYes},
      {"PouzeCteni", kBoolean, kRW, kNo}}},
    {"TVlastnosti",
     {
      {"barva_cis", kInteger, kR, kNo}}},
    {"TVlastnostiMN", {}},
    {"TVlastnostiSloupcu", {}},
    {"TVlastnostiSloupcuMN", {}},
    {"TLesniStringListElement",
     {
      {"AktualniPolozka", kString, kRW, kNo},
      {"AktualniJeVSeznamu", kBoolean, kR, kNo},
      {"AktualniJeVSeznamuAMaAno", kBoolean, kR, kNo}}},
    // Sets of the forest hierarchy
    {"TOddeleniMN", {}},
    {"TDilecMN", {}},
    {"TPorostMN", {}},
    {"TPorostniSkupinaMN", {}},
    {"TEtazMN", {}},
    {"TDrevinaMN", {}},
    {"TPoskozeniMN", {}},
    {"TZalesneniMN", {}},
    {"TBezlesiMN", {}},
    {"TJinyPozemekMN", {}},
    {"TOstatniMN", {}},
    {"TKategorie1MN", {}},
    {"TZvlStMN", {}},
    {"TOrg_UrovenMN", {}},
    {"TCastParcelyMN", {}},
    {"TNasobny_VlastnikMN", {}},
    // Not created by name
    {"tciselnik", {}},
  };
  return tables;
}

// Every registered forest class, and the classes the registry leaves out.
std::map<std::string, const ClassInfo*, std::less<>> ForestClasses() {
  framework::TNemorClasses registry;
  RegisterForestClasses(registry);
  std::map<std::string, const ClassInfo*, std::less<>> classes;
  for (framework::TElement* e : registry.Elements())
    if (auto* record = e->As<framework::TNemorClass>())
      classes[record->Name()] = record->BoundClass();
  classes["tciselnik"] = &tciselnik::StaticClass();
  return classes;
}

class ForestClassTable : public ::testing::TestWithParam<ClassTable> {};

TEST_P(ForestClassTable, RecordMatchesTheTable) {
  static const auto classes = ForestClasses();
  auto it = classes.find(GetParam().name);
  ASSERT_NE(it, classes.end()) << GetParam().name << " is not a forest class";
  test::ExpectRecordMatches(*it->second, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, ForestClassTable, ::testing::ValuesIn(ForestTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ForestClassTables, EveryClassHasATable) {
  for (const auto& [name, c] : ForestClasses()) {
    bool found = false;
    for (const ClassTable& table : ForestTables()) found = found || table.name == name;
    EXPECT_TRUE(found) << name << " has no table";
  }
}

}  // namespace
}  // namespace lestra::forest
