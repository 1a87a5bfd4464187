#pragma once
// Tests of the Vorg 98 module each get a Lestra home of their own, holding the
// code lists (built once per suite from the CSV sources), and a scripted user
// interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "db_test_util.h"
#include "forest/growth/forest_types.h"
#include "formats/vorg98/ovr98.h"
#include "platform/home.h"
#include "platform/scripted_port.h"

namespace lestra::formats::vorg98 {

class Vorg98HomeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    codeLists() = std::make_unique<dbtest::TempDir>();
    buildCodeLists(std::filesystem::path(LESTRA_SOURCE_DIR) / "data" / "ciselnik-src", codeLists()->path());
  }
  static void TearDownTestSuite() { codeLists().reset(); }

  void SetUp() override {
    ::setenv("LESTRA_DATA_DIR", (root.path() / "nodata").c_str(), 1);
    platform::resetHomeForTests();
    platform::setHomeOverride(root.path() / "home");
    std::filesystem::copy(codeLists()->path(), platform::homeDirectory() / "CISELNIK",
                          std::filesystem::copy_options::recursive);
    forest::growth::ResetForestTypes();
  }
  void TearDown() override {
    platform::resetHomeForTests();
    ::unsetenv("LESTRA_DATA_DIR");
  }

  static std::unique_ptr<dbtest::TempDir>& codeLists() {
    static std::unique_ptr<dbtest::TempDir> dir;
    return dir;
  }

  dbtest::TempDir root;
  platform::ScriptedPort port;
  platform::ScopedUi scoped{port};
};

}  // namespace lestra::formats::vorg98
