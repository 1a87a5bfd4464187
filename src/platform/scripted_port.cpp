/*
 * Implements the test port. Each call is appended to calls_ through record, then answered from
 * that call's own queue, so a test queues answers in the order the procedure will ask and
 * afterwards reads the record through texts or viewerLines. An empty queue gives that call's
 * cancelled result (nullopt, false, Cancel or No). The IDC list methods replay ListStep vectors
 * against the form's own button actions, so those actions run with this port installed and may
 * record further calls. ScopedUi swaps the process-wide port for one scope.
 */
#include "platform/scripted_port.h"

#include "platform/codepage.h"

#include <stdexcept>

namespace lestra::platform {

// A value outside the listed enumerators falls through the switch to "?".
const char* callKindName(UiCall::Kind kind) {
  switch (kind) {
    case UiCall::Kind::Message: return "message";
    case UiCall::Kind::Warning: return "warning";
    case UiCall::Kind::Error: return "error";
    case UiCall::Kind::Question: return "question";
    case UiCall::Kind::ChooseDirectory: return "chooseDirectory";
    case UiCall::Kind::ChooseFiles: return "chooseFiles";
    case UiCall::Kind::AskText: return "askText";
    case UiCall::Kind::FillForm: return "fillForm";
    case UiCall::Kind::Status: return "status";
    case UiCall::Kind::TextLine: return "textLine";
    case UiCall::Kind::Beep: return "beep";
    case UiCall::Kind::IdcUnitList: return "idcUnitList";
    case UiCall::Kind::IdcPartSelection: return "idcPartSelection";
    case UiCall::Kind::Button: return "button";
  }
  return "?";
}

// Filters by kind only and keeps call order; captions are not looked at.
std::vector<std::string> ScriptedPort::texts(UiCall::Kind kind) const {
  std::vector<std::string> out;
  for (const UiCall& call : calls_)
    if (call.kind == kind) out.push_back(call.text);
  return out;
}

// Only TextLine calls whose caption, where textLine stores the viewer, equals viewer exactly,
// letter case included.
std::vector<std::string> ScriptedPort::viewerLines(const std::string& viewer) const {
  std::vector<std::string> out;
  for (const UiCall& call : calls_)
    if (call.kind == UiCall::Kind::TextLine && call.caption == viewer) out.push_back(call.text);
  return out;
}

void ScriptedPort::message(const std::string& text) { record(UiCall::Kind::Message, {}, text); }
void ScriptedPort::warning(const std::string& text) { record(UiCall::Kind::Warning, {}, text); }
void ScriptedPort::error(const std::string& text) { record(UiCall::Kind::Error, {}, text); }

Answer ScriptedPort::question(const std::string& caption, const std::string& text,
                              bool withCancel) {
  // Recorded before the queue is checked, so an unanswered question still shows in the record.
  record(UiCall::Kind::Question, caption, text);
  // With nothing queued: Cancel when the dialog has that button, otherwise No.
  if (answers_.empty()) return withCancel ? Answer::Cancel : Answer::No;
  Answer answer = answers_.front();
  answers_.pop_front();
  // A yes/no question has no cancel button: closing it means no.
  if (answer == Answer::Cancel && !withCancel) answer = Answer::No;
  return answer;
}

AnswerForAll ScriptedPort::questionForAllCases(const std::string& caption,
                                               const std::vector<std::string>& lines) {
  // With no for-all answer queued, the base class joins the lines and calls question, which
  // records the call and takes from answers_. So the call is recorded once, and only a plain Yes
  // becomes Yes.
  if (answersForAll_.empty()) return UiPort::questionForAllCases(caption, lines);
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  // Recorded only after the empty check, so the delegated path above is not recorded twice.
  record(UiCall::Kind::Question, caption, text);
  AnswerForAll answer = answersForAll_.front();
  answersForAll_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPort::chooseDirectory(DialogPurpose purpose,
                                                         const std::string& caption,
                                                         const std::string& initial) {
  // The purpose is kept so a test can check which command-line option would answer this dialog.
  record(UiCall::Kind::ChooseDirectory, caption, initial, purpose);
  if (directories_.empty()) return std::nullopt;
  auto answer = std::move(directories_.front());
  directories_.pop_front();
  return answer;
}

std::optional<std::vector<std::string>> ScriptedPort::chooseFiles(DialogPurpose purpose,
                                                                  const std::string& caption,
                                                                  const std::string& initialDir,
                                                                  const std::string& mask,
                                                                  bool multiple) {
  // The text is initialDir and mask joined by "|", e.g. "data|*.DB".
  record(UiCall::Kind::ChooseFiles, caption, initialDir + "|" + mask, purpose);
  if (files_.empty()) return std::nullopt;
  auto answer = std::move(files_.front());
  files_.pop_front();
  // Several queued files for a single-file dialog keep only the first: {"a","b"} becomes {"a"}. A
  // queued nullopt passes through as a cancel.
  if (answer && !multiple && answer->size() > 1) answer->resize(1);
  return answer;
}

std::optional<std::string> ScriptedPort::askText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& /*initial*/) {
  // The initial text is not recorded, only the prompt.
  record(UiCall::Kind::AskText, caption, prompt);
  if (texts_.empty()) return std::nullopt;
  auto answer = std::move(texts_.front());
  texts_.pop_front();
  return answer;
}

bool ScriptedPort::fillForm(const std::string& caption, std::vector<FormField>& fields) {
  record(UiCall::Kind::FillForm, caption, {});
  if (forms_.empty()) return false;
  auto values = std::move(forms_.front());
  forms_.pop_front();
  // A queued nullopt cancels and leaves every field at its default.
  if (!values) return false;
  // Each queued name sets every field it matches, ignoring case. Names that match no field are
  // dropped. When two queued names differ only in case, the later one in the map's sorted order
  // wins.
  for (FormField& field : fields)
    for (const auto& [name, value] : *values)
      if (equalsIgnoreCase(name, field.name)) field.value = value;
  return true;
}

std::optional<std::string> ScriptedPort::chooseIdcUnit(IdcUnitListForm& form) {
  std::string keys;
  for (const std::string& key : form.keys) keys += (keys.empty() ? "" : "\n") + key;
  record(UiCall::Kind::IdcUnitList, form.caption, keys);
  // Copied before any step runs. The copy's actions are nulled, so it shows captions and
  // unavailable texts but cannot run a button.
  lastUnitList_ = form;
  for (auto& button : lastUnitList_->buttons) button.action = nullptr;
  // Even unanswered, the list is recorded and copied first.
  if (unitLists_.empty()) return std::nullopt;
  const std::vector<ListStep> steps = std::move(unitLists_.front());
  unitLists_.pop_front();
  // Steps run in order; the first Choose or Cancel ends the showing.
  for (const ListStep& step : steps) {
    if (step.kind == ListStep::Kind::Cancel) return std::nullopt;
    // A row the list does not have (any more) is a fault of the script.
    if (step.row >= form.keys.size())
      throw std::out_of_range("Seznam LHC nemá řádek " + std::to_string(step.row + 1) + ".");
    if (step.kind == ListStep::Kind::Choose) return form.keys[step.row];
    // The loop does not stop at a match, so with duplicate captions the last button wins.
    const IdcUnitListForm::Button* button = nullptr;
    for (const auto& b : form.buttons)
      if (b.caption == step.button) button = &b;
    // A disabled button (unavailable not empty) or one with no action cannot be pressed by a
    // script.
    if (button == nullptr || !button->unavailable.empty() || !button->action)
      throw std::invalid_argument("Tlačítko \"" + step.button + "\" v seznamu LHC nelze stisknout.");
    // Recorded before the action runs, so calls the action makes come after this Button entry.
    record(UiCall::Kind::Button, step.button, form.keys[step.row]);
    // The action may refill form.keys. The next step's row is therefore checked against the keys
    // as they are then.
    button->action(step.row);
  }
  // A script of presses alone ends here as a cancel.
  return std::nullopt;
}

void ScriptedPort::showIdcPartSelection(IdcPartSelectionForm& form) {
  record(UiCall::Kind::IdcPartSelection, form.caption, {});
  // Nothing queued: returns at once, as a user who closes the window.
  if (partSelections_.empty()) return;
  const std::vector<ListStep> steps = std::move(partSelections_.front());
  partSelections_.pop_front();
  for (const ListStep& step : steps) {
    // Any step other than Press closes the selection, the rest of the script unread.
    if (step.kind != ListStep::Kind::Press) return;
    const IdcPartSelectionForm::Button* button = nullptr;
    for (const auto& b : form.buttons)
      if (b.caption == step.button) button = &b;
    if (button == nullptr || !button->action)
      throw std::invalid_argument("Tlačítko \"" + step.button + "\" ve výběrech LHC nelze stisknout.");
    // A button that needs no row skips the row check and records an empty text.
    if (!button->needsRow) {
      record(UiCall::Kind::Button, step.button, {});
      button->action(std::nullopt);
      continue;
    }
    // Checked against form.rows as they stand now, since earlier actions may have refilled the
    // grid.
    if (step.row >= form.rows.size())
      throw std::out_of_range("Výběr LHC nemá řádek " + std::to_string(step.row + 1) + ".");
    std::string values;
    // Row {"12","A"} is recorded as "12 A".
    for (const std::string& v : form.rows[step.row]) values += (values.empty() ? "" : " ") + v;
    record(UiCall::Kind::Button, step.button, values);
    button->action(step.row);
  }
}

void ScriptedPort::setStatus(const std::string& text) { record(UiCall::Kind::Status, {}, text); }
void ScriptedPort::beep() { record(UiCall::Kind::Beep, {}, {}); }
void ScriptedPort::textLine(const std::string& viewer, const std::string& line) {
  // The viewer goes into caption, where viewerLines filters on it.
  record(UiCall::Kind::TextLine, viewer, line);
}

// previous_ comes through ui(), so when no port was set it is the default console port, which the
// destructor then installs explicitly. Nested scopes restore in reverse order of construction.
ScopedUi::ScopedUi(UiPort& port) : previous_(&ui()) { setUi(&port); }
ScopedUi::~ScopedUi() { setUi(previous_); }

}  // namespace lestra::platform
