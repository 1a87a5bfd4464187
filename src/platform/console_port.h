#pragma once
// The user-interface port of the command line. Dialogs are answered from options
// given per purpose (--source, --dest, --ishul, --files), questions from --yes or
// --no; what is still missing is asked on the terminal, and refused when there is
// none, so a script never hangs waiting for input.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace lestra::platform {

class ConsolePort : public UiPort {
 public:
  enum class AutoAnswer { Ask, Yes, No };

  // Standard streams; asks only when standard input is a terminal, and draws the
  // status line in place only when standard error is one.
  ConsolePort();
  // Explicit streams (tests): prompts and messages go to err, text lines to out.
  ConsolePort(std::istream& in, std::ostream& out, std::ostream& err, bool interactive,
              bool liveStatus);
  ~ConsolePort() override;

  // The answer of every dialog with this purpose (a directory, or the files).
  void setAnswer(DialogPurpose purpose, const std::string& answer);
  void setAnswers(DialogPurpose purpose, const std::vector<std::string>& answers);
  void clearAnswers();
  // The first answer given for the purpose, without using it up.
  std::optional<std::string> answerFor(DialogPurpose purpose) const;
  // Questions answered without asking; Yes also accepts the defaults of dialogs,
  // texts and forms that have no answer of their own.
  void setAutoAnswer(AutoAnswer answer) { auto_ = answer; }
  AutoAnswer autoAnswer() const { return auto_; }
  // A value for the form field with this name (any form).
  void setFormValue(const std::string& name, const std::string& value);
  void setInteractive(bool interactive) { interactive_ = interactive; }
  bool interactive() const { return interactive_; }

  void message(const std::string& text) override;
  void warning(const std::string& text) override;
  void error(const std::string& text) override;
  Answer question(const std::string& caption, const std::string& text,
                  bool withCancel = false) override;
  std::optional<std::string> chooseDirectory(DialogPurpose purpose, const std::string& caption,
                                             const std::string& initial) override;
  std::optional<std::vector<std::string>> chooseFiles(DialogPurpose purpose,
                                                      const std::string& caption,
                                                      const std::string& initialDir,
                                                      const std::string& mask,
                                                      bool multiple) override;
  std::optional<std::string> askText(const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
  bool fillForm(const std::string& caption, std::vector<FormField>& fields) override;
  void setStatus(const std::string& text) override;
  void beep() override;
  void textLine(const std::string& viewer, const std::string& line) override;

 private:
  void endStatusLine();
  std::optional<std::string> readLine();
  void writeError(const std::string& text);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  bool liveStatus_;
  bool statusShown_ = false;
  AutoAnswer auto_ = AutoAnswer::Ask;
  std::map<DialogPurpose, std::vector<std::string>> answers_;
  std::map<std::string, std::string> formValues_;  // keys lower-cased
};

// The console port that ui() uses until another port is installed.
ConsolePort& defaultConsolePort();

}  // namespace lestra::platform
