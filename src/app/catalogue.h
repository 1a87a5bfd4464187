#pragma once
// The operations a user runs, in the order of the main window's buttons. This
// table is the only list of operations: the desktop window builds a button per
// visible row, the command line lists and runs the same rows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_port.h"

namespace lestra::app {

class Workbench;

struct Operation {
  std::string name;         // the command-line name ("vorg98-vorg97")
  std::string caption;      // the button's caption, as the user knows it
  std::string source;       // what it reads
  std::string destination;  // what it writes
  bool hidden = false;      // a button that exists but is not shown
  // The caption of the button whose popup menu holds this item; empty for a button.
  std::string popupParent;
  // Empty when the operation runs; else what it waits for (it is listed, disabled).
  std::string waitsFor;
  std::string doneText;     // the final status text after success
  std::string notDoneText;  // the final text when it did not run to its end; may be empty
  // A Vorg 98 module the operation opens without a dialog (the directory
  // stored under DATA): which dialog answer of the command line stands for it.
  platform::DialogPurpose storedDirectory = platform::DialogPurpose::Generic;
  // The handler: true when the operation ran to its end. Empty for a button
  // that only opens its popup menu.
  std::function<bool(Workbench&)> run;

  bool available() const { return waitsFor.empty() && static_cast<bool>(run); }
  bool opensPopup() const { return !run && waitsFor.empty(); }
};

// Every operation in window order; the items of a popup menu follow its button.
const std::vector<Operation>& catalogue();
// By command-line name or by exact caption; nullptr when none.
const Operation* findOperation(std::string_view nameOrCaption);
// The items of the popup menu of a button ("Storno" is added by the front-end).
std::vector<const Operation*> popupItems(const Operation& button);
// The last item of every popup menu.
inline constexpr const char* kPopupCancel = "Storno";

// The selection form of "Výběry": eleven fields, each "*" (not used for selecting).
std::vector<platform::FormField> vyberyForm();
inline constexpr const char* kVyberyHint = "1) Pokud nechceš podle hodnoty vybírat ponech *";

}  // namespace lestra::app
