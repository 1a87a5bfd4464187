#pragma once
// The LHP 160 form's classes in the class registry.
#include "framework/class_registry.h"

namespace lestra::formats::lhp160 {

void RegisterLhp160Classes(framework::TNemorClasses& registry);
// Into the program's registry; later calls do nothing.
void RegisterLhp160Classes();

}  // namespace lestra::formats::lhp160
