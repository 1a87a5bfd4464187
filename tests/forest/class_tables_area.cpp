/*
 * Expected property rows for the area-based forest classes, kept apart from the main test file.
 * AreaTables hands them to ForestTables, which appends them after the management-set tables. The
 * parametrised test then checks each one against its registered record, row by row in order.
 */
#include "forest_class_tables.h"

namespace lestra::forest {

using test::ClassTable;
using namespace test::table;

// A function-local static, built on the first call and returned by reference, so ForestTables can
// copy it when its own joined list is first built.
const std::vector<ClassTable>& AreaTables() {
  static const std::vector<ClassTable> tables = {
    {"TLesniPlosnyPrvek",
     {
      {"PouzivatPlochuJakoVymeru", kBoolean, kRW, kYes},
      {"PlochaDleP0110", kFloat, kRW, kYes},
      {"VymeraDleP0110", kFloat, kRW, kYes},
      {"Plocha0", kFloat, kRW, kYes},
      {"StaraPlocha", kFloat, kRW, kYes},
      {"Vymera", kFloat, kRW, kYes},
      {"Plocha", kFloat, kRW, kYes},
      {"KVAL_P", kInteger, kRW, kYes},
      {"KAT_PAR_KOD", kInteger, kRW, kYes},
      {"SKUPPARC", kString, kRW, kYes},
      {"LLES_URAD", kInteger, kRW, kYes},
      {"KU_KOD", kInteger, kRW, kYes},
      {"Zona1", kString, kRW, kYes}}},
    {"TLesniPlosnyNeporostniPrvek",
     {
      {"VYUZITI", kString, kRW, kYes},
      {"MAJ_KOD", kInteger, kRW, kYes},
      {"MAJ_DRUH", kInteger, kRW, kYes},
      {"INV_CIS", kString, kRW, kYes}}},
    {"TPorostniSkupina", {{"PSK", kString, kRW, kYes}}},
    {"TPorostniSkupinaMoje", {}},
    {"TCastParcely",
     {
      {"PAR_SKU_KN", kString, kRW, kYes},
      {"PAR_CIS", kString, kRW, kYes},
      {"PAR_POD", kString, kRW, kYes},
      {"PAR_DIL", kString, kRW, kYes},
      {"CP_P0r", kFloat, kRW, kYes},
      {"CP_CAST", kString, kRW, kYes},
      {"DRUH_POZ", kString, kRW, kYes}}},
    {"TBezlesi", {{"BZL", kInteger, kRW, kYes}}},
    {"TJinyPozemek", {{"JP", kInteger, kRW, kYes}}},
    {"TOstatni", {{"OP", kInteger, kRW, kYes}}},
    {"TKategorie1", {{"KATEGORIE", kString, kRW, kYes}}},
    {"TZvlSt", {{"ZVL_STATUT", kString, kRW, kYes}, {"Z_Porostu", kBoolean, kRW, kYes}}},
    {"TOrg_Uroven", {{"ORG_UROVEN", kInteger, kRW, kYes}}},
  };
  return tables;
}

}  // namespace lestra::forest
