// Property access by name and by resolved index on an element with 60 published
// properties (the 12 entity properties and 48 of its own).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <utility>

#include "framework/element.h"
#include "framework/property.h"

namespace {

using namespace lestra::framework;

// 48 own fields, exposed below through template getters and setters instead of member pointers.
class TWide : public TOwnerEntity {
  LESTRA_CLASS(TWide, TOwnerEntity)
  std::array<std::int32_t, 24> ints{};
  std::array<double, 12> floats{};
  std::array<std::string, 12> texts{};
};

// Each index gets its own getter and setter, so each property has a distinct function pair.
template <std::size_t I> std::int32_t GetInt(TWide& w) { return w.ints[I]; }
template <std::size_t I> void SetInt(TWide& w, std::int32_t v) { w.ints[I] = v; }
template <std::size_t I> double GetFloat(TWide& w) { return w.floats[I]; }
template <std::size_t I> void SetFloat(TWide& w, double v) { w.floats[I] = v; }
template <std::size_t I> std::string GetText(TWide& w) { return w.texts[I]; }
template <std::size_t I> void SetText(TWide& w, std::string v) { w.texts[I] = std::move(v); }

LESTRA_PROPERTIES(TWide) {
  // Fold expressions over index sequences register 24 integer, 12 float and 12 text properties,
  // all marked Saved.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (c.Computed<&GetInt<I>, &SetInt<I>>("INT_FIELD_" + std::to_string(I), Saving::Saved), ...);
  }(std::make_index_sequence<24>());
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (c.Computed<&GetFloat<I>, &SetFloat<I>>(
        "FLOAT_FIELD_" + std::to_string(I), Saving::Saved), ...);
  }(std::make_index_sequence<12>());
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (c.Computed<&GetText<I>, &SetText<I>>(
        "TEXT_FIELD_" + std::to_string(I), Saving::Saved), ...);
  }(std::make_index_sequence<12>());
}

// Built once and never freed. Integers are set to 1000 × i + 17, so INT_FIELD_3 holds 3017.
TWide& Sample() {
  static TWide* w = [] {
    auto* e = new TWide();
    for (int i = 0; i < 24; ++i) e->ints[i] = 1000 * i + 17;
    return e;
  }();
  return *w;
}

// Names read round-robin so the lookups do not all hit one slot.
const std::array<std::string, 8> kNames = {"INT_FIELD_3",  "int_field_17", "INT_FIELD_0",
                                           "Int_Field_23", "INT_FIELD_11", "int_field_5",
                                           "INT_FIELD_20", "INT_FIELD_8"};

void IntegerTextByName(benchmark::State& state) {
  TWide& w = Sample();
  // Guards the premise: any property count other than 60 marks the run as an error.
  if (PropertyCount(&w) != 60) state.SkipWithError("expected 60 properties");
  std::size_t i = 0;
  for (auto _ : state) {
    // i++ & 7 cycles through the eight names. Some of them differ in case from the registered
    // names.
    std::string text = GetPropertyValueText(&w, kNames[i++ & 7]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerTextByName);

void IntegerTextByElementName(benchmark::State& state) {
  TWide& w = Sample();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = w.GetPropertyText(kNames[i++ & 7]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerTextByElementName);

void IntegerTextByIndex(benchmark::State& state) {
  TWide& w = Sample();
  std::array<int, 8> indexes{};
  // Indexes are resolved once, outside timing, so the loop measures only access by index.
  for (std::size_t k = 0; k < 8; ++k) indexes[k] = PropertyIndex(&w, kNames[k]);
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = GetPropertyValueTextAt(&w, indexes[i++ & 7]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerTextByIndex);

void IntegerTextAssignByIndex(benchmark::State& state) {
  TWide& w = Sample();
  int index = PropertyIndex(&w, "INT_FIELD_9");
  for (auto _ : state) {
    SetPropertyValueTextAt(&w, index, "12345");
    // ClobberMemory keeps the repeated store from being dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerTextAssignByIndex);

void FloatTextByIndex(benchmark::State& state) {
  TWide& w = Sample();
  w.floats[4] = 123.456;
  int index = PropertyIndex(&w, "FLOAT_FIELD_4");
  for (auto _ : state) {
    std::string text = GetPropertyValueTextAt(&w, index);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FloatTextByIndex);

void CreateAndFreeOwnerEntities(benchmark::State& state) {
  for (auto _ : state) {
    // The parent goes out of scope at the end of each iteration, so its destruction is timed along
    // with the 100 appends.
    TOwnerEntity parent;
    for (int k = 0; k < 100; ++k) parent.SetNextElement(new TOwnerEntity());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(CreateAndFreeOwnerEntities);

}  // namespace

BENCHMARK_MAIN();
