// `lestra script FILE` runs a script file; `lestra watch` evaluates lines one by
// one like the watch window, with one interpreter whose active element and
// variables persist from line to line.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli/command_registry.h"
#include "cli/json_text.h"
#include "framework/command_line.h"
#include "framework/program_start.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::cli {
namespace {

// Builds a JSON array of the texts, each escaped by AppendJsonString; no texts give "[]", so a
// blank input line still gets its own output line.
std::string JsonArray(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, texts[i]);
  }
  out += ']';
  return out;
}

// Results can hold CR LF line ends (the text of error 2); a terminal wants LF.
std::string PlainText(std::string_view text) {
  std::string out;
  // A CR before LF or before another CR is dropped and any other CR becomes LF: "a\r\nb" and
  // "a\rb" both give "a\nb", and "\r\r\n" gives one LF.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 == text.size() || (text[i + 1] != '\n' && text[i + 1] != '\r')) {
      out += '\n';
    }
  }
  return out;
}

bool IsBlank(std::string_view line) {
  // Spaces, tabs and NULs only; the explicit length 3 keeps the NUL in the set, and an empty line
  // is blank too.
  return line.find_first_not_of(std::string_view(" \t\0", 3)) == std::string_view::npos;
}

// The one interpreter lives across all lines, so its active element, variables and error count
// carry over from line to line.
int Watch(std::istream& in, bool json) {
  framework::StartProgram();
  framework::TCommandLine interpreter;
  interpreter.SetByDDE(true);
  std::string line;
  for (bool first = true; std::getline(in, line); first = false) {
    // A byte order mark can only stand at the start of the input, so only the first line is
    // stripped.
    if (first) line = std::string(platform::withoutUtf8Bom(line));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Bytes that are not UTF-8 are taken as Windows-1250 text.
    if (!platform::isValidUtf8(line)) line = platform::toUtf8(line, platform::CodePage::Windows1250);
    std::vector<std::string> results;
    if (!IsBlank(line)) {
      interpreter.SetLine(line);
      interpreter.DoIt();
      results = interpreter.Results();
    }
    if (json) {
      std::cout << JsonArray(results) << '\n';
    } else {
      for (const std::string& result : results) std::cout << PlainText(result) << '\n';
    }
    // Flushed per input line so that a program reading through a pipe gets each answer before it
    // sends the next line.
    std::cout.flush();
  }
  // Any error on any line makes the exit code 1.
  return interpreter.ErrorCount() > 0 ? 1 : 0;
}

int RunWatch(const std::string& file, bool json) {
  if (file.empty()) return Watch(std::cin, json);
  auto found = platform::resolvePath(platform::normalizePath(file));
  std::ifstream in;
  // Read binary; Watch itself drops the CR of CR LF line ends.
  if (found && platform::fileExists(*found)) in.open(*found, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "lestra: cannot read " << file << '\n';
    return 1;
  }
  return Watch(in, json);
}

int RunScript(const std::string& file) {
  framework::StartProgram();
  framework::TCommandLine interpreter;
  interpreter.SetFileName(file);
  interpreter.DoIt();
  return interpreter.ErrorCount() > 0 ? 1 : 0;
}

RegisterCommand scriptCommand(
    "script", "run a script file of interpreter lines; errors go to standard error",
    [](CLI::App& app) -> CommandAction {
      // Shared so that the option writes, during parsing, into the same string the returned action
      // reads later.
      auto file = std::make_shared<std::string>();
      app.add_option("FILE", *file, "script file")->required();
      return [file] { return RunScript(*file); };
    });

RegisterCommand watchCommand(
    "watch", "evaluate interpreter lines from standard input and print their results",
    [](CLI::App& app) -> CommandAction {
      auto file = std::make_shared<std::string>();
      auto json = std::make_shared<bool>(false);
      app.add_option("--file", *file, "read the lines from this file instead");
      app.add_flag("--json", *json, "one JSON array of result texts per input line");
      return [file, json] { return RunWatch(*file, *json); };
    });

}  // namespace
}  // namespace lestra::cli
