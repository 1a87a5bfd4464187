/*
 * Keeps the process-wide port pointer and the pending-events hook as file-level state. Gives the
 * fallback forms of the overridable dialogs in terms of the required ones: the data-directory
 * dialog becomes chooseDirectory, the unit list becomes its preset or askText, and the for-all
 * question becomes a plain question.
 */
#include "platform/ui_port.h"

#include <filesystem>

#include "platform/console_port.h"
#include "platform/file_system.h"

namespace lestra::platform {
namespace {
// Null means ui() answers the default console port; the pointer is never owned.
UiPort* current = nullptr;
void (*pendingHook)() = nullptr;
}  // namespace

void setPendingEventsHook(void (*hook)()) { pendingHook = hook; }

void runPendingEventsHook() {
  if (pendingHook != nullptr) pendingHook();
}

void UiPort::processEvents() { runPendingEventsHook(); }

// A default result is Cancelled with an empty directory, which is what a cancelled chooser
// returns.
DataDirectoryResult UiPort::chooseDataDirectory(DataDirectoryForm& form) {
  DataDirectoryResult result;
  auto chosen = chooseDirectory(form.purpose, form.caption, form.initial);
  if (!chosen) return result;
  // Only the exact text "ALIAS" counts, and only where the form shows that button.
  if (form.showAlias && *chosen == "ALIAS") {
    result.choice = DataDirectoryChoice::Alias;
    result.directory = "ALIAS";
    return result;
  }
  result.choice = DataDirectoryChoice::Chosen;
  result.directory = *chosen;
  // The new-directory step needs the form to offer it, a callback, and a chosen path that does not
  // exist.
  if (form.offerNewDirectory && form.newDirectory && !directoryExists(*chosen)) {
    std::filesystem::path path = absolutePath(*chosen);
    // A trailing separator leaves an empty filename: "x/new/" becomes "x/new", so the parent is
    // "x" and the name is "new".
    if (!path.has_filename()) path = path.parent_path();
    auto made = form.newDirectory(path.parent_path().string(), path.filename().string());
    // When the callback makes nothing, the whole dialog counts as cancelled, not as Chosen.
    if (!made) return DataDirectoryResult{};
    result.directory = *made;
  }
  return result;
}

std::optional<std::string> UiPort::chooseIdcUnit(IdcUnitListForm& form) {
  // A preset answers without asking anything.
  if (form.preset) return form.preset;
  // The prompt's first line shows the key format, then one key per line; the initial text is the
  // first key, or empty for an empty list.
  std::string prompt = "LHC_KOD:LHC_KOD_ID";
  for (const std::string& key : form.keys) prompt += "\n" + key;
  return askText(form.caption, prompt, form.keys.empty() ? std::string() : form.keys.front());
}

const char* purposeName(DialogPurpose purpose) {
  // The names of the command-line options that answer each purpose.
  switch (purpose) {
    case DialogPurpose::Generic: return "";
    case DialogPurpose::SourceDataDirectory: return "source";
    case DialogPurpose::DestinationDataDirectory: return "dest";
    case DialogPurpose::IshulDirectory: return "ishul";
    case DialogPurpose::Lhp160Files: return "files";
    case DialogPurpose::GisDirectory: return "gis";
    case DialogPurpose::PhsTemplateDirectory: return "phs";
  }
  return "";
}

UiPort& ui() { return current ? *current : defaultConsolePort(); }

void setUi(UiPort* port) { current = port; }

AnswerForAll UiPort::questionForAllCases(const std::string& caption,
                                         const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  // Only Yes maps to Yes; any other answer gives No. This path never gives YesToAll or NoToAll.
  return question(caption, text, false) == Answer::Yes ? AnswerForAll::Yes : AnswerForAll::No;
}

}  // namespace lestra::platform
