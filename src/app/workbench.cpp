/*
 * Hosts the program's single session and runs user operations against it. The constructor
 * registers every class family before installing the code-table opener and the data-directory
 * dialog and starting the program. run() refuses nested runs, turns any exception into a message
 * and a NotDone result, and then restores the bark-free flag and the session's data kind and load
 * flag. A failed operation also drops every data module.
 */
#include "app/workbench.h"

#include "app/data_directory_dialog.h"
#include "app/lesni_celek.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/lcr_module.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg98/ovr98.h"
#include "forest/objemy_bez_kury.h"
#include "forest/registration.h"
#include "formats/lhp160/registration.h"
#include "formats/standard/ishul_reader_registration.h"
#include "formats/vorg98/code_table.h"
#include "framework/message.h"
#include "framework/program_start.h"
#include "platform/operation_aborted.h"
#include "platform/ui_port.h"

namespace lestra::app {

using platform::ui;

void RegisterProgramClasses() {
  forest::RegisterForestClasses();
  formats::lhp160::RegisterLhp160Classes();
  formats::standard::RegisterIshulReaderClasses();
  RegisterAppClasses();
}

Workbench::Workbench() {
  RegisterProgramClasses();
  formats::vorg98::installCodeTableOpener();
  installDataDirectoryDialog();
  framework::StartProgram();
}

Workbench::~Workbench() {
  if (session_ != nullptr) {
    delete session_;  // it leaves the object model by itself
    session_ = nullptr;
  }
  framework::ProcessPostedMessages();
}

// The session is made on demand, takes the current status-line setting and is hung into the object
// model.
TLesniCelek& Workbench::session() {
  if (session_ == nullptr) {
    session_ = new TLesniCelek();
    session_->SetMaStavovyRadek(hasStatusLine_);
    framework::World()->ObjectModel()->SetNextElement(session_);
  }
  return *session_;
}

void Workbench::ResetSession() {
  if (session_ != nullptr) delete session_;
  session_ = nullptr;
  session();
}

RunResult Workbench::run(const Operation& operation) {
  // A second run while one is active returns Busy; an unavailable operation explains itself only
  // when it names what it waits for.
  if (running_) return {RunStatus::Busy, {}};
  if (!operation.available()) {
    if (!operation.waitsFor.empty())
      ui().message("Operace \"" + operation.caption + "\" zatím není k dispozici: čeká na " + operation.waitsFor + ".");
    return {RunStatus::Unavailable, {}};
  }
  running_ = true;
  TLesniCelek* before = &session();
  const bool barkFree = forest::ObjemyBezKury();
  const std::uint8_t kind = before->VlastniDruhDat();
  const std::uint8_t loadFlag = before->NacitatCeleOddeleni();
  bool done = false;
  try {
    done = operation.run(*this);
  } catch (const platform::OperationAborted&) {
    done = false;  // the user has been told
  } catch (const std::exception& e) {
    ui().error(e.what());
    done = false;
  } catch (...) {
    ui().error("Operace \"" + operation.caption + "\" skončila neznámou chybou.");
    done = false;
  }
  // What an operation switches on lasts only while it runs.
  forest::SetObjemyBezKury(barkFree);
  // When the operation replaced the session, through ResetSession for instance, the new session
  // keeps its own settings and modules.
  if (session_ == before) {
    session_->SetDruhDat(kind);
    session_->SetNacitatCeleOddeleni(loadFlag);
    // A failed procedure leaves no module in the session.
    if (!done) {
      session_->SetOvr(nullptr);
      session_->SetOvr98(nullptr);
      session_->SetDtbLes(nullptr);
    }
  }
  running_ = false;
  framework::ProcessPostedMessages();
  RunResult result;
  result.status = done ? RunStatus::Done : RunStatus::NotDone;
  result.finalText = done ? operation.doneText : operation.notDoneText;
  return result;
}

}  // namespace lestra::app
