// Alias resolution bound to the Lestra home; kept apart from the resolution rules
// so that those can be used and tested without a home.
#include "formats/db/sql_aliases.h"
#include "platform/home.h"
#include "platform/ini_file.h"

namespace lestra::formats::db {

std::string resolveSqlAlias(std::string_view alias) {
  const platform::IniFile ini(platform::homeFile(kAliasIniFile).string());
  return resolveSqlAlias(
      alias, [&ini](const std::string& section, const std::string& key) { return ini.readString(section, key); },
      platform::homeDirectory());
}

std::unique_ptr<SqlDatabase> connectSqlAlias(std::string_view alias, const SqlOptions& options) {
  return SqlDatabase::connect(resolveSqlAlias(alias), options);
}

}  // namespace lestra::formats::db
