#pragma once
// Tools: operation objects with an input, an output and DoIt. Technologies are
// tools made of tools (held in a TTools envelope child), run in sequence or
// chosen by index. Tools are elements, so they are configured through their
// published properties and can be built from tool models (TToolModel).
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/element.h"
#include "framework/identity.h"
#include "framework/message.h"

namespace lestra::framework {

class TToolModel;

// The parameter entity of a tool: parameters are its children, found by alias
// (TEntity::SetAliased) or, failing that, by name.
class TParameters : public TOwnerEntity {
  LESTRA_CLASS(TParameters, TOwnerEntity)
};

// The tools list of a technology; an envelope, so messages of its tools reach
// the technology.
class TTools : public TEnvelopeEntity {
  LESTRA_CLASS(TTools, TEnvelopeEntity)
};

// Codes 10 (start), 11 (progress) and 12 (end) of a tool's progress.
class TProgressMessage : public TNemorMessage {
  LESTRA_CLASS(TProgressMessage, TNemorMessage)
  std::string processName;
  std::int32_t minProgress = 0, maxProgress = 0, progress = 0;
};

class TTool : public TOwnerEntity {
  LESTRA_CLASS(TTool, TOwnerEntity)
  TTool() = default;
  // Ends a progress still running.
  ~TTool() override;

  // Input and output are plain references: never owned, read as empty once
  // their element is destroyed.
  TElement* Input() const { return input_.get(); }
  virtual void SetInput(TElement* element);
  TElement* Output() const { return output_.get(); }
  virtual void SetOutput(TElement* element);

  // Created (an empty TParameters) and added as a child on first use.
  virtual TOwnerEntity* GetParameters();
  virtual void SetParameters(TOwnerEntity* parameters);
  virtual TElement* GetParameter(std::string_view name);
  virtual void SetParameter(std::string_view name, TElement* element);

  bool BreakWork() const { return breakWork_; }
  virtual void SetBreakWork(bool stop);

  // Marks the tool as done; subclasses do their work here.
  virtual void DoIt();
  virtual bool CanDoIt() { return true; }
  virtual void ApplyModel();
  virtual void BuildFromModel() {}
  virtual void ReleaseTools() {}
  virtual void StoreToModel();
  virtual void OnCode0Message(TNemorMessage& message, bool& handled);
  // When CanDoIt: forgets the done mark and posts code 1 to every owner.
  virtual void Reset();
  virtual void OnCode1Message(TNemorMessage& message, bool& handled);
  virtual void OnCode3Message(TNemorMessage& message, bool& handled);
  // The property that receives a positional argument of a script call.
  virtual std::string ParamPropertyName(int position);

  // Codes 0, 1 and 3 go to their handlers, 2 resets.
  void HandleMessage(TNemorMessage& message, bool& handled) override;

  void SetNextParameter(TElement* element);
  void AddParameterElement(TElement* element);
  void FreeParameterElement(TElement* element);

  // The first child of class TToolModel; setting frees the present one.
  TToolModel* SelfModel() const;
  void SetSelfModel(TToolModel* model);

  // Progress: posted TProgressMessage codes 10, 11, 12 and text code 13.
  void StartProgress(std::string_view processName, std::int32_t minimum, std::int32_t maximum);
  void SetProgress(std::int32_t value);
  void ProgressText(std::string_view text);
  void EndProgress();

  bool Done() const { return done_; }
  bool Busy() const { return busy_; }
  void SetBusy(bool busy) { busy_ = busy; }
  bool Idle() const { return idle_; }
  void SetIdle(bool idle) { idle_ = idle; }
  bool InProgress() const { return inProgress_; }
  void SetInProgress(bool inProgress) { inProgress_ = inProgress; }
  bool DynamicTool() const { return dynamicTool_; }
  void SetDynamicTool(bool dynamic) { dynamicTool_ = dynamic; }
  std::int32_t Error() const { return error_; }
  void SetError(std::int32_t error) { error_ = error; }

 protected:
  void SetDone(bool done) { done_ = done; }

 private:
  ElementRef input_, output_, parameters_;
  std::int32_t error_ = 0;
  bool done_ = false, busy_ = false, breakWork_ = false, inProgress_ = false, idle_ = false;
  bool dynamicTool_ = false;
};

class TResultTool : public TTool {
  LESTRA_CLASS(TResultTool, TTool)
  std::string result;
};

class TBooleanTool : public TTool {
  LESTRA_CLASS(TBooleanTool, TTool)
  bool result = false;
};

class TTechnology : public TTool {
  LESTRA_CLASS(TTechnology, TTool)
  // The tools list, created on first use.
  TTools* Tools();
  int ToolCount() const;
  TTool* ToolAt(int index) const;

  virtual TTool* ActiveTool();
  virtual std::int32_t GetActiveIndex();
  virtual void SetActiveTool(TTool* tool);
  // Stores the index, or -1 when it is outside the tools list.
  virtual void SetActiveIndex(std::int32_t index);
  virtual void SetToolToAdd(TTool* tool);
  virtual TTool* AddTool(TTool* tool);
  // A tool built from a model and added; nullptr (and a code 8 text message)
  // when the model names no creatable tool class.
  virtual TTool* CreateToolByModel(TToolModel* model);
  virtual TElement* CreateTool(std::string_view className, std::string_view name);
  virtual void InsertTool(int index, TTool* tool);
  virtual void SetToolToRemove(TTool* tool);
  virtual void FreeTool(TTool* tool);

  bool CanDoIt() override;
  void ApplyModel() override;
  void BuildFromModel() override;
  void StoreToModel() override;
  void ReleaseTools() override;
  void OnCode1Message(TNemorMessage& message, bool& handled) override;

 private:
  TTools* ExistingTools() const;
  ElementRef tools_;
  std::int32_t activeIndex_ = -1;
};

// Runs its tools in order, each one's output being the next one's input; all
// of them share the technology's parameters.
class TSeqTechnology : public TTechnology {
  LESTRA_CLASS(TSeqTechnology, TTechnology)
  void DoIt() override;
};

// Runs the tool at SelIndex, or ElseTool when there is none there.
class TSelectTechnology : public TTechnology {
  LESTRA_CLASS(TSelectTechnology, TTechnology)
  TTool* ElseTool() const;
  // An empty value is ignored; otherwise the tool is held as a child.
  void SetElseTool(TTool* tool);
  std::int32_t selIndex = 0;
  void DoIt() override;

 private:
  ElementRef elseTool_;
};

}  // namespace lestra::framework
