/*
 * Loads IS HÚL code-list and owner files into a forest set through one template that walks a
 * reader row by row. Each valid row adds a member whose settable properties, matched by column
 * name plus a suffix, receive the row's text values. The two public functions differ only in the
 * reader type and the suffix.
 */
#include "formats/standard/import_standard_ciselniky.h"

#include <vector>

#include "formats/standard/prenasec_ciselnik.h"
#include "formats/standard/prenasec_data.h"
#include "forest/lesni_mnozina.h"
#include "framework/property.h"

namespace lestra::formats::standard {

namespace fw = framework;

namespace {

// Adds one member for the current row; the properties are resolved once, on
// the first member, by the column names with the suffix.
template <class Reader>
int Nacti(Reader& reader, forest::TLesniMnozina& cil, const std::string& pripona) {
  int pridano = 0;
  std::vector<const fw::PropertyInfo*> vlastnosti;
  bool vyreseno = false;
  // NactiRadek runs before each GetKonec test, so a row is read before the end is checked; invalid
  // rows add no member and are not counted.
  for (reader.NactiRadek(); !reader.GetKonec(); reader.NactiRadek()) {
    if (!reader.RadekPlatny()) continue;
    // The name comes from the reader's row counter, which also advances on skipped rows: with row
    // 3 invalid, the members are named from 1, 2 and 4.
    cil.SetNovyPrvekVzdy(cil.PlneJmeno(std::to_string(reader.GetCisloNactenehoRadku())));
    fw::TElement* clen = cil.GetAktualniPrvek();
    if (clen == nullptr) break;  // the set takes no members
    if (!vyreseno) {
      vyreseno = true;
      for (int i = 0; i < reader.PocetSloupcu(); ++i) {
        const fw::PropertyInfo* p = clen->ClassType().FindProperty(reader.JmenoSloupce(i) + pripona);
        vlastnosti.push_back(p != nullptr && p->hasSetter ? p : nullptr);
      }
    }
    for (int i = 0; i < reader.PocetSloupcu() && i < static_cast<int>(vlastnosti.size()); ++i)
      if (const fw::PropertyInfo* p = vlastnosti[static_cast<std::size_t>(i)])
        fw::AssignPropertyText(*clen, *p, reader.HodnotaSloupce(i));
    ++pridano;
  }
  return pridano;
}

}  // namespace

int NactiCiselnikZeStandardu(const std::string& path, forest::TLesniMnozina& cil) {
  TPrenasecZeStandarduCiselnik reader(path);
  return Nacti(reader, cil, "");
}

int NactiMajiteleZeStandardu(const std::string& path, forest::TLesniMnozina& cil) {
  TPrenasecZeStandarduData reader(path);
  return Nacti(reader, cil, "_C");
}

}  // namespace lestra::formats::standard
