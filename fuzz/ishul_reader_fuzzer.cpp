// libFuzzer target: the IS HÚL readers must end every file, however damaged,
// in rows, messages or the importer's stop, never in a crash, a hang or a huge
// allocation. The first byte chooses the path: 0 a PP.FST imported into a unit
// header (both passes per row), 1 a code list loaded into a holder set, 2 an
// owner file MAJ.FST; the other bytes are the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/standard/import_standard.h"
#include "formats/standard/import_standard_ciselniky.h"
#include "formats/standard/ishul_reader_registration.h"
#include "formats/standard/prenasec_data.h"
#include "forest/lhc.h"
#include "forest/majetky.h"
#include "forest/phs_records.h"
#include "forest/registration.h"
#include "framework/message.h"
#include "platform/decimal.h"
#include "platform/scripted_port.h"

namespace {

namespace fs = std::filesystem;
using namespace lestra;

platform::ScriptedPort& Port() {
  static platform::ScriptedPort port;
  return port;
}

const fs::path& Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("lestra-ishul-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string Write(const char* name, std::string_view bytes) {
  fs::path file = Dir() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

void ImportPP(const std::string& path) {
  forest::TLHC lhc;
  formats::standard::TPrenasecZeStandarduData reader(path);
  formats::standard::TImportStandardPP_FST importer;
  importer.SetLHC(&lhc);
  importer.SetJmenoTextFile("PP.FST");
  importer.SetOddelovac(reader.GetOddelovacMeziNasobnymiHodnotami());
  importer.SetInput(&reader);
  try {
    for (reader.NactiRadek(); !reader.GetKonec(); reader.NactiRadek()) {
      (void)reader.GetCisloOddeleni();
      importer.SetNastavuj(true);
      importer.DoIt();
      importer.SetNastavuj(false);
      importer.DoIt();
    }
  } catch (const formats::standard::ChybaImportuStandardu&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setUi(&Port());
  platform::setDecimalSeparator('.');
  forest::RegisterForestClasses();
  formats::standard::RegisterIshulReaderClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      ImportPP(Write("PP.FST", bytes));
      break;
    case 1: {
      forest::TCisHsMN set;
      formats::standard::NactiCiselnikZeStandardu(Write("cis_051.FST", bytes), set);
      break;
    }
    default: {
      forest::TmajetkyMN set;
      formats::standard::NactiMajiteleZeStandardu(Write("MAJ.FST", bytes), set);
      break;
    }
  }
  framework::DiscardPostedMessages();
  Port().clearCalls();
  return 0;
}
