/*
 * Checks the command-line surface of lestra and, when it is built, lestra-gui. Version and help
 * exit 0, wrong usage exits 2, and the window program answers help and version with every display
 * variable removed.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"

#include <cstdio>
#include <string>

TEST(Cli, VersionAndHelp) {
  auto v = Lestra("--version");
  EXPECT_EQ(v.status, 0);
  // rfind from position 0 finds a match only at the start, so this checks that the output begins
  // with "lestra ".
  EXPECT_EQ(v.out.rfind("lestra ", 0), 0u) << v.out;

  auto h = Lestra("--help");
  EXPECT_EQ(h.status, 0);
  for (const char* option : {"--home", "--decimal-separator", "--source", "--dest", "--phs", "--yes"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option;
}

TEST(Cli, WrongUsageExitsTwo) {
  struct Case {
    const char* args;
  } cases[] = {{"--no-such-option"}, {"--decimal-separator x"}, {"--yes --no"}, {"no-such-command"}};
  for (const auto& c : cases) EXPECT_EQ(Lestra(c.args).status, 2) << c.args;
}

// The window's program prints its help and version where there is no display
// (a terminal over ssh, a build machine): neither needs a window.
TEST(Cli, WindowProgramHelpNeedsNoDisplay) {
#ifndef LESTRA_GUI_EXE
  GTEST_SKIP() << "lestra-gui is not built";
#else
  // env -u removes every display variable and stdin comes from /dev/null, so the program gets
  // neither a display nor answers.
  const std::string gui = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + LESTRA_GUI_EXE;
  auto h = Shell(gui + " --help 2>&1 </dev/null");
  EXPECT_EQ(h.status, 0) << h.out;
  for (const char* option : {"--all", "--home", "--decimal-separator"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option << "\n" << h.out;
  auto v = Shell(gui + " --version 2>&1 </dev/null");
  EXPECT_EQ(v.status, 0) << v.out;
  EXPECT_NE(v.out.find("lestra-gui"), std::string::npos) << v.out;
#endif
}
