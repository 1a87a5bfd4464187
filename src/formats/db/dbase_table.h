#pragma once
// dBASE .DBF tables through shapelib's DBF functions. Text is converted with
// the code page named by the .cpg file or the language driver byte of the
// header, else the user's code page.
#include <filesystem>
#include <memory>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/row_store.h"

namespace lestra::formats::db {

std::unique_ptr<RowStore> openDbaseTable(const std::filesystem::path& file,
                                         const TableOpenOptions& options);
void createDbaseTable(const std::filesystem::path& file, const std::vector<FieldDef>& fields);

}  // namespace lestra::formats::db
