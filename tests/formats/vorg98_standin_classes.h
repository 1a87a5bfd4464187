#pragma once
// Stand-ins for the storey classes (TEtaz, TDrevina, TPoskozeni, TZalesneni)
// with the few properties the reader and writer tests use: registered only
// while the forest model lacks the real classes, so those tests run now and
// on the real classes once they are registered.
namespace lestra::formats::vorg98::standin {

// Registers each stand-in whose class name the registry does not know yet.
void registerMissingStoreyClasses();

}  // namespace lestra::formats::vorg98::standin
