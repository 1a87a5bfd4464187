/*
 * Tests how an alias such as LHP or LCR becomes a connection string. resolveSqlAlias takes the
 * alias, a lookup into the [ALIASES] section of the INI, and the home folder. iniWith stands in
 * for the INI. The last two tests use real folders, the process environment and the home override,
 * and restore them afterwards.
 */
#include "formats/db/sql_aliases.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "platform/home.h"

namespace lestra::formats::db {
namespace {

// The map is captured by value. Any other section or missing key gives "", which the cases treat
// as no entry.
AliasLookup iniWith(std::map<std::string, std::string> entries) {
  return [entries](const std::string& section, const std::string& key) -> std::string {
    if (section != "ALIASES") return {};
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
  };
}

// The cases show that a missing or empty entry falls back to sqlite:<home>/<ALIAS>.sqlite with the
// alias upper-cased. A relative SQLite path, blank-trimmed and with backslashes as separators, is
// put under home. "postgres:" becomes "postgresql:", and an entry under another key is ignored.
TEST(SqlAliases, Resolution) {
  struct Case {
    const char* alias;
    std::map<std::string, std::string> ini;
    const char* expected;
  } cases[] = {
      {"LHP", {}, "sqlite:/home/u/.lestra/LHP.sqlite"},
      {"lcr", {}, "sqlite:/home/u/.lestra/LCR.sqlite"},
      {"LHP", {{"LHP", "postgresql:host=db dbname=idc"}}, "postgresql:host=db dbname=idc"},
      {"LCR", {{"LCR", " sqlite:data\\lcr.sqlite "}}, "sqlite:/home/u/.lestra/data/lcr.sqlite"},
      {"LCR", {{"LCR", "sqlite:/srv/lcr.db"}}, "sqlite:/srv/lcr.db"},
      {"LHP", {{"LHP", "sqlite:"}}, "sqlite:/home/u/.lestra/LHP.sqlite"},
      {"LHP", {{"LCR", "postgresql:dbname=lcr"}}, "sqlite:/home/u/.lestra/LHP.sqlite"},
      {"ARCHIV", {{"ARCHIV", "postgres:dbname=old"}}, "postgresql:dbname=old"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolveSqlAlias(c.alias, iniWith(c.ini), "/home/u/.lestra"), c.expected) << c.alias;
  }
}

TEST(SqlAliases, ErrorsNameTheIniFileAndKey) {
  try {
    // An unsupported scheme raises an error naming the INI file, the section and the key.
    resolveSqlAlias("LHP", iniWith({{"LHP", "oracle:LHP_ORAC"}}), "/h");
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("/h/lestra.ini, [ALIASES] LHP:"), std::string::npos) << e.what();
  }
  // A name with neither an entry nor a default raises, and so does a blank name.
  EXPECT_THROW(resolveSqlAlias("NOWHERE", iniWith({}), "/h"), SqlError);
  EXPECT_THROW(resolveSqlAlias("  ", iniWith({}), "/h"), SqlError);
}

TEST(SqlAliases, DefaultFileIsAWorkingDatabase) {
  // The process id keeps concurrent runs apart.
  const auto home = std::filesystem::temp_directory_path() / ("lestra_alias_" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  {
    // home/sub does not exist yet; after connecting and creating a table the file exists there.
    // The scope closes the connection first.
    auto db = SqlDatabase::connect(resolveSqlAlias("LCR", iniWith({}), home / "sub"));
    db->execute("CREATE TABLE t (x INTEGER)");
  }
  EXPECT_TRUE(std::filesystem::exists(home / "sub" / "LCR.sqlite"));
  std::filesystem::remove_all(home);
}

TEST(SqlAliases, ReadFromTheLestraHome) {
  const auto dir = std::filesystem::temp_directory_path() / ("lestra_alias_home_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "data");
  ::setenv("LESTRA_DATA_DIR", (dir / "data").c_str(), 1);
  platform::resetHomeForTests();
  platform::setHomeOverride(dir / "home");
  // The section, key and file name differ in case from "[ALIASES]", "LHP" and "lestra.ini", and
  // the lines end with CR LF; all must still be found.
  std::ofstream(dir / "home" / "Lestra.INI") << "[Aliases]\r\nlhp = sqlite:idc\\LHP.sqlite\r\n";

  // The relative idc\LHP.sqlite lands under home, not under LESTRA_DATA_DIR.
  EXPECT_EQ(resolveSqlAlias("LHP"), "sqlite:" + (dir / "home" / "idc" / "LHP.sqlite").string());
  EXPECT_EQ(resolveSqlAlias("LCR"), "sqlite:" + (dir / "home" / "LCR.sqlite").string());
  auto db = connectSqlAlias("LHP");
  db->execute("CREATE TABLE LHC (LHC_KOD INTEGER)");
  // Closing first lets the file be checked on disk.
  db.reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "home" / "idc" / "LHP.sqlite"));

  // Restores the global home and environment for later tests.
  platform::resetHomeForTests();
  ::unsetenv("LESTRA_DATA_DIR");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lestra::formats::db
