/*
 * Implements the tool framework and registers its reflected properties. A TTool has input and
 * output elements, a parameters entity created on demand, and an optional TToolModel child whose
 * property entries are written into the tool by ApplyModel and read back by StoreToModel. Progress
 * is reported as messages 10–12 (text as 13) between StartProgress and EndProgress. TTechnology
 * keeps its tools in a TTools list with an active index and can build them from the model's TOOLS
 * entries through the class registry; TSeqTechnology runs every tool in order, feeding each output
 * on as the next input, and TSelectTechnology runs the tool at selIndex or its else tool.
 */
#include "framework/tool.h"

#include "framework/class_registry.h"
#include "framework/system_register.h"
#include "platform/ui_port.h"

namespace lestra::framework {

// -------------------------------------------------------------- small classes

LESTRA_PROPERTIES(TParameters) {}
LESTRA_PROPERTIES(TTools) {}

// These progress fields are the only ones exposed by name, carrying what StartProgress and
// SetProgress fill in.
LESTRA_PROPERTIES(TProgressMessage) {
  using T = TProgressMessage;
  c.Field<&T::processName>("ProcessName");
  c.Field<&T::minProgress>("MinProgress");
  c.Field<&T::maxProgress>("MaxProgress");
  c.Field<&T::progress>("Progress");
}

// ---------------------------------------------------------------------- TTool

TTool::~TTool() {
  // An open progress is closed so receivers get the end message (code 12); exceptions are
  // swallowed because a throwing destructor would terminate the program.
  if (inProgress_) {
    try {
      EndProgress();
    } catch (...) {
    }
  }
}

void TTool::SetInput(TElement* element) { input_ = element; }
void TTool::SetOutput(TElement* element) { output_ = element; }

TOwnerEntity* TTool::GetParameters() {
  // The held entity is reused; otherwise a new TParameters is created and added with
  // SetNextElement, so every caller below always sees one.
  if (TElement* held = parameters_.get()) return static_cast<TOwnerEntity*>(held);
  auto* parameters = new TParameters();
  parameters_ = parameters;
  SetNextElement(parameters);
  return parameters;
}

void TTool::SetParameters(TOwnerEntity* parameters) {
  TElement* held = parameters_.get();
  // Freeing the entity about to be held again could destroy it.
  if (held == parameters && held != nullptr) return;
  // Passing a different entity frees the one held before holding the new one.
  if (held != nullptr) FreeElement(held);
  parameters_ = parameters;
  SetNextElement(parameters);
}

TElement* TTool::GetParameter(std::string_view name) {
  return GetParameters()->FindAliased(name);
}

void TTool::SetParameter(std::string_view name, TElement* element) {
  GetParameters()->SetAliased(name, element);
}

void TTool::SetNextParameter(TElement* element) {
  // A null element is ignored; the element is stored under its own name.
  if (element != nullptr) SetParameter(element->Name(), element);
}

void TTool::AddParameterElement(TElement* element) { GetParameters()->SetNextElement(element); }
void TTool::FreeParameterElement(TElement* element) { GetParameters()->FreeElement(element); }

void TTool::SetBreakWork(bool stop) { breakWork_ = stop; }

void TTool::DoIt() { done_ = true; }

void TTool::ApplyModel() {
  TToolModel* model = SelfModel();
  // A missing model is reported with text code 8, and the tool is left unchanged.
  if (model == nullptr) {
    PostText(8, "Tool: " + Name() + " class: " + std::string(ClassName()) + " Has no model!",
             nullptr);
    return;
  }
  // The dynamicTool flag is copied before the property list is looked at, so it applies even when
  // PROPERTIES is absent.
  dynamicTool_ = model->dynamicTool;
  auto* properties = model->FindElementByName("PROPERTIES");
  auto* list = properties ? properties->As<TEntity>() : nullptr;
  if (list == nullptr) return;
  // Copied first: a property write may edit the model.
  std::vector<TElement*> items(list->Elements().begin(), list->Elements().end());
  for (TElement* item : items)
    if (auto* property = item ? item->As<TPropertyModel>() : nullptr)
      SetPropertyText(property->Name(), property->value);
}

void TTool::StoreToModel() {
  TToolModel* model = SelfModel();
  // The reverse of ApplyModel: each property entry receives the tool's current text for that name;
  // entries that are not TPropertyModel are skipped.
  if (model == nullptr) return;
  auto* properties = model->FindElementByName("PROPERTIES");
  auto* list = properties ? properties->As<TEntity>() : nullptr;
  if (list == nullptr) return;
  for (TElement* item : list->Elements())
    if (auto* property = item ? item->As<TPropertyModel>() : nullptr)
      property->value = GetPropertyText(property->Name());
}

void TTool::OnCode0Message(TNemorMessage&, bool&) {}
void TTool::OnCode1Message(TNemorMessage&, bool&) {}
void TTool::OnCode3Message(TNemorMessage&, bool&) {}

void TTool::Reset() {
  // Nothing happens unless CanDoIt; a TTechnology owner handles code 1 in OnCode1Message by
  // freeing the sender if it is one of its tools.
  if (!CanDoIt()) return;
  done_ = false;
  PostToOwners(1, nullptr);
}

std::string TTool::ParamPropertyName(int) { return {}; }

void TTool::HandleMessage(TNemorMessage& message, bool& handled) {
  // handled starts false; code 2 resets without setting it, and unknown codes leave it false.
  handled = false;
  switch (message.Message()) {
    case 0: OnCode0Message(message, handled); break;
    case 1: OnCode1Message(message, handled); break;
    case 2: Reset(); break;
    case 3: OnCode3Message(message, handled); break;
    default: break;
  }
}

TToolModel* TTool::SelfModel() const {
  // The model is found among the tool's own elements by class, not kept in a field.
  TElement* model = FindElementByClass(TToolModel::StaticClass());
  return model ? static_cast<TToolModel*>(model) : nullptr;
}

void TTool::SetSelfModel(TToolModel* model) {
  TToolModel* present = SelfModel();
  if (present == model && model != nullptr) return;  // would free what it keeps
  if (present != nullptr) FreeElement(present);
  SetNextElement(model);
}

namespace {
// The sender is set so receivers can tell which tool reports.
TProgressMessage* NewProgress(TTool* sender, std::int32_t code) {
  auto* m = new TProgressMessage();
  m->SetMessage(code);
  m->SetSender(sender);
  return m;
}
}  // namespace

void TTool::StartProgress(std::string_view processName, std::int32_t minimum,
                          std::int32_t maximum) {
  // Code 10 opens a progress with its name and range; processEvents lets the user interface show
  // it at once.
  TProgressMessage* m = NewProgress(this, 10);
  m->processName = std::string(processName);
  m->minProgress = minimum;
  m->maxProgress = maximum;
  PostNemorMessage(m);
  inProgress_ = true;
  platform::ui().processEvents();
}

void TTool::SetProgress(std::int32_t value) {
  // Ignored outside a StartProgress/EndProgress pair; code 11 carries the current value.
  if (!inProgress_) return;
  TProgressMessage* m = NewProgress(this, 11);
  m->progress = value;
  PostNemorMessage(m);
}

void TTool::ProgressText(std::string_view text) {
  // Text code 13, likewise only while a progress is open.
  if (inProgress_) PostText(13, std::string(text), nullptr);
}

void TTool::EndProgress() {
  // Code 12 is sent once; a second call does nothing.
  if (!inProgress_) return;
  PostNemorMessage(NewProgress(this, 12));
  inProgress_ = false;
  platform::ui().processEvents();
}

namespace {
// Free-function adapters handed to the property registration in place of the members.
TElement* InputOf(TTool& t) { return t.Input(); }
void SetInputOf(TTool& t, TElement* e) { t.SetInput(e); }
TElement* OutputOf(TTool& t) { return t.Output(); }
void SetOutputOf(TTool& t, TElement* e) { t.SetOutput(e); }
void SetBreakWorkOf(TTool& t, bool stop) { t.SetBreakWork(stop); }
}  // namespace

LESTRA_PROPERTIES(TTool) {
  using T = TTool;
  // Only DynamicTool is registered as Saved; the other computed properties exist at run time only.
  c.Computed<&InputOf, &SetInputOf>("Input", Saving::NotSaved);
  c.Computed<&OutputOf, &SetOutputOf>("Output", Saving::NotSaved);
  c.Computed<&T::Busy, &T::SetBusy>("Busy", Saving::NotSaved);
  c.Computed<&T::Idle, &T::SetIdle>("Idle", Saving::NotSaved);
  c.Computed<&T::InProgress, &T::SetInProgress>("InProgress", Saving::NotSaved);
  c.Computed<&T::BreakWork, &SetBreakWorkOf>("BreakWork", Saving::NotSaved);
  c.Computed<&T::DynamicTool, &T::SetDynamicTool>("DynamicTool", Saving::Saved);
  c.Computed<&T::SelfModel, &T::SetSelfModel>("SelfModel", Saving::NotSaved);
  c.Computed<&T::Error, &T::SetError>("Error", Saving::NotSaved);
  c.Command<&T::SetNextParameter>("NextParameter");
}

LESTRA_PROPERTIES(TResultTool) {
  c.Field<&TResultTool::result>("Result");
}

LESTRA_PROPERTIES(TBooleanTool) {
  c.Field<&TBooleanTool::result>("Result");
}

// ---------------------------------------------------------------- TTechnology

TTools* TTechnology::ExistingTools() const {
  TElement* tools = tools_.get();
  // A list taken away from the technology no longer counts as its own.
  return tools != nullptr && IndexOfElement(tools) >= 0 ? static_cast<TTools*>(tools) : nullptr;
}

TTools* TTechnology::Tools() {
  // The list is created on demand, the same way as GetParameters.
  if (TTools* tools = ExistingTools()) return tools;
  auto* tools = new TTools();
  tools_ = tools;
  SetNextElement(tools);
  return tools;
}

int TTechnology::ToolCount() const {
  TTools* tools = ExistingTools();
  return tools ? tools->Count() : 0;
}

TTool* TTechnology::ToolAt(int index) const {
  TTools* tools = ExistingTools();
  TElement* e = tools ? tools->GetElement(index) : nullptr;
  return e ? e->As<TTool>() : nullptr;
}

TTool* TTechnology::ActiveTool() {
  TTools* tools = ExistingTools();
  // A stale index past the end, for example after tools were removed, gives nullptr.
  if (tools == nullptr || activeIndex_ < 0 || activeIndex_ > tools->LastIndex()) return nullptr;
  return ToolAt(activeIndex_);
}

std::int32_t TTechnology::GetActiveIndex() { return activeIndex_; }

void TTechnology::SetActiveTool(TTool* tool) {
  TTools* tools = ExistingTools();
  // A null tool or a missing list asks for index -1.
  SetActiveIndex(tools && tool ? tools->IndexOfElement(tool) : -1);
}

void TTechnology::SetActiveIndex(std::int32_t index) {
  // Any index outside 0..ToolCount()-1 becomes -1, meaning no active tool: with 3 tools, index 3
  // gives -1.
  activeIndex_ = index < 0 || index >= ToolCount() ? -1 : index;
}

void TTechnology::SetToolToAdd(TTool* tool) { AddTool(tool); }

TTool* TTechnology::AddTool(TTool* tool) {
  // A technology among its own tools would run itself without end.
  if (tool != nullptr && tool != this) Tools()->SetNextElement(tool);
  return tool;
}

TTool* TTechnology::CreateToolByModel(TToolModel* model) {
  // Each failure returns nullptr; all but the empty class name are also reported with text code 8.
  if (model == nullptr || model->elementClassName.empty()) return nullptr;
  const std::string& className = model->elementClassName;
  const ClassInfo* c = NemorClasses().FindClass(className);
  if (c == nullptr) {
    PostText(8, "Unknown class: " + className, nullptr);
    return nullptr;
  }
  if (!c->InheritsFrom(TTool::StaticClass())) {
    PostText(8, "Class: " + className + " is not a Tool", nullptr);
    return nullptr;
  }
  TElement* created = c->Create();
  if (created == nullptr) {
    PostText(8, "Unknown class: " + className, nullptr);  // abstract: nothing to build
    return nullptr;
  }
  // The InheritsFrom check above is what justifies this cast.
  auto* tool = static_cast<TTool*>(created);
  tool->SetName(model->Name());
  AddTool(tool);
  if (!model->attachToPropertyName.empty())
    SetPropertyText(model->attachToPropertyName, std::to_string(ElementIdentity(tool)));
  // The model is attached before ApplyModel, which reads it back through SelfModel; for a nested
  // technology this also builds its own tools.
  tool->SetSelfModel(model);
  tool->ApplyModel();
  return tool;
}

TElement* TTechnology::CreateTool(std::string_view className, std::string_view name) {
  return Tools()->CreateElement(className, name);
}

void TTechnology::InsertTool(int index, TTool* tool) {
  // The same self-guard as AddTool.
  if (tool != this) Tools()->InsertElement(index, tool);
}

void TTechnology::SetToolToRemove(TTool* tool) {
  if (TTools* tools = ExistingTools()) tools->SetElementToRemove(tool);
}

void TTechnology::FreeTool(TTool* tool) {
  if (TTools* tools = ExistingTools()) tools->FreeElement(tool);
}

bool TTechnology::CanDoIt() {
  // A technology with no tools can always run.
  for (int i = 0, n = ToolCount(); i < n; ++i)
    if (TTool* tool = ToolAt(i); tool != nullptr && !tool->CanDoIt()) return false;
  return true;
}

void TTechnology::ApplyModel() {
  TTool::ApplyModel();
  // A dynamic technology keeps the tools it was given at run time instead of building them from
  // TOOLS.
  if (!DynamicTool()) BuildFromModel();
}

void TTechnology::BuildFromModel() {
  TToolModel* model = SelfModel();
  if (model == nullptr) return;
  auto* toolsModel = model->FindElementByName("TOOLS");
  auto* list = toolsModel ? toolsModel->As<TEntity>() : nullptr;
  if (list == nullptr) return;
  // A copy is iterated, as in ApplyModel, so attaching models to new tools cannot disturb the
  // loop.
  std::vector<TElement*> items(list->Elements().begin(), list->Elements().end());
  for (TElement* item : items)
    if (auto* toolModel = item ? item->As<TToolModel>() : nullptr) CreateToolByModel(toolModel);
}

void TTechnology::StoreToModel() {
  // Stores recursively: first this technology's own properties, then each tool's.
  TTool::StoreToModel();
  for (int i = 0, n = ToolCount(); i < n; ++i)
    if (TTool* tool = ToolAt(i)) tool->StoreToModel();
}

void TTechnology::ReleaseTools() {
  // Values are stored before the tools are freed, and the active index is cleared because no tool
  // is left.
  StoreToModel();
  if (TTools* tools = ExistingTools()) tools->FreeAll();
  activeIndex_ = -1;
}

void TTechnology::OnCode1Message(TNemorMessage& message, bool& handled) {
  // Only a tool of this technology is freed at its own request.
  if (TElement* sender = message.Sender())
    if (TTools* tools = ExistingTools(); tools != nullptr && tools->IndexOfElement(sender) >= 0)
      tools->FreeElement(sender);
  // Set even when the sender is not one of these tools and nothing is freed.
  handled = true;
}

namespace {
TTool* ActiveToolOf(TTechnology& t) { return t.ActiveTool(); }
void SetActiveToolOf(TTechnology& t, TTool* tool) { t.SetActiveTool(tool); }
void SetToolToAddOf(TTechnology& t, TTool* tool) { t.SetToolToAdd(tool); }
void SetToolToRemoveOf(TTechnology& t, TTool* tool) { t.SetToolToRemove(tool); }
void SetToolToFreeOf(TTechnology& t, TTool* tool) { t.FreeTool(tool); }
void SetNewToolByModelOf(TTechnology& t, TToolModel* model) { t.CreateToolByModel(model); }
}  // namespace

LESTRA_PROPERTIES(TTechnology) {
  c.Computed<&ActiveToolOf, &SetActiveToolOf>("ActiveTool", Saving::NotSaved);
  c.Command<&SetToolToAddOf>("ToolToAdd");
  c.Command<&SetToolToRemoveOf>("ToolToRemove");
  c.Command<&SetToolToFreeOf>("ToolToFree");
  c.Command<&SetNewToolByModelOf>("NewToolByModel");
}

// ------------------------------------------------------------- TSeqTechnology

void TSeqTechnology::DoIt() {
  // Done is set first; a technology with no elements at all returns at once.
  SetDone(true);
  if (Count() == 0) return;
  TOwnerEntity* parameters = GetParameters();
  // Tools A then B: A reads the technology's Input, B reads A's Output, and B's Output becomes the
  // technology's Output. Every tool shares one parameters entity, and the active index ends on the
  // last tool run.
  for (int i = 0; i < ToolCount(); ++i) {
    TTool* tool = ToolAt(i);
    if (tool == nullptr) continue;
    SetActiveIndex(i);
    tool->SetParameters(parameters);
    tool->SetInput(Input());
    tool->DoIt();
    SetOutput(tool->Output());
    SetInput(Output());
  }
}

LESTRA_PROPERTIES(TSeqTechnology) {}

// ---------------------------------------------------------- TSelectTechnology

TTool* TSelectTechnology::ElseTool() const {
  TElement* e = elseTool_.get();
  return e ? static_cast<TTool*>(e) : nullptr;
}

void TSelectTechnology::SetElseTool(TTool* tool) {
  if (tool == nullptr || tool == this) return;
  elseTool_ = tool;
  SetNextElement(tool);
}

void TSelectTechnology::DoIt() {
  SetDone(true);
  TTool* chosen = nullptr;
  // An out-of-range selIndex or a null tool falls back to the else tool; with neither, Output
  // stays as it was. Unlike the sequence, no parameters are passed on.
  if (selIndex >= 0 && selIndex < ToolCount()) chosen = ToolAt(selIndex);
  if (chosen == nullptr) chosen = ElseTool();
  if (chosen == nullptr) return;
  chosen->SetInput(Input());
  chosen->DoIt();
  SetOutput(chosen->Output());
}

LESTRA_PROPERTIES(TSelectTechnology) {
  using T = TSelectTechnology;
  // The else tool is saved and selIndex is a plain field.
  c.Computed<&T::ElseTool, &T::SetElseTool>("ElseTool", Saving::Saved);
  c.Field<&T::selIndex>("SelIndex");
}

}  // namespace lestra::framework
