#pragma once
// The script command interpreter: a small line language over the element graph.
// A line reads a property along a path ("FINDELEMENTBYNAME(Object model).Name"),
// assigns one ("x.Name = 'abc'"), declares a variable ("x:TOwnerEntity"), moves
// the active element ("ACTIVEELEMENT = x") or calls a command or a tool. Script
// files run line by line. Every element the interpreter holds is held by
// identity, so an element destroyed by a line reads as empty afterwards instead
// of dangling.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/element.h"
#include "framework/identity.h"
#include "framework/tool.h"

namespace lestra::framework {

// A script variable: Name is the variable's name in upper case, Element what it holds.
class TVar : public TOwnerElement {
  LESTRA_CLASS(TVar, TOwnerElement)
  TElement* Element() const { return element_.get(); }
  void SetElement(TElement* element) { element_ = element; }
  // The class named in the declaration; recorded only, nothing checks it.
  const ClassInfo* DeclaredClass() const { return declaredClass_; }
  void SetDeclaredClass(const ClassInfo* c) { declaredClass_ = c; }

 private:
  ElementRef element_;
  const ClassInfo* declaredClass_ = nullptr;
};

class TCommandLine : public TTool {
  LESTRA_CLASS(TCommandLine, TTool)
  // The active element starts as the world.
  TCommandLine();
  ~TCommandLine() override;

  // What one expression evaluates to.
  struct Record {
    ElementRef object;
    std::string text;  // property name, or the literal's value
    bool list = false;      // ELEMENT: the property of every child of the object
    bool literal = false;   // text is a value
    bool variable = false;  // the expression named a variable (var)
    ElementRef var;
    void Clear() { *this = Record(); }
  };

  // Runs Line when it is not empty, else the script (loaded from FileName when
  // there are no script lines yet). Errors are reported, never thrown.
  void DoIt() override;
  // The property receiving positional argument i of a tool call.
  std::string ParamPropertyName(int position) override;
  void HandleMessage(TNemorMessage& message, bool& handled) override;

  const std::string& Line() const { return line_; }
  void SetLine(std::string_view line) { line_.assign(line); }
  void SetNextLine(std::string_view line) { script_.emplace_back(line); }
  const std::string& ActualDirectory() const { return actualDirectory_; }
  // Appends "\" when the text does not end with it.
  void SetActualDirectory(std::string_view directory);
  const std::string& FileName() const { return fileName_; }
  // Also forgets Line and the script lines.
  void SetFileName(std::string_view name);
  // The variable table, child "VAR:", created on first use.
  TOwnerEntity* Vars();
  TVar* ActualVar() const;
  void SetActualVar(TVar* var);
  bool ByDDE() const { return byDde_; }
  void SetByDDE(bool on) { byDde_ = on; }
  bool SmartMode() const { return smartMode_; }
  void SetSmartMode(bool on) { smartMode_ = on; }

  // The element lines are evaluated against; the world when the element held
  // has been destroyed.
  TElement* ActiveElement() const;
  void SetActiveElement(TElement* element) { active_ = element; }
  // Sets the active element too when the value is not empty.
  void SetInput(TElement* element) override;

  const std::vector<std::string>& ScriptLines() const { return script_; }
  // The texts produced by the last line.
  const std::vector<std::string>& Results() const { return results_; }
  // The first result, or empty.
  std::string ResultText() const { return results_.empty() ? std::string() : results_[0]; }
  int LineNumber() const { return lineNumber_; }
  bool CommentMode() const { return commentMode_; }
  // How many errors were reported since construction (nested CALLs included).
  int ErrorCount() const { return errorCount_; }

  // The steps of a line, public for the watch window and tests.
  void RunLine();
  // Exceptions (NemorError) carry the user's text.
  void EvalExpression(std::string_view text, Record& record);
  std::string ValueText(Record& record);
  void FillResults(Record& record);
  TVar* FindVar(std::string_view name);
  TVar* DeclareVar(std::string_view name, const ClassInfo* c);
  // With ByDDE: "ERROR " + code + ": " + text into the results; else a message box.
  void ReportError(const std::string& text, int code);

 private:
  struct Scan;
  void RunScript();
  void RunNextSmartLine();
  void ReportException(const std::exception& error);
  bool LoadScript();
  void Navigate(const std::string& token, Record& record);
  std::size_t CallStep(const std::string& name, std::string_view text, std::size_t open,
                       std::size_t next, Record& record, bool& ended);
  void ToolCall(const std::string& name, Record& record);
  void FreeObject(Record& record, std::size_t open, std::string_view text);
  void RunCall(const std::string& file);
  bool AssignActiveElement();
  void AssignValue(Record& left, Record& right);

  ElementRef active_, vars_, actualVar_;
  std::string line_, actualDirectory_, fileName_;
  std::vector<std::string> script_;
  std::vector<std::string> arguments_;
  std::vector<std::string> results_;
  int lineNumber_ = 0;
  bool commentMode_ = false;
  bool assignsActive_ = false;
  Record left_, right_;
  bool byDde_ = false, smartMode_ = false;
  int errorCount_ = 0;
};

}  // namespace lestra::framework
