#include "framework/world.h"

#include <unistd.h>

#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/system_register.h"
#include "framework/tool.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {
TWorld* g_world = nullptr;
}

LESTRA_PROPERTIES(TObjectModel) {}

TWorld::TWorld() {
  SetID(-1);
  SetPinned(true);
  ObjectClasses();
}

TWorld::~TWorld() {
  // The world's own end takes its object model with it.
  if (TElement* model = objectModel_.get()) model->SetPinned(false);
}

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
  return static_cast<TSystemRegister*>(systemRegister_.get());
}

void TWorld::SetSystemRegister(TSystemRegister* value) { Replace(systemRegister_, value); }

TObjectModel* TWorld::ObjectModel() {
  if (!objectModel_) {
    auto* m = new TObjectModel();
    m->SetName("Object model");
    Replace(objectModel_, m);
    m->SetPinned(true);
  }
  return static_cast<TObjectModel*>(objectModel_.get());
}

void TWorld::SetObjectModel(TObjectModel* value) {
  // The world replaces its own model; no container frees it otherwise.
  if (TElement* old = objectModel_.get(); old != nullptr && old != value) old->SetPinned(false);
  Replace(objectModel_, value);
  if (value != nullptr) value->SetPinned(true);
}

TTechnology* TWorld::MainTool() {
  if (!mainTool_) CreateMainTool();
  return static_cast<TTechnology*>(mainTool_.get());
}

void TWorld::SetMainTool(TTechnology* value) { Replace(mainTool_, value); }

std::string TWorld::ApplicExeName() const {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string TWorld::ApplicDir() const {
  std::string exe = ApplicExeName();
  auto slash = exe.rfind('/');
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
  return ObjectModel()->FindElementByName(name);
}

TElement* TWorld::ResetSession(TElement* current, const ClassInfo& sessionClass) {
  delete current;
  TElement* session = sessionClass.Create();
  ObjectModel()->SetNextElement(session);
  return session;
}

namespace {
std::string HelpFile(TWorld& w) { return w.helpFile; }
void SetHelpFile(TWorld& w, std::string v) { w.helpFile = std::move(v); }
std::string Hint(TWorld& w) { return w.hint; }
void SetHint(TWorld& w, std::string v) { w.hint = std::move(v); }
std::string Title(TWorld& w) { return w.title; }
void SetTitle(TWorld& w, std::string v) { w.title = std::move(v); }
}  // namespace

LESTRA_PROPERTIES(TWorld) {
  c.Object<TOwnerEntity, &TWorld::ObjectClasses, &TWorld::SetObjectClasses>("ObjectClasses");
  c.Object<TSystemRegister, &TWorld::SystemRegister, &TWorld::SetSystemRegister>("SystemRegister");
  c.Object<TObjectModel, &TWorld::ObjectModel, &TWorld::SetObjectModel>("ObjectModel");
  c.Object<TTechnology, &TWorld::MainTool, &TWorld::SetMainTool>("MainTool");
  c.Object<TElement, &TWorld::Application>("Application");
  c.String<&TWorld::ApplicExeName>("ApplicExeName");
  c.String<&TWorld::ApplicDir>("ApplicDir");
  c.String<&HelpFile, &SetHelpFile>("ApplicHelpFile");
  c.String<&Hint, &SetHint>("ApplicHint");
  c.String<&Title, &SetTitle>("ApplicTitle");
  c.Boolean<&TWorld::showHint, &TWorld::showHint>("ApplicShowHint");
  c.Integer<&TWorld::hintColor, &TWorld::hintColor>("ApplicHintColor");
  c.Integer<&TWorld::hintPause, &TWorld::hintPause>("ApplicHintPause");
  c.Object<TElement, &TWorld::ApplicMainForm>("ApplicMainForm");
}

TWorld* World() { return g_world; }
void SetWorld(TWorld* world) { g_world = world; }

void DispatchToWorld(TNemorMessage& message) {
  if (g_world != nullptr) g_world->DispatchMessage(message);
}

}  // namespace lestra::framework
