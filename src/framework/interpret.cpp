/*
 * Runs an interpreter as a recursor guarded by a busy flag. DoIt wraps the walk in BeforeRun and
 * AfterRun. Action hands each visited element to the sub-interpreters held as tools; each takes
 * the element as input, runs, and reports its output through OnSubOutput. Prepare and Unprepare
 * attach and detach a device down the whole tree of sub-interpreters, and SetBreakWork is passed
 * to every tool.
 */
#include "framework/interpret.h"

namespace lestra::framework {

TInterpret::TInterpret() { TInterpret::Init(); }

TDevice* TInterpret::Device() const {
  TElement* e = device_.get();
  // The static_cast relies on device_ being set only through SetDevice, which takes a TDevice.
  return e ? static_cast<TDevice*>(e) : nullptr;
}

void TInterpret::SetDevice(TDevice* device) {
  if (TDevice* present = Device()) SetElementToRemove(present);
  device_ = device;
  if (device != nullptr) SetNextElement(device);
}

void TInterpret::SetNextSubInterpret(TTool* tool) {
  if (tool != nullptr) AddTool(tool);
}

void TInterpret::OnSubOutput(TElement*) {}
bool TInterpret::AcceptsElement(TElement* element) { return element != nullptr; }
void TInterpret::Init() {}

void TInterpret::ClearSubInterprets() {
  if (ToolCount() > 0) Tools()->FreeAll();
}

void TInterpret::Prepare(TDevice* device) {
  SetBreakWork(false);
  SetBusy(false);
  SetDevice(device);
  // Tools that are not interpreters are passed over. Interpreter tools are prepared with the same
  // device, recursively to any depth.
  for (int i = 0; i < ToolCount(); ++i)
    if (auto* sub = ToolAt(i) ? ToolAt(i)->As<TInterpret>() : nullptr) sub->Prepare(device);
}

void TInterpret::Unprepare() {
  SetDevice(nullptr);
  for (int i = 0; i < ToolCount(); ++i)
    if (auto* sub = ToolAt(i) ? ToolAt(i)->As<TInterpret>() : nullptr) sub->Unprepare();
}

void TInterpret::BeforeRun() {}
void TInterpret::AfterRun() {}

void TInterpret::RunForMessage(TNemorMessage& message, bool& handled) {
  // handled is set before the checks, so the message counts as handled even when the interpreter
  // is busy or the message has no data.
  handled = true;
  if (Busy()) return;
  TElement* data = message.Data();
  if (data == nullptr) return;
  // The previous input is held by identity, so if the run destroys it, nullptr is restored rather
  // than a freed pointer.
  ElementRef previous(Input());
  SetInput(data);
  DoIt();
  SetInput(previous.get());
}

void TInterpret::OnCode32Message(TNemorMessage&, bool&) {}

bool TInterpret::GoInside(TElement* element) { return element != nullptr && element->Is<TEntity>(); }
bool TInterpret::Before(TElement*) { return true; }

void TInterpret::Action(TElement* element) {
  for (int i = 0; i < ToolCount(); ++i) {
    TTool* tool = ToolAt(i);
    auto* sub = tool ? tool->As<TInterpret>() : nullptr;
    // A sub-interpreter keeps the last element it accepted as its input after Action returns.
    if (sub == nullptr || !sub->AcceptsElement(element)) continue;
    sub->SetInput(element);
    sub->DoIt();
    OnSubOutput(sub->Output());
  }
}

void TInterpret::DoIt() {
  // While a run is in progress, a nested DoIt, for example from a message handled during the walk,
  // does nothing.
  if (Busy()) return;
  SetBusy(true);
  try {
    BeforeRun();
    TRecursor::DoIt();
    AfterRun();
  } catch (...) {
    // Failures of single elements were reported by the walk already.
  }
  // Busy and BreakWork are cleared after both normal and failed runs, so a break request ends only
  // the current run.
  SetBusy(false);
  SetBreakWork(false);
}

void TInterpret::SetBreakWork(bool stop) {
  TRecursor::SetBreakWork(stop);
  for (int i = 0; i < ToolCount(); ++i)
    if (TTool* tool = ToolAt(i)) tool->SetBreakWork(stop);
}

void TInterpret::HandleMessage(TNemorMessage& message, bool& handled) {
  TRecursor::HandleMessage(message, handled);
  // The base handler always runs first; codes 31 and 32 then add a run or the code-32 hook.
  if (message.Message() == 31) RunForMessage(message, handled);
  else if (message.Message() == 32) OnCode32Message(message, handled);
}

LESTRA_PROPERTIES(TInterpret) {
  c.Computed<&TInterpret::Device, &TInterpret::SetDevice>("Device", Saving::NotSaved);
  c.Command<&TInterpret::SetNextSubInterpret>("NextSubInterpret");
}

}  // namespace lestra::framework
