#pragma once
// Property tables of the forest classes, one function per group of classes;
// class_table_test.cpp holds every registered class against them.
#include <vector>

#include "framework/class_table.h"

namespace lestra::forest {

// Area elements below a stand and the stand's keyed lists.
const std::vector<test::ClassTable>& AreaTables();
// Storeys, species rows, damage and afforestation.
const std::vector<test::ClassTable>& StoreyTables();

}  // namespace lestra::forest
