// `lestra model dump FILE`: the element tree of a model file (NEM0 or TPF0) —
// class, name and the stored properties that differ from a new element's,
// indented by depth — followed by what the file says that the classes of this
// program no longer match.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cli/command_registry.h"
#include "framework/model_file.h"
#include "framework/property.h"

namespace lestra::cli {
namespace {

using framework::ClassInfo;
using framework::PropertyInfo;
using framework::TElement;
using framework::TypeKind;

class Dumper {
 public:
  Dumper(framework::TLoad& load) {
    for (std::size_t i = 0; i < load.LoadedCount(); ++i)
      if (TElement* e = load.LoadedAt(i))
        if (const framework::TNemorClass* record = load.FileClassAt(i))
          fileClass_[e] = record->Name();
  }
  ~Dumper() {
    for (auto& [c, e] : defaults_) delete e;
  }

  void Element(TElement* e, int depth) {
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string line = indent + ClassOf(e);
    if (e->IsNameStored()) line += " \"" + e->Name() + "\"";
    if (!shown_.insert(e).second) {
      std::printf("%s (shown above)\n", line.c_str());
      return;
    }
    std::printf("%s\n", line.c_str());
    TElement* blank = Default(e->ClassType());
    const ClassInfo& c = e->ClassType();
    for (int i = 0; i < c.PropertyCount(); ++i) {
      const PropertyInfo& p = c.Property(i);
      if (!p.hasGetter || !p.hasSetter || p.name == "Name") continue;
      try {
        if (!p.IsStoredOn(*e)) continue;
        std::string value = Value(*e, p);
        if (blank != nullptr && Value(*blank, p) == value) continue;
        if (blank == nullptr && value.empty()) continue;
        const char* is = p.kind == TypeKind::tkClass ? " " : " = ";  // "Data -> TLHC ..."
        std::printf("%s  %s%s%s\n", indent.c_str(), p.name.c_str(), is, value.c_str());
      } catch (const std::exception&) {
      }
    }
    if (auto* entity = e->As<framework::TEntity>())
      for (TElement* child : entity->Elements())
        if (child != nullptr) Element(child, depth + 1);
  }

 private:
  std::string ClassOf(TElement* e) const {
    auto it = fileClass_.find(e);
    return it != fileClass_.end() ? it->second : std::string(e->ClassName());
  }

  std::string Value(TElement& e, const PropertyInfo& p) {
    switch (p.kind) {
      case TypeKind::tkClass: {
        TElement* target = p.get.object(e);
        if (target == nullptr) return {};
        std::string text = "-> " + ClassOf(target);
        if (target->IsNameStored()) text += " \"" + target->Name() + "\"";
        return text;
      }
      case TypeKind::tkString:
      case TypeKind::tkLString:
        return "\"" + p.get.string(e) + "\"";
      case TypeKind::tkInteger:
      case TypeKind::tkChar:
      case TypeKind::tkEnumeration:
      case TypeKind::tkFloat:
      case TypeKind::tkSet:
        return framework::PropertyText(e, p);
      default:
        return {};  // kinds that model files do not hold
    }
  }

  // A new element of the class: what a property holds when the file gives no value.
  TElement* Default(const ClassInfo& c) {
    auto it = defaults_.find(&c);
    if (it != defaults_.end()) return it->second;
    TElement* e = nullptr;
    try {
      e = c.Create();
    } catch (const std::exception&) {
    }
    defaults_[&c] = e;
    return e;
  }

  std::unordered_map<const TElement*, std::string> fileClass_;
  std::unordered_map<const ClassInfo*, TElement*> defaults_;
  std::unordered_set<const TElement*> shown_;
};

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
    Dumper dumper(load);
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
