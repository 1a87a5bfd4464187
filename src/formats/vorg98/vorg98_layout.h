#pragma once
// Table layouts of a Vorg 98 data directory, its code-list directory and its
// management-set (PHS) directory, as our own templates create them. Column sizes
// the stored form leaves open are chosen wide enough for the data seen in units.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::formats::vorg98 {

enum class ColumnType { Integer, SmallInt, Float, Alpha, Date };

struct ColumnDef {
  std::string name;
  ColumnType type;
  int size = 0;  // characters of an Alpha column
};

struct TableLayout {
  std::string file;                   // "ODDELENI.DB"
  std::vector<ColumnDef> columns;     // in table order
  std::vector<std::string> keyOrder;  // primary key columns, empty for none
  std::string counterName;            // name in ID.DB, empty when no ID is drawn
  std::string parentFile;             // table whose ID is this table's VAZBA
};

enum class Variant { Base, NationalPark, CeskeSvycarsko };

// Unit data tables in parent-before-child order (ID.DB last).
const std::vector<TableLayout>& dataTables();
// Code-list tables of the "CISELNIK" directory.
const std::vector<TableLayout>& codeListTables();
// Code tables opened without a fixed layout (TechnTyp, cadastre tables); failures
// to open them are not fatal.
const std::vector<TableLayout>& extraCodeListTables();
// Management-set tables of the "PHS" directory.
const std::vector<TableLayout>& phsTables();

// The layout of one table by file name (any letter case); nullptr when unknown.
const TableLayout* findLayout(std::string_view file);

// The columns in the order a table file holds them: a Paradox primary key is
// made of the leading fields, so the key columns come first in key order.
std::vector<ColumnDef> storedColumns(const TableLayout& layout);

// Columns that a variant adds to a data table.
std::vector<ColumnDef> variantColumns(std::string_view file, Variant variant);

// A layout from its column text (parseColumns) and its key ("VAZBA;ODD;ID").
TableLayout makeTableLayout(std::string file, std::string_view columns, std::string_view key,
                            std::string counter = {}, std::string parent = {});

// Parses "NAME:type[size],…" where type is I, S, F, D or A (A40: 40 characters).
std::vector<ColumnDef> parseColumns(std::string_view text);

}  // namespace lestra::formats::vorg98
