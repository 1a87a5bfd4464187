#include <gtest/gtest.h>

#include "run_lestra.h"

#include <cstdio>
#include <string>

TEST(Cli, VersionAndHelp) {
  auto v = Lestra("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.rfind("lestra ", 0), 0u) << v.out;

  auto h = Lestra("--help");
  EXPECT_EQ(h.status, 0);
  for (const char* option : {"--home", "--decimal-separator", "--source", "--dest", "--yes"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option;
}

TEST(Cli, WrongUsageExitsTwo) {
  struct Case {
    const char* args;
  } cases[] = {{"--no-such-option"}, {"--decimal-separator x"}, {"--yes --no"}, {"no-such-command"}};
  for (const auto& c : cases) EXPECT_EQ(Lestra(c.args).status, 2) << c.args;
}
