// The driver "STANDARD": a directory of Paradox (.DB) and dBASE (.DBF) tables.
#include <algorithm>
#include <cctype>
#include <map>

#include "formats/db/connection.h"
#include "formats/db/dbase_table.h"
#include "formats/db/engine_error.h"
#include "formats/db/paradox_table.h"
#include "formats/db/shared_store.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::db {

// Creates the SQL backend that createQuery returns for this directory.
std::unique_ptr<QueryBackend> createLocalSqlBackend(const std::string& directory);

namespace {

namespace fs = std::filesystem;

std::string lower(const std::string& s) { return platform::utf8Lower(s); }

enum class Kind { Paradox, Dbase };

// Open table files of this process, by their name on disk (lookups resolve
// any spelling of a name to that one; a store may replace its file, so the
// inode would not do).
std::map<std::string, std::weak_ptr<RowStore>>& openFiles() {
  // Entries hold weak pointers, so a file closes when its last SharedStore goes. Expired entries
  // stay in the map and are overwritten on the next open.
  static std::map<std::string, std::weak_ptr<RowStore>> files;
  return files;
}

// weakly_canonical folds spellings such as "./x/../T.DB" and "T.DB" into one key. When it fails,
// the path text is used as given.
std::string fileKey(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.string() : c.string();
}

class DirectoryBackend final : public ConnectionBackend {
 public:
  explicit DirectoryBackend(fs::path dir) : dir_(std::move(dir)) {}

  bool tableExists(const std::string& tableName) override { return locate(tableName).has_value(); }

  std::unique_ptr<RowStore> openTable(const std::string& tableName,
                                      const TableOpenOptions& options) override {
    auto found = locate(tableName);
    if (!found)
      throw EngineError(EngineErrorCode::TableNotFound, (dir_ / tableName).string(),
                        "Table does not exist");
    std::string key = fileKey(*found);
    // A file already open in this process is shared, so all handles see one store and one lock. An
    // exclusive request then asks that store to upgrade its lock.
    std::shared_ptr<RowStore> inner = openFiles()[key].lock();
    if (inner) {
      if (options.exclusive) inner->lockExclusive();
    } else {
      // The file is opened for writing when it may be; each handle keeps its own
      // read-only flag.
      TableOpenOptions fileOptions{options.exclusive, false};
      inner = kindOf(*found) == Kind::Dbase ? openDbaseTable(*found, fileOptions)
                                            : openParadoxTable(*found, fileOptions);
      openFiles()[key] = inner;
    }
    return std::make_unique<SharedStore>(std::move(inner), options.readOnly);
  }

  void createTable(const std::string& tableName, const std::vector<FieldDef>& fields,
                   const std::vector<IndexDef>& indexes) override {
    // An existing file is replaced under its own spelling. A new name gets .DB unless it already
    // ends in .db or .dbf.
    fs::path target = locate(tableName).value_or(dir_ / withExtension(tableName));
    // Replacing a file that this process still has open is refused.
    if (!openFiles()[fileKey(target)].expired())
      throw EngineError(EngineErrorCode::Locked, target.string(), "Table is open; it cannot be replaced");
    if (kindOf(target) == Kind::Dbase) {
      createDbaseTable(target, fields);
      return;
    }
    std::size_t keys = 0;
    // The Paradox key count is the field count of the primary index, taken from the last primary
    // one given. dBASE tables ignore indexes.
    for (const auto& ix : indexes)
      if (ix.primary) keys = ix.fields.size();
    createParadoxTable(target, fields, keys);
  }

  std::unique_ptr<QueryBackend> createQuery() override {
    return createLocalSqlBackend(dir_.string());
  }

 private:
  static Kind kindOf(const fs::path& p) {
    // The test ignores case, so "T.DBF" and "t.dbf" are both dBASE; every other extension is
    // treated as Paradox.
    return lower(p.extension().string()) == ".dbf" ? Kind::Dbase : Kind::Paradox;
  }

  static std::string withExtension(const std::string& name) {
    std::string ext = lower(fs::path(name).extension().string());
    if (ext == ".db" || ext == ".dbf") return name;
    return name + ".DB";  // a bare name is a Paradox table
  }

  std::optional<fs::path> locate(const std::string& tableName) const {
    std::string name = platform::normalizePath(tableName);
    fs::path given(name);
    // Relative names resolve against the connection directory; an absolute name ignores it.
    fs::path base = given.is_absolute() ? given.parent_path() : dir_ / given.parent_path();
    std::string file = given.filename().string();
    std::string ext = lower(fs::path(file).extension().string());
    if (ext == ".db" || ext == ".dbf") {
      auto dir = platform::resolvePath(base);
      if (!dir) return std::nullopt;
      return platform::findInDirectory(*dir, file);
    }
    auto dir = platform::resolvePath(base);
    if (!dir) return std::nullopt;
    // A bare name tries .DB before .DBF, so a Paradox table wins when both files exist.
    if (auto p = platform::findInDirectory(*dir, file + ".DB")) return p;
    return platform::findInDirectory(*dir, file + ".DBF");
  }

  fs::path dir_;
};

}  // namespace

std::unique_ptr<ConnectionBackend> createDirectoryBackend(const ConnectionSettings& settings) {
  // PATH is required and must resolve to an existing directory; either failure reports
  // NotConnected with the database name.
  std::string path = settings.param("PATH");
  if (path.empty())
    throw EngineError(EngineErrorCode::NotConnected, settings.databaseName,
                      "The STANDARD driver needs a PATH= parameter");
  auto dir = platform::resolvePath(platform::normalizePath(path));
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec))
    throw EngineError(EngineErrorCode::NotConnected, settings.databaseName,
                      "Directory does not exist: " + path);
  return std::make_unique<DirectoryBackend>(*dir);
}

}  // namespace lestra::formats::db
