/*
 * Supplies the expected property tables for storey classes: an empty list that ForestTables
 * appends last.
 */
#include "forest_class_tables.h"

namespace lestra::forest {

using test::ClassTable;
using namespace test::table;

const std::vector<ClassTable>& StoreyTables() {
  static const std::vector<ClassTable> tables = {};
  return tables;
}

}  // namespace lestra::forest
