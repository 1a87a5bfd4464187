/*
 * Implements two of TTable's cursor walks, plus the single process-wide table opener. CodeIndex
 * builds a per-column map from each upper-cased code to the bookmark of the first row holding it,
 * and rebuilds it when DataVersion moves. RowCount counts rows. Both walks put the cursor back on
 * its starting row. OpenTableFile turns a failing or absent opener into nullptr.
 */
#include "forest/code_table.h"

#include "platform/codepage.h"

namespace lestra::forest {
namespace {
TableFileOpener g_opener = nullptr;
}  // namespace

LESTRA_PROPERTIES(TTable) {}

const std::unordered_map<std::string, TTable::Bookmark>& TTable::CodeIndex(std::string_view column) {
  Index* index = nullptr;
  for (Index& i : indexes_)
    if (platform::equalsIgnoreCase(i.column, column)) index = &i;
  // A cached index is reused only while the table's data version matches the version it was built
  // at.
  if (index != nullptr && index->version == DataVersion()) return index->rows;
  if (index == nullptr) {
    indexes_.push_back(Index{std::string(column), 0, {}});
    index = &indexes_.back();
  }
  index->rows.clear();
  // The walk moves the shared cursor, so the starting row is remembered and restored after the
  // loop.
  const Bookmark here = GetBookmark();
  for (First(); !Eof(); Next())
    index->rows.emplace(platform::utf8Upper(Column(column)), GetBookmark());  // first row wins
  GotoBookmark(here);
  index->version = DataVersion();
  return index->rows;
}

std::int32_t TTable::RowCount() {
  if (!Active()) return 0;
  const Bookmark here = GetBookmark();
  std::int32_t rows = 0;
  for (First(); !Eof(); Next()) ++rows;
  GotoBookmark(here);
  return rows;
}

void SetTableFileOpener(TableFileOpener opener) { g_opener = opener; }

std::unique_ptr<TTable> OpenTableFile(const std::filesystem::path& file) {
  if (g_opener == nullptr) return nullptr;
  try {
    return g_opener(file);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace lestra::forest
