#pragma once
// Runs the built lestra program (or any shell command) and collects what it prints.
#include <cstdio>
#include <string>
#include <sys/wait.h>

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
