// `lestra model dump FILE`: the element tree of a model file (NEM0 or TPF0) —
// class, name and the stored properties that differ from a new element's,
// indented by depth — followed by what the file says that the classes of this
// program no longer match.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>

#include "cli/command_registry.h"
#include "cli/element_dump.h"
#include "framework/model_file.h"
#include "framework/property.h"

namespace lestra::cli {
namespace {

using framework::TElement;

// Class records of the file that do not match the classes of this program.
void Differences(framework::TLoad& load) {
  bool first = true;
  auto note = [&](const std::string& text) {
    if (first) std::printf("\n");
    first = false;
    std::printf("%s\n", text.c_str());
  };
  for (framework::TNemorClass* record : load.FileClasses()) {
    const std::string& name = record->Name();
    if (name.size() > 2 && name.compare(name.size() - 2, 2, " ?") == 0) {
      // Its properties are all lost but those of TOwnerEntity: not listed one by one.
      note("unknown class " + name.substr(0, name.size() - 2) + ": read as TOwnerEntity");
      continue;
    }
    for (TElement* child : record->Elements()) {
      auto* entry = child->As<framework::TNemorClassProperty>();
      if (entry == nullptr || entry->PropIndex() >= 0) continue;
      if (entry->LostProperty())
        note("lost property " + name + "." + entry->Name() + ": values dropped");
      else
        note("property " + name + "." + entry->Name() + " of another kind: values dropped");
    }
  }
}

int Dump(const std::string& file) {
  framework::TLoad load(file);
  load.DoIt();
  TElement* root = load.Output();
  if (root == nullptr) {
    std::cerr << "lestra: " << file << ": no element read\n";
    load.FreeLoadedElements();
    return 1;
  }
  {
    // Elements of classes this program lacks show the class the file names.
    std::unordered_map<const TElement*, std::string> fileClass;
    for (std::size_t i = 0; i < load.LoadedCount(); ++i)
      if (TElement* e = load.LoadedAt(i))
        if (const framework::TNemorClass* record = load.FileClassAt(i)) fileClass[e] = record->Name();
    ElementDumper dumper([&fileClass](const TElement* e) {
      auto it = fileClass.find(e);
      return it != fileClass.end() ? it->second : std::string();
    });
    dumper.Element(root, 0);
  }
  Differences(load);
  load.FreeLoadedElements();
  return 0;
}

RegisterCommand modelCommand("model", "model files (forest sets, decision tables, ZdrojeAdr.Nem)",
                             [](CLI::App& app) -> CommandAction {
                               app.require_subcommand(1);
                               auto file = std::make_shared<std::string>();
                               CLI::App* dump = app.add_subcommand(
                                   "dump", "print the element tree of a model file: class, name and "
                                           "the stored properties that differ from their defaults");
                               dump->add_option("FILE", *file, "a NEM0 or TPF0 model file")->required();
                               return [file] { return Dump(*file); };
                             });

}  // namespace
}  // namespace lestra::cli
