#include "app/ishul_import.h"

#include <filesystem>
#include <memory>
#include <system_error>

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
#include "formats/vorg98/vorg98_layout.h"
#include "framework/property.h"
#include "platform/codepage.h"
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
    // Pieces of one value (categories, damage, afforestation) are split at the
    // file's own multi-value separator.
    importer->SetOddelovac(reader->GetOddelovacMeziNasobnymiHodnotami());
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

// A file the import cannot do without: present, a regular file, not empty.
// False after a message naming it.
bool mainFilePresent(const fs::path& dir, const std::string& directory, const char* name) {
  auto path = platform::findInDirectory(dir, name);
  if (!path) {
    ui().message("V adresáři ISHÚL \"" + directory + "\" chybí soubor " + name + "; nic se nezapisuje.");
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) {
    ui().message("\"" + path->string() + "\" není soubor; nic se nezapisuje.");
    return false;
  }
  if (fs::file_size(*path, ec) == 0 || ec) {
    ui().message("Soubor \"" + path->string() + "\" je prázdný; nic se nezapisuje.");
    return false;
  }
  return true;
}

// The header's texts cut to the columns of LHC.DB, each cut with a warning.
void cutHeaderTexts(forest::TLHC& header) {
  const v98::TableLayout* layout = v98::findLayout("LHC.DB");
  if (layout == nullptr) return;
  for (const v98::ColumnDef& column : layout->columns) {
    if (column.type != v98::ColumnType::Alpha || column.size <= 0) continue;
    if (header.ClassType().FindProperty(column.name) == nullptr) continue;
    const std::string value = framework::GetPropertyValueText(&header, column.name);
    const std::size_t length = platform::utf8Length(value);
    if (length <= static_cast<std::size_t>(column.size)) continue;
    const std::string cut = platform::utf8Left(value, static_cast<std::size_t>(column.size));
    ui().warning("Hodnota " + column.name + " hlavičky LHC má " + std::to_string(length) + " znaků, sloupec " +
                 column.name + " tabulky LHC.DB jich pojme " + std::to_string(column.size) +
                 "; ukládá se zkrácená na \"" + cut + "\".");
    framework::SetPropertyValueText(&header, column.name, cut);
  }
}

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
  // The stands and the unit header must be there before the destination is touched.
  if (!mainFilePresent(dir, directory, "PP.FST")) return false;
  if (g.readLhcFst && !mainFilePresent(dir, directory, "LHC.FST")) return false;

  // The readers, each with its first row; a file whose header cannot be read
  // stops the import before anything is written.
  forest::TLHC& header = *s.LHC();
  const std::int32_t kind = s.DruhDat();
  Soubor pp(dir, "PP.FST", g.puvodDatPP, header, kind);
  Soubor bzl(dir, "BZL.FST", g.puvodDatOthers, header, kind);
  Soubor jp(dir, "JP.FST", g.puvodDatOthers, header, kind);
  Soubor ost(dir, "OST.FST", g.puvodDatOthers, header, kind);
  std::unique_ptr<Soubor> lhc;
  if (g.readLhcFst) lhc = std::make_unique<Soubor>(dir, "LHC.FST", g.puvodDatOthers, header, kind);
  for (const Soubor* f : {&pp, &bzl, &jp, &ost, lhc.get()})
    if (f != nullptr && f->present && !f->reader->HlavickaPlatna()) {
      ui().message("Hlavičku souboru \"" + f->reader->Cesta() + "\" nelze přečíst; nic se nezapisuje.");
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

  if (lhc && lhc->present && !lhc->konec()) lhc->pass(true);

  using K = st::KlicovySloupec;
  bool result = false, first = true;
  const bool suppress = s.NacitatCeleOddeleni() == 0;
  auto inHand = [&]() { return header.Oddeleni(); };
  // A compartment in hand not yet saved lets a group run only for its own rows.
  auto gate = [&](std::int32_t odd) {
    forest::TOddeleni* c = inHand();
    return c == nullptr || c->GetUlozeno() || c->GetODD() == odd;
  };
  // The files in merge order: a row group runs when its compartment comes
  // before the current ones of the files above it and not after those below
  // it, so the rows of one compartment are taken from PP, BZL, JP and OST in
  // this order and the compartment is saved once.
  struct Skupina {
    Soubor* f;
    std::string (*status)(const Soubor&);
  };
  const Skupina skupiny[] = {
      {&pp,
       [](const Soubor& f) {
         return "PP \"" + f.key({K::ODD, K::DIL, K::POR, K::PSK, K::ETAZ, K::DR_ZKR}) + "\"";
       }},
      {&bzl,
       [](const Soubor& f) {
         return "BZL\"" + f.key({K::ODD, K::DIL, K::POR}) + ",Bezlesi \"" + f.reader->Hodnota(K::BZL) + "\"";
       }},
      {&jp,
       [](const Soubor& f) {
         return "JINY POZ \"" + f.key({K::ODD, K::DIL, K::POR}) + ",JINY \"" + f.reader->Hodnota(K::JP) + "\"";
       }},
      {&ost,
       [](const Soubor& f) {
         return "OST \"" + f.key({K::ODD, K::DIL, K::POR}) + ",OSTATNI \"" + f.reader->Hodnota(K::OST) + "\"";
       }},
  };
  constexpr std::size_t kSkupin = std::size(skupiny);
  auto muzeBezet = [&](std::size_t k) {
    const Soubor& f = *skupiny[k].f;
    if (f.konec()) return false;
    const std::int32_t odd = f.odd();
    for (std::size_t j = 0; j < kSkupin; ++j) {
      const Soubor& o = *skupiny[j].f;
      if (j == k || o.konec()) continue;
      if (j < k ? !(odd < o.odd()) : !(odd <= o.odd())) return false;
    }
    return k == 0 || gate(odd);
  };
  auto zbyvaRadku = [&]() {
    for (const Skupina& sk : skupiny)
      if (!sk.f->konec()) return true;
    return false;
  };
  try {
    while (zbyvaRadku()) {
      bool progressed = false;
      for (std::size_t k = 0; k < kSkupin; ++k) {
        if (!muzeBezet(k)) continue;
        Soubor& f = *skupiny[k].f;
        if (k == 0) StavovyRadek(s, "Z IS HÚL načítám oddělení " + std::to_string(f.odd()));
        do {
          const std::string what = skupiny[k].status(f);
          StavovyRadek(s, "Z IS HÚL nastavuju " + what);
          f.pass(true);
          StavovyRadek(s, "Z IS HÚL načítám " + what);
          f.pass(false);
          f.reader->NactiRadek();
          progressed = true;
        } while (!f.konec() && inHand() != nullptr && inHand()->GetODD() == f.odd());
      }
      forest::TOddeleni* c = inHand();
      if (c == nullptr || c->GetUlozeno()) {
        if (!progressed) break;  // nothing to save and no row taken: the files end here
        continue;
      }
      if (first) {
        cutHeaderTexts(header);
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
