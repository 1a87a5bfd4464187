/*
 * Defines the tables of the IDC set and the LCR set, and uses those definitions to create, check
 * and inspect tables on the server. Each definition is built from a compact "NAME:T" column string
 * by table() and kept in a static vector that idcTables() and lcrTables() fill on first call;
 * idcTable() and lcrTable() look tables up by name. createIdcSet and createLcrSet go through
 * createSet, which refuses any existing table, then creates the whole set in one transaction and
 * commits it or rolls it back. missingPart and serverColumns compare these definitions with the
 * columns the server reports.
 */
#include "formats/idc/idc_schema.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "formats/db/table.h"
#include "platform/codepage.h"

namespace lestra::formats::idc {
namespace {

// Empty text gives no pieces, and a trailing separator adds no empty piece ("a,b," gives "a","b"),
// so the comma that ends kPath is harmless; two separators in a row ("a,,b") do give an empty
// middle piece.
std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto pos = text.find(sep);
    out.emplace_back(text.substr(0, pos));
    if (pos == std::string_view::npos) break;
    text.remove_prefix(pos + 1);
  }
  return out;
}

// "LHC_KOD:I,LHC_NAZ:T" with the key "LHC_KOD;LHC_KOD_ID".
TableDef table(std::string name, std::string_view columns, std::string_view key, bool lcr = false) {
  TableDef t;
  t.name = std::move(name);
  t.lcr = lcr;
  for (const std::string& c : split(columns, ',')) {
    const auto colon = c.find(':');
    const char type = colon == std::string::npos ? 'T' : c[colon + 1];
    t.columns.push_back({c.substr(0, colon), type == 'I' ? ColType::Int : type == 'F' ? ColType::Float : ColType::Text});
  }
  t.key = split(key, ';');
  return t;
}

// The path columns end with a comma so each table's own columns can be appended directly, while
// the key has no trailing ';' so every key suffix below starts with one.
constexpr std::string_view kPath = "LHC_KOD:I,LHC_KOD_ID:I,ODD:I,ODD_ID:I,DIL:T,POR:T,";
constexpr std::string_view kPathKey = "LHC_KOD;LHC_KOD_ID;ODD;ODD_ID;DIL;POR";

// The tables are created in this vector's order, LHC first and the TER_TYPY lookup table last;
// TER_TYPY and LHC do not carry the full compartment path.
std::vector<TableDef> makeIdc() {
  const std::string p(kPath), k(kPathKey);
  std::vector<TableDef> t;
  t.push_back(table("LHC",
                    "LHC_KOD:I,LHC_KOD_ID:I,LHP_OD:T,LHP_DO:T,LHC_NAZ:T,UHUL_KOD:T,ETAT_TO:I,ETAT_TC:I,"
                    "NAHRANO:T,PUVOD_DAT:T",
                    "LHC_KOD;LHC_KOD_ID"));
  t.push_back(table("MAJETEK", "LHC_KOD:I,LHC_KOD_ID:I,MAJ_KOD:I,MAJ_DRUH:I,MAJ_NAZ:T", "LHC_KOD;LHC_KOD_ID;MAJ_KOD"));
  t.push_back(table("POROST",
                    p + "MAJ_KOD:I,LES_OBL:T,PAS_OHR:T,OLH:I,OR_UR1_KOD:I,OR_UR2_KOD:I,OR_UR3_KOD:I,HIST_ROZD:T,"
                        "SDR_POR:T,POR_TEXT:T,HIST_LHC:T,HIST_LHPOD:T,KATEG_ST:T,DRUH_UZIV_ST:T,TER_SK_POR_ST:T",
                    k));
  t.push_back(table("PREKRYV", p + "KATEG_URC:I,KATEGORIE:T", k + ";KATEGORIE"));
  t.push_back(table("PS_V_KU", p + "PSK:T,KU_KOD:I", k + ";PSK"));
  t.push_back(table("POROST_SKUP",
                    p + "PSK:T,KVAL_P:I,LES_URAD:I,SLT:T,TER_TYP:I,PSK_P0:F,PSK_V:F,PSK_P:F,LT:T,PRIB_VZD:I,"
                        "PSK_TEXT:T",
                    k + ";PSK"));
  t.push_back(table("ETAZ",
                    p + "PSK:T,ETAZ:T,HOSP_TV:T,ETAZ_PS:F,ETAZ_PP:F,VEK:I,ZAKM:I,HS:I,OBMYTI:I,OBN_DOBA:I,PRO_P:F,"
                        "PRO_NAL:T,PRO_POC:I,TV_P:F,TV_NAL:T,TV_POC:I,TO_P:F,TO_DUVOD:T,TO_NAL:T,TVYB_P:F,"
                        "TVYB_NAL:T,ZP_TEZ_ST:T,TER_TYP_ST:T,NALEH_ST:T",
                    k + ";PSK;ETAZ"));
  t.push_back(table("DREVINA",
                    p + "PSK:T,ETAZ:T,DR_ZKR:T,DR_ID:I,DR_PUVOD:T,IMISE:T,GEN_KLAS:T,VYB_STR:T,ZAST:I,VYSKA:I,"
                        "TLOUSTKA:I,BON_R:I,BON_A:I,DR_ZAS_HA:I,DR_ZAS_CEL:I,DR_KVAL:T,DR_TV:I,DR_TO:I,PODIL_TN:F,"
                        "OBJ_SOUSI:F,PROC_SOUSI:F",
                    k + ";PSK;ETAZ;DR_ZKR;DR_ID"));
  t.push_back(table("DREV_ZALES", p + "PSK:T,ETAZ:T,ZAL_ID:I,ZAL_DR:T,ZAL_DRUH:I,ZAL_P:F,ZAL_DR_P:I",
                    k + ";PSK;ETAZ;ZAL_ID"));
  t.push_back(table("SKODY", p + "PSK:T,ETAZ:T,DR_ZKR:T,DR_ID:I,POSKOZ_D:I,POSKOZ_R:I,POSKOZ_ST:I",
                    k + ";PSK;ETAZ;DR_ZKR;DR_ID;POSKOZ_D"));
  t.push_back(table("BEZLESI",
                    p + "BZL:I,BZL_ID:I,KVAL_P:I,KU_KOD:I,BZL_P0:F,BZL_V:F,BZL_P:F,BZL_DRUH:T,BZL_VYUZ:T",
                    k + ";BZL_ID"));
  t.push_back(table("JINE_POZ",
                    p + "JP:I,JP_ID:I,KU_KOD:I,MAJ_KOD:I,KVAL_P:I,DRUH_POZ:T,LES_URAD:I,JP_P0:F,JP_V:F,JP_P:F,"
                        "JP_DRUH:T,JP_VYUZ:T",
                    k + ";JP_ID"));
  t.push_back(table("PARC_PL_JP", p + "JP_ID:I,PARC_ID:I,KU_KOD:I,PARC_CIS:T,PARC_P:F", k + ";JP_ID;PARC_ID"));
  t.push_back(table("TER_TYPY", "TER_TYP:I,POPIS:T", "TER_TYP"));
  return t;
}

// Every LCR table is marked lcr, so on PostgreSQL each lives in the LCR schema; the path here is
// keyed by LHC_ID and also includes MAJ_KOD, unlike the IDC path.
std::vector<TableDef> makeLcr() {
  const std::string p = "LHC_ID:I,ODD:I,DIL:T,POR:T,MAJ_KOD:I,";
  const std::string k = "LHC_ID;ODD;DIL;POR;MAJ_KOD";
  std::vector<TableDef> t;
  t.push_back(table("T_LHC", "LHC_KOD:I,LHC_ID:I,LHP_OD:T,LHP_DO:T,LHC_NAZ:T", "LHC_ID", true));
  t.push_back(table("T_ODD", "LHC_ID:I,ODD:I", "LHC_ID;ODD", true));
  t.push_back(table("T_DIL", "LHC_ID:I,ODD:I,DIL:T", "LHC_ID;ODD;DIL", true));
  t.push_back(table("T_POR",
                    p + "ORG_UR1:I,ORG_UR2:I,ORG_UR3:I,PAS_OHR:T,LES_OBL:T,SDR_POR:T,OLH:I,POR_TEXT:T", k, true));
  t.push_back(table("T_ZVS", p + "ZVL_STATUT:T", k + ";ZVL_STATUT", true));
  t.push_back(table("T_KATEG", p + "PORADI:I,KATEGORIE:T,KAT_SPEC:I", k + ";PORADI", true));
  t.push_back(table("T_PSK",
                    p + "PSK:T,PSK_P0:F,PSK_V:F,PSK_P:F,KVAL_P:I,LES_URAD:I,SLT:T,LT:T,TER_TYP:T,PRIB_VZD:I,"
                        "HOSP_ZP:I,PSK_TEXT:T,KU_KOD:I",
                    k + ";PSK", true));
  t.push_back(table("T_ETAZ",
                    p + "PSK:T,ETAZ:T,ETAZ_PS:F,ETAZ_PP:F,HS:I,OBMYTI:I,OBN_DOBA:I,POC_OBNOVY:I,MZD:T,VEK:I,ZAKM:I,"
                        "HOSP_TV:T,M_Z_ZASOBY:T,PRO_P:F,PRO_NAL:T,PRO_POC:I,TV_P:F,TV_NAL:T,TV_POC:I,TO_P:F,TO_NAL:T,"
                        "TO_DUVOD:T,TO_ZPUSOB:T,TVYB_P:F,TVYB_NAL:T,ZAL_DRUH:I,ZAL_P:F,M_TEZ_PROC:F,ODVOZ_TEZ:F",
                    k + ";PSK;ETAZ", true));
  t.push_back(table("T_DREVIN",
                    p + "PSK:T,ETAZ:T,DR_ZKR:T,PROC_SOUS:F,DR_PUVOD:T,ZDR_REP:T,ZAST:I,VYSKA:I,TLOUSTKA:I,BON_R:I,"
                        "BON_A:I,GEN_KLAS:T,VYB_STR:T,DR_ZAS_HA:I,DR_ZAS_CEL:I,DR_CBP:F,DR_CPP:F,DR_PMP:F,HMOT:F,"
                        "IMISE:T,DR_KVAL:T,DR_TV:I,DR_TO:I,DR_TVYB:I,DR_ZAS_TAB:I,HK:I",
                    k + ";PSK;ETAZ;DR_ZKR", true));
  t.push_back(table("T_POSKOZ", p + "PSK:T,ETAZ:T,DR_ZKR:T,PROC_SOUS:F,POSKOZ_D:I,POSKOZ_R:I",
                    k + ";PSK;ETAZ;DR_ZKR;POSKOZ_D", true));
  t.push_back(table("T_ZAL_DR", p + "PSK:T,ETAZ:T,ZAL_DR:T,ZAL_DR_P:I", k + ";PSK;ETAZ;ZAL_DR", true));
  t.push_back(table("T_BZL",
                    p + "BZL:I,KU_KOD:I,LES_URAD:I,BZL_P0:F,BZL_V:F,BZL_P:F,KVAL_P:I,BZL_VYUZ:T,BZL_DRUH:T",
                    k + ";BZL", true));
  t.push_back(table("T_JP",
                    p + "JP:I,KU_KOD:I,LES_URAD:I,JP_P0:F,JP_V:F,JP_P:F,KVAL_P:I,JP_VYUZ:T,JP_DRUH:T",
                    k + ";JP", true));
  t.push_back(table("C_054", "LHC_ID:I,KOD:I,JMENO:T", "LHC_ID;KOD", true));
  t.push_back(table("C_MAJ", "LHC_ID:I,MAJ_KOD:I,MAJ_DRUH:I,MAJ_NAZ:T", "LHC_ID;MAJ_KOD;MAJ_DRUH", true));
  t.push_back(table("C_ORG_UR", "KOD:I,LHC_ID:I,PORADI:I,POPIS:T", "KOD;LHC_ID;PORADI", true));
  t.push_back(table("C_KU", "KOD:I,POPIS:T", "KOD", true));
  return t;
}

// An unknown name raises std::invalid_argument rather than returning a default, so callers need
// not check the result.
const TableDef& find(const std::vector<TableDef>& defs, std::string_view name) {
  for (const TableDef& t : defs)  // the names as written first: rows look them up often
    if (t.name == name) return t;
  for (const TableDef& t : defs)
    if (platform::equalsIgnoreCase(t.name, name)) return t;
  throw std::invalid_argument("Unknown table " + std::string(name));
}

// The return after the switch covers a value outside the three enumerators.
std::string sqlType(ColType t) {
  switch (t) {
    case ColType::Int: return "BIGINT";
    case ColType::Float: return "DOUBLE PRECISION";
    case ColType::Text: return "TEXT";
  }
  return "TEXT";
}

// Key columns get NOT NULL and every column ends with ", ", so the PRIMARY KEY clause follows
// directly; TER_TYPY gives "CREATE TABLE TER_TYPY (TER_TYP BIGINT NOT NULL, POPIS TEXT, PRIMARY
// KEY (TER_TYP))".
std::string createStatement(const db::SqlDatabase& db, const TableDef& t) {
  std::string sql = "CREATE TABLE " + sqlName(db, t) + " (";
  for (const ColumnDef& c : t.columns) {
    const bool key = std::find(t.key.begin(), t.key.end(), c.name) != t.key.end();
    sql += c.name + " " + sqlType(c.type) + (key ? " NOT NULL" : "") + ", ";
  }
  sql += "PRIMARY KEY (";
  for (std::size_t i = 0; i < t.key.size(); ++i) sql += (i ? ", " : "") + t.key[i];
  return sql + "))";
}

// A table counts as present when the server reports any of its columns; the first one found aborts
// with SqlError before anything is created, so a set is never mixed into existing tables.
void refuseExisting(db::SqlDatabase& db, const std::vector<TableDef>& defs) {
  for (const TableDef& t : defs)
    if (!serverColumns(db, t).empty())
      throw db::SqlError("Databáze už obsahuje tabulku " + sqlName(db, t) + "; sada tabulek se nevytvoří.");
}

// The existence check runs before the transaction starts; the LCR schema, every CREATE TABLE and
// the fill callback share one transaction, so a failure in fill rolls the created tables back
// together with the rows.
template <class Fill>
void createSet(db::SqlDatabase& db, const std::vector<TableDef>& defs, bool lcr, Fill fill) {
  refuseExisting(db, defs);
  db.startTransaction();
  try {
    if (lcr && db.backend() == db::SqlBackend::Postgres) db.execute("CREATE SCHEMA IF NOT EXISTS LCR");
    for (const TableDef& t : defs) db.execute(createStatement(db, t));
    fill();
    db.commit();
  } catch (...) {
    // Rollback is attempted only while a transaction is still open; the original exception is
    // rethrown either way.
    if (db.inTransaction()) db.rollback();
    throw;
  }
}

}  // namespace

// Returns -1 when neither an exact nor a case-insensitive match exists.
int TableDef::indexOf(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i)  // the names as written first: rows look them up often
    if (columns[i].name == column) return static_cast<int>(i);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (platform::equalsIgnoreCase(columns[i].name, column)) return static_cast<int>(i);
  return -1;
}

const std::vector<TableDef>& idcTables() {
  // The definitions are built once, on the first call, and the returned reference stays valid for
  // the rest of the program.
  static const std::vector<TableDef> t = makeIdc();
  return t;
}

const std::vector<TableDef>& lcrTables() {
  static const std::vector<TableDef> t = makeLcr();
  return t;
}

const TableDef& idcTable(std::string_view name) { return find(idcTables(), name); }
const TableDef& lcrTable(std::string_view name) { return find(lcrTables(), name); }

// Only LCR tables on PostgreSQL are schema-qualified, e.g. T_LHC becomes "LCR.T_LHC"; on the other
// backend every table keeps its bare name.
std::string sqlName(const db::SqlDatabase& db, const TableDef& t) {
  return t.lcr && db.backend() == db::SqlBackend::Postgres ? "LCR." + t.name : t.name;
}

// Returns the column names upper-cased so they compare directly with the definitions; an empty
// result means the table is absent.
std::vector<std::string> serverColumns(db::SqlDatabase& db, const TableDef& t) {
  db::SqlResult r;
  if (db.backend() == db::SqlBackend::Postgres) {
    // PostgreSQL stores unquoted identifiers in lower case, so the schema is matched as 'lcr' and
    // the table name is lower-cased; the first parameter, 1 for LCR tables, picks that schema over
    // current_schema().
    r = db.query(
        "SELECT column_name FROM information_schema.columns WHERE table_schema = "
        "(CASE WHEN ? = 1 THEN 'lcr' ELSE current_schema() END) AND table_name = ? ORDER BY ordinal_position",
        db::SqlParameters().add(t.lcr ? 1 : 0).add(platform::utf8Lower(t.name)));
  } else {
    r = db.query("SELECT name FROM pragma_table_info(?)", db::SqlParameters().add(t.name));
  }
  std::vector<std::string> out;
  for (const auto& row : r.rows()) out.push_back(platform::utf8Upper(row.at(0).asText()));
  return out;
}

// Returns a message for the first missing table or column, or an empty string when every defined
// column exists; extra server columns are not reported.
std::string missingPart(db::SqlDatabase& db, const std::vector<TableDef>& defs) {
  // PostgreSQL: the columns of every table in one query (its catalogue views are slow).
  std::map<std::string, std::vector<std::string>> all;
  if (db.backend() == db::SqlBackend::Postgres) {
    const db::SqlResult r = db.query(
        "SELECT CASE WHEN table_schema = 'lcr' THEN 'LCR.' ELSE '' END || upper(table_name), upper(column_name) "
        "FROM information_schema.columns WHERE table_schema IN (current_schema(), 'lcr') "
        "ORDER BY table_schema, table_name, ordinal_position");
    // Keys are built as "LCR.NAME" or "NAME" in upper case, the same form the lookup below builds
    // from the definition.
    for (const auto& row : r.rows()) all[row[0].asText()].push_back(row[1].asText());
  }
  for (const TableDef& t : defs) {
    const std::vector<std::string> have =
        db.backend() == db::SqlBackend::Postgres ? all[(t.lcr ? "LCR." : "") + t.name] : serverColumns(db, t);
    // A missing table is reported before any of its columns are checked.
    if (have.empty()) return "Tabulka " + sqlName(db, t) + " v databázi chybí.";
    for (const ColumnDef& c : t.columns)
      if (std::find(have.begin(), have.end(), c.name) == have.end())
        return "V tabulce " + sqlName(db, t) + " chybí sloupec " + c.name + ".";
  }
  return {};
}

// TER_TYPY is filled from CIS_TETY.DB in the ciselnik folder; when that file does not exist, the
// set is created with TER_TYPY left empty.
void createIdcSet(db::SqlDatabase& db, const std::filesystem::path& ciselnik) {
  createSet(db, idcTables(), false, [&] {
    const std::filesystem::path file = ciselnik / "CIS_TETY.DB";
    if (!std::filesystem::exists(file)) return;
    db::Table t(ciselnik.string(), "CIS_TETY.DB");
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      db::Field* kod = t.findField("Kod");
      db::Field* popis = t.findField("POPIS");
      // Rows without a usable Kod are skipped, while a missing POPIS field stores NULL instead.
      if (kod == nullptr || kod->isNull()) continue;
      db.execute("INSERT INTO TER_TYPY (TER_TYP, POPIS) VALUES (?, ?)",
                 db::SqlParameters().add(kod->asInteger()).add(popis ? db::SqlValue(popis->asString()) : db::SqlValue()));
    }
    t.close();
  });
}

// Creates only the empty tables, plus the LCR schema on PostgreSQL; no rows are filled.
void createLcrSet(db::SqlDatabase& db) {
  createSet(db, lcrTables(), true, [] {});
}

}  // namespace lestra::formats::idc
