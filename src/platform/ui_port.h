#pragma once
// The one port through which procedures talk to the user. Procedures never touch
// a toolkit: the desktop window, the console and the test harness each implement
// this interface.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lestra::platform {

// What a dialog is for; the console answers dialogs from options mapped by purpose.
enum class DialogPurpose {
  Generic,                   // no dialog: nothing answers it
  SourceDataDirectory,       // --source
  DestinationDataDirectory,  // --dest
  IshulDirectory,            // --ishul
  Lhp160Files,               // --files
  GisDirectory,              // --gis
  PhsTemplateDirectory,      // --phs
};

// The command-line option (without "--") that answers dialogs of the purpose;
// empty for Generic, which no dialog names.
const char* purposeName(DialogPurpose purpose);

enum class Answer { Yes, No, Cancel };

// The answer of a question whose dialog also offers "Ano všem" and "Ne všem",
// which apply the answer to every later case of the same question.
enum class AnswerForAll { Yes, No, YesToAll, NoToAll };

struct FormField {
  std::string name;     // key
  std::string caption;  // label shown to the user
  std::string value;    // in: default, out: answer
};

// One row of the recent-sources grid of the data-directory dialog.
struct RecentSource {
  std::string lhcKod, lhcNaz, directory, lastUse;
};

// The data-directory dialog: a directory list, a file list under a mask, the
// recent-sources grid and the buttons "Vytvoř nový adresář" and "ALIAS".
struct DataDirectoryForm {
  DialogPurpose purpose = DialogPurpose::Generic;
  std::string caption;
  std::string initial;
  std::string mask = "*.DB";
  bool offerNewDirectory = false;
  bool showRecent = true;
  bool showAlias = false;
  // In: the grid's rows; out: the rows the user left ("Uber řádek").
  std::vector<RecentSource> recent;
  // "Vytvoř nový adresář" below parent: with a name the directory is made at
  // once, without one the user is asked for it. Answers the new directory,
  // nullopt when nothing was made.
  std::function<std::optional<std::string>(const std::string& parent,
                                           const std::optional<std::string>& name)>
      newDirectory;
};
enum class DataDirectoryChoice { Chosen, Alias, Cancelled };
struct DataDirectoryResult {
  DataDirectoryChoice choice = DataDirectoryChoice::Cancelled;
  std::string directory;
};

// The IDC unit list "Seznam LHC": a grid of units (one row per unit, the
// texts of its columns) and the buttons that act on the unit of the current
// row. An action may change the list: it refills rows and keys itself.
struct IdcUnitListForm {
  std::string caption = "Seznam LHC";
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  // The unit of each row, "LHC_KOD:LHC_KOD_ID": what choosing the row answers.
  std::vector<std::string> keys;
  // The answer given beforehand (the command line's --lhc), used by a port
  // without the window instead of asking.
  std::optional<std::string> preset;
  struct Button {
    std::string caption;
    // Acts on the unit of a row (an index into rows).
    std::function<void(std::size_t row)> action;
    // Not empty: the button is shown disabled, and this says why.
    std::string unavailable;
  };
  std::vector<Button> buttons;
};

// The parts of one unit ("LHC výběry"): the selection list of one kind of
// part in a grid, the unit copies go to, and the buttons. Selection buttons
// fill the grid; the others act on a row of it. Closed by the user only.
struct IdcPartSelectionForm {
  std::string caption;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  // Shown after "LHC do kterého se bude kopírovat :" once a target is known.
  std::string target;
  struct Button {
    std::string caption;
    // The row of the grid the action is for; nullopt for a button that needs none.
    std::function<void(std::optional<std::size_t> row)> action;
    bool needsRow = false;
  };
  std::vector<Button> buttons;
};

class UiPort {
 public:
  virtual ~UiPort() = default;

  virtual void message(const std::string& text) = 0;
  virtual void warning(const std::string& text) = 0;
  virtual void error(const std::string& text) = 0;
  virtual Answer question(const std::string& caption, const std::string& text,
                          bool withCancel = false) = 0;
  bool askYesNo(const std::string& caption, const std::string& text) {
    return question(caption, text, false) == Answer::Yes;
  }
  // A yes/no question of several lines with the extra buttons "Ano všem" and
  // "Ne všem". A port without those buttons asks the plain question (lines
  // joined by line ends), whose answers never apply to all cases.
  virtual AnswerForAll questionForAllCases(const std::string& caption,
                                           const std::vector<std::string>& lines);

  // nullopt when cancelled.
  virtual std::optional<std::string> chooseDirectory(DialogPurpose purpose,
                                                     const std::string& caption,
                                                     const std::string& initial) = 0;
  virtual std::optional<std::vector<std::string>> chooseFiles(DialogPurpose purpose,
                                                              const std::string& caption,
                                                              const std::string& initialDir,
                                                              const std::string& mask,
                                                              bool multiple) = 0;
  // The full data-directory dialog. A port without the form asks its plain
  // directory dialog; an answer that does not exist is made as a new directory
  // where the form offers one.
  virtual DataDirectoryResult chooseDataDirectory(DataDirectoryForm& form);
  // The IDC unit list: the key of the chosen row, nullopt when cancelled. A
  // port without the window answers the preset, else asks the key as text
  // (the keys of the list shown in the prompt), and has no buttons.
  virtual std::optional<std::string> chooseIdcUnit(IdcUnitListForm& form);
  // The part selection of a unit; returns when the user closes it. A port
  // without the window shows nothing and returns at once.
  virtual void showIdcPartSelection(IdcPartSelectionForm& /*form*/) {}
  virtual std::optional<std::string> askText(const std::string& caption,
                                             const std::string& prompt,
                                             const std::string& initial) = 0;
  // false when cancelled; fields keep their defaults then.
  virtual bool fillForm(const std::string& caption, std::vector<FormField>& fields) = 0;

  virtual void setStatus(const std::string& text) = 0;
  // Lets pending events run: the toolkit's, then the hook's (posted messages).
  virtual void processEvents();
  virtual void beep() {}
  // A line for a text viewer (memo device); the console prints it to standard output.
  virtual void textLine(const std::string& viewer, const std::string& line) = 0;
};

// What runs whenever a port lets pending events run (the framework's queue of
// posted messages); nullptr for nothing.
void setPendingEventsHook(void (*hook)());
void runPendingEventsHook();

// The process-wide port. A console port is installed until someone sets another.
UiPort& ui();
// Installs a port (not owned); nullptr restores the default console port.
void setUi(UiPort* port);

}  // namespace lestra::platform
