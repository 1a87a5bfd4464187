/*
 * Checks the user-output helpers against a scripted UI port: a status line is recorded as given, a
 * warning comes after a run of beeps, and INI texts round-trip through a file in a temporary
 * directory. The computer name must be non-empty and at most 255 characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text_helpers.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::framework {
namespace {

using platform::ScriptedPort;
using platform::ScopedUi;
using platform::UiCall;

TEST(UserOutput, StatusBeepsAndWarning) {
  ScriptedPort port;
  ScopedUi scoped(port);
  ShowStatus("Ulozeno oddeleni 12");
  EXPECT_EQ(port.statusLines(), std::vector<std::string>{"Ulozeno oddeleni 12"});

  port.clearCalls();
  Warn("Chybný údaj");
  const auto& calls = port.calls();
  // Warn must make exactly 33 calls, 32 beeps and then one warning with the text, so a missing or
  // extra beep changes the count.
  ASSERT_EQ(calls.size(), 33u);
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(calls[i].kind, UiCall::Kind::Beep);
  EXPECT_EQ(calls[32].kind, UiCall::Kind::Warning);
  EXPECT_EQ(calls[32].text, "Chybný údaj");
}

TEST(UserOutput, IniTextsRoundTrip) {
  test::TempDir dir;
  const std::string file = (dir / "vvg.ini").string();
  EXPECT_EQ(IniReadText(file, "DATABASE", "Zdroj", "NicSeNavybralo"), "NicSeNavybralo");
  IniWriteText(file, "DATABASE", "Zdroj", "/data/lhc 12");
  IniWriteText(file, "DATABASE", "Cil", "Lesy Č");
  // Section and key are found whatever their case: "database"/"ZDROJ" reads the value written
  // under "DATABASE"/"Zdroj".
  EXPECT_EQ(IniReadText(file, "database", "ZDROJ", ""), "/data/lhc 12");
  EXPECT_EQ(IniReadText(file, "DATABASE", "Cil", ""), "Lesy Č");
  EXPECT_EQ(IniReadText(file, "DATABASE", "Jiny", "x"), "x");
}

TEST(UserOutput, ComputerName) {
  const std::string name = ComputerName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 255u);
}

}  // namespace
}  // namespace lestra::framework
