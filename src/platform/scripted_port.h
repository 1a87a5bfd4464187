#pragma once
// The user-interface port of tests: answers come from queues filled by the test,
// and every call is recorded so the test can assert the exact texts. An empty
// queue answers as a user who cancels.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace lestra::platform {

struct UiCall {
  enum class Kind {
    Message, Warning, Error, Question, ChooseDirectory, ChooseFiles, AskText, FillForm,
    Status, TextLine, Beep, IdcUnitList, IdcPartSelection, Button,
  };
  Kind kind;
  std::string caption;  // caption of a dialog, viewer of a text line
  std::string text;     // message, question, status or line text; prompt of askText
  DialogPurpose purpose = DialogPurpose::Generic;
};

const char* callKindName(UiCall::Kind kind);

// One step of what a user does in a list window: press a button on a row,
// choose a row (the list closes with it), or cancel (close).
struct ListStep {
  enum class Kind { Press, Choose, Cancel };
  Kind kind = Kind::Cancel;
  std::size_t row = 0;
  std::string button;
  static ListStep press(std::string button, std::size_t row = 0) { return {Kind::Press, row, std::move(button)}; }
  static ListStep choose(std::size_t row) { return {Kind::Choose, row, {}}; }
  static ListStep cancel() { return {}; }
};

class ScriptedPort : public UiPort {
 public:
  // nullopt queues a cancel.
  void queueDirectory(std::optional<std::string> dir) { directories_.push_back(std::move(dir)); }
  void queueFiles(std::optional<std::vector<std::string>> files) { files_.push_back(std::move(files)); }
  void queueText(std::optional<std::string> text) { texts_.push_back(std::move(text)); }
  void queueAnswer(Answer answer) { answers_.push_back(answer); }
  // Answers of questions with the "for all" buttons; when none is queued such a
  // question takes a plain answer from the queue above.
  void queueAnswerForAll(AnswerForAll answer) { answersForAll_.push_back(answer); }
  // Field values by name; fields not named keep their defaults. nullopt cancels.
  void queueForm(std::optional<std::map<std::string, std::string>> values) {
    forms_.push_back(std::move(values));
  }

  // What the user does in one showing of the IDC unit list; the steps run in
  // order, and a script that neither chooses nor cancels ends cancelled.
  void queueIdcUnitList(std::vector<ListStep> steps) { unitLists_.push_back(std::move(steps)); }
  // The list as it was last shown, before its script ran (no buttons run).
  const std::optional<IdcUnitListForm>& lastIdcUnitList() const { return lastUnitList_; }
  // What the user does in one showing of the part selection: presses (a row
  // where the button needs one), then close; an empty script only closes.
  void queueIdcPartSelection(std::vector<ListStep> steps) { partSelections_.push_back(std::move(steps)); }

  const std::vector<UiCall>& calls() const { return calls_; }
  // The texts of every call of one kind, in order.
  std::vector<std::string> texts(UiCall::Kind kind) const;
  std::vector<std::string> messages() const { return texts(UiCall::Kind::Message); }
  std::vector<std::string> warnings() const { return texts(UiCall::Kind::Warning); }
  std::vector<std::string> errors() const { return texts(UiCall::Kind::Error); }
  std::vector<std::string> statusLines() const { return texts(UiCall::Kind::Status); }
  // Lines sent to one text viewer.
  std::vector<std::string> viewerLines(const std::string& viewer) const;
  // Forgets the record (queues stay).
  void clearCalls() { calls_.clear(); }
  // Answers still queued (a test can check that all were used).
  std::size_t pendingAnswers() const {
    return directories_.size() + files_.size() + texts_.size() + answers_.size() + forms_.size() +
           answersForAll_.size() + unitLists_.size() + partSelections_.size();
  }

  void message(const std::string& text) override;
  void warning(const std::string& text) override;
  void error(const std::string& text) override;
  Answer question(const std::string& caption, const std::string& text,
                  bool withCancel = false) override;
  // Recorded as a question whose text is the lines joined by line ends.
  AnswerForAll questionForAllCases(const std::string& caption,
                                   const std::vector<std::string>& lines) override;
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
  // Recorded as an IdcUnitList call whose text is the keys joined by line
  // ends; each button pressed is recorded as a Button call on the row's key.
  std::optional<std::string> chooseIdcUnit(IdcUnitListForm& form) override;
  // Recorded as an IdcPartSelection call with the form's caption; each press
  // as a Button call whose text is the row's values joined by blanks.
  void showIdcPartSelection(IdcPartSelectionForm& form) override;
  void setStatus(const std::string& text) override;
  void beep() override;
  void textLine(const std::string& viewer, const std::string& line) override;

 private:
  void record(UiCall::Kind kind, std::string caption, std::string text,
              DialogPurpose purpose = DialogPurpose::Generic) {
    calls_.push_back({kind, std::move(caption), std::move(text), purpose});
  }

  std::deque<std::optional<std::string>> directories_;
  std::deque<std::optional<std::vector<std::string>>> files_;
  std::deque<std::optional<std::string>> texts_;
  std::deque<Answer> answers_;
  std::deque<AnswerForAll> answersForAll_;
  std::deque<std::optional<std::map<std::string, std::string>>> forms_;
  std::deque<std::vector<ListStep>> unitLists_;
  std::optional<IdcUnitListForm> lastUnitList_;
  std::deque<std::vector<ListStep>> partSelections_;
  std::vector<UiCall> calls_;
};

// Installs a port for the lifetime of a scope (tests), then restores the previous one.
class ScopedUi {
 public:
  explicit ScopedUi(UiPort& port);
  ~ScopedUi();
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;

 private:
  UiPort* previous_;
};

}  // namespace lestra::platform
