/*
 * Implements the command-line UiPort. Each dialog first looks for an answer preset per purpose or
 * per form field name, then for the auto-answer, and only then prompts on err_ and reads a line
 * from in_, refusing when the port is not interactive. Prompts, messages and the status line all
 * go to err_, and only textLine writes to out_. A live status line is left open after drawing;
 * statusShown_ records that, and every other writer calls endStatusLine first so its text starts
 * on a fresh line. Preset answers stay until clearAnswers, so every dialog of the same purpose
 * receives them.
 */
#include "platform/console_port.h"

#include <unistd.h>

#include <iostream>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::platform {
namespace {

// Strips spaces, tabs, CR and LF at both ends, and an all-blank string gives empty; for example "
// y \r" has first = 2 and last = 2, so substr(2, 1) gives "y".
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// " (--source DIR)": the option that answers a dialog of the purpose.
std::string optionHint(DialogPurpose purpose, const char* what) {
  // A purpose whose name is empty gets no hint at all rather than a bare "(-- DIR)".
  const std::string name = purposeName(purpose);
  if (name.empty()) return {};
  return std::string(" (--") + name + " " + what + ")";
}

}  // namespace

// Whether the port asks and whether it redraws the status line are decided once here, from whether
// stdin and stderr are terminals; setInteractive can change the first later.
ConsolePort::ConsolePort()
    : ConsolePort(std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1,
                  ::isatty(STDERR_FILENO) == 1) {}

ConsolePort::ConsolePort(std::istream& in, std::ostream& out, std::ostream& err, bool interactive,
                         bool liveStatus)
    : in_(in), out_(out), err_(err), interactive_(interactive), liveStatus_(liveStatus) {}

// Finishes a status line still open, so whatever the shell prints next starts on its own line.
ConsolePort::~ConsolePort() { endStatusLine(); }

void ConsolePort::setAnswer(DialogPurpose purpose, const std::string& answer) {
  // Replaces any list given earlier for this purpose with a one-element list.
  answers_[purpose] = {answer};
}

void ConsolePort::setAnswers(DialogPurpose purpose, const std::vector<std::string>& answers) {
  answers_[purpose] = answers;
}

// An empty list counts as no answer; the front stays in the list, so later dialogs of the purpose
// see it too.
std::optional<std::string> ConsolePort::answerFor(DialogPurpose purpose) const {
  auto it = answers_.find(purpose);
  if (it == answers_.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

// Auto-answer and interactivity keep their settings; only preset answers and form values go.
void ConsolePort::clearAnswers() {
  answers_.clear();
  formValues_.clear();
}

void ConsolePort::setFormValue(const std::string& name, const std::string& value) {
  // Lower-cased because fillForm lower-cases field names before looking them up, so names match in
  // any case.
  formValues_[utf8Lower(name)] = value;
}

void ConsolePort::endStatusLine() {
  // A live status line is finished before anything else is written, so the
  // other text does not land in the middle of it.
  if (statusShown_) {
    err_ << '\n';
    err_.flush();
    statusShown_ = false;
  }
}

void ConsolePort::writeError(const std::string& text) {
  endStatusLine();
  err_ << text << '\n';
  err_.flush();
}

// Flushes err_ first so a prompt written without a line break shows before the read blocks; end of
// input or a failed stream gives nullopt, and a CR left by CR LF input is dropped.
std::optional<std::string> ConsolePort::readLine() {
  err_.flush();
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void ConsolePort::message(const std::string& text) { writeError(text); }
void ConsolePort::warning(const std::string& text) { writeError("warning: " + text); }
void ConsolePort::error(const std::string& text) { writeError("error: " + text); }

Answer ConsolePort::question(const std::string& caption, const std::string& text,
                             bool withCancel) {
  // What end of input or a missing terminal gives: Cancel when the question offers it, otherwise
  // No.
  const Answer refused = withCancel ? Answer::Cancel : Answer::No;
  endStatusLine();
  // The question and the chosen answer are still written to err_, so a log shows what was decided;
  // an auto No gives No even when Cancel is offered.
  if (auto_ != AutoAnswer::Ask) {
    const Answer answer = auto_ == AutoAnswer::Yes ? Answer::Yes : Answer::No;
    err_ << (caption.empty() ? "" : caption + ": ") << text << " -> "
         << (answer == Answer::Yes ? "yes" : "no") << '\n';
    return answer;
  }
  if (!interactive_) {
    err_ << (caption.empty() ? "" : caption + ": ") << text
         << " -> no answer (not a terminal; use --yes)\n";
    return refused;
  }
  // Input is trimmed and lower-cased before comparing, so " Yes" counts as yes; anything
  // unrecognised, such as "maybe", asks again, and only end of input leaves without a valid
  // answer.
  for (;;) {
    err_ << (caption.empty() ? "" : caption + ": ") << text
         << (withCancel ? " [y/n/c] " : " [y/n] ");
    const auto line = readLine();
    if (!line) return refused;
    const std::string a = utf8Lower(trimmed(*line));
    if (a == "y" || a == "yes" || a == "a" || a == "ano") return Answer::Yes;
    if (a == "n" || a == "no" || a == "ne") return Answer::No;
    if (withCancel && (a == "c" || a == "cancel" || a == "z" || a == "zrusit")) return Answer::Cancel;
  }
}

std::optional<std::string> ConsolePort::chooseDirectory(DialogPurpose purpose,
                                                        const std::string& caption,
                                                        const std::string& initial) {
  // A directory given relative is made absolute where it enters: it is
  // stored and must mean the same place wherever the program runs next.
  if (auto it = answers_.find(purpose); it != answers_.end() && !it->second.empty())
    return absolutePath(it->second.front()).string();
  // Yes accepts the initial directory only when there is one; with an empty initial the user is
  // still asked.
  if (auto_ == AutoAnswer::Yes && !initial.empty()) return initial;
  endStatusLine();
  if (!interactive_) {
    err_ << caption << ": no directory given" << optionHint(purpose, "DIR") << "\n";
    return std::nullopt;
  }
  err_ << caption << (initial.empty() ? "" : " [" + initial + "]") << ": ";
  const auto line = readLine();
  if (!line) return std::nullopt;
  const std::string answer = trimmed(*line);
  // An empty line takes the shown default, or gives no answer when there is none.
  if (answer.empty()) return initial.empty() ? std::nullopt : std::optional(initial);
  return absolutePath(answer).string();
}

std::optional<std::vector<std::string>> ConsolePort::chooseFiles(DialogPurpose purpose,
                                                                 const std::string& caption,
                                                                 const std::string& initialDir,
                                                                 const std::string& mask,
                                                                 bool multiple) {
  // Preset answers are used as given: all of them when several may be chosen, otherwise only the
  // first. The auto-answer plays no part here.
  if (auto it = answers_.find(purpose); it != answers_.end() && !it->second.empty()) {
    if (multiple) return it->second;
    return std::vector<std::string>{it->second.front()};
  }
  endStatusLine();
  if (!interactive_) {
    err_ << caption << ": no file given" << optionHint(purpose, "FILE...") << "\n";
    return std::nullopt;
  }
  err_ << caption;
  if (!mask.empty()) err_ << " (" << mask << ")";
  if (!initialDir.empty()) err_ << " in " << initialDir;
  err_ << (multiple ? ", one per line, empty line ends:\n" : ": ");
  std::vector<std::string> files;
  // With multiple, names are read until an empty line or end of input; otherwise the first line
  // ends the loop. No name at all gives nullopt.
  while (auto line = readLine()) {
    const std::string name = trimmed(*line);
    if (name.empty()) break;
    files.push_back(name);
    if (!multiple) break;
  }
  if (files.empty()) return std::nullopt;
  return files;
}

std::optional<std::string> ConsolePort::askText(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial) {
  // Yes returns the initial text even when it is empty.
  if (auto_ == AutoAnswer::Yes) return initial;
  endStatusLine();
  if (!interactive_) {
    err_ << caption << ": " << prompt << " -> no answer (not a terminal; --yes takes the default)\n";
    return std::nullopt;
  }
  err_ << caption << ": " << prompt << (initial.empty() ? "" : " [" + initial + "]") << ": ";
  const auto line = readLine();
  if (!line) return std::nullopt;
  // Not trimmed: an empty line takes the default, but spaces typed are kept as entered.
  return line->empty() ? initial : *line;
}

bool ConsolePort::fillForm(const std::string& caption, std::vector<FormField>& fields) {
  bool preset = false;
  // A form value is looked up for every field; one hit is enough for the form to count as filled
  // without asking, and fields without a value keep their defaults.
  for (FormField& field : fields)
    if (auto it = formValues_.find(utf8Lower(field.name)); it != formValues_.end()) {
      field.value = it->second;
      preset = true;
    }
  if (preset || auto_ == AutoAnswer::Yes) return true;
  endStatusLine();
  if (!interactive_) {
    err_ << caption << ": no answer (not a terminal)\n";
    return false;
  }
  err_ << caption << '\n';
  // Answers are gathered apart from fields, so stopping partway leaves every field untouched.
  std::vector<std::string> values;
  for (const FormField& field : fields) {
    err_ << "  " << field.caption << " [" << field.value << "]: ";
    const auto line = readLine();
    if (!line) return false;  // cancelled: every field keeps its default
    values.push_back(line->empty() ? field.value : *line);
  }
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].value = values[i];
  return true;
}

void ConsolePort::setStatus(const std::string& text) {
  if (liveStatus_) {
    // Redraw in place: carriage return, the text, erase the rest of the line.
    err_ << '\r' << text << "\x1b[K";
    err_.flush();
    statusShown_ = true;
  } else {
    // Without a terminal each status goes on its own line and statusShown_ stays false, so
    // endStatusLine adds nothing.
    err_ << text << '\n';
  }
}

void ConsolePort::beep() {
  // Only when stderr is a terminal, so no bell byte lands in a redirected log.
  if (liveStatus_) err_ << '\a' << std::flush;
}

// The viewer name is ignored; text goes to out_, apart from prompts and messages, so it can be
// redirected alone.
void ConsolePort::textLine(const std::string& /*viewer*/, const std::string& line) {
  endStatusLine();
  out_ << line << '\n';
}

ConsolePort& defaultConsolePort() {
  // Built on first use, on the standard streams.
  static ConsolePort port;
  return port;
}

}  // namespace lestra::platform
