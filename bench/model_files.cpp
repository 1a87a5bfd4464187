// Writing and reading a model file of 100 000 elements (NEM0), the way forest
// sets are kept: a root, 1 000 compartments and 99 stands each, every element
// with a name and a dozen stored values. Throughput is the file size over the
// time of one write or one read (file access included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/model_file.h"

namespace {

using namespace lestra::framework;
namespace fs = std::filesystem;

// One class serves as root, compartment and stand alike. It stores six integers, three doubles,
// three strings and a flag, all registered as properties below.
class TBenchStand : public TOwnerEntity {
  LESTRA_CLASS(TBenchStand, TOwnerEntity)
  std::int32_t odd = 0, dil = 0, por = 0, vek = 0, zakm = 0, bon = 0;
  double plocha = 0, zasoba = 0, vyska = 0;
  std::string kod, pozn, lhc;
  bool edit = false;
};

// Each property uses the same member as both getter and setter. The quoted names are the keys
// under which the values are saved.
LESTRA_PROPERTIES(TBenchStand) {
  using T = TBenchStand;
  c.Integer<&T::odd, &T::odd>("ODD");
  c.Integer<&T::dil, &T::dil>("DIL");
  c.Integer<&T::por, &T::por>("POR");
  c.Integer<&T::vek, &T::vek>("VEK");
  c.Integer<&T::zakm, &T::zakm>("ZAKM");
  c.Integer<&T::bon, &T::bon>("BON");
  c.Floating<&T::plocha, &T::plocha>("PLOCHA");
  c.Floating<&T::zasoba, &T::zasoba>("ZASOBA");
  c.Floating<&T::vyska, &T::vyska>("VYSKA");
  c.ShortString<&T::kod, &T::kod>("KOD");
  c.String<&T::pozn, &T::pozn>("POZN");
  c.String<&T::lhc, &T::lhc>("LHC_KOD");
  c.Boolean<&T::edit, &T::edit>("EDIT");
}

// Registers the class, then hangs compartments under the root and stands under each compartment.
// MakeTree(1000, 99) gives 1 000 compartments and 99 000 stands. The caller deletes root.
TBenchStand* MakeTree(int compartments, int stands) {
  RegisterNemorClass(TBenchStand::StaticClass());
  auto* root = new TBenchStand();
  root->SetName("LHC 101");
  for (int o = 0; o < compartments; ++o) {
    auto* odd = new TBenchStand();
    odd->SetName("Oddělení " + std::to_string(o + 1));
    odd->odd = o + 1;
    odd->plocha = 12.5 + o;
    root->SetNextElement(odd);
    for (int s = 0; s < stands; ++s) {
      auto* stand = new TBenchStand();
      stand->SetName("Porost " + std::to_string(s + 1));
      stand->odd = o + 1;
      stand->dil = s % 7 + 1;
      stand->por = s + 1;
      stand->vek = 20 + (s * 7) % 120;
      stand->zakm = 5 + s % 6;
      stand->bon = 1 + s % 9;
      // The values vary with s so that stands differ. For s = 12: dil 6, vek 104, zakm 5, bon 4
      // and plocha about 1.69.
      stand->plocha = 0.37 + s * 0.11;
      stand->zasoba = 123.4 * (s % 13 + 1);
      stand->vyska = 18.5 + (s % 10);
      stand->kod = "SM" + std::to_string(s % 50);
      // Only every fifth stand carries a note; the others save an empty string.
      stand->pozn = s % 5 == 0 ? "zalesnit do dvou let, smrk a buk" : "";
      stand->lhc = "101";
      stand->edit = s % 3 == 0;
      odd->SetNextElement(stand);
    }
  }
  return root;
}

std::string TempPath() {
  // The process id in the name keeps parallel runs apart. The write and read benchmarks reuse the
  // same path in turn, and each removes it at the end.
  return (fs::temp_directory_path() / ("lestra-bench-" + std::to_string(getpid()) + ".nem")).string();
}

void BM_WriteNem0(benchmark::State& state) {
  TBenchStand* root = MakeTree(1000, 99);
  std::string path = TempPath();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration overwrites the same file with the whole tree. bytes keeps the size of the
    // last write, used for the throughput.
    TSave save(path);
    save.SetInput(root);
    save.DoIt();
    bytes = save.Bytes().size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["elements"] = 100000;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  DiscardPostedMessages();
  delete root;
  fs::remove(path);
}

void BM_ReadNem0(benchmark::State& state) {
  TBenchStand* root = MakeTree(1000, 99);
  std::string path = TempPath();
  {
    TSave save(path);
    save.SetInput(root);
    save.DoIt();
  }
  delete root;
  auto bytes = fs::file_size(path);
  for (auto _ : state) {
    TLoad load(path);
    load.DoIt();
    TElement* read = load.Output();
    // The check and the delete run with timing paused, so only the load is measured. A wrong
    // element count marks the run as an error.
    state.PauseTiming();
    if (read == nullptr || read->As<TEntity>()->WholeCount() != 100000) state.SkipWithError("wrong tree");
    delete read;
    DiscardPostedMessages();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  fs::remove(path);
}

BENCHMARK(BM_WriteNem0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNem0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
