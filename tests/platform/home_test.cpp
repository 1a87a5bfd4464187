/*
 * Tests how the per-user home directory is chosen and filled. An explicit override wins over
 * LESTRA_HOME, then over XDG_DATA_HOME, then over a folder under HOME. Templates from the data
 * directory named by LESTRA_DATA_DIR are copied in without overwriting user files, and names
 * inside the home resolve without regard to case. Each test calls resetHomeForTests in SetUp and
 * TearDown, and calls it again before changing the environment between cases. ScopedEnv sets one
 * variable and restores it when destroyed, so nested scopes undo in reverse order.
 */
#include "platform/home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "temp_dir.h"

namespace lestra::platform {
namespace {

using test::TempDir;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is saved before any change, and a nullopt value unsets the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was unset before is unset again rather than left empty.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Home : public ::testing::Test {
 protected:
  void SetUp() override { resetHomeForTests(); }
  void TearDown() override { resetHomeForTests(); }

  TempDir dir;
  TempDir data;
  // data is declared first, so its path exists when the variable is set, and the variable is
  // restored before data is removed.
  ScopedEnv dataEnv{"LESTRA_DATA_DIR", data.path().string()};
};

TEST_F(Home, OverrideThenLestraHomeThenXdg) {
  ScopedEnv home("HOME", (dir / "user").string());
  {
    ScopedEnv lestra("LESTRA_HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    // With neither LESTRA_HOME nor XDG_DATA_HOME set, the home falls back to ".local/share/lestra"
    // under HOME.
    EXPECT_EQ(homeDirectory(), dir / "user/.local/share/lestra");
  }
  resetHomeForTests();
  {
    ScopedEnv lestra("LESTRA_HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(homeDirectory(), dir / "xdg/lestra");
  }
  resetHomeForTests();
  ScopedEnv lestra("LESTRA_HOME", (dir / "env").string());
  ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
  EXPECT_EQ(homeDirectory(), dir / "env");
  setHomeOverride(dir / "option");
  EXPECT_EQ(homeDirectory(), dir / "option");
  // The override directory is created if it is missing.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "option"));
}

// An existing "VVG.INI" counts as the template "vvg.ini" because names compare without regard to
// case, so it is neither overwritten nor doubled.
TEST_F(Home, TemplatesCopiedOnceWithoutOverwritingUserFiles) {
  data.write("CISELNIK/tb_drev.db", "codes");
  data.write("PRAZDDATA/sub/empty.db", "empty");
  data.write("vvg.ini", "[DATABASE]\n");
  const auto home = dir / "home";
  std::filesystem::create_directories(home);
  {
    std::ofstream(home / "VVG.INI") << "user settings";
  }
  setHomeOverride(home);
  EXPECT_EQ(homeDirectory(), home);
  EXPECT_EQ(TempDir::read(home / "CISELNIK/tb_drev.db"), "codes");
  EXPECT_EQ(TempDir::read(home / "PRAZDDATA/sub/empty.db"), "empty");
  EXPECT_EQ(TempDir::read(home / "VVG.INI"), "user settings");
  EXPECT_FALSE(std::filesystem::exists(home / "vvg.ini"));

  // A user's change survives the next start; a deleted template comes back.
  std::ofstream(home / "CISELNIK/tb_drev.db") << "edited";
  std::filesystem::remove_all(home / "PRAZDDATA");
  resetHomeForTests();
  setHomeOverride(home);
  homeDirectory();
  EXPECT_EQ(TempDir::read(home / "CISELNIK/tb_drev.db"), "edited");
  EXPECT_EQ(TempDir::read(home / "PRAZDDATA/sub/empty.db"), "empty");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home)) ++entries;
  // The three entries are CISELNIK, PRAZDDATA and VVG.INI.
  EXPECT_EQ(entries, 3u);  // no temporary copies left behind

  EXPECT_EQ(homeFile("vvg.ini"), home / "VVG.INI");
  // Backslashes are accepted and each component is matched to its existing spelling, while an
  // unknown name is joined as given.
  EXPECT_EQ(homeFile("ciselnik\\TB_DREV.DB"), home / "CISELNIK/tb_drev.db");
  EXPECT_EQ(homeFile("new.db"), home / "new.db");
  EXPECT_EQ(WindowsDirectory(), (home / "windows").string());
  EXPECT_TRUE(std::filesystem::is_directory(home / "windows"));
}

TEST_F(Home, DataDirectoryFromEnvironment) {
  EXPECT_EQ(dataDirectory(), data.path());
  ScopedEnv unset("LESTRA_DATA_DIR", std::nullopt);
  // Without the variable some default directory is still returned.
  EXPECT_FALSE(dataDirectory().empty());
}

TEST_F(Home, ComputerName) {
  const std::string name = ComputerName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 255u);
}

// A relative override or LESTRA_HOME is normalized and fixed against the directory that is current
// at the time, so "a/../h1/" becomes dir/h1.
TEST_F(Home, RelativeHomeMeansTheSamePlaceAfterAChangeOfDirectory) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const auto& [given, env] : {std::pair<const char*, const char*>{"a/../h1/", nullptr}, {nullptr, "./h2"}}) {
    resetHomeForTests();
    ScopedEnv lestra("LESTRA_HOME", env ? std::optional<std::string>(env) : std::nullopt);
    if (given) setHomeOverride(given);
    EXPECT_EQ(homeDirectory(), dir / (given ? "h1" : "h2"));
  }
  // The original working directory is restored so later tests are unaffected.
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace lestra::platform
