#pragma once
// Runs the built lestra program (or any shell command) and collects what it prints.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct CommandRun {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;  // standard output and standard error
};

inline CommandRun Shell(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// lestra with these arguments, no standard input.
inline CommandRun Lestra(const std::string& arguments) {
  return Shell(std::string(LESTRA_EXE) + " " + arguments + " 2>&1 </dev/null");
}

// A scratch folder per test, removed afterwards, with a Lestra home inside it.
class LestraScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lestra-cli-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // The option that points lestra at the scratch home, with a blank after it.
  std::string home() const { return "--home " + (root / "home").string() + " "; }

  std::filesystem::path root;
};
