// libFuzzer target: opening and reading a Paradox (.DB with its .MB) or dBASE
// table must end in rows or an engine error, never in a crash.
//
// Input: first byte selects the form (0 .DB, 1 .DB + .MB, 2 .DBF); for form 1
// the next two bytes give the length of the .DB part, the rest is the .MB.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/db/engine_error.h"
#include "formats/db/session.h"
#include "formats/db/table.h"

namespace {

namespace fs = std::filesystem;
namespace db = lestra::formats::db;

const fs::path& workDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("lestra-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void put(const fs::path& p, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool protectedTablesOpen = [] {
    db::addTablePassword("jw");
    return true;
  }();
  (void)protectedTablesOpen;
  if (size < 1) return 0;
  int form = data[0] % 3;
  ++data;
  --size;
  fs::path table;
  fs::remove(workDir() / "t.mb");
  if (form == 2) {
    table = workDir() / "t.dbf";
    put(table, data, size);
  } else {
    table = workDir() / "t.db";
    std::size_t dbLength = size;
    if (form == 1 && size >= 2) {
      dbLength = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
      data += 2;
      size -= 2;
      put(workDir() / "t.mb", data + dbLength, size - dbLength);
    }
    put(table, data, dbLength);
  }
  try {
    db::Table t;
    t.setTableName(table.string());
    t.setReadOnly(true);
    t.open();
    for (t.first(); !t.eof(); t.next())
      for (std::size_t i = 0; i < t.fieldCount(); ++i) (void)t.field(i).asString();
  } catch (const db::EngineError&) {
  }
  return 0;
}
