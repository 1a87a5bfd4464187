#pragma once
// Table layouts of a Vorg 97 data directory, the older layout of the same unit
// data: no colour columns, other land and other areas on the compartment, and
// the user table KLIC.DB (made with the directory, never read). Code-list
// tables are those of Vorg 98; of the management-set tables, the owners and
// the management sets have their own older columns.
#include <string_view>
#include <vector>

#include "formats/vorg98/vorg98_layout.h"

namespace lestra::formats::vorg97 {

using vorg98::ColumnDef;
using vorg98::ColumnType;
using vorg98::TableLayout;

// Unit data tables in parent-before-child order (ID.DB and KLIC.DB last).
const std::vector<TableLayout>& dataTables();

// Management-set tables of the "PHS" directory: those of Vorg 98 with the
// older MAJETKY.DB (MAJ_NAZ of 80 characters) and TAB_HS.DB (POC_PROR and
// POC_MYTKLID, no ODVOZ_TEZ).
const std::vector<TableLayout>& phsTables();

// The layout of one data table by file name (any letter case); nullptr when unknown.
const TableLayout* findLayout(std::string_view file);

}  // namespace lestra::formats::vorg97
