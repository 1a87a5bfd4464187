#pragma once
// The table sets of the IDC database (forest-management plans by unit and
// version) and of the LČR database (plans in LČR's own tables and the code
// lists LČR supplies), made by Lestra alike on SQLite and PostgreSQL: every
// row keyed by its path, texts unbounded, other columns nullable. The LČR
// tables belong to the owner LCR: a schema on PostgreSQL, the main database
// on SQLite.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/sql_database.h"

namespace lestra::formats::idc {

enum class ColType { Int, Float, Text };

struct ColumnDef {
  std::string name;
  ColType type;
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;  // in the order rows are written
  std::vector<std::string> key;    // the primary key (the row's path)
  bool lcr = false;                // owned by LCR

  int indexOf(std::string_view column) const;  // -1 when missing
};

// LHC, MAJETEK, POROST, PREKRYV, PS_V_KU, POROST_SKUP, ETAZ, DREVINA,
// DREV_ZALES, SKODY, BEZLESI, JINE_POZ, PARC_PL_JP and the code table TER_TYPY.
const std::vector<TableDef>& idcTables();
// T_LHC, T_ODD … T_JP and the code tables C_054, C_MAJ, C_ORG_UR, C_KU.
const std::vector<TableDef>& lcrTables();
const TableDef& idcTable(std::string_view name);
const TableDef& lcrTable(std::string_view name);

// The name a statement uses for a table: "LCR.T_ODD" on PostgreSQL, "T_ODD" on SQLite.
std::string sqlName(const db::SqlDatabase& db, const TableDef& t);

// The columns of a table as the server has them; empty when the table is missing.
std::vector<std::string> serverColumns(db::SqlDatabase& db, const TableDef& t);

// "Tabulka POROST v databázi chybí." / "V tabulce POROST chybí sloupec HIST_LHC."
// for the first table or column of defs missing on the server; empty when all are there.
std::string missingPart(db::SqlDatabase& db, const std::vector<TableDef>& defs);

// Creates the IDC set in one transaction and fills TER_TYPY from CIS_TETY.DB
// of ciselnik (left empty when the file is missing). Raises SqlError naming a
// table of the set that the database holds already; nothing is created then.
void createIdcSet(db::SqlDatabase& db, const std::filesystem::path& ciselnik);
// The same for the LČR set (code tables empty).
void createLcrSet(db::SqlDatabase& db);

}  // namespace lestra::formats::idc
