// Every saved property of 10 000 stand groups and 10 000 non-forest areas held
// in their stands' sets, written as text through resolved property indexes and
// read back, against the floor: the same number of number-to-text and
// text-to-number conversions done directly with the text helpers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/number_text.h"
#include "framework/property.h"
#include "platform/decimal.h"
#include "synthetic_forest.h"

namespace {

using lestra::bench::PropertyText;
using lestra::bench::SyntheticStands;
using lestra::framework::TypeKind;

constexpr int kStands = 2500;
constexpr int kPerStand = 4;  // 10 000 of each

SyntheticStands& Sample() {
  static SyntheticStands* sample = [] {
    lestra::platform::setDecimalSeparator(',');
    return new SyntheticStands(kStands, kPerStand, kPerStand);
  }();
  return *sample;
}

template <class Element>
std::int64_t WriteAndRead(const std::vector<Element*>& elements,
                          const std::vector<std::vector<PropertyText>>& texts) {
  std::int64_t length = 0;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    for (const PropertyText& t : texts[e])
      lestra::framework::SetPropertyValueTextAt(elements[e], t.index, t.text);
    for (const PropertyText& t : texts[e])
      length += static_cast<std::int64_t>(
          lestra::framework::GetPropertyValueTextAt(elements[e], t.index).size());
  }
  return length;
}

void BM_AreaPropertiesWriteRead(benchmark::State& state) {
  SyntheticStands& s = Sample();
  std::int64_t properties = 0;
  for (const auto& t : s.groupTexts) properties += static_cast<std::int64_t>(t.size());
  for (const auto& t : s.areaTexts) properties += static_cast<std::int64_t>(t.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteAndRead(s.groups, s.groupTexts));
    benchmark::DoNotOptimize(WriteAndRead(s.areas, s.areaTexts));
  }
  state.counters["properties"] = static_cast<double>(properties);
  state.SetItemsProcessed(state.iterations() * properties);
}
BENCHMARK(BM_AreaPropertiesWriteRead)->Unit(benchmark::kMillisecond);

// The floor: each numeric text read as a number and the number written back
// as text, once per saved numeric property of every element.
std::int64_t Conversions(const std::vector<std::vector<PropertyText>>& texts,
                         const std::vector<TypeKind>& kinds) {
  std::int64_t length = 0;
  for (const auto& element : texts)
    for (const PropertyText& t : element) {
      const TypeKind kind = kinds[static_cast<std::size_t>(t.index)];
      if (kind == TypeKind::tkFloat)
        length += static_cast<std::int64_t>(
            lestra::framework::FloatToText(lestra::framework::ParseFloatText(t.text)).size());
      else if (kind == TypeKind::tkInteger)
        length += static_cast<std::int64_t>(
            std::to_string(lestra::framework::IntegerTextOrZero(t.text)).size());
    }
  return length;
}

std::vector<TypeKind> Kinds(const lestra::framework::ClassInfo& c) {
  std::vector<TypeKind> kinds;
  for (int i = 0; i < c.PropertyCount(); ++i) kinds.push_back(c.Property(i).kind);
  return kinds;
}

void BM_AreaPropertiesConversionFloor(benchmark::State& state) {
  SyntheticStands& s = Sample();
  const auto groupKinds = Kinds(lestra::forest::TPorostniSkupina::StaticClass());
  const auto areaKinds = Kinds(lestra::forest::TBezlesi::StaticClass());
  for (auto _ : state) {
    benchmark::DoNotOptimize(Conversions(s.groupTexts, groupKinds));
    benchmark::DoNotOptimize(Conversions(s.areaTexts, areaKinds));
  }
}
BENCHMARK(BM_AreaPropertiesConversionFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
