#pragma once
// The IS HÚL reader classes in the class registry.
#include "framework/class_registry.h"

namespace lestra::formats::standard {

void RegisterIshulReaderClasses(framework::TNemorClasses& registry);
// Into the program's registry; later calls do nothing.
void RegisterIshulReaderClasses();

}  // namespace lestra::formats::standard
