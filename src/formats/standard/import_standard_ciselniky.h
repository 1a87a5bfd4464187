#pragma once
// Loaders of the IS HÚL code lists and owners into the sets of the
// management-set holder: one new member per valid row, named by the row
// number ("1", "2", ...), whose published properties named as the columns get
// the row's values; columns without such a property are left out.
#include <string>

namespace lestra::forest {
class TLesniMnozina;
}

namespace lestra::formats::standard {

// A code-list file (cis_0NN.FST). Returns the number of members added.
int NactiCiselnikZeStandardu(const std::string& path, forest::TLesniMnozina& cil);
// The owner file MAJ.FST (a data file): the property of a column is its name
// with "_C" appended (MAJ_KOD -> MAJ_KOD_C). Returns the number of members added.
int NactiMajiteleZeStandardu(const std::string& path, forest::TLesniMnozina& cil);

}  // namespace lestra::formats::standard
