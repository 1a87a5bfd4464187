/*
 * Runs one whole IS HÚL export: the code-list files, LHC.FST, a single pass over the compartments
 * that feeds every data-file writer and the optional owner grouping, then MAJ.FST and KATALOG.FST.
 * DataFiles chooses the writers for the generation. Each writer is started (its layout problems
 * reported), fed each compartment through SetInput and DoIt, and finished once the pass ends.
 * current always holds the file being written so that the catch blocks can name it. Written
 * collects the finished file names so that KATALOG.FST entries this run did not produce can be
 * reported.
 */
#include "formats/standard/export_standard.h"

#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/standard/export_maj.h"
#include "formats/standard/export_standard_writers.h"
#include "formats/standard/fst_layout.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

using namespace zapis;

namespace {

// A data-file writer together with its column list and the status text shown before each
// compartment number.
struct DataFile {
  std::unique_ptr<TExportStandardFst> writer;
  forest::TLesniStringListElement* list;
  const char* status;  // the status text before the compartment number
};

// The names written, compared ignoring case.
struct Written {
  // A linear search that ignores case, so a catalogue entry spelled "maj.fst" counts as the
  // written "MAJ.FST".
  std::vector<std::string> names;
  void Add(const std::string& name) { names.push_back(name); }
  bool Has(const std::string& name) const {
    for (const std::string& n : names)
      if (platform::equalsIgnoreCase(n, name)) return true;
    return false;
  }
};

// Example: {"A","B","C"} gives "A, B, C", and an empty list gives "".
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The order here (BZL, JP, optional OST, PP, then CPB, CPJ, CPP for "2000") is the order in which
// the pass feeds the writers and in which they are finished. OST needs both e.ost and a generation
// other than the first.
std::vector<DataFile> DataFiles(const ExportStandardu& e) {
  std::vector<DataFile> files;
  files.push_back({std::make_unique<TExportStandardBZL_FST>(), e.seznamBZL, "exportuji do BZL.FST "});
  files.push_back({std::make_unique<TExportStandardJP_FST>(), e.seznamJP, " Exportuji do JP.FST "});
  if (e.ost && e.generace != GeneraceExportu::Prvni)
    files.push_back({std::make_unique<TExportStandardOST_FST>(), e.seznamOST, " Exportuji do OST.FST "});
  files.push_back({std::make_unique<TExportStandardPP_FST>(), e.seznamPP, "exportuji do PP.FST "});
  if (e.generace == GeneraceExportu::Rok2000) {
    files.push_back({std::make_unique<TExportStandardCPB_FST>(), e.seznamCPB, "exportuji do CPB.FST "});
    files.push_back({std::make_unique<TExportStandardCPJ_FST>(), e.seznamCPJ, "exportuji do CPJ.FST "});
    files.push_back({std::make_unique<TExportStandardCPP_FST>(), e.seznamCPP, "exportuji do CPP.FST "});
  }
  for (DataFile& f : files) f.writer->SetName(std::string("ExportStandard") + std::string(f.writer->FileName()));
  return files;
}

// Tells the user about list names the file does not carry and about an order
// other than the rows': the header always follows the rows.
void ReportLayout(const TExportStandardFst& w, platform::UiPort& ui) {
  const FileLayout& l = w.Layout();
  if (!l.unknown.empty())
    ui.warning("Sekce \"" + std::string(w.Section()) + "\": položky " + Joined(l.unknown) + " soubor " +
               std::string(w.FileName()) + " nemá, nezapíší se.");
  if (l.reordered)
    ui.warning("Sekce \"" + std::string(w.Section()) + "\": položky jsou uvedeny v jiném pořadí, než je soubor " +
               std::string(w.FileName()) + " zapisuje; zapíší se v pořadí souboru.");
}

// Also reached when the failure came before DataFiles filled the vector; files is then empty and
// nothing is abandoned.
void AbandonAll(std::vector<DataFile>& files) {
  for (DataFile& f : files) f.writer->Abandon();
}

}  // namespace

// Three checks come before any write: a unit header, a maximum felling, and a non-empty master
// list. Each failed check returns false after telling the user.
bool ExportDoStandardu(const ExportStandardu& e, platform::UiPort& ui) {
  if (e.lhc == nullptr) {
    ui.error("Export do IS HÚL nemá hlavičku lesního celku.");
    return false;
  }
  forest::TLHC& lhc = *e.lhc;
  if (lhc.GetPropertyInteger("ETAT_TO") == -1) {
    ui.message("Na datech \"" + e.adresar.parent_path().string() +
               "\" není zadana maximální těžba. Použij program Ploma.");
    return false;
  }
  if (e.seznamExport == nullptr || e.seznamExport->Count() == 0) {
    ui.error("Seznam položek exportu do IS HÚL je prázdný; do \"" + e.adresar.string() +
             "\" se nic nezapíše.");
    return false;
  }

  Written written;
  std::vector<DataFile> files;
  std::string current;  // the file being written, for the message of a failure
  try {
    // The code lists, block 1 then block 2.
    if (e.ciselniky != nullptr) {
      // Block 1 before block 2. The code lists are skipped entirely without ciselniky, and then
      // KATALOG.FST may report their files as not written.
      for (int blok : {1, 2})
        for (const CiselnikFst& c : CiselnikyFst(e.generace, blok)) {
          current = c.soubor;
          ZapisCiselnikFst(e.adresar, c, e.ciselniky, lhc);
          written.Add(c.soubor);
        }
    }

    // LHC.FST is written only for the "1999" and "2000" generations, with the unit itself as the
    // only input. The I/O check runs before Finish so that a failed write throws while current
    // still names LHC.FST.
    if (e.generace != GeneraceExportu::Prvni) {
      current = "LHC.FST";
      TExportStandardLHC_FST writer;
      writer.SetName("ExportStandardLHC.FST");
      writer.Start(e.adresar, lhc, e.seznamExport, e.seznamLHC);
      ReportLayout(writer, ui);
      writer.SetInput(&lhc);
      writer.DoIt();
      if (writer.IoFailed()) throw std::runtime_error(writer.IoError());
      writer.Finish(e.seznamExport, e.seznamLHC);
      written.Add("LHC.FST");
    }

    files = DataFiles(e);
    for (DataFile& f : files) {
      current = std::string(f.writer->FileName());
      f.writer->Start(e.adresar, lhc, e.seznamExport, f.list);
      ReportLayout(*f.writer, ui);
    }
    // Cleared so that a loader exception during the pass produces the generic error text instead
    // of blaming the last data file that was started.
    current.clear();

    // One pass: the grouping and every data file, compartment by compartment.
    framework::TOwnerEntity groups;
    groups.SetName("KatDleMaj");
    std::unique_ptr<KatDleMaj> grouping;
    // The groups entity lives in this try block, and the grouping is created only when MAJ.FST is
    // wanted.
    if (e.maj) grouping = std::make_unique<KatDleMaj>(groups);
    // With no loader set, the loop runs zero times. The data files are still finished, with zero
    // rows.
    while (forest::TOddeleni* odd = e.dalsiOddeleni ? e.dalsiOddeleni() : nullptr) {
      const std::string cislo = std::to_string(odd->GetODD());
      if (grouping) {
        if (e.status) e.status(" Načítám majitele a katastry z oddělení " + cislo);
        grouping->Pridej(*odd);
      }
      // Parcel parts are completed before any writer sees the compartment, so every file of the
      // "2000" pass gets the same parts.
      if (e.generace == GeneraceExportu::Rok2000) DoplnPrazdneCastiParcel(*odd);
      for (DataFile& f : files) {
        if (e.status) e.status(f.status + cislo);
        f.writer->SetInput(odd);
        f.writer->DoIt();
        // The input is cleared after each compartment because loading the next compartment may
        // free this one.
        f.writer->SetInput(nullptr);
        if (f.writer->IoFailed()) {
          current = std::string(f.writer->FileName());
          throw std::runtime_error(f.writer->IoError());
        }
      }
    }
    // Destroying the grouping detaches its groupper from groups before ZapisMajFst reads the
    // groups.
    grouping.reset();

    // An incomplete data file does not stop the export. It only makes the result false once every
    // file has been finished and reported.
    bool whole = true;
    for (DataFile& f : files) {
      current = std::string(f.writer->FileName());
      f.writer->Finish(e.seznamExport, f.list);
      written.Add(current);
      if (f.writer->FailedElements() > 0) {
        whole = false;
        ui.error("Soubor " + f.writer->Target().string() + " je neúplný, počet nezapsaných prvků: " +
                 std::to_string(f.writer->FailedElements()) + ".");
      }
    }

    if (e.maj) {
      current = "MAJ.FST";
      ZapisMajFst(e.adresar, groups, lhc, e.ciselniky);
      written.Add("MAJ.FST");
    }

    current = "KATALOG.FST";
    std::vector<std::string> others;
    for (const FstFile& f : FstFilesForKatalog(e.adresar))
      if (!written.Has(f.name)) others.push_back(f.name);
    // The generation is written as "" for the first generation, "1999", or "2000".
    WriteKatalog(e.adresar, e.generace == GeneraceExportu::Prvni ? "" : e.generace == GeneraceExportu::Rok1999 ? "1999" : "2000");
    if (!others.empty())
      ui.warning("KATALOG.FST uvádí i soubory, které tento export nezapsal: " + Joined(others) + ".");
    return whole;
  } catch (const std::exception& ex) {
    AbandonAll(files);
    const std::string file = current.empty() ? std::string() : (e.adresar / current).string();
    ui.error(file.empty() ? std::string("Export do IS HÚL skončil chybou: ") + ex.what()
                          : "Soubor " + file + " nebyl zapsán: " + ex.what());
    return false;
  } catch (...) {
    AbandonAll(files);
    ui.error("Export do IS HÚL skončil neznámou chybou.");
    return false;
  }
}

}  // namespace lestra::formats::standard
