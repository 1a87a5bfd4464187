// Every forest class's record against its property table: names, kinds, access
// and saving, in order.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/registration.h"
#include "framework/class_registry.h"
#include "framework/class_table.h"
#include "forest_class_tables.h"

namespace lestra::forest {
namespace {

using framework::ClassInfo;
using test::ClassTable;
using namespace test::table;
// Kinds shared by the code-list holder's rows. Each code-list slot is typed as a reference to
// TTable and each browsing wrapper as a reference to TDatabaseClass, so the long tciselnik list
// below stays one short row per name.
constexpr test::Kind kTable = Ref("TTable");
constexpr test::Kind kWrapper = Ref("TDatabaseClass");

// "<stem><first>" ... "<stem><first + n - 1>", all of one kind, read/write, saved.
std::vector<test::Row> Numbered(std::string_view stem, int first, int n, test::Kind kind) {
  // The rows hold string views, not strings, so the generated names must outlive every table built
  // from them. The deque is static and only grows, and push_back on a deque never moves its
  // existing elements. A view taken from names.back() therefore stays valid after later calls add
  // more names; a reallocating vector would not give that.
  static std::deque<std::string> names;  // the rows keep views of these
  std::vector<test::Row> rows;
  // The range runs from first to first + n - 1. Numbered("SlHospSoub", 0, 21, kString) gives
  // SlHospSoub0 through SlHospSoub20, and Numbered("ProcTV", 1, 19, kInteger) gives ProcTV1
  // through ProcTV19. An n of zero or less gives no rows.
  for (int i = first; i < first + n; ++i) {
    names.push_back(std::string(stem) + std::to_string(i));
    // Each generated row is read/write and saved. A row with other access or saving must be
    // written by hand, as CisRad1 is before THospSoubPhs's numbered strings.
    rows.push_back({names.back(), kind, kRW, kYes});
  }
  return rows;
}

// Takes the first list by value so it can append to that copy and return it. The result keeps a's
// rows first and then b's. This matters because each record is checked against its table in order,
// so nested calls must read left to right.
std::vector<test::Row> Joined(std::vector<test::Row> a, const std::vector<test::Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The management-set holder, its records and their sets.
const std::vector<ClassTable>& ManagementSetTables() {
  // Built once on the first call as a function-local static and returned by reference, so
  // ForestTables can copy from it without the tables being rebuilt. An entry with an empty row
  // list, such as each MN set here, still names a class, so the parametrised test checks it and
  // EveryClassHasATable finds it.
  static const std::vector<ClassTable> tables = {
    {"TCiselNemor", {}},
    {"THospSoubPhs",
     Joined({{"CisRad1", kInteger, kRW, kYes}}, Numbered("SlHospSoub", 0, 21, kString))},
    {"THospSoubPhsMN", {}},
    {"TLesTypPhs", Numbered("SlLesTyp", 0, 21, kString)},
    {"TLesTypPhsMN", {}},
    {"TDrKtgPhs",
     {
      {"CisRadku", kInteger, kRW, kYes},
      {"Ktg_ZvlSt", kString, kRW, kYes},
      {"ZkrDrev", kString, kRW, kYes},
      {"DrevPodpur", kString, kRW, kYes}}},
    {"TDrKtgPhsMN", {}},
    {"TSpecPodHSPhs",
     {
      {"ZastoupHS", kInteger, kRW, kYes},
      {"MinZastoupHS", kString, kRW, kYes},
      {"UrciHS", kString, kRW, kYes},
      {"PodminHS", kString, kRW, kYes}}},
    {"TSpecPodHSPhsMN", {}},
    {"TProbirkaPhs",
     Joined({{"Drevina", kString, kRW, kYes}, {"Podminka", kString, kRW, kYes}},
            Numbered("ProcTV", 1, 19, kInteger))},
    {"TProbirkaPhsMN", {}},
    {"TCisHs",
     {
      {"LHC_KOD", kInteger, kR, kNo},
      {"CISLO_HS", kString, kRW, kYes},
      {"NAZEV_HS", kString, kRW, kYes},
      {"HOSP_ZP", kInteger, kRW, kYes},
      {"OBMYTI", kInteger, kRW, kYes},
      {"OBN_DOBA", kInteger, kRW, kYes},
      {"POC_OBNOVY", kInteger, kR, kNo},
      {"MZD", kInteger, kRW, kYes},
      {"POC_PROR", kInteger, kRW, kYes},
      {"POC_PROB", kInteger, kRW, kYes},
      {"POC_MYTKLID", kInteger, kRW, kYes},
      {"ODVOZ_TEZ", kString, kRW, kYes}}},
    {"TCisHsMN", {}},
    {"TMZDHospSoub",
     {
      {"LHC_KOD", kInteger, kR, kNo},
      {"CISLO_HS", kInteger, kRW, kYes},
      {"MZD", kInteger, kRW, kYes},
      {"DR_ZKR", kString, kRW, kYes},
      {"LT_SLT", kString, kRW, kYes},
      {"CISLOHS_LTSLT", kString, kR, kNo}}},
    {"TMZDHospSoubMN", {}},
    {"TKodPopis", {{"Kod", kString, kRW, kYes}, {"Popis", kString, kRW, kYes}}},
    {"TKodPopisMN", {}},
    {"TOrgUr", {{"LHC_KOD", kInteger, kR, kNo}}},
    {"TOrgUrMN", {}},
    {"TOLH",
     {
      {"LHC_KOD", kInteger, kR, kNo},
      {"KOD", kString, kRW, kYes},
      {"JMENO", kString, kRW, kYes},
      {"OKR_URAD", kString, kRW, kYes},
      {"CIS_LIC", kString, kRW, kYes}}},
    {"TOLHMN", {}},
    {"Tmajetky",
     Joined(Joined([] {
              // Tmajetky's rows come in four runs, joined in this order: the saved read/write
              // strings from this list, then the saved read/write integers from the next loop,
              // then two read/write strings that are not saved, then the unsaved rest, mostly
              // read-only. The loop variable views string literals, which live for the whole
              // program, so unlike Numbered this needs no storage of its own.
              std::vector<test::Row> rows;
              for (std::string_view name :
                   {"MAJ_KOD_C", "KU_KOD_C", "MAJ_NAZ_C", "MAJ_DRUH_C", "OLH_C", "LV_C",
                    "PARCIS_C", "PARPOD_C", "PARDIL_C", "PARVYM_C", "DRUH_POZ_C", "PUPFL_C",
                    "RodneCis_C", "JmePrijm_C", "ICO_C", "ObchodJm_C", "Zastupce_C",
                    "AdrObec_C", "AdrUlice_C", "AdrCDomu_C", "Obec_C", "OSTATNI_C",
                    "CISJEDN_C", "DATVYDANI_C", "UZIVATEL_C", "ZADATEL_C", "CISORG_C",
                    "NAJDATE_C", "NAJPLAT_C", "CJ_ROZHOD_C", "NAHRADA_C", "POZN_C", "UZIV_C",
                    "DOHODA_C", "CjOU_C", "LES_URAD_nazev_C1", "JmePrijmZpln_C", "PSCZpln_C",
                    "EMailZpln_C", "ObecZpln_C", "TelefonZpln_C", "UliceZpln_C",
                    "CDomuZpln_C", "FaxZpln_C", "VPred_C", "DnePred_C", "PrilohyPred_C",
                    "ZastOU_C", "PoznamkaDoMapy_C", "OLH1_C", "OLH2_C", "OLH3_C"})
                rows.push_back({name, kString, kRW, kYes});
              // The integer columns are appended after every string column, so TEZB_VYP_C is
              // expected directly after OLH3_C.
              for (std::string_view name : {"TEZB_VYP_C", "TEZB_MAX_C", "PSC_C", "KOD_C",
                                            "DOPLKOD_C", "TEZB_VYCH_C", "ZAS_CEL_C"})
                rows.push_back({name, kInteger, kRW, kYes});
              return rows;
            }(),
            {{"ODB_SPR_C", kString, kRW, kNo}, {"MAJ_NAZ_C_DBF", kString, kRW, kNo}}),
            {{"MAJ_KOD_C0", kString, kR, kNo},
             {"MAJ_NAZ_C1", kString, kR, kNo},
             {"MAJ_NAZ_C2", kString, kR, kNo},
             {"PSC_txt_C", kString, kR, kNo},
             {"LesniPoz_C", kFloat, kR, kNo},
             {"JinePoz_C", kFloat, kR, kNo},
             {"NamePorostu", kString, kR, kNo},
             {"NamePorostuOLH1", kString, kRW, kNo},
             {"NamePorostuOLH2", kString, kRW, kNo},
             {"NamePorostuOLH3", kString, kRW, kNo}})},
    {"TmajetkyMN", {{"TridenoPodle", kString, kRW, kYes}}},
    {"TTypRozhodnuti",
     {
      {"Typ_Dokum", kString, kRW, kYes},
      {"Kod", kString, kRW, kYes},
      {"Popis", kString, kRW, kYes},
      {"JedinecnyTyp", kString, kR, kNo}}},
    {"TTypRozhodnutiMN", {}},
    {"TMajPoPorostech",
     {
      {"MAJ_DRUH", kInteger, kRW, kYes},
      {"MAJ_KOD", kInteger, kRW, kYes},
      {"ODD", kInteger, kRW, kYes},
      {"DIL", kString, kRW, kYes},
      {"POR", kString, kRW, kYes},
      {"PSK", kString, kRW, kYes},
      {"JP", kInteger, kRW, kYes},
      {"KU_KOD", kInteger, kRW, kYes},
      {"OLH", kString, kRW, kYes},
      {"ODD_DIL_POR", kString, kR, kNo}}},
    {"TMajPoPorostechMN", {}},
    {"TVybText", {{"VybTxt", kString, kRW, kYes}}},
    {"TVybTextMN", {}},
    {"TTransforDleMajitele",
     {
      {"ODD", kInteger, kRW, kYes},
      {"DIL", kString, kRW, kYes},
      {"POR", kString, kRW, kYes},
      {"MAJ_DRUH", kInteger, kRW, kYes},
      {"MAJ_KOD", kInteger, kRW, kYes},
      {"Zmena_nazev", kString, kRW, kNo},
      {"celeOzn", kString, kR, kNo},
      {"OddDilPor", kString, kR, kNo}}},
    {"TTransforDleMajiteleMN", {}},
  };
  return tables;
}

// Returns every table the parametrised test checks, in this order: the base, set, holder, wrapper
// and hierarchy tables below, then ManagementSetTables, AreaTables and StoreyTables. Counting the
// tciselnik wrapper properties from Tb_LTClass as 0 puts Tb_HSClass at 35 and Tb_Mel_DrevClass at
// 39. These are the same indexes whose wrappers database_class_test finds named HS and Mel_Drev.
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
    {"TEtazMN", {}},
    {"TPoskozeniMN", {}},
    {"TBezlesiMN", {}},
    {"TJinyPozemekMN", {}},
    {"TOstatniMN", {}},
    {"TCastParcelyMN", {}},
    {"TNasobny_VlastnikMN", {}},
    // The code-list holder: one table reference per code list.
    {"tciselnik",
     {
      {"Tb_HS", kTable, kRW, kNo}, {"Tb_LT", kTable, kRW, kNo}, {"Tb_SLT", kTable, kRW, kNo},
      {"Tb_Ktg", kTable, kRW, kNo}, {"Tb_PorKtg1", kTable, kRW, kNo},
      {"Tb_PorZvlSt", kTable, kRW, kNo}, {"tb_nal", kTable, kRW, kNo},
      {"tb_tvar", kTable, kRW, kNo}, {"tb_HZ", kTable, kRW, kNo}, {"tb_ZJZ", kTable, kRW, kNo},
      {"tb_ZVL_Stat", kTable, kRW, kNo}, {"tb_ZVL_StatZkr", kTable, kRW, kNo},
      {"tb_Druh_vla", kTable, kRW, kNo}, {"Tb_PaOh", kTable, kRW, kNo},
      {"tb_LeOb98", kTable, kRW, kNo}, {"tb_LeOb99", kTable, kRW, kNo},
      {"tb_Podob", kTable, kRW, kNo}, {"tb_sdr_por", kTable, kRW, kNo},
      {"tb_Druh_poz", kTable, kRW, kNo}, {"tb_Pot_vla", kTable, kRW, kNo},
      {"tb_TeTy1", kTable, kRW, kNo}, {"tb_TypManag", kTable, kRW, kNo},
      {"tb_TechTyp", kTable, kRW, kNo}, {"tb_LDU", kTable, kRW, kNo}, {"tb_ORP", kTable, kRW, kNo},
      {"tb_KU6a", kTable, kRW, kNo}, {"tb_KU6b", kTable, kRW, kNo}, {"Tb9_6Win", kTable, kRW, kNo},
      {"tbObce6", kTable, kRW, kNo}, {"tb_Kval_P", kTable, kRW, kNo},
      {"tb_Duv_tezb", kTable, kRW, kNo}, {"tb_Druh_Zal", kTable, kRW, kNo},
      {"tb_Dan", kTable, kRW, kNo}, {"tb_Majetky", kTable, kRW, kNo},
      {"tb_Katastry", kTable, kRW, kNo}, {"tb_OLH", kTable, kRW, kNo},
      {"tb_genKl", kTable, kRW, kNo}, {"tb_imise98", kTable, kRW, kNo},
      {"tb_imise99", kTable, kRW, kNo}, {"Tb_puvod", kTable, kRW, kNo},
      {"tb_posk", kTable, kRW, kNo}, {"tb_DrevCis", kTable, kRW, kNo},
      {"Tb_OrgUr1", kTable, kRW, kNo}, {"Tb_OrgUr2", kTable, kRW, kNo},
      {"Tb_OrgUr3", kTable, kRW, kNo}, {"TB_Mel_Drev", kTable, kRW, kNo},
      {"TB_Cis_Bezl", kTable, kRW, kNo}, {"TB_Cis_Jine", kTable, kRW, kNo},
      {"TB_Cis_Ost", kTable, kRW, kNo}, {"TB_Zp_TEZBY", kTable, kRW, kNo},
      {"TB_ODVOZ_TEZ", kTable, kRW, kNo}, {"Tb_RustTab", kTable, kRW, kNo},
      // Browsing wrappers, made on first read.
      {"Tb_LTClass", kWrapper, kR, kNo}, {"Tb_SLTClass", kWrapper, kR, kNo},
      {"Tb_KTGClass", kWrapper, kR, kNo}, {"Tb_NalClass", kWrapper, kR, kNo},
      {"Tb_TvarClass", kWrapper, kR, kNo}, {"Tb_HZClass", kWrapper, kR, kNo},
      {"Tb_ZJZClass", kWrapper, kR, kNo}, {"Tb_ZVL_StatClass", kWrapper, kR, kNo},
      {"Tb_ZVL_StatZkrClass", kWrapper, kR, kNo}, {"Tb_Druh_vlaClass", kWrapper, kR, kNo},
      {"Tb_PaOhClass", kWrapper, kR, kNo}, {"Tb_LeOb98Class", kWrapper, kR, kNo},
      {"Tb_LeOb99Class", kWrapper, kR, kNo}, {"Tb_PodobClass", kWrapper, kR, kNo},
      {"Tb_Sdr_porClass", kWrapper, kR, kNo}, {"Tb_Druh_pozClass", kWrapper, kR, kNo},
      {"Tb_Pot_vlaClass", kWrapper, kR, kNo}, {"Tb_TetyClass", kWrapper, kR, kNo},
      {"Tb_TypManagClass", kWrapper, kR, kNo}, {"Tb_LDUClass", kWrapper, kR, kNo},
      {"Tb_Kval_PClass", kWrapper, kR, kNo}, {"Tb_Duv_tezbClass", kWrapper, kR, kNo},
      {"Tb_RustTabClass", kWrapper, kR, kNo}, {"Tb_Druh_zalClass", kWrapper, kR, kNo},
      {"Tb_DanClass", kWrapper, kR, kNo}, {"Tb_KatastryClass", kWrapper, kR, kNo},
      {"Tb_OLHClass", kWrapper, kR, kNo}, {"Tb_GenKLClass", kWrapper, kR, kNo},
      {"Tb_Imise98Class", kWrapper, kR, kNo}, {"Tb_Imise99Class", kWrapper, kR, kNo},
      {"Tb_PuvodClass", kWrapper, kR, kNo}, {"Tb_PoskClass", kWrapper, kR, kNo},
      {"Tb_OrgUr1Class", kWrapper, kR, kNo}, {"Tb_OrgUr2Class", kWrapper, kR, kNo},
      {"Tb_OrgUr3Class", kWrapper, kR, kNo}, {"Tb_HSClass", kWrapper, kR, kNo},
      {"Tb_PorKtgClass", kWrapper, kR, kNo}, {"Tb_MAjetkyClass", kWrapper, kR, kNo},
      {"Tb_DrevCisClass", kWrapper, kR, kNo}, {"Tb_Mel_DrevClass", kWrapper, kR, kNo},
      {"TB_Cis_BezlClass", kWrapper, kR, kNo}, {"TB_Cis_JineClass", kWrapper, kR, kNo},
      {"TB_Cis_OstClass", kWrapper, kR, kNo}, {"TB_Zp_TEZBYClass", kWrapper, kR, kNo},
      {"TB_ODVOZ_TEZClass", kWrapper, kR, kNo},
     }},
    // Browsing wrappers and their row elements.
    {"TDatabaseClass",
     {
      {"DataSourcePath", kString, kRW, kYes},
      {"DataSourceType", Enum("TDSType"), kRW, kYes},
      {"DataSource", kString, kRW, kYes},
      {"AdressField", kString, kRW, kYes},
      {"NameField", kString, kRW, kYes},
      {"PropertyCount", kInteger, kR, kNo},
      {"RecordSize", kInteger, kR, kNo},
     }},
    {"TDatabaseMel_DrevClass",
     {
      {"DR_ZKR", kString, kR, kNo},
      {"LT_SLT", kString, kR, kNo},
     }},
    {"TVirtualElement",
     {
      {"ElementAdress", kString, kRW, kYes},
      {"PropertyCount", kInteger, kR, kNo},
     }},
    // The forest hierarchy and its "Moje" names.
    {"TLesniPrvek",
     {
      {"KontrolaP0110", kInteger, kRW, kYes},
      {"TezbyCelkem", kInteger, kR, kNo},
      {"TezbyVychovne", kInteger, kR, kNo},
      {"ZasobaCelkem", kInteger, kR, kNo},
      {"HektarovaZasobaCelkem", kInteger, kR, kNo},
      {"SouseCelkem", kInteger, kR, kNo},
      {"ciselNemor", Ref("TCiselNemor"), kR, kNo},
      {"JeNactenCely", kBoolean, kRW, kNo}}},
    {"TLesniSlozenyPrvek",
     {
      {"PlochaPUPFL", kFloat, kR, kNo},
      {"VymeraPUPFL", kFloat, kR, kNo}}},
    {"TLHC",
     {
      {"LHC_KOD", kInteger, kRW, kYes},
      {"LHC_KOD_XML", kInteger, kRW, kNo},
      {"LHC_KOD_ID", kInteger, kRW, kYes},
      {"LHC_NAZ", kString, kRW, kYes},
      {"LHP_OD", kString, kRW, kYes},
      {"LHP_DO", kString, kRW, kYes},
      {"LHO_OD", kString, kRW, kNo},
      {"LHO_DO", kString, kRW, kNo},
      {"UHUL_KOD", kString, kRW, kYes},
      {"PUVOD_DAT", kString, kRW, kYes},
      {"ETAT_TO", kInteger, kRW, kYes},
      {"ETAT_TV", kInteger, kRW, kYes},
      {"ETAT", kInteger, kRW, kYes},
      {"ETAT_TVYB", kInteger, kRW, kYes},
      {"ETAT_TO_XML", kInteger, kRW, kNo},
      {"ETAT_TV_XML", kInteger, kRW, kNo},
      {"LHP_Z_OD", kString, kRW, kYes},
      {"LHP_Z_DO", kString, kRW, kYes},
      {"LHP_VORG", kString, kRW, kYes},
      {"LHP_Z_VORG", kString, kRW, kYes},
      {"LHP_LIC", kString, kRW, kYes},
      {"LHP_Z_LIC", kString, kRW, kYes},
      {"LHO_Z_OD", kString, kRW, kNo},
      {"LHO_Z_DO", kString, kRW, kNo},
      {"LHO_Z_VORG", kString, kRW, kNo},
      {"LHO_VORG", kString, kRW, kNo},
      {"LHO_LIC", kString, kRW, kNo},
      {"LHO_Z_LIC", kString, kRW, kNo},
      {"MVYCH_DO40", kFloat, kRW, kYes},
      {"VYCH_DO40", kFloat, kRW, kYes},
      {"MVYCH_DO40_XML", kString, kRW, kNo},
      {"VYCH_DO40_XML", kString, kRW, kNo},
      {"TEZ_PROC", kInteger, kRW, kYes},
      {"NOR_PAS", kInteger, kRW, kYes},
      {"LHC_PN_PRO", kInteger, kRW, kYes},
      {"LHC_IND", kInteger, kRW, kYes},
      {"LHC_IND_TV", kInteger, kRW, kYes},
      {"LHC_IND_TO", kInteger, kRW, kYes},
      {"LHC_MAX", kInteger, kRW, kYes},
      {"LHP_NEZDAR", kInteger, kRW, kYes},
      {"LHO_NEZDAR", kInteger, kRW, kNo},
      {"KU_DATUM", kString, kRW, kYes},
      {"VerzeProPark1", kBoolean, kRW, kYes},
      {"VerzeProSLPVururu", kBoolean, kRW, kYes},
      {"VerzeProDizir", kBoolean, kRW, kYes},
      {"VerzeProCesSvyc1", kBoolean, kRW, kYes},
      {"VypMzdDleTirsaly1", kBoolean, kRW, kYes},
      {"MzdNezavisleNaHS", kBoolean, kRW, kYes},
      {"ExportProLCR", kBoolean, kRW, kYes},
      {"LHO", kString, kRW, kYes}}},
    {"TOddeleni",
     {
      {"ODD", kInteger, kRW, kYes},
      {"ODD_ID", kInteger, kRW, kNo},
      {"OwnerLHC_KOD", kInteger, kR, kNo},
      {"OwnerLHC_NAZ", kString, kR, kNo},
      {"DilecMN", Ref("TDilecMN"), kR, kNo},
      {"SmazanyDilecMN", Ref("TDilecMN"), kR, kNo},
      {"Dilec", Ref("TDilec"), kR, kNo},
      {"Ulozeno", kBoolean, kRW, kNo}}},
    {"TDilec",
     {
      {"DIL", kString, kRW, kYes},
      {"CeleOznaceni", kString, kR, kNo},
      {"CeleOznaceniKratce", kString, kR, kNo}}},
    {"TPorost",
     {
      {"POR", kString, kRW, kYes},
      {"PAS_OHR", kString, kRW, kYes},
      {"PAS_OHR_XML", kString, kR, kNo},
      {"LES_OBL", kString, kRW, kYes},
      {"LES_PODOBL", kString, kRW, kYes},
      {"LES_OBL_XML", kString, kRW, kNo},
      {"LES_PODOBL_XML", kString, kRW, kNo},
      {"KAT_SPEC", kInteger, kRW, kYes},
      {"Cil_HS", kInteger, kRW, kYes},
      {"ZVL_STATUT", kString, kRW, kNo},
      {"ZVL_STATUT2", kString, kRW, kNo},
      {"ZVL_STATUT3", kString, kRW, kNo},
      {"ZVL_STATUT_XML", kString, kRW, kNo},
      {"ZVL_ST_Pridej", kString, kW, kNo},
      {"MAJ_KOD", kInteger, kRW, kYes},
      {"MAJ_DRUH", kInteger, kRW, kYes},
      {"VLASTNIK", kString, kRW, kNo},
      {"MAJ_NAZ", kString, kR, kNo},
      {"MAJ_NAZ_xml", kString, kRW, kNo},
      {"MAJ_DR_NAZ", kString, kR, kNo},
      {"SDR_POR", kString, kRW, kYes},
      {"DRUH_POZ", kString, kRW, kYes},
      {"OLH_98", kString, kRW, kYes},
      {"OLH_99", kString, kR, kNo},
      {"OLH_LIC", kString, kRW, kNo},
      {"OLH", kString, kR, kNo},
      {"OLH_XML", kString, kRW, kNo},
      {"OLH_nazev", kString, kR, kNo},
      {"OlH_DleTb_Majetky", kString, kR, kNo},
      {"POR_TEXT", Ref("TStringListElement"), kR, kNo},
      {"POR_TEXT_1Radek", kString, kR, kNo},
      {"POR_TEXT_Vse", kString, kRW, kYes},
      {"POR_TEXT_Xml", kString, kRW, kNo},
      {"POR_TEXT_Vse_BezZavin", kString, kR, kNo},
      {"HIST_ROZD", kString, kRW, kYes},
      {"HIST_LHPOD", kString, kRW, kYes},
      {"KATEG_ST", kString, kRW, kYes},
      {"TER_SK_POR_ST", kString, kRW, kYes},
      {"ZONACE", kString, kRW, kYes},
      {"HIST_LHC", kInteger, kRW, kYes},
      {"DRUH_UZIV_ST", kInteger, kRW, kYes},
      {"CISLO_ZONY", kInteger, kRW, kYes},
      {"HlavniKATEGORIE", kString, kR, kNo},
      {"HlavniZVL_STATUT", kString, kR, kNo},
      {"CisHlKATEG", kString, kR, kNo},
      {"ORG_UROVEN1", kString, kRW, kYes},
      {"ORG_UROVEN2", kString, kRW, kYes},
      {"ORG_UROVEN3", kString, kRW, kYes},
      {"ORG_UROVEN", kString, kRW, kNo},
      {"ORG_UROVEN1_nazev", kString, kR, kNo},
      {"ORG_UROVEN2_nazev", kString, kR, kNo},
      {"ORG_UROVEN3_nazev", kString, kR, kNo},
      {"CeleOznaceni", kString, kR, kNo},
      {"CeleOznaceniKratce", kString, kR, kNo},
      {"PoradiAktualnihoKatastruZeSkupin", kInteger, kRW, kNo},
      {"PocetKatastruZeSkupin", kInteger, kR, kNo},
      {"LES_OBL_nazev", kString, kR, kNo},
      {"LES_PODOBL_nazev", kString, kR, kNo},
      {"PAS_OHR_nazev", kString, kR, kNo},
      {"SDR_POR_nazev", kString, kR, kNo},
      {"DRUH_POZ_nazev", kString, kR, kNo},
      {"ZVL_STATUT_nazev", kString, kR, kNo},
      {"PocetSkupinBezlaJPaOst", kInteger, kR, kNo},
      {"POR_P", kFloat, kR, kNo},
      {"POR_V", kFloat, kR, kNo},
      {"KategorieVcetnePrekryvu_zTabulkyPorostu", kString, kR, kNo},
      {"ZvlStVcetnePrekryvu_zTabulkyPorostu", kString, kR, kNo},
      {"Texty_Z_KategPor", kString, kR, kNo}}},
    {"TLHCMoje", {}},
    {"TOddeleniMoje", {}},
    {"TDilecMoje", {}},
    {"TPorostMoje", {}},
    {"TFPole", {}},
    {"TRadekPole",
     {
      {"Klasifikator", kString, kRW, kYes},
      {"ProPlocha", kFloat, kRW, kYes},
      {"Soucet", kInteger, kRW, kYes}}},
    {"TNasobny_Vlastnik",
     {
      {"CISLO_TEL", kInteger, kRW, kYes}}},
    {"TOwPopisText",
     {
      {"ODD", kInteger, kR, kNo},
      {"PORDIL", kString, kR, kNo}}},
    {"TOwPopisTextMN", {}},
  };
  // The joined list is a second function-local static, built once from the others. Every part is
  // also a function-local static, so each is built on its first use and initialisation order
  // across files never comes into play. Class names must stay distinct across all parts, since
  // each becomes a test name.
  static const std::vector<ClassTable> all = [] {
    std::vector<ClassTable> joined = tables;
    for (const ClassTable& t : ManagementSetTables()) joined.push_back(t);
    for (const ClassTable& t : AreaTables()) joined.push_back(t);
    for (const ClassTable& t : StoreyTables()) joined.push_back(t);
    return joined;
  }();
  return all;
}

// Every registered forest class.
std::map<std::string, const ClassInfo*, std::less<>> ForestClasses() {
  // A fresh registry is filled by RegisterForestClasses. Elements that are not TNemorClass records
  // are skipped, and each record maps its name to the class it is bound to. A repeated name keeps
  // the last record seen.
  framework::TNemorClasses registry;
  RegisterForestClasses(registry);
  // The std::less<> comparator is transparent, so find can look up the table's name as it is,
  // without first building a std::string from it.
  std::map<std::string, const ClassInfo*, std::less<>> classes;
  for (framework::TElement* e : registry.Elements())
    if (auto* record = e->As<framework::TNemorClass>())
      classes[record->Name()] = record->BoundClass();
  return classes;
}

// Runs once for each ClassTable from ForestTables, and each instance is named after its class.
class ForestClassTable : public ::testing::TestWithParam<ClassTable> {};

TEST_P(ForestClassTable, RecordMatchesTheTable) {
  // Static so the registry is built and scanned once for the whole suite rather than once per
  // class.
  static const auto classes = ForestClasses();
  auto it = classes.find(GetParam().name);
  // ASSERT ends this instance when the name is missing, so the dereference below is never reached
  // with the end iterator.
  ASSERT_NE(it, classes.end()) << GetParam().name << " is not a forest class";
  // Compares the registered record with the expected rows: names, kinds, access and whether each
  // is saved, in order.
  test::ExpectRecordMatches(*it->second, GetParam());
}

// The name generator turns each class name into the instance name. gtest requires these names to
// be unique and made only of letters, digits and underscores, which every class name here is.
INSTANTIATE_TEST_SUITE_P(Classes, ForestClassTable, ::testing::ValuesIn(ForestTables()),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the other direction. The parametrised test proves each table has a registered class; this
// test proves each registered class has a table. A newly registered class therefore fails here
// until its rows are added.
TEST(ForestClassTables, EveryClassHasATable) {
  for (const auto& [name, c] : ForestClasses()) {
    bool found = false;
    // A linear scan over all tables for each class. Once found is true, the || short-circuits and
    // no further names are compared.
    for (const ClassTable& table : ForestTables()) found = found || table.name == name;
    EXPECT_TRUE(found) << name << " has no table";
  }
}

}  // namespace
}  // namespace lestra::forest
