#include "formats/db/dbase_table.h"

#include "formats/db/engine_error.h"

namespace lestra::formats::db {

std::unique_ptr<RowStore> openDbaseTable(const std::filesystem::path& file, const TableOpenOptions&) {
  throw EngineError(EngineErrorCode::NotSupported, file.string(), "dBASE tables are not available yet");
}

void createDbaseTable(const std::filesystem::path& file, const std::vector<FieldDef>&) {
  throw EngineError(EngineErrorCode::NotSupported, file.string(), "dBASE tables are not available yet");
}

}  // namespace lestra::formats::db
