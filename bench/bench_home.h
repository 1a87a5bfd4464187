#pragma once
// A throw-away Lestra home for a benchmark program: a temporary directory whose
// "home" holds the code lists built from the bundled sources and a vvg.ini
// with the database manager off. Removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "formats/vorg98/ovr98.h"
#include "platform/home.h"
#include "platform/ini_file.h"

namespace lestra::bench {

struct BenchHome {
  // prefix names the temporary directory ("lestra-bench-io" …).
  explicit BenchHome(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    root = mkdtemp(pattern.data());
    const fs::path sources = platform::dataDirectory() / "ciselnik-src";
    ::setenv("LESTRA_DATA_DIR", (root / "nodata").c_str(), 1);
    platform::resetHomeForTests();
    platform::setHomeOverride(root / "home");
    formats::vorg98::buildCodeLists(sources, platform::homeFile("CISELNIK"));
    ini().writeString("DATABASE", "MANAGER", "NE");
  }
  ~BenchHome() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  platform::IniFile ini() { return platform::IniFile(platform::homeFile("vvg.ini").string()); }

  std::filesystem::path root;
};

}  // namespace lestra::bench
