/*
 * Adds the data-file reader, the code-list reader and the PP import class to a class registry; the
 * overload without a parameter fills the program's registry, and a static flag makes its later
 * calls return at once.
 */
#include "formats/standard/ishul_reader_registration.h"

#include "formats/standard/import_standard.h"
#include "formats/standard/prenasec_ciselnik.h"
#include "formats/standard/prenasec_data.h"

namespace lestra::formats::standard {

void RegisterIshulReaderClasses(framework::TNemorClasses& r) {
  r.AddClass(TPrenasecZeStandarduData::StaticClass());
  r.AddClass(TPrenasecZeStandarduCiselnik::StaticClass());
  r.AddClass(TImportStandardPP_FST::StaticClass());
}

void RegisterIshulReaderClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterIshulReaderClasses(framework::NemorClasses());
}

}  // namespace lestra::formats::standard
