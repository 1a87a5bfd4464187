#pragma once
// Subcommands register themselves from their own files, so adding a command
// touches only that command's file.
#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

namespace lestra::cli {

// Runs a parsed command; returns the exit status: 0 success, 1 failed or
// cancelled, 2 wrong usage.
using CommandAction = std::function<int()>;
// Adds the command's options to its app and returns the action that runs it
// after parsing (the global options are in force by then).
using CommandSetup = std::function<CommandAction(CLI::App& app)>;

struct CommandInfo {
  const char* name;
  const char* description;
  CommandSetup setup;
};

std::vector<CommandInfo>& commands();

// Runs an action of a command: an operation the user cancelled (told already)
// or an error ("lestra: " + its text on standard error) exits with 1.
int guarded(const CommandAction& action);

struct RegisterCommand {
  RegisterCommand(const char* name, const char* description, CommandSetup setup) {
    commands().push_back({name, description, std::move(setup)});
  }
};

}  // namespace lestra::cli
