#pragma once
// The IS HÚL export of one unit: the code-list files, MAJ.FST, LHC.FST, the
// data files and KATALOG.FST, written in one pass over the compartments.
//
// Use (the session's export operations):
//
//   standard::ExportStandardu e;
//   e.adresar = session.AdresarIshulu;     // already created
//   e.generace = standard::GeneraceExportu::Rok1999;
//   e.ost = true;                          // false for the Vorg 97 "1999" export
//   e.maj = !lcrIni;
//   e.seznamExport = master; e.seznamPP = …; …   (may be null)
//   e.lhc = &unit;
//   e.dalsiOddeleni = [&] { return loadNextIntoUnit(); };   // nullptr at the end
//   e.ciselniky = &codeLists;
//   e.status = [&](const std::string& t) { ui.setStatus(t); };
//   bool ok = standard::ExportDoStandardu(e, ui);
//
// Order: block 1 of the code lists, block 2, LHC.FST ("1999", "2000"), then the
// compartment pass writing every data file of the generation (BZL, JP, OST,
// PP; for "2000" also CPB, CPJ, CPP) and the grouping for MAJ.FST, then
// MAJ.FST and KATALOG.FST. Each data file gets its header with the exact row
// count at the end of the pass; the bytes are those of one counting and one
// writing pass per file. For "2000" every stand group, non-forest land and
// other land without a parcel part gets an empty one before its rows are
// written. The last compartment stays in the unit's compartment set.
#include <filesystem>
#include <functional>
#include <string>

#include "formats/standard/export_standard_cis.h"

namespace lestra::platform {
class UiPort;
}
namespace lestra::forest {
class TLHC;
class TOddeleni;
class TLesniStringListElement;
class tciselnik;
}  // namespace lestra::forest

namespace lestra::formats::standard {

struct ExportStandardu {
  // The output directory (the session's AdresarIshulu); it must exist. Only
  // files of this directory are written.
  std::filesystem::path adresar;
  GeneraceExportu generace = GeneraceExportu::Rok1999;
  // OST.FST: "1999" from a Vorg 98 source and "2000"; not the first
  // generation, not "1999" from Vorg 97.
  bool ost = true;
  // MAJ.FST: not with the LČR ini.
  bool maj = true;

  // The master column list (SeznamExportStandard) and the per-file lists
  // (SeznamStandardPP_FST …); null or empty lists name no column. An empty
  // master list ends the export before any file is written.
  forest::TLesniStringListElement* seznamExport = nullptr;
  forest::TLesniStringListElement *seznamLHC = nullptr, *seznamPP = nullptr, *seznamBZL = nullptr,
                                  *seznamJP = nullptr, *seznamOST = nullptr, *seznamCPP = nullptr,
                                  *seznamCPB = nullptr, *seznamCPJ = nullptr;

  // The unit header; its compartment set receives the compartments.
  forest::TLHC* lhc = nullptr;
  // Loads the next compartment into the unit's compartment set and answers it;
  // nullptr after the last. A loader failure should throw (std::exception):
  // the export then ends without success, naming the error. Called once per
  // compartment (one pass).
  std::function<forest::TOddeleni*()> dalsiOddeleni;
  // The session's code lists: the cis files and the owner names of MAJ.FST.
  // Null: no code-list files, owner names empty.
  forest::tciselnik* ciselniky = nullptr;
  // The status line; may be empty.
  std::function<void(const std::string&)> status;
};

// Runs the export. A unit whose ETAT_TO is -1 gets the message "Na datech
// \"" + the parent of adresar + "\" není zadana maximální těžba. Použij program
// Ploma." and nothing is written. Answers true when every file was written whole. On false
// the user has been told why through ui (the file named: an input/output
// error, a row that could not be made, an unloadable compartment, a missing
// maximum felling, an empty master list); files finished before remain, a
// data file in progress keeps its old content. Shows no success text: that
// is the caller's.
bool ExportDoStandardu(const ExportStandardu& e, platform::UiPort& ui);

}  // namespace lestra::formats::standard
