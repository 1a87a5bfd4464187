#pragma once
// A synthetic piece of a forest unit for the benchmarks: stands holding stand
// groups and non-stand areas, and for every element one text per saved
// property, as a reader of a stored form would write them. Header-only, so that
// any benchmark program can include it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forest/neporostni.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/registration.h"
#include "framework/class_info.h"
#include "framework/number_text.h"

namespace lestra::bench {

// One saved property to write: its resolved index and the text.
struct PropertyText {
  int index;
  framework::ValueClass value;
  std::string text;
};

// The read/write properties of a class that model files save.
inline std::vector<int> SavedProperties(const framework::ClassInfo& c) {
  std::vector<int> saved;
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const framework::PropertyInfo& p = c.Property(i);
    if (p.hasGetter && p.hasSetter && p.stored == framework::StoredMode::Always &&
        p.value != framework::ValueClass::Object)
      saved.push_back(i);
  }
  return saved;
}

// A plausible text for property p of element number n of its set (keys are
// unique within a set of `perSet` members).
inline std::string SyntheticText(const framework::PropertyInfo& p, int n, int perSet) {
  const int k = n % perSet;
  if (p.name == "PSK") return std::to_string(k + 1) + "a";
  if (p.name == "BZL" || p.name == "JP" || p.name == "OP") return std::to_string(k + 1);
  if (p.name.rfind("CISLO_TEL", 0) == 0) return std::to_string(1000 + n % 50);
  switch (p.kind) {
    case framework::TypeKind::tkInteger:
      return std::to_string(100 + (n * 37 + static_cast<int>(p.name.size())) % 9000);
    case framework::TypeKind::tkFloat:
      return framework::FloatToText(0.01 * ((n * 131 + static_cast<int>(p.name.size()) * 7) % 2000));
    case framework::TypeKind::tkEnumeration:
      return n % 2 ? "True" : "False";
    default:
      return p.name.substr(0, 3) + std::to_string(n % 97);
  }
}

// `stands` stands with `groups` stand groups and `areas` non-forest areas each.
struct SyntheticStands {
  std::vector<std::unique_ptr<forest::TPorost>> stands;
  std::vector<forest::TPorostniSkupina*> groups;
  std::vector<forest::TBezlesi*> areas;
  // The texts of each group and area, in the order of `groups` and `areas`.
  std::vector<std::vector<PropertyText>> groupTexts;
  std::vector<std::vector<PropertyText>> areaTexts;

  SyntheticStands(int standCount, int groupsPerStand, int areasPerStand) {
    forest::RegisterForestClasses();
    const auto& groupClass = forest::TPorostniSkupina::StaticClass();
    const auto& areaClass = forest::TBezlesi::StaticClass();
    const std::vector<int> groupProps = SavedProperties(groupClass);
    const std::vector<int> areaProps = SavedProperties(areaClass);
    for (int s = 0; s < standCount; ++s) {
      auto stand = std::make_unique<forest::TPorost>();
      stand->SetPOR(std::to_string(s + 1));
      for (int g = 0; g < groupsPerStand; ++g) {
        auto* group = new forest::TPorostniSkupina();
        stand->PorostniSkupinaMN()->SetNextElement(group);
        groups.push_back(group);
        const int n = s * groupsPerStand + g;
        std::vector<PropertyText>& texts = groupTexts.emplace_back();
        for (int i : groupProps)
          texts.push_back({i, groupClass.Property(i).value,
                           SyntheticText(groupClass.Property(i), n, groupsPerStand)});
      }
      for (int a = 0; a < areasPerStand; ++a) {
        auto* area = new forest::TBezlesi();
        stand->BezlesiMN()->SetNextElement(area);
        areas.push_back(area);
        const int n = s * areasPerStand + a;
        std::vector<PropertyText>& texts = areaTexts.emplace_back();
        for (int i : areaProps)
          texts.push_back({i, areaClass.Property(i).value,
                           SyntheticText(areaClass.Property(i), n, areasPerStand)});
      }
      stands.push_back(std::move(stand));
    }
  }
};

}  // namespace lestra::bench
