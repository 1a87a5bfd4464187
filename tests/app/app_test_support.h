#pragma once
// A Lestra home of the test's own with the code lists, a scripted user
// interface, and generated units.
#include <filesystem>
#include <string>

#include "synthetic_unit.h"
#include "formats/vorg98_home_test.h"
#include "formats/unit_tables.h"
#include "platform/ini_file.h"

namespace lestra::app::testing {

namespace fs = std::filesystem;

class AppTest : public formats::vorg98::Vorg98HomeTest {
 protected:
  // A generated Vorg 98 unit (with "PHS" beside it).
  fs::path unit(const std::string& name, int compartments, std::uint64_t seed = 7) {
    synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = seed;
    const fs::path dir = root.path() / name / "data";
    synthetic::writeUnit(dir, o);
    return dir;
  }
  void iniSet(const char* key, const std::string& value) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", key, value);
  }
};

}  // namespace lestra::app::testing
