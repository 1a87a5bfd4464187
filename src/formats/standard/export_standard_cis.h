#pragma once
// The code-list files cis_003.FST … cis_056.FST: one code list of the session
// each, with the name line, the column count, the column names (LHC_KOD first
// when the list is prefixed by the unit code), "@", the row count and the rows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/interpret.h"

namespace lestra::forest {
class TDatabaseClass;
class TLHC;
class tciselnik;
}  // namespace lestra::forest

namespace lestra::formats::standard {

// The three generations of the exchange standard.
enum class GeneraceExportu : std::uint8_t { Prvni, Rok1999, Rok2000 };

// Writes one code-list file from a browsing wrapper of the code lists
// (TDatabaseClass): on the wrapper, the header and every row. Only the pairs
// whose field the list has are written, and N counts exactly those.
class TExportStandardCis_FST : public framework::TInterpret {
  LESTRA_CLASS(TExportStandardCis_FST, framework::TInterpret)

  std::string nazev;          // line 1: the code list's name
  std::string predponaLhc;    // the unit code written before every row; empty: none
  bool kodBezMezer = false;   // KOD values lose their blanks (the LES_OBL list)
  // Field -> header name, in column order.
  void SetNextPole(std::string field, std::string header) {
    pole_.emplace_back(std::move(field), std::move(header));
  }

  bool GoInside(framework::TElement*) override { return false; }
  bool Before(framework::TElement* element) override;
  void Action(framework::TElement* element) override;
  // The file's lines from the wrapper's table; without a wrapper (or table) the
  // header alone, without rows.
  void Sestav(forest::TDatabaseClass* wrapper);

  // The file's bytes after a run (header and rows, CR LF ended).
  const std::vector<std::string>& Radky() const { return radky_; }

 private:
  std::vector<std::pair<std::string, std::string>> pole_;
  std::vector<std::string> radky_;
};

// One code-list file of a generation: its file name, the code-list wrapper
// (a `tciselnik` property such as "Tb_DrevCisClass"; empty for cis_018, which
// is written from the unit header), the name line, whether it is prefixed by
// the unit code, whether KOD loses its blanks, and its field -> header pairs.
struct CiselnikFst {
  std::string soubor;
  std::string obal;
  std::string nazev;
  bool sLhc = false;
  bool kodBezMezer = false;
  std::vector<std::pair<std::string, std::string>> pole;
};

// The code-list files of a generation: block 1 (cis_003 … cis_026/cis_030/
// cis_032, with cis_018 for "1999" and "2000") or block 2 (cis_051 …
// cis_055/cis_056), in writing order.
std::vector<CiselnikFst> CiselnikyFst(GeneraceExportu generace, int blok);

// Writes one code-list file into dir (through a TExportStandardCis_FST over the
// holder's wrapper, or by hand for cis_018). A list without a table gets a
// file without rows. Throws std::runtime_error naming the file on failure.
void ZapisCiselnikFst(const std::filesystem::path& dir, const CiselnikFst& ciselnik,
                      forest::tciselnik* ciselniky, forest::TLHC& lhc);

}  // namespace lestra::formats::standard
