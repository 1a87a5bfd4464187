#include "formats/vorg98/forest_types.h"

#include "formats/db/table.h"

namespace lestra::formats::vorg98 {

namespace {
ForestTypeTable initialCopy() {
  ForestTypeTable t{};
  t[0].LT = kForestTypesMissing;
  return t;
}
}  // namespace

ForestTypeTable& forestTypeReadCopy() {
  static ForestTypeTable copy = initialCopy();
  return copy;
}

bool forestTypeReadCopyLoaded() { return forestTypeReadCopy()[0].LT != kForestTypesMissing; }

void loadForestTypes(db::Table& table) {
  ForestTypeTable& copy = forestTypeReadCopy();
  db::Field& oHS = table.fieldByName("oHS");
  db::Field& lt = table.fieldByName("LT");
  db::Field& hdr = table.fieldByName("hDR");
  db::Field& p = table.fieldByName("p");
  db::Field& dr = table.fieldByName("DR");
  std::size_t row = 0;
  for (table.first(); !table.eof() && row < kForestTypeRows; table.next(), ++row) {
    copy[row] = ForestTypeRow{static_cast<int>(oHS.asInteger()), lt.asString(), hdr.asString(),
                              static_cast<int>(p.asInteger()), dr.asString()};
  }
}

void markForestTypesMissing() { forestTypeReadCopy()[0].LT = kForestTypesMissing; }

void resetForestTypes() { forestTypeReadCopy() = initialCopy(); }

}  // namespace lestra::formats::vorg98
