/*
 * Builds the world's children lazily and attaches each to the world as a next element: the class
 * registry on construction, and the system register and object model on first read. The main tool
 * is attached only when it is assigned. The lazy getters and the setters all go through Replace,
 * which frees the old child before storing and attaching the new one. Messages without a receiver
 * go to the main tool. The file-scope pointer set by SetWorld lets DispatchToWorld reach the
 * world.
 */
#include "framework/world.h"

#include <unistd.h>

#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/system_register.h"
#include "framework/tool.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {
// Null until SetWorld stores a world; DispatchToWorld does nothing while it is null.
TWorld* g_world = nullptr;
}

// The object model registers no properties of its own.
LESTRA_PROPERTIES(TObjectModel) {}

TWorld::TWorld() {
  SetID(-1);
  SetPinned(true);
  // Performs the one-time attach of the registry; classesShown_ is set afterwards, so later calls
  // only return the registry.
  ObjectClasses();
}

TWorld::~TWorld() {
  // The world's own end takes its object model with it.
  if (TElement* model = objectModel_.get()) model->SetPinned(false);
}

// The registry is the shared object from NemorClasses, so only the first call names, pins and
// attaches it, and it is never attached twice.
TOwnerEntity* TWorld::ObjectClasses() {
  TNemorClasses& registry = NemorClasses();
  if (!classesShown_) {
    classesShown_ = true;
    registry.SetName("ObjectClasses");
    registry.SetPinned(true);
    SetNextElement(&registry);
  }
  return &registry;
}

// Shared by the lazy getters and the setters: frees the slot's current element, stores the new
// pointer and attaches it as the world's next element.
template <class C>
void TWorld::Replace(ElementRef& slot, C* value) {
  if (TElement* old = slot.get()) FreeElement(old);
  slot = value;
  SetNextElement(value);
}

TSystemRegister* TWorld::SystemRegister() {
  if (!systemRegister_) {
    auto* r = new TSystemRegister();
    r->SetName("System register");
    Replace(systemRegister_, r);
  }
  // The cast holds because only SystemRegister and SetSystemRegister fill this slot, and both use
  // TSystemRegister.
  return static_cast<TSystemRegister*>(systemRegister_.get());
}

void TWorld::SetSystemRegister(TSystemRegister* value) { Replace(systemRegister_, value); }

TObjectModel* TWorld::ObjectModel() {
  if (!objectModel_) {
    auto* m = new TObjectModel();
    m->SetName("Object model");
    Replace(objectModel_, m);
    // Pinned after attaching, like SetObjectModel does, so the destructor's unpin matches.
    m->SetPinned(true);
  }
  return static_cast<TObjectModel*>(objectModel_.get());
}

void TWorld::SetObjectModel(TObjectModel* value) {
  // The world replaces its own model; no container frees it otherwise.
  if (TElement* old = objectModel_.get(); old != nullptr && old != value) old->SetPinned(false);
  Replace(objectModel_, value);
  // A null value leaves the slot empty, so the next ObjectModel() read creates a fresh model.
  if (value != nullptr) value->SetPinned(true);
}

TTechnology* TWorld::MainTool() {
  // The virtual hook runs on every read while the slot is empty. In TWorld it does nothing, so the
  // result stays null until SetMainTool or an override fills the slot.
  if (!mainTool_) CreateMainTool();
  return static_cast<TTechnology*>(mainTool_.get());
}

void TWorld::SetMainTool(TTechnology* value) { Replace(mainTool_, value); }

std::string TWorld::ApplicExeName() const {
  char buffer[4096];
  // readlink writes no terminator, so the returned length n sizes the string. A failed call (-1)
  // or a zero length gives an empty name.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string TWorld::ApplicDir() const {
  std::string exe = ApplicExeName();
  auto slash = exe.rfind('/');
  // Keeps everything up to and including the last slash, so "/a/b/prog" gives "/a/b/". A name
  // without a slash gives an empty string.
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

void TWorld::DispatchMessage(TNemorMessage& message) {
  bool handled = false;
  if (TElement* receiver = message.Receiver()) {
    receiver->HandleMessage(message, handled);
  } else if (TElement* tool = mainTool_.get()) {
    message.SetReceiver(tool);
    tool->HandleMessage(message, handled);
  }
}

void TWorld::ReportException(const std::exception& error) {
  platform::ui().error(std::string("World Level Error :") + error.what());
}

TElement* TWorld::FindSession(std::string_view name) {
  // Goes through ObjectModel(), so a lookup creates the object model if none exists yet.
  return ObjectModel()->FindElementByName(name);
}

TElement* TWorld::ResetSession(TElement* current, const ClassInfo& sessionClass) {
  // current may be null, since deleting null does nothing. The old session is gone before the new
  // one is created and attached.
  delete current;
  TElement* session = sessionClass.Create();
  ObjectModel()->SetNextElement(session);
  return session;
}

namespace {
// These free accessor pairs give the public strings the getter and setter shape that Computed
// takes. They copy on read and move the argument in on write.
std::string HelpFile(TWorld& w) { return w.helpFile; }
void SetHelpFile(TWorld& w, std::string v) { w.helpFile = std::move(v); }
std::string Hint(TWorld& w) { return w.hint; }
void SetHint(TWorld& w, std::string v) { w.hint = std::move(v); }
std::string Title(TWorld& w) { return w.title; }
void SetTitle(TWorld& w, std::string v) { w.title = std::move(v); }
}  // namespace

// Each read of the four child properties goes through the lazy getters. The ObjectClasses setter
// ignores its value. The Application, exe-name, directory and main-form properties have no setter.
LESTRA_PROPERTIES(TWorld) {
  c.Computed<&TWorld::ObjectClasses, &TWorld::SetObjectClasses>("ObjectClasses", Saving::Saved);
  c.Computed<&TWorld::SystemRegister, &TWorld::SetSystemRegister>("SystemRegister", Saving::Saved);
  c.Computed<&TWorld::ObjectModel, &TWorld::SetObjectModel>("ObjectModel", Saving::Saved);
  c.Computed<&TWorld::MainTool, &TWorld::SetMainTool>("MainTool", Saving::Saved);
  c.Computed<&TWorld::Application>("Application");
  c.Computed<&TWorld::ApplicExeName>("ApplicExeName");
  c.Computed<&TWorld::ApplicDir>("ApplicDir");
  c.Computed<&HelpFile, &SetHelpFile>("ApplicHelpFile", Saving::Saved);
  c.Computed<&Hint, &SetHint>("ApplicHint", Saving::Saved);
  c.Computed<&Title, &SetTitle>("ApplicTitle", Saving::Saved);
  c.Field<&TWorld::showHint>("ApplicShowHint");
  c.Field<&TWorld::hintColor>("ApplicHintColor");
  c.Field<&TWorld::hintPause>("ApplicHintPause");
  c.Computed<&TWorld::ApplicMainForm>("ApplicMainForm");
}

TWorld* World() { return g_world; }
// Only stores the pointer; it neither creates the world nor deletes one stored before.
void SetWorld(TWorld* world) { g_world = world; }

void DispatchToWorld(TNemorMessage& message) {
  if (g_world != nullptr) g_world->DispatchMessage(message);
}

}  // namespace lestra::framework
