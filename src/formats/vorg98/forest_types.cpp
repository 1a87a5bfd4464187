/*
 * Copies the rows of an opened forest-type table into the growth model's read copy. It reads at
 * most kForestTypeRows rows, in table order, and replaces the whole copy in one call after the
 * loop.
 */
#include "formats/vorg98/forest_types.h"

#include <vector>

#include "formats/db/table.h"
#include "forest/growth/forest_types.h"

namespace lestra::formats::vorg98 {

void loadForestTypes(db::Table& table) {
  using forest::growth::ForestTypeRow;
  db::Field& oHS = table.fieldByName("oHS");
  db::Field& lt = table.fieldByName("LT");
  db::Field& hdr = table.fieldByName("hDR");
  db::Field& p = table.fieldByName("p");
  db::Field& dr = table.fieldByName("DR");
  std::vector<ForestTypeRow> rows;
  // The row limit ends the loop even when the table has more rows. A table without rows reaches
  // the replace call with an empty vector.
  for (table.first(); !table.eof() && rows.size() < forest::growth::kForestTypeRows; table.next())
    rows.push_back(ForestTypeRow{static_cast<int>(oHS.asInteger()), lt.asString(), hdr.asString(),
                                 static_cast<int>(p.asInteger()), dr.asString()});
  forest::growth::ReplaceForestTypeReadCopy(rows);
}

}  // namespace lestra::formats::vorg98
