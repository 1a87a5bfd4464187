#pragma once
// The forest layer's creatable classes in the class registry.
#include "framework/class_registry.h"

namespace lestra::forest {

void RegisterForestClasses(framework::TNemorClasses& registry);
// Into the program's registry; later calls do nothing.
void RegisterForestClasses();

}  // namespace lestra::forest
