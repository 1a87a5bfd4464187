// Names behind codes: NazevZCiselniku on a cadastre-size list (15 000 rows) in a
// Paradox table, codes spread over it, against the floor of the same lookups in
// a std::unordered_map of the upper-cased codes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "forest/ciselnik.h"
#include "formats/db/table.h"
#include "formats/vorg98/code_table.h"
#include "platform/codepage.h"

namespace {

using namespace lestra;
// Both the Paradox table and the hash map hold this many codes, and spreadCodes draws indexes
// modulo it, so every looked-up code is present in both.
constexpr int kRows = 15000;

// Codes start at "k600000" and step by 7, so i = 2 gives "k600014" and i = 14999 gives "k704993";
// each is unique and fits the 10-wide KOD field.
std::string codeOf(int i) { return std::string("k").append(std::to_string(600000 + i * 7)); }
std::string nameOf(int i) { return "Katastr č. " + std::to_string(i); }

struct ListFile {
  std::filesystem::path dir;
  ListFile() {
    // mkdtemp rewrites the XXXXXX in the buffer itself, so it must be a writable string that
    // outlives the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "lestra-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    formats::db::Table t(dir.string(), "KATASTRY.DB");
    t.addDefinition("KOD", formats::db::FieldType::String, 10);
    t.addDefinition("POPIS", formats::db::FieldType::String, 40);
    t.createTable();
    t.open();
    for (int i = 0; i < kRows; ++i) {
      t.append();
      t.fieldByName("KOD").setAsString(codeOf(i));
      t.fieldByName("POPIS").setAsString(nameOf(i));
      t.post();
    }
  }
  ~ListFile() { std::filesystem::remove_all(dir); }
};

// The fixed seed gives both benchmarks the same 4096 codes in the same order, lower-cased, while
// the map floor keys them upper-cased.
std::vector<std::string> spreadCodes() {
  std::mt19937 rng(42);
  std::vector<std::string> codes;
  for (int i = 0; i < 4096; ++i) codes.push_back(platform::utf8Lower(codeOf(static_cast<int>(rng() % kRows))));
  return codes;
}

void NazevZCiselnikuOnAList(benchmark::State& state) {
  // Static, so the table is written once per process and removed at exit by the destructor.
  static ListFile file;
  auto list = formats::vorg98::openCodeTableFile(file.dir / "KATASTRY.DB");
  const auto codes = spreadCodes();
  std::size_t i = 0;
  for (auto _ : state) {
    // Masking with 4095 cycles through the 4096 codes without a bounds check, which works only
    // because 4096 is a power of two.
    benchmark::DoNotOptimize(forest::NazevZCiselniku(list.get(), "KOD", codes[i++ & 4095], true, "POPIS"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NazevZCiselnikuOnAList);

// The floor: the same codes upper-cased and looked up in a hash map.
void UnorderedMapFloor(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  for (int i = 0; i < kRows; ++i) map.emplace(platform::utf8Upper(codeOf(i)), nameOf(i));
  const auto codes = spreadCodes();
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(platform::utf8Upper(codes[i++ & 4095]));
    // A missed code yields an empty string.
    benchmark::DoNotOptimize(it == map.end() ? std::string() : it->second);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UnorderedMapFloor);

}  // namespace

BENCHMARK_MAIN();
