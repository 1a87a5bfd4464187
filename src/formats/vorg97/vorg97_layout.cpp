/*
 * Builds the older layout's table descriptions once and hands out references to them. dataTables
 * lists the unit tables. phsTables takes the vorg98 management-set list and puts the older
 * MAJETKY.DB and TAB_HS.DB in place of the two newer entries. findLayout searches the data tables
 * by file name. Column specs are comma-separated name:type text passed to vorg98::makeTableLayout,
 * and keys are lists of columns joined by semicolons. Each table can also name its counter and the
 * parent file it hangs from.
 */
#include "formats/vorg97/vorg97_layout.h"

#include "platform/codepage.h"

namespace lestra::formats::vorg97 {
namespace {

// The counter and the parent default to empty, for tables that have neither, such as ID.DB,
// KLIC.DB and the PHS tables.
TableLayout table(std::string file, std::string_view columns, std::string_view key, std::string counter = {},
                  std::string parent = {}) {
  return vorg98::makeTableLayout(std::move(file), columns, key, std::move(counter), std::move(parent));
}

// The columns of JINE_POZ.DB and OST_POZ.DB with the prefix JP or OST.
std::string landColumns(const std::string& p, std::string_view afterId) {
  // Example: for p "OST" and an empty afterId, the text begins "VAZBA:F,OST:F,ID:F,MAJ_KOD:F" and
  // ends with "OST_VYUZ:A30,SKUPPARC:A8,Vyuziti:A2". A non-empty afterId must end with a comma, as
  // "JP_PUPFL:A1," does, to join the MAJ_KOD part.
  std::string cols = "VAZBA:F," + p + ":F,ID:F,";
  cols += afterId;
  // The text has no trailing comma, so JINE_POZ adds its Kategorie column with a leading comma.
  cols += "MAJ_KOD:F,MAJ_DRUH:F,KU_KOD:F,LES_URAD:F," + p + "_P0:F," + p + "_P:F," + p + "_V:F,KVAL_P:F,"
          "DRUH_POZ:F,POT_VLAST:F," + p + "_VYUZ:A30,SKUPPARC:A8,Vyuziti:A2";
  return cols;
}

std::vector<TableLayout> makeDataTables() {
  // A table must be pushed after the table it names as its parent.
  std::vector<TableLayout> t;
  t.push_back(table("LHC.DB",
                    "ID:I,LHC_KOD:I,LHC_NAZ:A40,LHP_OD:A10,LHP_DO:A10,ETAT_TO:I,ETAT_TV:I,ETAT:I,Puv_Dat:A10",
                    "ID"));
  // Each counter name here matches the file stem, for example ODDELENI for ODDELENI.DB.
  t.push_back(table("ODDELENI.DB", "VAZBA:F,ODD:S,ID:F", "VAZBA;ODD;ID", "ODDELENI", "LHC.DB"));
  t.push_back(table("DILEC.DB", "VAZBA:F,DIL:A1,ID:F", "VAZBA;DIL;ID", "DILEC", "ODDELENI.DB"));
  t.push_back(table("POROST.DB",
                    "VAZBA:F,POR:A1,ID:F,KATEGORIE:S,PAS_OHR:A1,LES_OBL:A3,KAT_SPEC:F,ZVL_STATUS:F,MAJ_KOD:F,"
                    "MAJ_DRUH:F,Ktg_str:A4,ORG_UROVEN1:F,ORG_UROVEN2:F,SDR_POR:A1,DRUH_POZ:F,OLH:A3",
                    "VAZBA;POR;ID", "POROST", "DILEC.DB"));
  t.push_back(table("POR_POZN.DB", "VAZBA:F,ID:F,POZNAMKA:A255", "VAZBA;ID", "POR_POZN", "POROST.DB"));
  t.push_back(table("PREKRYV.DB", "Ktg_str:A4,VAZBA:F,ID:F", "VAZBA;ID", "PREKRYV", "POROST.DB"));
  t.push_back(table("PS.DB",
                    "VAZBA:F,PSK:A12,ID:F,MAJ_KOD:F,KU_KOD:I,LES_URAD:I,LT:A3,SLT:A2,PRIB_VZD:S,HOSP_TVAR:A1,"
                    "TER_TYP:S,Terenni_skupina:A1,Uzivatel:F,OLH:F,HOSP_ZP:F,PSK_P:F,PSK_P0:F,PSK_V:F,KVAL_P:F,"
                    "POT_VLAST:F,SKUPPARC:A8,DAN:A1",
                    "VAZBA;PSK;ID", "PS", "POROST.DB"));
  t.push_back(table("PS_POZN.DB", "Vazba:F,ID:F,Poznamka:A255", "Vazba;ID", "PS_POZN", "PS.DB"));
  t.push_back(table("ETAZ.DB",
                    "VAZBA:F,ETAZ:A3,ID:F,HS:S,OBMYTI:S,OBN_DOBA:S,POC_OBNOVY:S,VEK:S,ZAKM:S,"
                    "Metoda_zjisteni_zasoby:S,Rok_zjisteni_zasoby:S,HOSP_ZP:S,MZD:S,ETAZ_PP:F,ETAZ_PS:F,HOSP_TV:A1",
                    "VAZBA;ETAZ;ID", "ETAZ", "PS.DB"));
  t.push_back(table("DREVINA.DB",
                    "DR_ZKR:A3,ZAST:S,TLOUSTKA:S,VYSKA:S,BON_A:S,BON_R:S,ZAS_TAB_HA:S,DR_ZAS_HA:S,PROC_SOUS:S,"
                    "DR_KVAL:S,METODA_ZJISTENI_PRIRUSTU:S,DR_CBP:S,DR_ZAS_CELK:F,VYCETNI_ZAKLADNA:F,Vi:F,"
                    "PLOCHA_DREVINY:F,VAZBA:F,ID:F,POCET_KMENU:I,GEN_KLAS:A1,VYB_STR:A1,PUVOD_DR:A1,IMISE:A2,"
                    "ZPZADZAS:A1",
                    "VAZBA;ID", "DREVINA", "ETAZ.DB"));
  // The counter is empty, so POSKOZ rows get no ID; Vazba and Druh_poskozeni make the key instead.
  t.push_back(table("POSKOZ.DB", "Vazba:F,Druh_poskozeni:S,Stupen_poskozeni:S", "Vazba;Druh_poskozeni", "",
                    "DREVINA.DB"));
  t.push_back(table("NAVRH.DB",
                    "Vazba:F,N_Druh_vykonu:S,ID:F,N_Zkratka_dreviny:A3,N_Nalehavost:S,N_Objem:F,N_Plocha:F,"
                    "N_Procento:F,N_ObjemHa:F,Pocet_Zasahu:S,Duvod:S,Druh:S,ZpZadTV:A1",
                    "Vazba;N_Druh_vykonu;ID", "NAVRH", "ETAZ.DB"));
  t.push_back(table("BEZLESI.DB",
                    "VAZBA:F,ID:F,BZL:F,MAJ_KOD:F,MAJ_DRUH:S,KU_KOD:F,LES_URAD:F,BZL_P0:F,BZL_P:F,BZL_V:F,"
                    "KVAL_P:F,POT_VLAST:F,BZL_VYUZ:A30,SKUPPARC:A8,Vyuziti:A2",
                    "VAZBA;BZL;ID", "BEZLESI", "POROST.DB"));
  // JINE_POZ and OST_POZ hang from ODDELENI.DB, while BEZLESI hangs from POROST.DB.
  t.push_back(table("JINE_POZ.DB", landColumns("JP", "JP_PUPFL:A1,") + ",Kategorie:A14", "VAZBA;JP;ID",
                    "JINE_POZ", "ODDELENI.DB"));
  t.push_back(table("OST_POZ.DB", landColumns("OST", ""), "VAZBA;OST;ID", "OST_POZ", "ODDELENI.DB"));
  // Keyed by Tabulka, with no counter and no parent.
  t.push_back(table("ID.DB", "Tabulka:A8,ID:F", "Tabulka"));
  // The key is empty, so this table has no key columns.
  t.push_back(table("KLIC.DB", "CELE_JMENO:A30,ZKRATKA:A8,HESLO:A10,FUNKCE:A10,ADRESA:A50", ""));
  return t;
}

std::vector<TableLayout> makePhsTables() {
  // Starting from the vorg98 list keeps every other PHS table the same and in the same place; the
  // two older tables are replaced where they stand.
  std::vector<TableLayout> t = vorg98::phsTables();
  for (TableLayout& l : t) {
    // The file names are compared without regard to letter case.
    if (platform::equalsIgnoreCase(l.file, "MAJETKY.DB"))
      l = table("MAJETKY.DB", "MAJ_KOD:I,MAJ_DRUH:I,OLH:I,MAJ_NAZ:A80", "MAJ_KOD");
    else if (platform::equalsIgnoreCase(l.file, "TAB_HS.DB"))
      l = table("TAB_HS.DB",
                "CISLO_HS:S,NAZEV_HS:A30,OBMYTI:F,OBN_DOBA:F,POC_OBNOVY:F,POC_PROR:F,POC_MYTKLID:F,POD_MEL_DR:F",
                "CISLO_HS");
  }
  return t;
}

}  // namespace

const std::vector<TableLayout>& phsTables() {
  // The function-local static is built on the first call, and the reference it returns stays valid
  // for the rest of the program.
  static const auto tables = makePhsTables();
  return tables;
}

const std::vector<TableLayout>& dataTables() {
  static const auto tables = makeDataTables();
  return tables;
}

const TableLayout* findLayout(std::string_view file) {
  for (const auto& t : dataTables())
    if (platform::equalsIgnoreCase(t.file, file)) return &t;
  return nullptr;
}

}  // namespace lestra::formats::vorg97
