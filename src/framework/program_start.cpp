#include "framework/program_start.h"

#include "framework/class_registry.h"

namespace lestra::framework {

TWorld& StartProgram() {
  NemorClasses();  // the framework's classes register with the registry's creation
  if (TWorld* world = World()) return *world;
  auto* world = new TWorld();
  SetWorld(world);
  world->ObjectModel();
  return *world;
}

}  // namespace lestra::framework
