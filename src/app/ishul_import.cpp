#include "app/ishul_import.h"

#include <memory>

#include "app/driver.h"
#include "app/lesni_celek.h"
#include "forest/ciselnemor.h"
#include "forest/drevina.h"
#include "forest/lhc.h"
#include "forest/objemy_bez_kury.h"
#include "forest/oddeleni.h"
#include "formats/standard/import_standard.h"
#include "formats/standard/import_standard_ciselniky.h"
#include "formats/standard/prenasec_data.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/phs_tables.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace fs = std::filesystem;
namespace st = formats::standard;
namespace v98 = formats::vorg98;
using platform::ui;

GeneraceImportu generace98() {
  GeneraceImportu g;
  g.puvodDatOthers = "IS 98";
  return g;
}

namespace {

// The IS HÚL directory dialog; its answer is remembered under IS_HUL.
std::string chooseIshulDirectory() {
  platform::IniFile ini(platform::homeFile("vvg.ini").string());
  const std::string initial = ini.readString("DATABASE", "IS_HUL", platform::homeDirectory().string());
  auto chosen = ui().chooseDirectory(platform::DialogPurpose::IshulDirectory, "Vyhledej adresář IS HÚL .", initial);
  if (!chosen) return v98::kNothingChosen;
  ini.writeString("DATABASE", "IS_HUL", platform::absolutePath(*chosen).string());
  return *chosen;
}

// One reader with its importer.
struct Soubor {
  std::unique_ptr<st::TPrenasecZeStandarduData> reader;
  std::unique_ptr<st::TImportStandardPP_FST> importer;
  bool present = false;

  Soubor(const fs::path& dir, const char* name, const std::string& puvod, forest::TLHC& header, std::int32_t kind) {
    auto path = platform::findInDirectory(dir, name);
    present = path.has_value();
    reader = std::make_unique<st::TPrenasecZeStandarduData>();
    if (present) reader->Otevri(path->string());
    importer = std::make_unique<st::TImportStandardPP_FST>();
    importer->SetLHC(&header);
    importer->SetDruhDat(kind);
    importer->SetOddelovac(reader->GetOddelovacPropert());
    importer->SetJmenoTextFile(name);
    importer->SetPUVOD_DAT_PP(puvod);
    importer->SetInput(reader.get());
    reader->NactiRadek();
  }
  bool konec() const { return reader->GetKonec(); }
  std::int32_t odd() const { return reader->GetCisloOddeleni(); }
  void pass(bool nastavuj) {
    importer->SetNastavuj(nastavuj);
    importer->DoIt();
  }
  std::string key(std::initializer_list<st::KlicovySloupec> columns) const {
    std::string out;
    for (auto c : columns) out += (out.empty() ? "" : ",") + reader->Hodnota(c);
    return out;
  }
};

void loadCodeList(const fs::path& dir, const char* name, forest::TLesniMnozina* set, bool always) {
  auto path = platform::findInDirectory(dir, name);
  if (!path && !always) return;
  if (set != nullptr) st::NactiCiselnikZeStandardu(path ? path->string() : (dir / name).string(), *set);
}

}  // namespace

bool ZeStandardu98(TLesniCelek& s, const std::string& directory) { return ZeStandardu(s, generace98(), directory); }

bool ZeStandardu(TLesniCelek& s, const GeneraceImportu& g, const std::string& directoryArg) {
  std::string directory = directoryArg == kVyberSiSam ? chooseIshulDirectory() : directoryArg;
  if (directory == v98::kNothingChosen) return false;
  if (!platform::directoryExists(directory)) {
    ui().message("Adresář ISHÚL \"" + directory + "\" neexistuje.");
    return false;
  }
  const fs::path dir = directory;
  if (!platform::findInDirectory(dir, "PP.FST") && !platform::findInDirectory(dir, "BZL.FST") &&
      !platform::findInDirectory(dir, "JP.FST")) {
    ui().message("V adresáři ISHÚL \"" + directory + "\" není žádný ze souborů PP.FST, BZL.FST a JP.FST.");
    return false;
  }

  // Code lists into the holder.
  forest::TCiselNemor& holder = *s.GetCiselNemor();
  loadCodeList(dir, "Cis_051.FST", holder.Mnozina<forest::THospSoubPhsMN>(), true);
  loadCodeList(dir, "Cis_052.FST", holder.OrgUrMN(1), true);
  loadCodeList(dir, "Cis_053.FST", holder.OrgUrMN(2), true);
  loadCodeList(dir, "Cis_054.FST", holder.Mnozina<forest::TOLHMN>(), true);
  loadCodeList(dir, "Cis_055.FST", holder.KatastryMN(), g.cis055Always);
  if (auto maj = platform::findInDirectory(dir, "MAJ.FST"))
    if (auto* owners = holder.Mnozina<forest::TmajetkyMN>()) st::NactiMajiteleZeStandardu(maj->string(), *owners);

  // The destination: chosen or made in its dialog, emptied, its management-set
  // tables written from the holder while no module holds them, then opened.
  // Its tables are written in a work copy (a copy of the directory, for an
  // import that adds to it), which replaces the directory only when the
  // import ends well.
  std::string dataDir;
  std::shared_ptr<platform::DirectoryReplacement> replacement;
  {
    v98::Ovr98Options options{v98::Role::Destination, true};
    options.replaceWhole = true;
    v98::TOvr98 chosen(options);
    if (g.emptyDestination && !chosen.VyprazdniZdroj(true)) return false;
    dataDir = chosen.targetDirectory();
    replacement = chosen.replacement();
    const std::string phs = chosen.phsDirectory();
    chosen.close();
    const auto failed = v98::ZapisTabulkyPhs(phs, holder);
    if (!failed.empty()) return false;  // reported by name
  }
  {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "DATA", "PATH=" + dataDir);
  }
  v98::Ovr98Options reopened{v98::Role::Destination, false};
  reopened.replacement = replacement;
  s.SetOvr98(std::make_unique<v98::TOvr98>(reopened));
  v98::TOvr98& destination = *s.Ovr98();
  struct Release {
    TLesniCelek& s;
    ~Release() { s.SetOvr98(nullptr); }
  } release{s};

  forest::TLHC& header = *s.LHC();
  const std::int32_t kind = s.DruhDat();
  Soubor pp(dir, "PP.FST", g.puvodDatPP, header, kind);
  Soubor bzl(dir, "BZL.FST", g.puvodDatOthers, header, kind);
  Soubor jp(dir, "JP.FST", g.puvodDatOthers, header, kind);
  std::unique_ptr<Soubor> lhc;
  if (g.readLhcFst) {
    lhc = std::make_unique<Soubor>(dir, "LHC.FST", g.puvodDatOthers, header, kind);
    if (lhc->present && !lhc->konec()) lhc->pass(true);
  }

  using K = st::KlicovySloupec;
  bool result = false, first = true;
  const bool suppress = s.NacitatCeleOddeleni() == 0;
  auto inHand = [&]() { return header.Oddeleni(); };
  // A compartment in hand not yet saved lets a group run only for its own rows.
  auto gate = [&](std::int32_t odd) {
    forest::TOddeleni* c = inHand();
    return c == nullptr || c->GetUlozeno() || c->GetODD() == odd;
  };
  try {
    while (!pp.konec() || !bzl.konec() || !jp.konec()) {
      const std::int32_t PP = pp.odd(), BZL = bzl.odd(), JP = jp.odd();
      bool progressed = false;
      if (!pp.konec() && (bzl.konec() || BZL >= PP) && (jp.konec() || JP >= PP)) {
        StavovyRadek(s, "Z IS HÚL načítám oddělení " + std::to_string(PP));
        do {
          const std::string k = pp.key({K::ODD, K::DIL, K::POR, K::PSK, K::ETAZ, K::DR_ZKR});
          StavovyRadek(s, "Z IS HÚL nastavuju PP \"" + k + "\"");
          pp.pass(true);
          StavovyRadek(s, "Z IS HÚL načítám PP \"" + k + "\"");
          pp.pass(false);
          pp.reader->NactiRadek();
          progressed = true;
        } while (!pp.konec() && inHand() != nullptr && inHand()->GetODD() == pp.odd());
      }
      const std::int32_t PP2 = pp.odd();
      if (!bzl.konec() && (pp.konec() || bzl.odd() < PP2) && (jp.konec() || jp.odd() >= bzl.odd()) &&
          gate(bzl.odd())) {
        do {
          const std::string k = bzl.key({K::ODD, K::DIL, K::POR}) + ",Bezlesi \"" + bzl.reader->Hodnota(K::BZL);
          StavovyRadek(s, "Z IS HÚL nastavuju BZL\"" + k + "\"");
          bzl.pass(true);
          StavovyRadek(s, "Z IS HÚL načítám BZL\"" + k + "\"");
          bzl.pass(false);
          bzl.reader->NactiRadek();
          progressed = true;
        } while (!bzl.konec() && inHand() != nullptr && inHand()->GetODD() == bzl.odd());
      }
      if (!jp.konec() && (pp.konec() || jp.odd() < pp.odd()) && (bzl.konec() || jp.odd() < bzl.odd()) &&
          gate(jp.odd())) {
        do {
          const std::string k = jp.key({K::ODD, K::DIL, K::POR}) + ",JINY \"" + jp.reader->Hodnota(K::JP);
          StavovyRadek(s, "Z IS HÚL nastavuju JINY POZ \"" + k + "\"");
          jp.pass(true);
          StavovyRadek(s, "Z IS HÚL načítám JINY POZ \"" + k + "\"");
          jp.pass(false);
          jp.reader->NactiRadek();
          progressed = true;
        } while (!jp.konec() && inHand() != nullptr && inHand()->GetODD() == jp.odd());
      }
      forest::TOddeleni* c = inHand();
      if (c == nullptr || c->GetUlozeno()) {
        if (!progressed) break;  // nothing to save and no row taken: the files end here
        continue;
      }
      if (first) {
        v98::UlozLHC(header, destination);
        first = false;
      }
      StavovyRadek(s, "Z IS HÚL načítám pred vypoctenim Tab Zasob ");
      {
        forest::ObjemySKurou withBark;
        forest::ObnovTabulkoveZasoby(c);
      }
      StavovyRadek(s, "Z IS HÚL načítám pred ulozenim typ ulozeni=98");
      v98::UlozOddeleni(*c, destination, suppress);
      c->SetUlozeno(true);
      StavovyRadek(s, g.savedStatus + std::to_string(c->GetODD()));
      result = true;
    }
  } catch (const st::ChybaImportuStandardu& e) {
    ui().message(e.what());
    header.OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
    return false;
  }
  header.OddeleniMN()->UvolniPrvkyTridy(forest::TOddeleni::StaticClass());
  if (result) destination.commit();
  ui().message("hotovo");
  return result;
}

}  // namespace lestra::app
