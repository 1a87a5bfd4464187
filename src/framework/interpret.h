#pragma once
// Interpreters render an element graph to a device: a recursor that, per
// element, writes to its device itself (writers override GoInside, Before,
// After and Action) or hands the element to its sub-interpreters, which are
// the tools of its tools list.
#include "framework/device.h"
#include "framework/recursor.h"

namespace lestra::framework {

class TInterpret : public TRecursor {
  LESTRA_CLASS(TInterpret, TRecursor)
  // Calls TInterpret's Init; a subclass overriding Init calls it from its own
  // constructor, since a base constructor cannot reach the override.
  TInterpret();

  TDevice* Device() const;
  // The present device leaves the children (not freed); the new one, when not
  // empty, is held and added as a child.
  void SetDevice(TDevice* device);
  // Appends a non-empty tool to the sub-interpreters.
  void SetNextSubInterpret(TTool* tool);

  // Called with each sub-interpreter's output.
  virtual void OnSubOutput(TElement* element);
  virtual bool AcceptsElement(TElement* element);
  virtual void Init();
  virtual void ClearSubInterprets();
  // Clears BreakWork and Busy, attaches the device, prepares the sub-interpreters.
  virtual void Prepare(TDevice* device);
  virtual void Unprepare();
  virtual void BeforeRun();
  virtual void AfterRun();
  // Code 31: one run with the message's data as input, unless busy.
  virtual void RunForMessage(TNemorMessage& message, bool& handled);
  virtual void OnCode32Message(TNemorMessage& message, bool& handled);

  bool GoInside(TElement* element) override;
  bool Before(TElement* element) override;
  // Hands the element to every sub-interpreter that accepts it, in list order.
  void Action(TElement* element) override;
  // Ignored while busy; a failure that escapes the walk ends the run silently.
  void DoIt() override;
  void SetBreakWork(bool stop) override;
  void HandleMessage(TNemorMessage& message, bool& handled) override;

 private:
  ElementRef device_;
};

}  // namespace lestra::framework
