#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

RunResult run(const std::string& args) {
  RunResult r;
  std::string cmd = std::string(LESTRA_EXE) + " " + args + " 2>&1 </dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace

TEST(Cli, VersionAndHelp) {
  auto v = run("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.output.rfind("lestra ", 0), 0u) << v.output;

  auto h = run("--help");
  EXPECT_EQ(h.status, 0);
  for (const char* option : {"--home", "--decimal-separator", "--source", "--dest", "--yes"})
    EXPECT_NE(h.output.find(option), std::string::npos) << option;
}

TEST(Cli, WrongUsageExitsTwo) {
  struct Case {
    const char* args;
  } cases[] = {{"--no-such-option"}, {"--decimal-separator x"}, {"--yes --no"}, {"no-such-command"}};
  for (const auto& c : cases) EXPECT_EQ(run(c.args).status, 2) << c.args;
}
