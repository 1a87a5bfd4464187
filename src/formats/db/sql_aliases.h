#pragma once
// The database aliases "LHP" (the IDC database) and "LCR" (the LČR database):
// connection strings kept in the section "ALIASES" of "lestra.ini" in the Lestra
// home, as "sqlite:PATH" or "postgresql:CONNINFO". Without an entry an alias is
// a SQLite file in the home named after it ("LHP.sqlite", "LCR.sqlite").
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "formats/db/sql_database.h"

namespace lestra::formats::db {

inline constexpr const char* kAliasIniFile = "lestra.ini";
inline constexpr const char* kAliasSection = "ALIASES";

// Reads one value of the ini file (section, key); empty when missing.
using AliasLookup = std::function<std::string(const std::string& section, const std::string& key)>;

// The connection string of an alias. A relative SQLite path and the default file
// are taken inside home. An alias other than LHP and LCR needs an entry; a missing
// one or an unreadable entry raises SqlError naming the ini file and key.
std::string resolveSqlAlias(std::string_view alias, const AliasLookup& lookup,
                            const std::filesystem::path& home);

// The same against the Lestra home and its lestra.ini.
std::string resolveSqlAlias(std::string_view alias);

// Connects to an alias of the Lestra home.
std::unique_ptr<SqlDatabase> connectSqlAlias(std::string_view alias, const SqlOptions& options = {});

}  // namespace lestra::formats::db
