/*
 * Constant tables telling, for each Vorg 98 table or kind of NAVRH row, which column travels to
 * which property and which colour column goes with which property. Each TableRules entry names its
 * file, its class, the variant that switches on its variantOnly columns, and spans over one
 * ColumnRule array and one ColourRule array. rules() indexes kRules by the Mapping value, and
 * allRules() spans all of it. The reader uses the first ColumnRule of a table as its key column,
 * so the order within each array matters as well as its contents.
 */
#include "formats/vorg98/vorg98_columns.h"

#include <array>

namespace lestra::formats::vorg98 {
namespace {

using F = Flow;
using N = Norm;
using C = ColumnRule;
using B = ColourRule;

// POROST and others are keyed by their first rule, but the LHC row is read whole by NactiLHC. The
// positional fields after norm are optional, variantOnly, guarded and olderOnly; the
// ETAT_TO..LHC_MAX rows set only guarded. For example, if LHP_Z_OD fails to read, ETAT_TO to
// ETAT_TVYB keep their values, LHP_Z_DO to LHC_MAX are skipped, and LHC_IND_TV is still read
// because it is unguarded.
constexpr C kLhc[] = {
    {"LHC_KOD", "LHC_KOD"},
    {"LHC_NAZ", "LHC_NAZ"},
    {"LHP_OD", "LHP_OD"},
    {"LHP_DO", "LHP_DO"},
    {"Puv_Dat", "PUVOD_DAT", F::Both, N::PuvDat},
    // One guarded block: a value that does not read leaves the rest of it unread.
    {"ETAT_TO", "ETAT_TO", F::Both, N::None, false, false, true},
    {"ETAT_TV", "ETAT_TV", F::Both, N::None, false, false, true},
    {"ETAT", "ETAT", F::Both, N::None, false, false, true},
    {"ETAT_TVYB", "ETAT_TVYB", F::Both, N::None, false, false, true},
    {"LHP_Z_OD", "LHP_Z_OD", F::Both, N::None, false, false, true},
    {"LHP_Z_DO", "LHP_Z_DO", F::Both, N::None, false, false, true},
    {"LHP_Z_VORG", "LHP_Z_VORG", F::Both, N::None, false, false, true},
    {"LHP_VORG", "LHP_VORG", F::Both, N::None, false, false, true},
    {"TEZ_PROC", "TEZ_PROC", F::Both, N::None, false, false, true},
    {"NOR_PAS", "NOR_PAS", F::Both, N::None, false, false, true},
    {"LHC_PN_PRO", "LHC_PN_PRO", F::Both, N::None, false, false, true},
    {"LHC_IND", "LHC_IND", F::Both, N::None, false, false, true},
    {"LHC_MAX", "LHC_MAX", F::Both, N::None, false, false, true},
    {"LHC_IND_TV", "LHC_IND_TV"},
    {"LHC_IND_TO", "LHC_IND_TO"},
    {"LHP_LIC", "LHP_LIC"},
    {"LHP_Z_LIC", "LHP_Z_LIC"},
    {"MVYCH_DO40", "MVYCH_DO40"},
    {"KU_DATUM", "KU_DATUM"},
    {"LHO", "LHO", F::Both, N::None, true},
    // Read as well, so a copy keeps them.
    {"LHP_NEZDAR", "LHP_NEZDAR"},
    {"LHC_KOD_ID", "LHC_KOD_ID"},
};

// The single rule is the key: the reader reads ODD separately into the compartment name, and the
// row is then read through readRow.
constexpr C kOddeleni[] = {{"ODD", "ODD"}};
// Colour rules pair a "_br" column with the property whose status colour it holds.
constexpr B kOddeleniBr[] = {{"ODD_br", "ODD"}};

// DIL is the key column; a repeated DIL merges into one sub-compartment when read.
constexpr C kDilec[] = {{"DIL", "DIL"}};
// The colour of the sub-compartment number.
constexpr B kDilecBr[] = {{"DIL_br", "DIL"}};

// POR is the key, so it must stay first. OLH appears twice: read from the column into OLH_98, and
// written from the property OLH as its digits' integer. ZONACE and CISLO_ZONY are optional and
// variantOnly, so they travel only when the national-park switch is on and the table has them.
// ZVL_STATUS reads into ZVL_STATUT, which fills the stand's statute set.
constexpr C kPorost[] = {
    {"POR", "POR"},
    {"MAJ_KOD", "MAJ_KOD"},
    {"MAJ_DRUH", "MAJ_DRUH"},
    {"PAS_OHR", "PAS_OHR"},
    {"LES_OBL", "LES_OBL"},
    {"LES_PODOBL", "LES_PODOBL"},
    {"KAT_SPEC", "KAT_SPEC"},
    {"SDR_POR", "SDR_POR"},
    {"DRUH_POZ", "DRUH_POZ"},
    {"Cil_HS", "Cil_HS", F::Both, N::None, true},
    {"ZVL_STATUS", "ZVL_STATUT", F::Both, N::NoBlanks},
    {"OLH", "OLH_98", F::ReadOnly},
    {"OLH", "OLH", F::WriteOnly, N::DigitsToInt},
    {"KATEGORIE", "Kategorie1MN.KATEGORIEint", F::WriteOnly},
    {"ORG_UROVEN1", "ORG_UROVEN1", F::Both, N::OrgLevel},
    {"ORG_UROVEN2", "ORG_UROVEN2", F::Both, N::OrgLevel},
    {"ORG_UROVEN3", "ORG_UROVEN3", F::Both, N::OrgLevel},
    {"ZONACE", "ZONACE", F::Both, N::None, true, true},
    {"CISLO_ZONY", "CISLO_ZONY", F::Both, N::None, true, true},
};
// Cil_HS_br is optional (the fourth field), like its Cil_HS column.
constexpr B kPorostBr[] = {
    {"POR_br", "POR"},           {"KATEGORIE_br", "KATEGORIE"},     {"PAS_OHR_br", "PAS_OHR"},
    {"LES_OBL_br", "LES_OBL"},   {"LES_PODOBL_br", "LES_PODOBL"},   {"KAT_SPEC_br", "KAT_SPEC"},
    {"Cil_HS_br", "Cil_HS", F::Both, true},                          {"ZVL_STATUT_br", "ZVL_STATUT"},
    {"MAJ_KOD_br", "MAJ_KOD"},   {"OLH_br", "OLH"},                 {"MAJ_DRUH_br", "MAJ_DRUH"},
    {"KTG_STR_br", "KTG_STR"},   {"ORG_UROVEN1_br", "ORG_UROVEN1"}, {"ORG_UROVEN2_br", "ORG_UROVEN2"},
    {"ORG_UROVEN3_br", "ORG_UROVEN3"}, {"SDR_POR_br", "SDR_POR"},   {"DRUH_POZ_br", "DRUH_POZ"},
};

// The lines themselves go into POR_TEXT one by one.
constexpr C kPorPozn[] = {{"POZNAMKA", "POR_TEXT"}};
// The colours of the notes are read from the first note row and written on every one.
constexpr B kPorPoznBr[] = {{"Poznamka_br", "POR_TEXT_Vse"}};

// KTG_STR is the key of each category member and is read before the other columns.
constexpr C kPrekryv[] = {{"KTG_STR", "KATEGORIE"}};
// The category colour.
constexpr B kPrekryvBr[] = {{"KTG_STR_br", "KATEGORIE"}};

// ZVL_STATUT is the key of each multiple statute; the reader reads only identity and colours from
// these rows beyond the key.
constexpr C kZvlSt[] = {{"ZVL_STATUT", "ZVL_STATUT"}};
// The statute colour.
constexpr B kZvlStBr[] = {{"ZVL_STATUT_BR", "ZVL_STATUT"}};

// PSK is the key. LES_URAD goes to LLES_URAD, which convertOffice may change through the cadastre
// tables after the row is read. PSK_P is read into PSK_P but written from Plocha. TYPMANAG is
// variantOnly for the Ceske Svycarsko variant.
constexpr C kPs[] = {
    {"PSK", "PSK"},
    {"LES_URAD", "LLES_URAD"},
    {"KU_KOD", "KU_KOD"},
    {"LT", "LT"},
    {"SLT", "SLT"},
    {"PRIB_VZD", "PRIB_VZD"},
    {"HOSP_TVAR", "HOSP_TVAR"},
    {"Terenni_skupina", "Terenni_skupina"},
    {"Uzivatel", "Uzivatel"},
    {"HOSP_ZP", "HOSP_ZP"},
    {"KVAL_P", "KVAL_P"},
    {"POT_VLAST", "POT_VLAST"},
    {"SKUPPARC", "SKUPPARC"},
    {"DAN", "DAN"},
    {"TER_TYP", "TER_TYP", F::Both, N::TerTyp},
    {"PSK_P", "PSK_P", F::ReadOnly},
    {"PSK_P", "Plocha", F::WriteOnly, N::Round2},
    {"PSK_P0", "PSK_P0", F::Both, N::Round2Away},
    {"PSK_V", "PSK_V", F::Both, N::Round2},
    {"StareOzn", "StareOzn", F::Both, N::None, true},
    {"Face", "Face", F::Both, N::None, true},
    {"BotanLok", "BotanLok", F::Both, N::None, true},
    {"SegmVyv", "SegmVyv", F::Both, N::None, true},
    {"CISLO_TEL", "CISLO_TEL_XML", F::Both, N::None, true},
    {"TYPMANAG", "TypManag", F::Both, N::None, true, true},
};
// PSK_P_br appears twice: PSK_P_VORG's colour travels both ways, while PSK_P only receives the
// colour on reading.
constexpr B kPsBr[] = {
    {"PSK_br", "PSK"},
    {"LES_URAD_br", "LES_URAD"},
    {"KU_KOD_br", "KU_KOD"},
    {"LT_br", "LT"},
    {"SLT_br", "SLT"},
    {"PRIB_VZD_br", "PRIB_VZD"},
    {"HOSP_TVAR_br", "HOSP_TVAR"},
    {"TER_TYP_br", "TER_TYP"},
    {"Terenni_skupina_br", "Terenni_skupina"},
    {"Uzivatel_br", "Uzivatel"},
    {"HOSP_ZP_br", "HOSP_ZP"},
    {"PSK_P0_br", "PSK_P0"},
    {"PSK_V_br", "PSK_V"},
    {"KVAL_P_br", "KVAL_P"},
    {"POT_VLAST_br", "POT_VLAST"},
    {"SKUPPARC_br", "SKUPPARC"},
    {"DAN_br", "DAN"},
    {"StareOzn_br", "StareOzn", F::Both, true},
    {"PSK_P_br", "PSK_P_VORG"},
    {"PSK_P_br", "PSK_P", F::ReadOnly},
};

// Only the first PS_POZN row is read, into PSK_TEXT; the writer adds one row per group.
constexpr C kPsPozn[] = {{"POZNAMKA", "PSK_TEXT"}};
// The group note colour.
constexpr B kPsPoznBr[] = {{"Poznamka_br", "PSK_TEXT"}};

// ETAZ is the key. PROC_HS is only written; UlozOddeleni asks the module for the column first.
// STR_VRS is optional and variantOnly for the national-park variant.
constexpr C kEtaz[] = {
    {"ETAZ", "ETAZ"},
    {"HS", "HS"},
    {"OBMYTI", "OBMYTI"},
    {"OBN_DOBA", "OBN_DOBA"},
    {"POC_OBNOVY", "POC_OBNOVY"},
    {"VEK", "VEK"},
    {"ZAKM", "ZAKM"},
    {"KVAL_HS", "KVAL_HS"},
    {"HOSP_TV", "HOSP_TV"},
    {"TO_ZPUSOB", "TO_ZPUSOB"},
    // Kept as it is in every variant; the national-park variant copies it
    // into STR_VRS once, when that column is added.
    {"EKOL_HOD", "EKOL_HOD"},
    {"ETAZ_PP", "ETAZ_PP", F::Both, N::Round2},
    {"ETAZ_PS", "ETAZ_PS", F::Both, N::Round2},
    {"PROC_HS", "PROC_HS", F::WriteOnly},
    {"Metoda_zjisteni_zasoby", "M_Z_ZASOBY"},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby", F::Both, N::TwoDigitYear},
    {"MZD", "MZDs"},
    {"STR_VRS", "STR_VRS", F::Both, N::None, true, true},
};
// The storey colours, including ZAL_P_VORG, which has no column rule of its own.
constexpr B kEtazBr[] = {
    {"ETAZ_br", "ETAZ"},
    {"HS_br", "HS"},
    {"ETAZ_PP_br", "ETAZ_PP"},
    {"ETAZ_PS_br", "ETAZ_PS"},
    {"OBMYTI_br", "OBMYTI"},
    {"OBN_DOBA_br", "OBN_DOBA"},
    {"POC_OBNOVY_br", "POC_OBNOVY"},
    {"PROC_HS_br", "PROC_HS"},
    {"VEK_br", "VEK"},
    {"ZAKM_br", "ZAKM"},
    {"KVAL_HS_br", "KVAL_HS"},
    {"Rok_zjisteni_zasoby_br", "Rok_zjisteni_zasoby"},
    {"HOSP_TV_br", "HOSP_TV"},
    {"TO_ZPUSOB_br", "TO_ZPUSOB"},
    {"EKOL_HOD_br", "EKOL_HOD"},
    {"Metoda_zjisteni_zasoby_br", "M_Z_ZASOBY"},
    {"MZD_br", "MZDs"},
    {"ZAL_P_VORG_br", "ZAL_P_VORG"},
};

// The tending row, read from the first kind 12 row and written as the row with species "000".
constexpr C kVychova[] = {
    {"N_Plocha", "PRO_P"},
    {"N_Nalehavost", "PRO_NAL", F::Both, N::Trimmed},
    {"Pocet_Zasahu", "PRO_POC"},
};
// Tending colours for its three columns.
constexpr B kVychovaBr[] = {
    {"N_Plocha_br", "PRO_P"}, {"N_Nalehavost_br", "PRO_NAL"}, {"Pocet_Zasahu_br", "PRO_POC"}};

// The storey's thinning and felling are read from the first row of their kind;
// the species rows write them (N_Plocha by the area rules of the writer).
constexpr C kProbirka[] = {
    {"N_Plocha", "TV_P", F::ReadOnly},
    {"N_Nalehavost", "TV_NAL", F::Both, N::Trimmed},
    {"Pocet_Zasahu", "TV_POC"},
};
// The storey's thinning colours are read here from the first row; the species rows write them back
// under "^".
constexpr B kProbirkaBr[] = {
    {"N_Plocha_br", "TV_P_VORG"}, {"N_Nalehavost_br", "TV_NAL"}, {"Pocet_Zasahu_br", "TV_POC"}};

// N_Plocha is ReadOnly, so writeRow keeps the area the writer chose for each species row.
constexpr C kTezba[] = {
    {"N_Plocha", "TO_P", F::ReadOnly},
    {"N_Nalehavost", "TO_NAL", F::Both, N::DigitsText},
    {"Duvod", "TO_DUVOD"},
};
// Felling colours read from the first kind 10 row.
constexpr B kTezbaBr[] = {
    {"N_Plocha_br", "TO_P_VORG"}, {"N_Nalehavost_br", "TO_NAL"}, {"Pocet_Zasahu_br", "TO_POC"}};

// The third rule, N_Zkratka_Dreviny, is the key: Reader::zalesneni reads columns[2] by position,
// so it must stay third. N_Druh_vykonu is written as the integer of its digits, and ZpZadTV is
// read that way.
constexpr C kZalesneni[] = {
    {"N_Druh_vykonu", "ZAL_DRUH", F::Both, N::DigitsToInt},
    {"N_Plocha", "ZAL_P", F::Both, N::Round2},
    {"N_Zkratka_Dreviny", "ZAL_DR"},
    {"N_Procento", "ZAL_DR_P"},
    {"ZpZadTV", "ZpZadZal", F::Both, N::ReadDigitsToInt},
};
// "^ZAL_DRUH" places the N_Druh_vykonu colour on a property of the owning element, not on the
// afforestation member.
constexpr B kZalesneniBr[] = {
    {"N_Plocha_br", "ZAL_P"},
    {"N_Zkratka_dreviny_br", "ZAL_DR"},
    {"N_Procento_br", "ZAL_DR_P"},
    {"N_Druh_vykonu_br", "^ZAL_DRUH"},
};

// DR_ZKR is the key. STAV_ZPRAC is read normally into DR_STAV_ZPRAC, but writeRow skips every
// STAV_ZPRAC column, and Writer::drevina writes it when storing without bark. DR_ZAS_CELK is the
// column of DR_ZAS_CEL.
constexpr C kDrevina[] = {
    {"DR_ZKR", "DR_ZKR"},
    {"ZAST", "ZAST"},
    {"TLOUSTKA", "TLOUSTKA"},
    {"VYSKA", "VYSKA"},
    {"BON_A", "BON_A"},
    {"BON_R", "BON_R"},
    {"ZAS_TAB_HA", "ZAS_TAB_HA"},
    {"DR_ZAS_HA", "DR_ZAS_HA"},
    {"POCET_KMENU", "POCET_KMENU"},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA"},
    {"GEN_KLAS", "GEN_KLAS"},
    {"VYB_STR", "VYB_STR"},
    {"IMISE", "IMISE", F::Both, N::Imise},
    {"PROC_SOUS", "PROC_SOUS"},
    {"DR_KVAL", "DR_KVAL"},
    {"Vi", "Vi"},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU"},
    {"DR_CBP", "DR_CBP"},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY"},
    {"ZPZADZAS", "ZPZADZAS"},
    {"POC_JEHL", "POC_JEHL"},
    {"DR_ZAS_CELK", "DR_ZAS_CEL"},
    {"PUVOD_DR", "DR_PUVOD"},
    {"STAV_ZPRAC", "DR_STAV_ZPRAC"},
};
// Species colours, one per column that has a "_br" partner.
constexpr B kDrevinaBr[] = {
    {"DR_ZKR_br", "DR_ZKR"},
    {"ZAST_br", "ZAST"},
    {"VYSKA_br", "VYSKA"},
    {"TLOUSTKA_br", "TLOUSTKA"},
    {"Vi_br", "Vi"},
    {"ZAS_TAB_HA_br", "ZAS_TAB_HA"},
    {"DR_ZAS_HA_br", "DR_ZAS_HA"},
    {"DR_ZAS_CELK_br", "DR_ZAS_CEL"},
    {"POCET_KMENU_br", "POCET_KMENU"},
    {"VYCETNI_ZAKLADNA_br", "VYCETNI_ZAKLADNA"},
    {"BON_A_br", "BON_A"},
    {"BON_R_br", "BON_R"},
    {"GEN_KLAS_br", "GEN_KLAS"},
    {"PLOCHA_DREVINY_br", "PLOCHA_DREVINY"},
    {"IMISE_br", "IMISE"},
    {"DR_KVAL_br", "DR_KVAL"},
    {"PROC_SOUS_br", "PROC_SOUS"},
    {"VYB_STR_br", "VYB_STR"},
    {"PUVOD_DR_br", "DR_PUVOD"},
    {"POC_JEHL_br", "POC_JEHL"},
    {"STAV_ZPRAC_br", "DR_STAV_ZPRAC"},
};

// The species thinning columns, read from the n-th NAVRH row of the species and written on each
// species row of kind 11.
constexpr C kDrevinaTv[] = {
    {"N_Objem", "DR_TV"},
    {"N_Procento", "N_ProcentoTV"},
    {"N_ObjemHa", "N_ObjemHaTV"},
    {"ZpZadTV", "ZpZadTV"},
    {"STAV_ZPRAC", "TV_STAV_ZPRAC"},
};
// The three "^" rules are WriteOnly: each species row stores the storey's thinning colours, which
// are read back through the NavrhProbirka rules.
constexpr B kDrevinaTvBr[] = {
    {"N_Objem_br", "DR_TV"},
    {"N_Procento_br", "N_ProcentoTV"},
    {"N_ObjemHa_br", "N_ObjemHaTV"},
    // Every species row carries the storey's colours; the first is read.
    {"N_Plocha_br", "^TV_P_VORG", F::WriteOnly},
    {"N_Nalehavost_br", "^TV_NAL", F::WriteOnly},
    {"Pocet_Zasahu_br", "^TV_POC", F::WriteOnly},
};

// The species felling columns of kind 10; STAV_ZPRAC is handled as in the DREVINA table.
constexpr C kDrevinaTo[] = {
    {"N_Objem", "DR_TO"},
    {"ZpZadTV", "ZpZadTO"},
    {"STAV_ZPRAC", "TO_STAV_ZPRAC"},
};
// As with thinning, the storey's felling colours are written on every species row and read from
// the first row.
constexpr B kDrevinaToBr[] = {
    {"N_Objem_br", "DR_TO"},
    {"N_Plocha_br", "^TO_P_VORG", F::WriteOnly},
    {"N_Nalehavost_br", "^TO_NAL", F::WriteOnly},
    {"Pocet_Zasahu_br", "^TO_POC", F::WriteOnly},
};

// Druh_poskozeni is the key; rows with both values 0 are skipped when read.
constexpr C kPoskoz[] = {{"Druh_poskozeni", "POSKOZ_D"}, {"Stupen_poskozeni", "POSKOZ_R"}};
// Damage colours.
constexpr B kPoskozBr[] = {{"Druh_poskozeni_br", "POSKOZ_D"}, {"Stupen_poskozeni_br", "POSKOZ_R"}};

// BZL is the key and is read as an integer; a 0 is refused. Vyuziti carries optional and olderOnly
// (positions five and eight), so it travels only in the older layout, when the table has it.
constexpr C kBezlesi[] = {
    {"BZL", "BZL"},
    {"MAJ_KOD", "MAJ_KOD"},
    {"MAJ_DRUH", "MAJ_DRUH"},
    {"KU_KOD", "KU_KOD"},
    {"KVAL_P", "KVAL_P"},
    {"POT_VLAST", "POT_VLAST"},
    {"SKUPPARC", "SKUPPARC"},
    {"BZL_DRUH", "BZL_DRUH"},
    {"BZL_VYUZ", "BZL_VYUZ"},
    {"INV_CIS", "INV_CIS"},
    {"LES_URAD", "LLES_URAD"},
    {"BZL_P0", "Plocha0"},
    {"BZL_P", "Plocha"},
    {"BZL_V", "Vymera"},
    {"CISLO_TEL", "CISLO_TEL_Lom", F::Both, N::None, true},
    // The older layout's only use column; here the use is BZL_DRUH.
    {"Vyuziti", "BZL_DRUH", F::Both, N::None, true, false, false, true},
};
// Several colour columns carry the suffix of their table while their properties do not, e.g.
// MAJ_KOD_BZL; the ones ending in "_st" belong to the area properties.
constexpr B kBezlesiBr[] = {
    {"BZL_br", "BZL"},
    {"MAJ_KOD_br", "MAJ_KOD_BZL"},
    {"MAJ_DRUH_br", "MAJ_DRUH_BZL"},
    {"KU_KOD_br", "KU_KOD_BZL"},
    {"LES_URAD_br", "LES_URAD_BZL"},
    {"BZL_P0_br", "BZL_P0"},
    {"BZL_P_br", "BZL_P_st"},
    {"BZL_V_br", "BZL_V_st"},
    {"KVAL_P_br", "KVAL_P_BZL"},
    {"BZL_VYUZ_br", "BZL_VYUZ"},
    {"POT_VLAST_br", "POT_VLAST_BZL"},
    {"SKUPPARC_br", "SKUPPARC_BZL"},
    {"BZL_DRUH_br", "BZL_DRUH"},
    {"INV_CIS_br", "INV_CIS_BZL"},
};

// JP is the key, read as a number; taken numbers get a letter appended. Vyuziti is older-layout
// only, as in kBezlesi.
constexpr C kJinePoz[] = {
    {"JP", "JP"},
    {"MAJ_KOD", "MAJ_KOD"},
    {"MAJ_DRUH", "MAJ_DRUH"},
    {"KU_KOD", "KU_KOD"},
    {"KVAL_P", "KVAL_P"},
    {"POT_VLAST", "POT_VLAST"},
    {"SKUPPARC", "SKUPPARC"},
    {"JP_DRUH", "JP_DRUH"},
    {"JP_VYUZ", "JP_VYUZ"},
    {"INV_CIS", "INV_CIS"},
    {"LES_URAD", "LLES_URAD"},
    {"JP_P0", "Plocha0"},
    {"JP_P", "Plocha"},
    {"JP_V", "Vymera"},
    {"CISLO_TEL", "CISLO_TEL_Lom", F::Both, N::None, true},
    {"JP_PUPFL", "JP_PUPFL"},
    {"DRUH_POZ", "DRUH_POZ"},
    // The older layout's only use column; here the use is JP_DRUH.
    {"Vyuziti", "JP_DRUH", F::Both, N::None, true, false, false, true},
};
// Colours of other land, mostly in "_JP" columns.
constexpr B kJinePozBr[] = {
    {"JP_br", "JP"},
    {"MAJ_KOD_br", "MAJ_KOD_JP"},
    {"MAJ_DRUH_br", "MAJ_DRUH_JP"},
    {"KU_KOD_br", "KU_KOD_JP"},
    {"LES_URAD_br", "LES_URAD_JP"},
    {"JP_P0_br", "JP_P0"},
    {"JP_P_br", "JP_P_st"},
    {"JP_V_br", "JP_V_st"},
    {"KVAL_P_br", "KVAL_P_JP"},
    {"JP_VYUZ_br", "JP_VYUZ"},
    {"POT_VLAST_br", "POT_VLAST_JP"},
    {"SKUPPARC_br", "SKUPPARC_JP"},
    {"JP_DRUH_br", "JP_DRUH"},
    {"INV_CIS_br", "INV_CIS_JP"},
    {"JP_PUPFL_br", "JP_PUPFL"},
    {"DRUH_POZ_br", "DRUH_POZ_JP"},
};

// OST is the key. Unlike the other two land tables, VYUZITI maps to OP_DRUH in every layout.
constexpr C kOstPoz[] = {
    {"OST", "OST"},
    {"MAJ_KOD", "MAJ_KOD"},
    {"MAJ_DRUH", "MAJ_DRUH"},
    {"KU_KOD", "KU_KOD"},
    {"KVAL_P", "KVAL_P"},
    {"POT_VLAST", "POT_VLAST"},
    {"SKUPPARC", "SKUPPARC"},
    {"OST_VYUZ", "OST_VYUZ"},
    {"INV_CIS", "INV_CIS"},
    {"LES_URAD", "LLES_URAD"},
    {"OST_P0", "Plocha0"},
    {"OST_P", "Plocha"},
    {"OST_V", "Vymera"},
    {"CISLO_TEL", "CISLO_TEL_Lom", F::Both, N::None, true},
    {"DRUH_POZ", "DRUH_POZ"},
    {"VYUZITI", "OP_DRUH"},
};
// Colours of other areas, mostly in "_OST" columns.
constexpr B kOstPozBr[] = {
    {"OST_br", "OST"},
    {"MAJ_KOD_br", "MAJ_KOD_OST"},
    {"MAJ_DRUH_br", "MAJ_DRUH_OST"},
    {"KU_KOD_br", "KU_KOD_OST"},
    {"LES_URAD_br", "LES_URAD_OST"},
    {"OST_P0_br", "OST_P0"},
    {"OST_P_br", "OST_P_st"},
    {"OST_V_br", "OST_V_st"},
    {"KVAL_P_br", "KVAL_P_OST"},
    {"OST_VYUZ_br", "OST_VYUZ"},
    {"POT_VLAST_br", "POT_VLAST_OST"},
    {"SKUPPARC_br", "SKUPPARC_OST"},
    {"DRUH_POZ_br", "DRUH_POZ_OST"},
    {"VYUZITI_br", "OP_DRUH"},
    {"INV_CIS_br", "INV_CIS_OST"},
};

using M = Mapping;
using V = Variant;
// The entries stand in the order of Mapping, because rules() indexes this array by the enum value;
// inserting or reordering one would pair a mapping with another table's rules. Only POROST, ETAZ
// and PS name a variant other than Base.
const std::array<TableRules, kMappingCount> kRules = {{
    {M::LHC, "LHC.DB", "TLHC", V::Base, kLhc, {}},
    {M::ODDELENI, "ODDELENI.DB", "TOddeleni", V::Base, kOddeleni, kOddeleniBr},
    {M::DILEC, "DILEC.DB", "TDilec", V::Base, kDilec, kDilecBr},
    {M::POROST, "POROST.DB", "TPorost", V::NationalPark, kPorost, kPorostBr},
    {M::POR_POZN, "POR_POZN.DB", "TPorost", V::Base, kPorPozn, kPorPoznBr},
    {M::PREKRYV, "PREKRYV.DB", "TKategorie1", V::Base, kPrekryv, kPrekryvBr},
    {M::ZvlSt, "ZvlSt.DB", "TZvlSt", V::Base, kZvlSt, kZvlStBr},
    {M::PS, "PS.DB", "TPorostniSkupina", V::CeskeSvycarsko, kPs, kPsBr},
    {M::PS_POZN, "PS_POZN.DB", "TPorostniSkupina", V::Base, kPsPozn, kPsPoznBr},
    {M::ETAZ, "ETAZ.DB", "TEtaz", V::NationalPark, kEtaz, kEtazBr},
    {M::NavrhVychova, "NAVRH.DB", "TEtaz", V::Base, kVychova, kVychovaBr},
    {M::NavrhProbirka, "NAVRH.DB", "TEtaz", V::Base, kProbirka, kProbirkaBr},
    {M::NavrhTezba, "NAVRH.DB", "TEtaz", V::Base, kTezba, kTezbaBr},
    {M::NavrhZalesneni, "NAVRH.DB", "TZalesneni", V::Base, kZalesneni, kZalesneniBr},
    {M::DREVINA, "DREVINA.DB", "TDrevina", V::Base, kDrevina, kDrevinaBr},
    {M::NavrhDrevinaTV, "NAVRH.DB", "TDrevina", V::Base, kDrevinaTv, kDrevinaTvBr},
    {M::NavrhDrevinaTO, "NAVRH.DB", "TDrevina", V::Base, kDrevinaTo, kDrevinaToBr},
    {M::POSKOZ, "POSKOZ.DB", "TPoskozeni", V::Base, kPoskoz, kPoskozBr},
    {M::BEZLESI, "BEZLESI.DB", "TBezlesi", V::Base, kBezlesi, kBezlesiBr},
    {M::JINE_POZ, "JINE_POZ.DB", "TJinyPozemek", V::Base, kJinePoz, kJinePozBr},
    {M::OST_POZ, "OST_POZ.DB", "TOstatni", V::Base, kOstPoz, kOstPozBr},
}};

}  // namespace

// Valid for every Mapping below kMappingCount.
const TableRules& rules(Mapping m) { return kRules[static_cast<std::size_t>(m)]; }
// Spans all 21 entries in Mapping order.
std::span<const TableRules> allRules() { return kRules; }

}  // namespace lestra::formats::vorg98
