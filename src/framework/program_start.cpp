#include "framework/program_start.h"

#include "framework/class_registry.h"
#include "framework/message.h"
#include "platform/ui_port.h"

namespace lestra::framework {

TWorld& StartProgram() {
  NemorClasses();  // the framework's classes register with the registry's creation
  // Posted messages are delivered whenever the front-end lets pending events run.
  platform::setPendingEventsHook(&ProcessPostedMessages);
  if (TWorld* world = World()) return *world;
  auto* world = new TWorld();
  SetWorld(world);
  world->ObjectModel();
  return *world;
}

}  // namespace lestra::framework
