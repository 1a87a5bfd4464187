/*
 * Describes the fixed table layouts of the Vorg 98 stored form, written as compact "NAME:T" column
 * strings and ";"-separated key strings that parseColumns and splitKey turn into TableLayout
 * values. The layouts fall into four groups: data tables, code lists, extra code lists and the
 * tables from phsTables. Each group is built once, on its first access, and then shared as a
 * static vector. findLayout looks a file name up across all four groups. storedColumns reorders a
 * layout so its key columns come first. variantColumns supplies the extra columns that some
 * variants add to particular tables.
 */
#include "formats/vorg98/vorg98_layout.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace lestra::formats::vorg98 {
namespace {

// All file, column and key names are compared case-insensitively, so "Cis_jine.db" matches
// "CIS_JINE.DB" and "ZVL_STATUT_BR" matches "ZVL_STATUT_br".
bool sameName(std::string_view a, std::string_view b) { return platform::equalsIgnoreCase(a, b); }

// Splits on ';' so "VAZBA;ODD;ID" gives {"VAZBA","ODD","ID"}. An empty key gives no parts, and a
// trailing ';' adds no empty part because the loop stops once the text is empty.
std::vector<std::string> splitKey(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    auto pos = text.find(';');
    parts.emplace_back(text.substr(0, pos));
    if (pos == std::string_view::npos) break;
    text.remove_prefix(pos + 1);
  }
  return parts;
}

// A malformed column literal makes parseColumns throw here, so the error appears on the first
// access of the group that holds the table. counter and parent stay empty for tables that have
// none.
TableLayout table(std::string file, std::string_view columns, std::string_view key,
                  std::string counter = {}, std::string parent = {}) {
  return TableLayout{std::move(file), parseColumns(columns), splitKey(key), std::move(counter),
                     std::move(parent)};
}

// Colour columns of the land tables, with the prefix BZL, JP or OST.
std::string landColumns(const std::string& p, std::string_view extra, std::string_view extraColours) {
  // The fixed text never adds a separator before or after the inserted pieces. So extra and
  // extraColours must each be empty or end in a comma. For example, p="BZL" yields "BZL:I",
  // "BZL_P0:F", ... "BZL_br:I".
  std::string cols = "ID:I,VAZBA:I," + p + ":I,MAJ_KOD:I,MAJ_DRUH:I,KU_KOD:I,LES_URAD:I,KVAL_P:I,"
                     "POT_VLAST:I," + p + "_P0:F," + p + "_P:F," + p + "_V:F," + p + "_VYUZ:A70,"
                     "SKUPPARC:A20,";
  cols += extra;
  cols += "INV_CIS:A6,CISLO_TEL:A80,Vyuziti:A2," + p + "_br:I,MAJ_KOD_br:I,MAJ_DRUH_br:I,KU_KOD_br:I,"
          "LES_URAD_br:I," + p + "_P0_br:I," + p + "_P_br:I," + p + "_V_br:I,KVAL_P_br:I,DRUH_POZ_br:I," +
          p + "_VYUZ_br:I,POT_VLAST_br:I,SKUPPARC_br:I,";
  cols += extraColours;
  cols += "VYUZITI_br:I,INV_CIS_br:I";
  return cols;
}

// Each child table is keyed VAZBA, then its own number column (when it has one), then ID. It also
// names a counter and its parent file, which links the chain LHC.DB, ODDELENI.DB, DILEC.DB,
// POROST.DB and then the tables below POROST.DB.
std::vector<TableLayout> makeDataTables() {
  std::vector<TableLayout> t;
  t.push_back(table("LHC.DB",
                    "ID:I,LHC_KOD:I,LHC_KOD_ID:I,LHC_NAZ:A40,LHP_OD:A10,LHP_DO:A10,Puv_Dat:A10,"
                    "ETAT_TO:I,ETAT_TV:I,ETAT:I,ETAT_TVYB:I,LHP_Z_OD:A10,LHP_Z_DO:A10,LHP_Z_VORG:A20,"
                    "LHP_VORG:A20,TEZ_PROC:I,NOR_PAS:I,LHC_PN_PRO:I,LHC_IND:I,LHC_IND_TV:I,LHC_IND_TO:I,"
                    "LHC_MAX:I,LHP_NEZDAR:I,LHP_LIC:A20,LHP_Z_LIC:A20,MVYCH_DO40:F,KU_DATUM:D,LHO:A1",
                    "ID"));
  // A compartment row belongs to the header row through VAZBA; DILEC.DB hangs from ODDELENI.DB the
  // same way.
  t.push_back(table("ODDELENI.DB", "ID:I,VAZBA:I,ODD:I,ODD_br:I", "VAZBA;ODD;ID", "ODDELENI", "LHC.DB"));
  t.push_back(table("DILEC.DB", "ID:I,VAZBA:I,DIL:A3,DIL_br:I", "VAZBA;DIL;ID", "DILEC", "ODDELENI.DB"));
  t.push_back(table("POROST.DB",
                    "ID:I,VAZBA:I,POR:A3,KATEGORIE:I,PAS_OHR:A1,LES_OBL:A3,LES_PODOBL:A4,KAT_SPEC:I,"
                    "Cil_HS:I,ZVL_STATUS:A20,MAJ_KOD:I,MAJ_DRUH:I,ORG_UROVEN1:I,ORG_UROVEN2:I,"
                    "ORG_UROVEN3:I,SDR_POR:A1,DRUH_POZ:A10,OLH:I,POR_br:I,KATEGORIE_br:I,PAS_OHR_br:I,"
                    "LES_OBL_br:I,LES_PODOBL_br:I,KAT_SPEC_br:I,Cil_HS_br:I,ZVL_STATUT_br:I,MAJ_KOD_br:I,"
                    "OLH_br:I,MAJ_DRUH_br:I,KTG_STR_br:I,ORG_UROVEN1_br:I,ORG_UROVEN2_br:I,"
                    "ORG_UROVEN3_br:I,SDR_POR_br:I,DRUH_POZ_br:I",
                    "VAZBA;POR;ID", "POROST", "DILEC.DB"));
  t.push_back(table("POR_POZN.DB", "ID:I,VAZBA:I,POZNAMKA:A80,Poznamka_br:I", "VAZBA;ID", "POR_POZN",
                    "POROST.DB"));
  t.push_back(table("PREKRYV.DB", "ID:I,VAZBA:I,KTG_STR:A20,KTG_STR_br:I", "VAZBA;ID", "PREKRYV",
                    "POROST.DB"));
  // Unlike its siblings, this table stores VAZBA and ID as Float and lists VAZBA before ID.
  t.push_back(table("ZvlSt.DB", "VAZBA:F,ID:F,ZVL_STATUT:A4,ZVL_STATUT_BR:I", "VAZBA;ID", "ZVL_STATUT",
                    "POROST.DB"));
  t.push_back(table("PS.DB",
                    "ID:I,VAZBA:I,PSK:A8,PSK_P:F,PSK_P0:F,PSK_V:F,LES_URAD:I,KU_KOD:I,LT:A5,SLT:A5,"
                    "PRIB_VZD:I,HOSP_TVAR:A1,TER_TYP:A5,Terenni_skupina:A5,Uzivatel:I,HOSP_ZP:I,"
                    "KVAL_P:I,POT_VLAST:I,SKUPPARC:A20,DAN:A1,CISLO_TEL:A80,StareOzn:A20,Face:A20,"
                    "BotanLok:A20,SegmVyv:A20,PSK_br:I,PSK_P_br:I,PSK_P0_br:I,PSK_V_br:I,MAJ_KOD_br:I,"
                    "KU_KOD_br:I,LES_URAD_br:I,LT_br:I,SLT_br:I,PRIB_VZD_br:I,HOSP_TVAR_br:I,"
                    "HOSP_ZP_br:I,TER_TYP_br:I,Terenni_skupina_br:I,Uzivatel_br:I,OLH_br:I,KVAL_P_br:I,"
                    "POT_VLAST_br:I,SKUPPARC_br:I,DAN_br:I,StareOzn_br:I",
                    "VAZBA;PSK;ID", "PS", "POROST.DB"));
  t.push_back(table("PS_POZN.DB", "ID:I,VAZBA:I,POZNAMKA:A80,Poznamka_br:I", "VAZBA;ID", "PS_POZN",
                    "PS.DB"));
  t.push_back(table("ETAZ.DB",
                    "ID:I,VAZBA:I,ETAZ:A3,HS:I,ETAZ_PP:F,ETAZ_PS:F,OBMYTI:I,OBN_DOBA:I,POC_OBNOVY:I,"
                    "PROC_HS:I,VEK:I,ZAKM:I,Metoda_zjisteni_zasoby:I,KVAL_HS:I,Rok_zjisteni_zasoby:I,"
                    "MZD:A10,HOSP_TV:A1,TO_ZPUSOB:A5,EKOL_HOD:A3,ETAZ_br:I,HS_br:I,ETAZ_PP_br:I,"
                    "ETAZ_PS_br:I,OBMYTI_br:I,OBN_DOBA_br:I,POC_OBNOVY_br:I,PROC_HS_br:I,HOSP_ZP_br:I,"
                    "VEK_br:I,ZAKM_br:I,Metoda_zjisteni_zasoby_br:I,Rok_zjisteni_zasoby_br:I,"
                    "KVAL_HS_BR:I,MZD_br:I,TO_ZPUSOB_br:I,HOSP_TV_br:I,EKOL_HOD_br:I,ZAL_P_VORG_br:I",
                    "VAZBA;ETAZ;ID", "ETAZ", "PS.DB"));
  t.push_back(table("DREVINA.DB",
                    "ID:I,VAZBA:I,DR_ZKR:A3,ZAST:I,TLOUSTKA:I,VYSKA:I,BON_A:I,BON_R:I,ZAS_TAB_HA:I,"
                    "DR_ZAS_HA:I,DR_ZAS_CELK:I,POCET_KMENU:I,VYCETNI_ZAKLADNA:F,Vi:F,PLOCHA_DREVINY:F,"
                    "GEN_KLAS:A1,VYB_STR:A1,PUVOD_DR:A2,IMISE:A2,DR_KVAL:A2,ZPZADZAS:A2,STAV_ZPRAC:A2,"
                    "PROC_SOUS:I,METODA_ZJISTENI_PRIRUSTU:I,DR_CBP:I,POC_JEHL:I,DR_ZKR_br:I,ZAST_br:I,"
                    "VYSKA_br:I,TLOUSTKA_br:I,Vi_br:I,ZAS_TAB_HA_br:I,DR_ZAS_HA_br:I,DR_ZAS_CELK_br:I,"
                    "POCET_KMENU_br:I,VYCETNI_ZAKLADNA_br:I,BON_A_br:I,BON_R_br:I,GEN_KLAS_br:I,"
                    "PLOCHA_DREVINY_br:I,IMISE_br:I,DR_KVAL_br:I,PROC_SOUS_br:I,VYB_STR_br:I,"
                    "PUVOD_DR_br:I,POC_JEHL_br:I,STAV_ZPRAC_br:I",
                    "VAZBA;ID", "DREVINA", "ETAZ.DB"));
  // This table has no ID column and passes an empty counter, so its key ends at the damage type
  // instead of an ID.
  t.push_back(table("POSKOZ.DB",
                    "VAZBA:I,Druh_poskozeni:I,Stupen_poskozeni:I,Druh_poskozeni_br:I,"
                    "Stupen_poskozeni_br:I",
                    "VAZBA;Druh_poskozeni", "", "DREVINA.DB"));
  t.push_back(table("NAVRH.DB",
                    "ID:I,VAZBA:I,N_Druh_vykonu:I,N_Zkratka_Dreviny:A3,N_Plocha:F,N_Nalehavost:A1,"
                    "Pocet_Zasahu:I,N_Objem:I,N_Procento:I,N_ObjemHa:I,ZpZadTV:A2,STAV_ZPRAC:A2,"
                    "Duvod:A2,N_Druh_vykonu_br:I,N_Zkratka_dreviny_br:I,N_Nalehavost_br:I,N_Objem_br:I,"
                    "N_Plocha_br:I,N_Procento_br:I,N_ObjemHa_br:I,Pocet_Zasahu_br:I,Duvod_br:I,Druh_br:I",
                    "VAZBA;N_Druh_vykonu;ID", "NAVRH", "ETAZ.DB"));
  // The three land tables share landColumns and differ only in prefix and in the extra value and
  // colour columns.
  t.push_back(table("BEZLESI.DB", landColumns("BZL", "BZL_DRUH:A10,", "BZL_DRUH_br:I,"), "VAZBA;BZL;ID",
                    "BEZLESI", "POROST.DB"));
  t.push_back(table("JINE_POZ.DB",
                    landColumns("JP", "JP_DRUH:A10,JP_PUPFL:A1,DRUH_POZ:A10,", "JP_DRUH_br:I,JP_PUPFL_br:I,"),
                    "VAZBA;JP;ID", "JINE_POZ", "POROST.DB"));
  t.push_back(table("OST_POZ.DB", landColumns("OST", "DRUH_POZ:A10,", ""),
                    "VAZBA;OST;ID", "OST_POZ", "POROST.DB"));
  // Keyed on TABULKA, with neither counter nor parent.
  t.push_back(table("ID.DB", "TABULKA:A8,ID:F", "TABULKA"));
  return t;
}

std::vector<TableLayout> makeCodeListTables() {
  std::vector<TableLayout> t;
  // Keyed on the code column, so key searches and duplicate checks work.
  auto add = [&](std::initializer_list<const char*> files, std::string_view columns,
                 std::string_view key = "Kod") {
    for (const char* f : files) t.push_back(table(f, columns, key));
  };
  add({"ZPUSOB.DB"}, "Kod:F,POPIS:A15");
  add({"CIS_ZJZ.DB", "CIS_TETY.DB", "CIS_LDU.DB", "DRUH_POZ.DB", "POT_VLA.DB", "CIS_NALE.DB",
       "CISPOSK1.DB"},
      "Kod:S,POPIS:A30");
  add({"ZVL_STAT.DB", "DRUH_VLA.DB", "KVAL_P.DB", "DUV_TEZB.DB", "DRUH_ZAL.DB", "PUVOD_DR.DB"},
      "Kod:S,POPIS:A40");
  add({"CIS_PAOH.DB"}, "Kod:A1,POPIS:A30");
  add({"GEN_KLAS.DB"}, "Kod:A1,POPIS:A40");
  add({"SDR_POR.DB"}, "Kod:A1,POPIS:A28");
  add({"TVAR.DB"}, "Kod:A1,POPIS:A15");
  add({"CIS_DAN.DB"}, "Kod:A1,POPIS:A40");
  add({"CIS_LEOB.DB", "Cis_jine.db", "CIS_BEZL.DB"}, "Kod:A3,POPIS:A40");
  add({"CIS_LT.DB"}, "Kod:A3,POPIS:A30");
  add({"IMISE.DB"}, "Kod:A2,POPIS:A40");
  add({"Cis_SLT.DB"}, "Kod:A2,POPIS:A30");
  add({"KATEGORI.DB"}, "Kod:A3,POPIS:A45,KATEGOR:A19");
  add({"CIS_DREV.DB"},
      "CKOD:A3,POPIS_CS:A30,NKOD:S,POPIS_INT:A30,CISLO_SLHP:S,POP_NEMEC:A30,KOD_NEM:A4", "CKOD");
  // Lists without a fixed layout in the stored form: our templates use these.
  add({"ZP_TEZBY.DB", "ODV_TEZ.DB"}, "Kod:S,POPIS:A40");
  add({"IMISE99.DB"}, "Kod:A2,POPIS:A40");
  add({"CISLOB99.DB"}, "Kod:A3,POPIS:A40");
  add({"RustTab.db"},
      "SKUPINA:A3,BON_A:S,VEK:S,OBMYTI:S,BEZNPRIR:F,Z_HR_H:F,CELKPROD:F", "SKUPINA;BON_A;VEK;OBMYTI");
  return t;
}

// Each of these lists is keyed on its first column.
std::vector<TableLayout> makeExtraCodeListTables() {
  std::vector<TableLayout> t;
  t.push_back(table("TechnTyp.db", "Kod:S,POPIS:A30", "Kod"));
  t.push_back(table("9_6_WIN.db", "KATUZ:I,IDENTCIS:I", "KATUZ"));
  t.push_back(table("KU.db", "KODKU6:I,NAZEV:A40,KODOB:I", "KODKU6"));
  t.push_back(table("Obce.db", "KODOB:I,NAZEV:A40,CISORP:I", "KODOB"));
  t.push_back(table("Orp.db", "Kod:I,POPIS:A40,KN:I", "Kod"));
  t.push_back(table("KU6.DB", "Kod:I,POPIS:A40", "Kod"));
  return t;
}

// Tables given an empty key get no keyOrder entries, so storedColumns keeps their declared column
// order.
std::vector<TableLayout> makePhsTables() {
  std::vector<TableLayout> t;
  t.push_back(table("MAJETKY.DB", "MAJ_KOD:I,MAJ_NAZ:A60,MAJ_DRUH:I,OLH:I", "MAJ_KOD"));
  t.push_back(table("KATASTRY.DB", "Kod:I,POPIS:A40,ORP:I", "Kod"));
  t.push_back(table("TAB_HS.DB",
                    "CISLO_HS:S,NAZEV_HS:A30,OBMYTI:F,OBN_DOBA:F,POC_OBNOVY:F,POD_MEL_DR:F,ODVOZ_TEZ:F",
                    "CISLO_HS"));
  t.push_back(table("KATEGPOR.DB", "ODD:I,DIL:A3,POR:A3,ID:I,Kategorie:A3,Poznamka:A80,Org_Uroven2:I",
                    ""));
  t.push_back(table("ZvlStPOR.DB", "ODD:I,DIL:A3,POR:A3,ZVL_STATUT:A4", ""));
  t.push_back(table("OLH.DB", "KOD:I,POPIS:A40,OLH_LIC:A20,ICO_RC:A12,OKR_URAD:A4,CIS_LIC:A12", "KOD"));
  t.push_back(table("ORGUR1.DB", "KOD:I,POPIS:A40", "KOD"));
  t.push_back(table("ORGUR2.DB", "KOD:I,POPIS:A40", "KOD"));
  t.push_back(table("MEL_DREV.DB",
                    "Cislo_HS:F,Mel_dr1:A3,Mel_dr2:A3,Mel_dr3:A3,Mel_dr4:A3,Mel_dr5:A3,Mel_dr6:A3,"
                    "Mel_dr7:A3,Mel_dr8:A3,Mel_dr9:A3,Mel_dr10:A3,MZD:S,LT:A80",
                    ""));
  {
    // Probir.DB has two text columns, sixteen ProcTV columns and nineteen ProcNN_MM ranges, for 37
    // columns in total.
    std::string cols = "DREVINA:A3,PODMINKA:A80";
    for (int i = 1; i <= 16; ++i) cols += ",ProcTV" + std::to_string(i) + ":S";
    // The loop pads single-digit lower bounds with a zero. a=6 gives "Proc06_10", a=11 gives
    // "Proc11_15", and the last step, a=96, gives "Proc96_100".
    for (int a = 6; a <= 96; a += 5)
      cols += ",Proc" + std::string(a < 10 ? "0" : "") + std::to_string(a) + "_" + std::to_string(a + 4) + ":S";
    t.push_back(table("Probir.DB", cols, ""));
  }
  t.push_back(table("MelDRVyhl.DB", "oHS:I,LT:A80,hDR:A3,p:I,DR:A80", ""));
  return t;
}

}  // namespace

// Exposes the same construction that the built-in groups use, so other code can describe a table
// in the same compact notation.
TableLayout makeTableLayout(std::string file, std::string_view columns, std::string_view key, std::string counter,
                            std::string parent) {
  return table(std::move(file), columns, key, std::move(counter), std::move(parent));
}

// Items are comma-separated and a trailing comma ends parsing cleanly. An empty item in the middle
// throws, because it has no colon. Only the first letter after the colon selects the type. Every
// type other than Alpha keeps size 0.
std::vector<ColumnDef> parseColumns(std::string_view text) {
  std::vector<ColumnDef> cols;
  while (!text.empty()) {
    auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    auto colon = item.find(':');
    // This also rejects "NAME:" with nothing after the colon.
    if (colon == std::string_view::npos || colon + 1 >= item.size())
      throw std::invalid_argument("column definition without type: " + std::string(item));
    ColumnDef c{std::string(item.substr(0, colon)), ColumnType::Integer, 0};
    switch (item[colon + 1]) {
      case 'I': c.type = ColumnType::Integer; break;
      case 'S': c.type = ColumnType::SmallInt; break;
      case 'F': c.type = ColumnType::Float; break;
      case 'D': c.type = ColumnType::Date; break;
      case 'A':
        c.type = ColumnType::Alpha;
        // The digits after 'A' give the width, so "LHC_NAZ:A40" has size 40. "X:A" with no digits
        // makes std::stoi throw std::invalid_argument.
        c.size = std::stoi(std::string(item.substr(colon + 2)));
        break;
      default: throw std::invalid_argument("unknown column type: " + std::string(item));
    }
    cols.push_back(std::move(c));
  }
  return cols;
}

// The function-local static is built once on first call; C++ makes that initialisation
// thread-safe. The returned reference, and pointers into it, stay valid for the rest of the run.
const std::vector<TableLayout>& dataTables() {
  static const auto tables = makeDataTables();
  return tables;
}

// The same once-built pattern applies to this group and the two that follow.
const std::vector<TableLayout>& codeListTables() {
  static const auto tables = makeCodeListTables();
  return tables;
}

const std::vector<TableLayout>& extraCodeListTables() {
  static const auto tables = makeExtraCodeListTables();
  return tables;
}

const std::vector<TableLayout>& phsTables() {
  static const auto tables = makePhsTables();
  return tables;
}

// Groups are searched in a fixed order: data tables, code lists, extra code lists, then phsTables.
// The first match wins, so a name present in two groups resolves to the earlier group. Returns
// nullptr for an unknown file.
const TableLayout* findLayout(std::string_view file) {
  for (const auto* group : {&dataTables(), &codeListTables(), &extraCodeListTables(), &phsTables()})
    for (const auto& t : *group)
      if (sameName(t.file, file)) return &t;
  return nullptr;
}

// Key columns come first, in keyOrder order, then the remaining columns in declared order. For
// ODDELENI.DB, ID,VAZBA,ODD,ODD_br becomes VAZBA,ODD,ID,ODD_br. A key name with no matching column
// adds nothing.
std::vector<ColumnDef> storedColumns(const TableLayout& layout) {
  std::vector<ColumnDef> out;
  for (const auto& k : layout.keyOrder)
    for (const auto& c : layout.columns)
      if (sameName(c.name, k)) out.push_back(c);
  for (const auto& c : layout.columns)
    if (std::none_of(layout.keyOrder.begin(), layout.keyOrder.end(),
                     [&](const std::string& k) { return sameName(c.name, k); }))
      out.push_back(c);
  return out;
}

// Only three combinations add columns: NationalPark on ETAZ.DB and POROST.DB, and CeskeSvycarsko
// on PS.DB. Every other case returns an empty list. The columns are parsed again on each call
// rather than cached.
std::vector<ColumnDef> variantColumns(std::string_view file, Variant variant) {
  if (variant == Variant::NationalPark) {
    if (sameName(file, "ETAZ.DB")) return parseColumns("STR_VRS:A3");
    if (sameName(file, "POROST.DB")) return parseColumns("ZONACE:A3,CISLO_ZONY:I");
  }
  if (variant == Variant::CeskeSvycarsko && sameName(file, "PS.DB")) return parseColumns("TYPMANAG:A12");
  return {};
}

}  // namespace lestra::formats::vorg98
