#pragma once
// The management-set tables of a Vorg 98 "PHS" directory and the
// management-set holder: reading the tables into the holder's sets, and
// writing the sets back into the tables.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "formats/db/table.h"

namespace lestra::formats::vorg98 {

class TOvr98;

// Fills the holder from the module's management-set tables: managers and
// management sets only into empty sets, soil-improving shares (expanded per
// species and forest type), organisation levels and thinning percentages
// appended. A table that cannot be read is reported by name; the rest are read.
void NactiTabulkyPhs(TOvr98& module, forest::TCiselNemor& holder);
// The same from open tables given by file name (nullptr for a table that is
// not there) and the PHS directory, where the thinning table is opened.
using PhsTables = std::function<db::Table*(const std::string& file)>;
void NactiTabulkyPhs(const PhsTables& tables, const std::filesystem::path& phsDirectory,
                     forest::TCiselNemor& holder);

// The soil-improving text rules of MEL_DREV.DB: species joined by "$", and
// the forest types with blanks and "," turned into "$" and a trailing "$X" cut.
std::string DrevinyMelDrev(const std::vector<std::string>& melDr);
std::string LesniTypyMelDrev(std::string_view lt);

// Writes the holder into the management-set tables of dir (the tables must
// not be open): TAB_HS, ORGUR1 to ORGUR3, KATASTRY and OLH replaced, MAJETKY
// gaining the owners it lacks. Each table is rewritten on a copy and swapped
// in whole; one that cannot be written is reported by name and the others are
// still written. Answers the files that could not be written.
std::vector<std::string> ZapisTabulkyPhs(const std::filesystem::path& dir,
                                         forest::TCiselNemor& holder);

// The rules of the older Vorg 97 management-set tables: a TAB_HS.DB row the
// table refuses ends the write (TAB_HS.DB stays as it was, nothing else is
// written); ORGUR1.DB and ORGUR2.DB get descriptions as they are and ORGUR3.DB
// is not written; KATASTRY.DB gets every cadastre, also one without a code;
// OLH.DB is written into the columns it has, never extended.
struct PhsWriteRules {
  bool older = false;
};
std::vector<std::string> ZapisTabulkyPhs(const std::filesystem::path& dir, forest::TCiselNemor& holder,
                                         const PhsWriteRules& rules);

}  // namespace lestra::formats::vorg98
