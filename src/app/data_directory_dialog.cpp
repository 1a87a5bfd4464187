/*
 * Runs the Vorg data-directory dialog through the UI port and keeps the recent-sources list in a
 * model file in the home. `loadRecent` reads the stored list into fresh entries, and
 * `TS_VyhlSoub1` fills the form from them and offers a callback that creates a new directory.
 * After the dialog it saves rows the user removed, prepares a newly created source from the home
 * templates, and records the choice through `ZapisDoZdroju`. `installDataDirectoryDialog` routes
 * every Vorg 98 directory request through `TS_VyhlSoub1`, turning a cancel or an alias into no
 * answer.
 */
#include "app/data_directory_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "forest/model_file.h"
#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "framework/message.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/home.h"

namespace lestra::app {

namespace fs = std::filesystem;
namespace fw = framework;
namespace v98 = formats::vorg98;
using platform::ui;

// Registers the four stored fields and the two computed ones by these names.
LESTRA_PROPERTIES(TZdroje) {
  using T = TZdroje;
  c.Field<&T::LHC_KOD>("LHC_KOD");
  c.Field<&T::LHC_NAZ>("LHC_NAZ");
  c.Field<&T::ZDROJ_ADR>("ZDROJ_ADR");
  c.Field<&T::MDateTime>("MDateTime");
  c.Computed<&T::GetSDateTime>("SDateTime");
  c.Computed<&T::GetDateTimeJakoMinusFloat>("DateTimeJakoMinusFloat");
}

TZdrojeMN::TZdrojeMN() : forest::TLesniMnozina(TZdroje::StaticClass(), "Zdroj") {}
// The set registers no properties of its own.
LESTRA_PROPERTIES(TZdrojeMN) { (void)c; }

std::string TZdroje::GetSDateTime() const {
  // A zero time means never recorded and shows as empty.
  if (MDateTime == 0) return {};
  // Days since 1899-12-30 to a calendar date.
  const double whole = std::floor(MDateTime);
  // 25569 days separate the 1899-12-30 epoch from 1970-01-01. For example, 25569.75 gives `t` = 0,
  // so 1.1.1970, and `seconds` = 64800, so "1.1.1970 18:00:00". `gmtime_r` keeps the date free of
  // any local-time offset.
  std::time_t t = static_cast<std::time_t>((whole - 25569.0) * 86400.0);
  std::tm tm{};
  gmtime_r(&t, &tm);
  long seconds = std::lround((MDateTime - whole) * 86400.0);
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%02ld:%02ld", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                static_cast<int>(seconds / 3600), (seconds / 60) % 60, seconds % 60);
  return text;
}

namespace {

fs::path recentFile() { return platform::homeFile(kRecentSourcesFile); }

// Returns an empty list when the file is missing, does not load, or holds no `TZdrojeMN` at its
// root or among the root's direct elements.
std::unique_ptr<TZdrojeMN> loadRecent() {
  auto list = std::make_unique<TZdrojeMN>();
  if (!platform::fileExists(recentFile())) return list;
  std::unique_ptr<fw::TOwnerEntity> root(forest::NactiModelovySoubor(recentFile().string(), false));
  if (!root) return list;
  TZdrojeMN* stored = root->As<TZdrojeMN>();
  if (stored == nullptr)
    for (fw::TElement* e : root->Elements())
      if (e != nullptr && (stored = e->As<TZdrojeMN>()) != nullptr) break;
  if (stored == nullptr) return list;
  for (fw::TElement* e : stored->Elements())
    if (auto* z = e ? e->As<TZdroje>() : nullptr) {
      // `root` is destroyed on return, so each entry is copied into the returned list instead of
      // being kept.
      auto* copy = new TZdroje();
      copy->SetName(z->Name());
      copy->LHC_KOD = z->LHC_KOD;
      copy->LHC_NAZ = z->LHC_NAZ;
      copy->ZDROJ_ADR = z->ZDROJ_ADR;
      copy->MDateTime = z->MDateTime;
      list->SetNextElement(copy);
    }
  return list;
}

// Pointers into `list`, valid only while it lives. Null elements and elements of other classes are
// skipped.
std::vector<TZdroje*> entries(TZdrojeMN& list) {
  std::vector<TZdroje*> out;
  for (fw::TElement* e : list.Elements())
    if (auto* z = e ? e->As<TZdroje>() : nullptr) out.push_back(z);
  return out;
}

// A plain directory name: no separators, not "." or "..".
bool plainName(const std::string& name) {
  // "zdroj" passes; "", "..", "a/b" and "a\b" fail.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// The empty templates of the home, made on first use.
fs::path templateDirectory(const char* which) {
  const fs::path zdroj = platform::homeFile("PRAZDDATA") / "ZDROJ";
  // The ZDROJ template is created whenever its ODDELENI.DB is missing, even when the PHS template
  // is asked for.
  if (!platform::fileExists(zdroj / "ODDELENI.DB")) v98::createDataDirectory(zdroj);
  return platform::homeFile("PRAZDDATA") / which;
}

void copyAll(const fs::path& from, const fs::path& to) {
  for (const auto& entry : platform::listFiles(from, "*"))
    platform::copyFile(from / entry.name, to / entry.name, true);
}

// A new directory becomes an empty Vorg 98 source with its PHS beside it.
void prepareNewSource(const fs::path& dir) {
  // A "No" leaves the directory as it was and also skips the PHS step.
  if (platform::findInDirectory(dir, "oddeleni.db")) {
    if (!ui().askYesNo("Dotaz na přepsání zdroje",
                       "Adresář " + dir.string() + " už obsahuje .DB soubory.\nMám je přepsat ?"))
      return;
  }
  copyAll(templateDirectory("ZDROJ"), dir);
  // PHS sits beside the new source, and an existing one is kept untouched.
  const fs::path phs = dir.parent_path() / "PHS";
  if (platform::directoryExists(phs)) return;
  const fs::path defaultTemplate = templateDirectory("PHS");
  auto chosen = ui().chooseDirectory(platform::DialogPurpose::PhsTemplateDirectory,
                                     "U nově založeného zdroje chybí adresář PHS. Vyhledej PHS",
                                     defaultTemplate.string());
  // Without an answer the home's template serves, and the user is told so.
  const bool own = chosen && platform::directoryExists(*chosen);
  const fs::path from = own ? fs::path(*chosen) : defaultTemplate;
  platform::createDirectories(phs);
  copyAll(from, phs);
  if (chosen && !own) ui().warning("Adresář " + *chosen + " neexistuje.");
  if (!own)
    ui().message("Adresář PHS " + phs.string() + " byl založen z prázdné šablony " + defaultTemplate.string() + ".");
}

}  // namespace

// The list is keyed by absolute path. The last equal entry is reused; otherwise a new one, named
// by its position, is added while fewer than `kMaxRecentSources` exist; otherwise the entry with
// the largest negated time, the oldest, is reused. For example, with nine times 45000…45008, the
// max of −45000…−45008 is −45000, so the 45000 entry is replaced.
void ZapisDoZdroju(const std::string& directory) {
  auto list = loadRecent();
  const std::string dir = platform::absolutePath(directory).string();
  TZdroje* entry = nullptr;
  auto all = entries(*list);
  for (TZdroje* z : all)
    if (z->ZDROJ_ADR == dir) entry = z;
  if (entry == nullptr && all.size() < kMaxRecentSources) {
    entry = new TZdroje();
    entry->SetName(list->PlneJmeno(std::to_string(all.size() + 1)));
    list->SetNextElement(entry);
  }
  if (entry == nullptr) {
    // Reached only with a full list, so `all` is not empty.
    entry = *std::max_element(all.begin(), all.end(), [](TZdroje* a, TZdroje* b) {
      return a->GetDateTimeJakoMinusFloat() < b->GetDateTimeJakoMinusFloat();
    });
  }
  entry->ZDROJ_ADR = dir;
  auto lhc = platform::findInDirectory(dir, "LHC.DB");
  // Returning before the save discards the changed entry with `list`.
  if (!lhc) return;
  try {
    formats::db::Table table;
    table.setTableName(lhc->string());
    table.setReadOnly(true);
    table.open();
    table.first();
    // Only the first row of LHC.DB is read; an empty table leaves code and name unchanged.
    if (!table.eof()) {
      if (formats::db::Field* kod = table.findField("LHC_KOD")) entry->LHC_KOD = static_cast<std::int32_t>(kod->asInteger());
      if (formats::db::Field* naz = table.findField("LHC_NAZ")) entry->LHC_NAZ = naz->asString();
    }
  } catch (const std::exception&) {
    // An unreadable LHC.DB leaves the entry without code and name.
  }
  entry->MDateTime = fw::NowAsDateTime();
  // The whole list is written back, replacing the file.
  forest::UlozDoBloku(list.get(), recentFile().string(), 0);
}

std::string TS_VyhlSoub1(const DataDirectoryDialogOptions& options) {
  platform::DataDirectoryForm form;
  form.purpose = options.purpose;
  form.caption = options.caption;
  // A missing initial directory falls back to the home.
  form.initial = platform::directoryExists(options.initial) ? options.initial
                                                            : platform::homeDirectory().string();
  form.mask = options.mask;
  form.offerNewDirectory = options.offerNewDirectory;
  form.showRecent = options.showRecent;
  form.showAlias = options.showAlias;
  // Kept after the dialog so that rows removed from the form can be removed from the stored list
  // too.
  std::unique_ptr<TZdrojeMN> recent = options.showRecent ? loadRecent() : nullptr;
  if (recent)
    for (TZdroje* z : entries(*recent))
      form.recent.push_back({std::to_string(z->LHC_KOD), z->LHC_NAZ, z->ZDROJ_ADR, z->GetSDateTime()});
  // Row count before the dialog; a different count afterwards means rows were removed.
  const std::size_t shown = form.recent.size();

  // Directories the callback made. If there is any, the chosen directory is prepared as a new
  // source.
  std::vector<std::string> created;
  form.newDirectory = [&](const std::string& parent,
                          const std::optional<std::string>& given) -> std::optional<std::string> {
    std::optional<std::string> name = given;
    // Asked only when the front-end gave no name; "zdroj" is the proposed default.
    if (!name) name = ui().askText("Vyhledání řetězce", "Zadej název nového adresáře:", "zdroj");
    if (!name) return std::nullopt;
    const std::string trimmed = fw::TrimSpacesAndNuls(*name);
    if (!plainName(trimmed)) {
      ui().error("Název nového adresáře \"" + trimmed + "\" musí být jedno jméno, bez \"/\" a \"..\".");
      return std::nullopt;
    }
    const fs::path dir = fs::path(parent) / trimmed;
    // A refused directory is returned as chosen without being created or recorded in `created`.
    if (options.refused && options.refused(dir.string())) return dir.string();
    if (!platform::createDirectories(dir)) {
      ui().error("Adresář \"" + dir.string() + "\" nelze vytvořit.");
      return std::nullopt;
    }
    created.push_back(dir.string());
    return dir.string();
  };

  platform::DataDirectoryResult result = ui().chooseDataDirectory(form);
  // On cancel nothing is saved, neither removals nor the recent entry.
  if (result.choice == platform::DataDirectoryChoice::Cancelled) return v98::kNothingChosen;
  if (result.choice == platform::DataDirectoryChoice::Alias) return "ALIAS";

  // Rows the user removed leave the list (saved with the choice below).
  if (recent && form.recent.size() != shown) {
    std::vector<std::string> kept;
    for (const auto& row : form.recent) kept.push_back(row.directory);
    for (TZdroje* z : entries(*recent))
      if (std::find(kept.begin(), kept.end(), z->ZDROJ_ADR) == kept.end()) recent->FreeElement(z);
    forest::UlozDoBloku(recent.get(), recentFile().string(), 0);
  }
  if (!created.empty()) prepareNewSource(result.directory);
  // Every real choice is recorded, including a newly created one.
  ZapisDoZdroju(result.directory);
  return result.directory;
}

void installDataDirectoryDialog() {
  v98::setDataDirectoryDialog([](const v98::DataDirectoryRequest& request) -> std::optional<std::string> {
    DataDirectoryDialogOptions options;
    // Any role other than `Source` asks as a destination. The recent list is shown and the alias
    // choice is not, by the option defaults.
    options.purpose = request.role == v98::Role::Source ? platform::DialogPurpose::SourceDataDirectory
                                                        : platform::DialogPurpose::DestinationDataDirectory;
    options.caption = request.caption;
    options.initial = request.initial;
    options.mask = request.mask;
    options.offerNewDirectory = request.offerNewDirectory;
    options.refused = request.refused;
    std::string chosen = TS_VyhlSoub1(options);
    if (chosen == v98::kNothingChosen || chosen == "ALIAS") return std::nullopt;
    return chosen;
  });
}

}  // namespace lestra::app
