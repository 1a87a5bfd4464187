/*
 * Turns an alias into a connection string. The name is trimmed and upper-cased, then looked up in
 * the ALIASES section. The entry is parsed and rewritten so that a SQLite path becomes absolute
 * under home with forward slashes. LHP and LCR fall back to a file named after them when they have
 * no entry.
 */
#include "formats/db/sql_aliases.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cctype>

namespace lestra::formats::db {
namespace {

std::string upper(std::string_view s) { return platform::utf8Upper(s); }

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string resolveSqlAlias(std::string_view alias, const AliasLookup& lookup, const std::filesystem::path& home) {
  const std::string name = upper(trimmed(alias));
  if (name.empty()) throw SqlError("No database alias given");
  // A null lookup acts as if every entry were missing.
  const std::string value = trimmed(lookup ? lookup(kAliasSection, name) : std::string());
  const bool builtIn = name == "LHP" || name == "LCR";
  if (value.empty()) {
    if (!builtIn) {
      throw SqlError("Unknown database alias \"" + std::string(alias) + "\": no entry " + name + "= in section [" +
                     kAliasSection + "] of " + (home / kAliasIniFile).string());
    }
    return "sqlite:" + (home / (name + ".sqlite")).string();
  }
  SqlTarget target;
  try {
    target = parseConnectionString(value);
  } catch (const SqlError& e) {
    throw SqlError((home / kAliasIniFile).string() + ", [" + kAliasSection + "] " + name + ": " + e.what());
  }
  if (target.backend == SqlBackend::Postgres) return "postgresql:" + target.target;
  std::string path = target.target;
  std::replace(path.begin(), path.end(), '\\', '/');
  // An entry such as "sqlite:" with no path falls back to the default file, e.g. home/LHP.sqlite
  // for the alias " lhp ".
  if (path.empty()) return "sqlite:" + (home / (name + ".sqlite")).string();
  if (path == ":memory:") return "sqlite:" + path;
  const std::filesystem::path p(path);
  return "sqlite:" + (p.is_absolute() ? p : home / p).lexically_normal().string();
}

}  // namespace lestra::formats::db
