#pragma once
// Writing the management-set holder into the management-set tables of a
// Vorg 97 unit (the tables of its "PHS" directory, which must not be open).
#include <filesystem>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"

namespace lestra::formats::vorg97 {

// As the Vorg 98 writing (each table rewritten on a copy and swapped in whole,
// MAJETKY.DB given only the owners it lacks), with the older tables' rules:
// a TAB_HS.DB row the table refuses ends the write; ORGUR1.DB and ORGUR2.DB
// take the descriptions as they are, ORGUR3.DB is not written; KATASTRY.DB
// takes every cadastre; OLH.DB is written into the columns it has. Answers
// the files that could not be written.
std::vector<std::string> ZapisTabulkyPhs(const std::filesystem::path& dir, forest::TCiselNemor& holder);

}  // namespace lestra::formats::vorg97
