#pragma once
// What the main window holds: the world, made when the window is created, and
// one unit session, made when it is first shown and replaced after every
// exchange-file export. The command line builds the same pair, so an operation
// runs the same way from either front-end.
#include <memory>
#include <optional>
#include <string>

#include "app/catalogue.h"

namespace lestra::app {

class TLesniCelek;

// Registers every class of the program, once, in the order of the program's
// start; every front-end calls it before it runs anything.
void RegisterProgramClasses();

enum class RunStatus {
  Done,         // ran to its end: the final text follows
  NotDone,      // failed, cancelled or refused (the user was told why)
  Unavailable,  // its procedure is not built yet
  Busy,         // another operation is running on this session
};

struct RunResult {
  RunStatus status = RunStatus::NotDone;
  std::string finalText;  // shown on the status line; empty when there is none
};

class Workbench {
 public:
  // Creates the world (the class registry first) when there is none yet.
  Workbench();
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // The session, created on first use with the status line attached.
  TLesniCelek& session();
  // Frees the session and makes a new one the same way.
  void ResetSession();
  // Whether the session reports progress on the status line (the window's
  // Edit1, the console's progress line).
  void setHasStatusLine(bool on) { hasStatusLine_ = on; }

  // Runs one operation: refused while another runs; the program-wide switches
  // an operation sets (volumes without bark, the session's data kind, the
  // load-whole-compartment flag) are restored whatever happens; an error is
  // shown through the port and the operation ends without its final text.
  RunResult run(const Operation& operation);
  bool running() const { return running_; }

  // The unit chosen in the IDC unit list ("KOD:KOD_ID"), when given beforehand.
  std::optional<std::string> idcUnit;

 private:
  TLesniCelek* session_ = nullptr;  // owned by the world's object model
  bool hasStatusLine_ = true;
  bool running_ = false;
};

}  // namespace lestra::app
