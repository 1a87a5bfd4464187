// Old LHP 160 records: reading the D fields of a generated 100 000-record file
// against a bare line-by-line read of the same file (the floor), and the
// converter's records per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/lhp160/converter.h"
#include "formats/lhp160/record_layout.h"
#include "formats/lhp160/univ_stare_lhp.h"
#include "platform/codepage.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace {

namespace fs = std::filesystem;
namespace lhp = lestra::formats::lhp160;

// The number of lines written to each generated file. Every benchmark multiplies its iteration
// count by this, so items per second reads as records per second.
constexpr int kRecords = 100000;

// Says nothing and asks nothing: the benchmark measures reading, not output.
class SilentPort : public lestra::platform::UiPort {
 public:
  void message(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string&) override {}
  // Each question is answered No and each dialog returns nothing, so any prompt raised while
  // reading or converting takes its declining path at once instead of waiting inside the timed
  // loop.
  lestra::platform::Answer question(const std::string&, const std::string&, bool) override {
    return lestra::platform::Answer::No;
  }
  std::optional<std::string> chooseDirectory(lestra::platform::DialogPurpose, const std::string&,
                                             const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::vector<std::string>> chooseFiles(lestra::platform::DialogPurpose, const std::string&,
                                                      const std::string&, const std::string&, bool) override {
    return std::nullopt;
  }
  std::optional<std::string> askText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool fillForm(const std::string&, std::vector<lestra::platform::FormField>&) override { return false; }
  void setStatus(const std::string&) override {}
  void textLine(const std::string&, const std::string&) override {}
};

// Looks up the width of field number field in the record layout, which counts fields from 1, hence
// field - 1. A longer value is cut to that width, and the rest is filled with spaces: on the left
// when right is set, otherwise on the right. With width 3, "45" becomes " 45" right-aligned or "45
// " left-aligned.
std::string Field(int field, const std::string& value, bool right) {
  const std::size_t width = lhp::recordLayout()[static_cast<std::size_t>(field - 1)].length;
  std::string v = value.substr(0, width);
  return right ? std::string(width - v.size(), ' ') + v : v + std::string(width - v.size(), ' ');
}

// A unit of kRecords species records: compartments of 40 records, four
// sub-compartments of ten, five storeys of two species each.
std::string Line(int i, const std::string& name) {
  // Ten species codes, one per record, chosen by i % 10.
  static const char* kSpecies[] = {"SM", "BK", "JD", "BO", "DB", "MD", "LP", "JV", "BR", "OL"};
  // Everything is derived from the record index. For i = 57: odd = 57 / 40 + 1 = 2, dil = (57 /
  // 10) % 4 = 1 (written as 'b'), and etaz = (57 / 2) % 5 + 1 = 4. Two neighbouring records
  // therefore share a storey.
  const int odd = i / 40 + 1, dil = (i / 10) % 4, etaz = (i / 2) % 5 + 1;
  std::string line;
  // Every field of the layout is written, and fields with no case below stay empty but padded.
  // Every line thus has the same length: the sum of all the widths.
  for (int f = 1; f <= lhp::kFieldCount; ++f) {
    std::string v;
    bool right = true;
    switch (f) {
      case 1: v = name; right = false; break;
      case 2: v = "1"; break;
      case 3: v = "23"; break;
      case 4: v = "45"; break;
      case 5: v = "6"; break;
      case 6: v = "12"; break;
      // Keeps the compartment number within three digits. With 2 500 compartments, compartment
      // 1001 is written as 1.
      case 7: v = std::to_string(odd % 1000); break;
      case 8: v = std::string(1, static_cast<char>('a' + dil)); break;
      case 9: v = "10"; break;
      case 10: v = "123"; break;
      case 16: v = std::to_string(etaz); right = false; break;
      case 17: v = "0250"; break;
      case 18: v = std::to_string(20 + etaz * 15); break;
      case 19: v = "245"; break;
      case 20: v = "11020"; break;
      case 21: v = "3K1"; right = false; break;
      case 22: v = "9"; break;
      case 23: v = kSpecies[i % 10]; right = false; break;
      case 24: v = "50"; break;
      case 25: v = "125"; break;
      case 26: v = "28"; break;
      case 27: v = "32"; break;
      case 28: v = "30"; break;
      case 30: v = "450"; break;
      case 31: v = "045"; break;
      case 32: v = "788"; break;
      // Fields 33 and 34 are filled on every third record, field 39 on every seventh, and fields
      // 48 to 50 on every fifth. The reader therefore meets both blank and filled values in these
      // fields.
      case 33: v = i % 3 == 0 ? "4" : ""; break;
      case 34: v = i % 3 == 0 ? "3" : ""; break;
      case 39: v = i % 7 == 0 ? "120" : ""; break;
      case 40: v = "150"; break;
      case 44: v = "20"; break;
      case 46: v = "1"; break;
      case 48: v = i % 5 == 0 ? "BK" : ""; right = false; break;
      case 49: v = i % 5 == 0 ? "1" : ""; break;
      case 50: v = i % 5 == 0 ? "40" : ""; break;
      case 59: v = "1"; break;
      case 60: v = "03"; break;
      case 64: v = "07"; break;
      default: break;
    }
    line += Field(f, v, right);
  }
  return line;
}

struct Files {
  Files() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it is given the string's writable buffer.
    // root then names the directory it created.
    std::string pattern = (fs::temp_directory_path() / "lestra-bench-lhp160-XXXXXX").string();
    root = mkdtemp(pattern.data());
    ascii = root / "UNIT.01v";
    czech = root / "CZECH.01v";
    // Both streams are binary, so the "\r\n" endings written below reach the file byte for byte.
    std::ofstream a(ascii, std::ios::binary), c(czech, std::ios::binary);
    // The name is turned from UTF-8 into Windows-1250 bytes. Every line of the second file then
    // carries non-ASCII bytes in its first field.
    const std::string czechName = lestra::platform::fromUtf8("Žďár", lestra::platform::CodePage::Windows1250);
    for (int i = 0; i < kRecords; ++i) {
      a << Line(i, "Brdy") << "\r\n";
      c << Line(i, czechName) << "\r\n";
    }
    ::setenv("LESTRA_DATA_DIR", (root / "nodata").c_str(), 1);
    lestra::platform::resetHomeForTests();
    lestra::platform::setHomeOverride(root / "home");
    lestra::forest::RegisterForestClasses();
  }
  // Removes the whole temporary tree, both files included. The error_code overload keeps a failed
  // removal from throwing while the program exits.
  ~Files() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root, ascii, czech;
};

// A function-local static: the first call generates both files, and every later call returns the
// same paths.
Files& files() {
  static Files f;
  return f;
}

// Static so that the pointer handed to setUi stays valid in every benchmark that installs it.
SilentPort& silent() {
  static SilentPort port;
  return port;
}

// The floor: every line of the file read into a string.
void BM_BareLineRead(benchmark::State& state) {
  const fs::path& file = files().ascii;
  // The file is reopened in each iteration, as the readers do, so opening is part of the floor
  // too. getline drops the '\n' but keeps the '\r'.
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(in, line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareLineRead)->Unit(benchmark::kMillisecond);

// Every record read and all 65 of its fields looked at.
void ReadFields(benchmark::State& state, const fs::path& file) {
  // The silent port is installed before timing and removed with nullptr afterwards, so reader
  // messages go nowhere while records are read.
  lestra::platform::setUi(&silent());
  for (auto _ : state) {
    lhp::TUnivStareLHP reader;
    reader.SetFileName(file.string());
    reader.Open();
    std::size_t bytes = 0;
    for (; !reader.Eof(); reader.Next())
      for (int f = 1; f <= lhp::kFieldCount; ++f) bytes += reader.Field(f).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  lestra::platform::setUi(nullptr);
}
void BM_ReadDFields(benchmark::State& state) { ReadFields(state, files().ascii); }
BENCHMARK(BM_ReadDFields)->Unit(benchmark::kMillisecond);
// Every line holds a Czech name in D1, so every line is converted from Windows-1250.
void BM_ReadDFieldsCzech(benchmark::State& state) { ReadFields(state, files().czech); }
BENCHMARK(BM_ReadDFieldsCzech)->Unit(benchmark::kMillisecond);

// The fields as published properties, by index resolved once.
void BM_ReadDProperties(benchmark::State& state) {
  lestra::platform::setUi(&silent());
  for (auto _ : state) {
    lhp::TUnivStareLHP reader;
    reader.SetFileName(files().ascii.string());
    reader.Open();
    // The index of D1 is resolved once per pass, outside the record loop. The loop takes D1 plus f
    // as field f + 1, which relies on the D properties being registered one after another.
    const lestra::framework::ClassInfo& c = reader.ClassType();
    const int first = c.PropertyIndex("D1");
    std::size_t bytes = 0;
    for (; !reader.Eof(); reader.Next())
      for (int f = 0; f < lhp::kFieldCount; ++f) bytes += c.Property(first + f).get.string(reader).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  lestra::platform::setUi(nullptr);
}
BENCHMARK(BM_ReadDProperties)->Unit(benchmark::kMillisecond);

// The whole unit built compartment by compartment, as an import does.
void BM_Convert(benchmark::State& state) {
  lestra::platform::setUi(&silent());
  for (auto _ : state) {
    lhp::TUnivStareLHP reader;
    reader.SetFileName(files().ascii.string());
    reader.Open();
    lestra::forest::TLHC lhc;
    // The header is read first, then compartments until ReadCompartment returns nullptr. The
    // compartments it returns are not kept here.
    lhp::Lhp160Converter converter(reader, lhp::ConverterOptions{"1.1.2026"});
    converter.ReadHeader(lhc);
    while (converter.ReadCompartment(lhc) != nullptr) {
    }
    // The converter's record count is kept alive so that the conversion work cannot be optimised
    // away.
    benchmark::DoNotOptimize(converter.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  lestra::platform::setUi(nullptr);
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
