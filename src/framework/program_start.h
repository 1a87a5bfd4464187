#pragma once
// Program start without a window: what the main window's creation does, so that
// command-line commands see the same world as the desktop program.
#include "framework/world.h"

namespace lestra::framework {

// Registers the classes, creates the world (registry first, then the object
// model) and makes it the global world; returns the existing world when one is
// there already.
TWorld& StartProgram();

}  // namespace lestra::framework
