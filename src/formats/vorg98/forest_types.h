#pragma once
// Fills the forest model's read copy of the forest-type table
// (forest/growth/forest_types.h) from "MelDRVyhl.DB" of the management-set
// directory each time a Vorg 98 module opens.
namespace lestra::formats::db {
class Table;
}

namespace lestra::formats::vorg98 {

// The table's rows (columns "oHS", "LT", "hDR", "p", "DR", in table order)
// replace the whole read copy; a table without rows counts as missing.
void loadForestTypes(db::Table& table);

}  // namespace lestra::formats::vorg98
