// Storey trees: every saved property of 1 000 groups x 3 storeys x 5 species
// rows (2 damage records each) x 2 afforestation rows written as text through
// resolved indexes and read back, against the floor of the same number of
// number <-> text conversions done directly; and the storey sums per storey.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "forest/registration.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "synthetic_storeys.h"

namespace {

using namespace lestra;
using framework::TElement;

// One element with the indexes of its class's saved properties and their texts.
struct Entry {
  // Points at the index vector stored in Workload::indexes for this element's class; std::map
  // nodes never move, so the pointer stays valid as more classes are added.
  TElement* element;
  const std::vector<int>* indexes;
  // Text of each listed property at collection time, in the same order as indexes; kinds runs
  // parallel to it.
  std::vector<std::string> texts;
  std::vector<framework::TypeKind> kinds;
};

// tree owns every element that the entries point to. indexes caches the property selection once
// per class, and properties is the total of saved properties over all entries.
struct Workload {
  std::unique_ptr<forest::TPorostniSkupinaMN> tree;
  std::vector<Entry> entries;
  std::map<const framework::ClassInfo*, std::vector<int>> indexes;
  std::size_t properties = 0;
};

void Collect(Workload& w, TElement* e) {
  const framework::ClassInfo& c = e->ClassType();
  // try_emplace inserts an empty vector only for the first element of a class; fresh says whether
  // the selection still has to be computed.
  auto [it, fresh] = w.indexes.try_emplace(&c);
  if (fresh)
    for (int i = 0; i < c.PropertyCount(); ++i) {
      const auto& p = c.Property(i);
      // Kept are properties that can be both read and written, are saved, and are not of class
      // kind: the ones that round-trip through text.
      if (p.hasGetter && p.hasSetter && p.stored != framework::StoredMode::Never &&
          p.kind != framework::TypeKind::tkClass)
        it->second.push_back(i);
    }
  Entry entry{e, &it->second, {}, {}};
  for (int i : it->second) {
    entry.texts.push_back(framework::GetPropertyValueTextAt(e, i));
    entry.kinds.push_back(c.Property(i).kind);
  }
  w.properties += it->second.size();
  w.entries.push_back(std::move(entry));
  // Depth-first, parent before children, skipping null child slots.
  if (auto* entity = e->As<framework::TEntity>())
    for (TElement* child : entity->Elements())
      if (child != nullptr) Collect(w, child);
}

// Built on the first call only, through a thread-safe static initializer. The Workload is
// allocated on the heap and never freed, so both benchmarks use the same tree until exit.
Workload& Shared() {
  static Workload* w = [] {
    forest::RegisterForestClasses();
    auto* work = new Workload();
    work->tree = bench::SyntheticStoreys({});
    Collect(*work, work->tree.get());
    return work;
  }();
  return *w;
}

// Writes every saved property's text through its index, then reads it back.
std::size_t ThroughProperties(Workload& w) {
  // All writes come first, then all reads, so each property costs exactly one set and one get: the
  // two conversions counted below.
  std::size_t bytes = 0;
  for (const Entry& e : w.entries)
    for (std::size_t k = 0; k < e.indexes->size(); ++k)
      framework::SetPropertyValueTextAt(e.element, (*e.indexes)[k], e.texts[k]);
  for (const Entry& e : w.entries)
    for (int i : *e.indexes) bytes += framework::GetPropertyValueTextAt(e.element, i).size();
  return bytes;
}

// The same count of conversions, text -> value -> text, without the properties.
std::size_t Directly(Workload& w) {
  // Pass one parses numeric texts into floats and ints in entry order; pass two turns them back
  // into text. Texts of other kinds only add their length.
  std::size_t bytes = 0;
  std::vector<double> floats;
  std::vector<std::int32_t> ints;
  for (const Entry& e : w.entries)
    for (std::size_t k = 0; k < e.texts.size(); ++k) {
      if (e.kinds[k] == framework::TypeKind::tkFloat)
        floats.push_back(framework::ParseFloatText(e.texts[k]));
      else if (e.kinds[k] == framework::TypeKind::tkInteger)
        ints.push_back(framework::IntegerTextOrZero(e.texts[k]));
      else
        bytes += e.texts[k].size();
    }
  // fi and ii advance in the same order as the pushes above, so each value returns to its own
  // property.
  std::size_t fi = 0, ii = 0;
  for (const Entry& e : w.entries)
    for (std::size_t k = 0; k < e.texts.size(); ++k) {
      if (e.kinds[k] == framework::TypeKind::tkFloat)
        bytes += framework::FloatToText(floats[fi++]).size();
      else if (e.kinds[k] == framework::TypeKind::tkInteger)
        bytes += std::to_string(ints[ii++]).size();
      else
        bytes += std::string(e.texts[k]).size();
    }
  return bytes;
}

void SavedPropertiesAsText(benchmark::State& state) {
  Workload& w = Shared();
  using clock = std::chrono::steady_clock;
  // Seconds are summed separately for the property path and the direct path across all iterations.
  double property = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    benchmark::DoNotOptimize(ThroughProperties(w));
    auto t1 = clock::now();
    benchmark::DoNotOptimize(Directly(w));
    auto t2 = clock::now();
    property += std::chrono::duration<double>(t1 - t0).count();
    floor += std::chrono::duration<double>(t2 - t1).count();
    // Manual time: only the property path is reported as iteration time; the direct path appears
    // only in the counters.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Two conversions per property per iteration, e.g. 300 000 properties over 5 iterations give 3
  // 000 000.
  const double conversions = 2.0 * static_cast<double>(w.properties) * static_cast<double>(state.iterations());
  state.counters["conversions"] = 2.0 * static_cast<double>(w.properties);
  state.counters["ns_per_conversion"] = property / conversions * 1e9;
  state.counters["floor_ns_per_conversion"] = floor / conversions * 1e9;
  // Above 1 means the property path is slower than the direct conversions.
  state.counters["ratio_to_floor"] = property / floor;
  state.SetItemsProcessed(static_cast<std::int64_t>(conversions));
}
BENCHMARK(SavedPropertiesAsText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void StoreySums(benchmark::State& state) {
  Workload& w = Shared();
  std::vector<forest::TEtaz*> storeys;
  for (const Entry& e : w.entries)
    if (auto* etaz = e.element->As<forest::TEtaz>()) storeys.push_back(etaz);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (forest::TEtaz* etaz : storeys) {
      sum += etaz->GetEtaz_ZAS_CELK() + etaz->GetEtaz_ZAS_HA() + etaz->GetEtaz_TV() + etaz->GetEtaz_TO() +
             etaz->GetEtazN_ObjemHaTV() + etaz->GetEtaz_OBJ_SOUS() + etaz->GetZastoupeniDrevin() +
             etaz->GetEtazZAS_CELzeZASTaZAKM();
      // The reduced area is scaled by 100 so two decimals survive in the integer sum, e.g. 1.2345
      // adds 123.
      sum += static_cast<std::int64_t>(etaz->GetRedukovanaPlochaEtDleZasoby() * 100);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["storeys"] = static_cast<double>(storeys.size());
  // kIsRate with kInvert turns the count into time per storey.
  state.counters["time_per_storey"] = benchmark::Counter(
      static_cast<double>(storeys.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(storeys.size() * state.iterations()));
}
BENCHMARK(StoreySums)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
