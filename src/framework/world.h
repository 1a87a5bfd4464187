#pragma once
// The world: the single root object, holding the class registry, the system
// register and the object model (which holds the unit session).
#include <exception>
#include <string>

#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::framework {

class TSystemRegister;
class TTechnology;
class TNemorMessage;

// The container of sessions: a TOwnerEntity without additions.
class TObjectModel : public TOwnerEntity {
  LESTRA_CLASS(TObjectModel, TOwnerEntity)
};

class TWorld : public TEntity {
  LESTRA_CLASS(TWorld, TEntity)
  // ID -1, and the registry becomes the first child, "ObjectClasses". The
  // world, the registry and the object model are pinned (see TElement).
  TWorld();
  ~TWorld() override;

  TOwnerEntity* ObjectClasses();
  void SetObjectClasses(TOwnerEntity*) {}  // the registry is fixed
  TSystemRegister* SystemRegister();       // created on first read
  void SetSystemRegister(TSystemRegister* value);
  TObjectModel* ObjectModel();             // created on first read
  void SetObjectModel(TObjectModel* value);
  // The main tool (a technology); only ever assigned, CreateMainTool makes none.
  TTechnology* MainTool();
  void SetMainTool(TTechnology* value);
  virtual void CreateMainTool() {}

  TElement* Application() const { return nullptr; }
  TElement* ApplicMainForm() const { return nullptr; }
  std::string ApplicExeName() const;
  std::string ApplicDir() const;  // with trailing separator
  std::string helpFile, hint, title;
  bool showHint = true;
  std::int32_t hintColor = static_cast<std::int32_t>(0x80000018u);  // the system's tooltip colour
  std::int32_t hintPause = 500;

  // Delivers a message to its receiver, or else to the main tool (which becomes
  // the receiver). The caller releases the message.
  void DispatchMessage(TNemorMessage& message);
  // "World Level Error :" + the exception's text, shown to the user.
  void ReportException(const std::exception& error);

  // The first child of the object model named so (sessions store no name, so
  // this is the class name, e.g. "TLesniCelek").
  TElement* FindSession(std::string_view name);
  // Destroys `current` (it leaves the object model by itself) and adds a new
  // instance of `sessionClass` to the object model as next element.
  TElement* ResetSession(TElement* current, const ClassInfo& sessionClass);

 private:
  template <class C>
  void Replace(ElementRef& slot, C* value);
  bool classesShown_ = false;
  ElementRef systemRegister_, objectModel_, mainTool_;
};

// The global world reference; empty until someone creates the world.
TWorld* World();
void SetWorld(TWorld* world);
// A dispatcher for SetMessageDispatcher that hands messages to the world.
void DispatchToWorld(TNemorMessage& message);

}  // namespace lestra::framework
