/*
 * Hands the management-set write to the vorg98 writer, with PhsWriteRules{true} choosing the older
 * tables' rules.
 */
#include "formats/vorg97/phs_tables.h"

#include "formats/vorg98/phs_tables.h"

namespace lestra::formats::vorg97 {

std::vector<std::string> ZapisTabulkyPhs(const std::filesystem::path& dir, forest::TCiselNemor& holder) {
  return vorg98::ZapisTabulkyPhs(dir, holder, vorg98::PhsWriteRules{true});
}

}  // namespace lestra::formats::vorg97
