// The session's IS HÚL exports: the frame around the file writer.
#include "app/driver.h"
#include "app/lesni_celek.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/standard/export_standard.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace v97 = formats::vorg97;
namespace v98 = formats::vorg98;
namespace st = formats::standard;
using platform::ui;

// generation: 0 the first, 1999, 2000.
bool TLesniCelek::exportStandard(int generation, bool fromVorg97) {
  // From Vorg 97 the session's own source module is read; otherwise a new Vorg 98 source module
  // replaces the one the session held before the session is initialised.
  if (fromVorg97) {
    GetOvr();
    InicializujZVorg97();
  } else {
    SetOvr98(std::make_unique<v98::TOvr98>(v98::Ovr98Options{v98::Role::Source, true}));
    InicializujZVorg98();
  }
  const std::string dir = GetAdresarIshulu();
  if (!platform::createDirectories(dir)) {
    ui().error("Adresář \"" + dir + "\" nelze vytvořit.");
    return false;
  }
  st::ExportStandardu e;
  e.adresar = dir;
  // 0 gives the first generation and 1999 the 1999 one; any other value, not only 2000, gives the
  // 2000 generation.
  e.generace = generation == 0      ? st::GeneraceExportu::Prvni
               : generation == 1999 ? st::GeneraceExportu::Rok1999
                                    : st::GeneraceExportu::Rok2000;
  // OST is written for neither Vorg 97 export: (0, true) fails the second test and (1999, true)
  // the first; (1999, false) and (2000, false) write it.
  e.ost = !(fromVorg97 && generation == 1999) && generation != 0;
  e.maj = !JmenujeLcrIni(GetAdrStandardIniFile());
  e.seznamExport = GetSeznamExportStandard();
  // Without an export list no file is opened and nothing is written.
  if (e.seznamExport == nullptr) return false;
  e.seznamLHC = GetSeznamStandardLHC_FST();
  e.seznamPP = GetSeznamStandardPP_FST();
  e.seznamBZL = GetSeznamStandardBZL_FST();
  e.seznamJP = GetSeznamStandardJP_FST();
  if (e.ost) e.seznamOST = GetSeznamStandardOST_FST();
  if (generation == 2000) {  // the parcel-part files
    e.seznamCPP = GetSeznamStandardCPP_FST();
    e.seznamCPB = GetSeznamStandardCPB_FST();
    e.seznamCPJ = GetSeznamStandardCPJ_FST();
  }
  forest::TLHC* header = LHC();
  e.lhc = header;
  e.ciselniky = GetCiselnik();
  // The compartment table is put on its first row so that the first call of dalsiOddeleni reads
  // the first compartment.
  if (fromVorg97)
    Ovr()->table(v98::DataTable::ODDELENI).first();
  else
    Ovr98()->table(v98::DataTable::ODDELENI).first();
  // No exchange file carries the status colours of properties, and no value
  // written depends on them: the compartments are read without them, whatever
  // the session's setting for whole compartments says.
  e.dalsiOddeleni = [&]() -> forest::TOddeleni* {
    forest::TOddeleni* c = fromVorg97 ? v97::NactiOddeleni(*Ovr()) : v98::NactiOddeleni(*Ovr98(), true);
    // Placing each compartment frees the one before it, so the header holds one at a time; a null
    // result ends the writer's walk.
    if (c != nullptr) VlozDoLHC(*header, c);
    return c;
  };
  e.status = [this](const std::string& text) { StavovyRadek(*this, text); };
  const bool done = st::ExportDoStandardu(e, ui());
  // The last compartment is freed from the header whether the export succeeded or not.
  header->OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
  return done;
}

bool TLesniCelek::ExportDoStandardu97() { return exportStandard(0, true); }
bool TLesniCelek::ExportDoStandardu97Na99() { return exportStandard(1999, true); }
bool TLesniCelek::ExportDoStandardu98() { return exportStandard(1999, false); }
bool TLesniCelek::ExportDoStandardu2000() { return exportStandard(2000, false); }

}  // namespace lestra::app
