/*
 * Opens a unit of Vorg 98 data and keeps it open for a run. The unit is a data directory, a
 * code-list directory in the home and, for profiles with PHS access, a PHS directory beside the
 * data directory. The constructor chooses the directory and connects up to three databases. It
 * opens every table that must exist before it creates or alters anything. Column upgrades run on a
 * work copy that is put back file by file. The open handles live in tables_, navrh_ and
 * codeLists_. Row insertion, lookup, emptying, renaming and close work on those handles, and
 * commit places a replaced directory only after close. Creating data, PHS and code-list
 * directories builds them in a work directory beside the target.
 */
#include "formats/vorg98/ovr98.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "formats/db/engine_error.h"
#include "formats/db/query.h"
#include "formats/db/session.h"
#include "formats/vorg98/code_table.h"
#include "formats/vorg98/forest_types.h"
#include "formats/vorg98/table_files.h"
#include "formats/vorg98/vorg98_layout.h"
#include "forest/growth/forest_types.h"
#include "forest/kodovani_uradu.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/operation_aborted.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg98 {

// Alpha, and any value outside the listed enumerators, ends up as a String field.
db::FieldType fieldTypeOf(ColumnType t) {
  switch (t) {
    case ColumnType::Integer: return db::FieldType::Integer;
    case ColumnType::SmallInt: return db::FieldType::SmallInt;
    case ColumnType::Float: return db::FieldType::Float;
    case ColumnType::Date: return db::FieldType::Date;
    case ColumnType::Alpha: break;
  }
  return db::FieldType::String;
}

namespace fs = std::filesystem;
using platform::ui;

namespace {

// Every data table, in the order openDataTables opens them, linkDetails links them and
// VyprazdniZdroj closes and empties them. A file outside this list has no DataTable.
constexpr DataTable kAllTables[] = {
    DataTable::LHC,     DataTable::ODDELENI, DataTable::DILEC,  DataTable::POROST,  DataTable::POR_POZN,
    DataTable::PREKRYV, DataTable::ZvlSt,    DataTable::PS,     DataTable::PS_POZN, DataTable::ETAZ,
    DataTable::DREVINA, DataTable::POSKOZ,   DataTable::NAVRH,  DataTable::BEZLESI, DataTable::JINE_POZ,
    DataTable::OST_POZ, DataTable::ID,
};

std::string upper(const std::string& s) { return platform::utf8Upper(s); }

bool sameName(const std::string& a, const std::string& b) { return platform::equalsIgnoreCase(a, b); }

// Matches tableFile of each entry without regard to case, so "oddeleni.db" gives ODDELENI. A
// parentFile that names no data table gives nullopt, which linkDetails and novyRadek treat as
// having no master.
std::optional<DataTable> dataTableOf(const std::string& file) {
  for (DataTable t : kAllTables)
    if (sameName(tableFile(t), file)) return t;
  return std::nullopt;
}

// The key string that addIndex and setIndexFieldNames take. For example, {"VAZBA","ID"} gives
// "VAZBA;ID", and an empty list gives "".
std::string joinKey(const std::vector<std::string>& fields) {
  std::string out;
  for (const auto& f : fields) out += (out.empty() ? "" : ";") + f;
  return out;
}

// Creates one table of a layout in a directory; required columns are marked
// for the management-set tables that the stored form keeps required.
void createFromLayout(const fs::path& dir, const TableLayout& layout, bool required = false) {
  // Each stored column gets its size only when it is Alpha; every other type passes 0.
  db::Table t(dir.string(), layout.file);
  for (const auto& c : storedColumns(layout)) {
    t.addDefinition(c.name, fieldTypeOf(c.type), c.type == ColumnType::Alpha ? c.size : 0);
    t.definitions().back().required = required;
  }
  t.createTable();
  // Only ZvlSt.DB gets the index name "ccc", which is also the name createZvlSt uses. The index of
  // every other table has an empty name. A layout without keyOrder gets no index.
  if (!layout.keyOrder.empty()) t.addIndex(sameName(layout.file, "ZvlSt.DB") ? "ccc" : "",
                                           joinKey(layout.keyOrder), true);
}

// Keeps a lone "/", so "/data//" becomes "/data" and "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The parent of the data directory (up to and including its last "/") + "PHS".
std::string phsPathOf(const std::string& dataDir) {
  // For example, "/srv/wvg/data/" becomes "/srv/wvg/data", its parent becomes "/srv/wvg/" and the
  // result is "/srv/wvg/PHS". A path without a slash gives the relative "PHS".
  std::string d = withoutTrailingSlash(dataDir);
  auto slash = d.rfind('/');
  std::string parent = slash == std::string::npos ? std::string() : d.substr(0, slash + 1);
  std::string phs = parent + "PHS";
  // When resolvePath finds the directory, the path it returns is used. Otherwise the built path is
  // returned, even if nothing exists there.
  if (auto found = platform::resolvePath(phs)) return found->string();
  return phs;
}

// Opens a detail table: the link to its master is set again once the table is
// open, since a link applied before the key order is known finds no index.
void openLinked(db::Table& t) {
  db::Table* master = t.masterSource();
  if (!master) return t.open();
  t.setMasterSource(nullptr, "");
  try {
    t.open();
  } catch (...) {
    // The link is restored before the error propagates, so the handle keeps its master whether or
    // not it opened. Both this restore and the one below link on "ID", the field linkDetails uses.
    t.setMasterSource(master, "ID");
    throw;
  }
  t.setMasterSource(master, "ID");
}

// A column of an ALTER TABLE ADD clause: name and SQL type.
// Columns of the upgrade steps are fixed texts.
struct Column {
  const char* name;
  const char* type;
};

// A row still being edited is posted first.
void postPending(db::Table& t) {
  if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) t.post();
}

// One "ADD …" clause of the listed columns that the table lacks.
std::string addClause(db::Table& t, const std::vector<Column>& columns) {
  // For example, columns {A INTEGER, B CHAR(2)} on a table that already has A give "ADD B
  // CHAR(2)". When every column exists the result is "", which callers read as nothing to do.
  std::string out;
  for (const auto& c : columns) {
    if (t.findField(c.name)) continue;
    out += out.empty() ? "ADD " : ", ADD ";
    out.append(c.name).append(" ").append(c.type);
  }
  return out;
}

// One ALTER TABLE per group, adding the columns of the group the copy lacks.
TOvr98::Plan addColumns(std::vector<std::vector<Column>> groups) {
  // The groups are captured by value, so the plan can run later inside upgradeOnCopy. Each group
  // that still lacks a column becomes one ALTER step (update=false). A copy that has everything
  // gets no steps, and then nothing is copied back.
  return [groups = std::move(groups)](db::Table& copy) {
    std::vector<TOvr98::Step> out;
    for (const auto& g : groups)
      if (auto c = addClause(copy, g); !c.empty()) out.push_back({false, c});
    return out;
  };
}

// Moves every file of work into dir, each in one rename; index and memo files
// go before their tables, so a table is never left beside an index of an
// older table. A file spelled in another case is replaced.
void moveFilesInto(const fs::path& work, const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : platform::listFiles(work, "*"))
    if (!e.isDirectory) files.push_back(work / e.name);
  // The partition keeps the relative order within each side. It puts every non-.DB file, such as
  // index and memo files, ahead of the .DB tables.
  std::stable_partition(files.begin(), files.end(),
                        [](const fs::path& f) { return upper(f.extension().string()) != ".DB"; });
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    // The existing file is looked up before the rename. When it differs from the new name only in
    // case, it is removed once the new file is in place. The removal uses an error code, so a
    // failed removal is silent.
    auto old = platform::findInDirectory(dir, name);
    std::string error;
    // Each file is synced before its rename. A failed sync or rename throws, so the files moved
    // before it stay moved.
    if (!platform::syncPath(f) || !platform::renameIntoPlace(f, dir / name, &error))
      throw std::runtime_error(error.empty() ? "Cannot write " + f.string() : error);
    std::error_code ec;
    if (old && old->filename() != name) fs::remove(*old, ec);
  }
}

// Puts a directory built in work at target: the whole of it when target is
// missing or empty, else file by file.
void placeDirectory(const fs::path& work, const fs::path& target) {
  std::error_code ec;
  // An error while checking the target makes these checks false, so it is treated as missing. A
  // missing or empty target is replaced by renaming the whole work directory, after each entry and
  // the directory itself have been synced.
  if (!fs::exists(target, ec) || fs::is_empty(target, ec)) {
    for (const auto& e : fs::directory_iterator(work, ec)) platform::syncPath(e.path());
    platform::syncPath(work);
    std::string error;
    if (!platform::renameIntoPlace(work, target, &error)) throw std::runtime_error(error);
    return;
  }
  moveFilesInto(work, target);
}

// Runs build on a fresh work directory beside target and places the result at
// target; the work directory is gone afterwards, whatever happened.
void buildBeside(const fs::path& target, const std::string& tag, const std::function<void(const fs::path&)>& build) {
  // The lambda throws on failure, and the work directory is then removed before the exception goes
  // on. A successful placement that renamed the whole directory leaves nothing at work, so the
  // second removal finds nothing.
  const fs::path work = platform::makeWorkSibling(target, tag);
  std::error_code ec;
  try {
    build(work);
    placeDirectory(work, target);
  } catch (...) {
    fs::remove_all(work, ec);
    throw;
  }
  fs::remove_all(work, ec);
}

// The directory of a "PATH=" line, absolute and normal. A relative one is
// taken inside the home, where vvg.ini lives, so it means the same thing
// wherever the program runs.
std::string directoryOfLine(const std::string& line) {
  // When there is no '=', find returns npos and npos + 1 wraps to 0, so the whole line is taken.
  // For example, "PATH=data" gives "data", which is then resolved against the home directory.
  std::string value = platform::normalizePath(line.substr(std::min(line.find('=') + 1, line.size())));
  if (value.empty()) return value;
  return platform::absolutePath(value, platform::homeDirectory()).string();
}

// Tested with access(2). Only the Source role uses it, to decide whether the source's tables may
// be altered.
bool writable(const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; }

// A path inside '…' of a statement: an apostrophe of the path is doubled.
std::string sqlPathText(const std::string& path) {
  // For example, "/d/a'b" becomes "/d/a''b", so the quote of the path does not end the SQL
  // literal.
  std::string out;
  for (char c : path) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

}  // namespace

DatabaseNames defaultDatabaseNames() { return {"DB_VG98", "DB_CIS98", "DB_PHS98"}; }

// Any role other than Source gets the second set of names.
DatabaseNames databaseNamesFor(Role role) {
  if (role == Role::Source) return {"Bp_vgP", "Bp_CisP", "Bp_PHSP"};
  return {"Bp_vgV", "Bp_CisV", "Bp_PHSV"};
}

// Case and all whitespace are ignored, so " ano " and "A N O" both count. Anything else, including
// the "CHYB" that readPhsIni passes as a default, counts as false.
bool isAno(const std::string& value) {
  std::string v = framework::upperCaseText(value);
  v.erase(std::remove_if(v.begin(), v.end(), [](unsigned char c) { return std::isspace(c); }), v.end());
  return v == "ANO";
}

// A missing phs.ini or key reads as the default "CHYB", which switches the feature off.
PhsSwitches readPhsIni(const fs::path& phsDirectory) {
  platform::IniFile ini(platform::resolveOrSame(phsDirectory / "phs.ini").string());
  const std::string section = "ObecneParametry";
  auto on = [&](const char* key) { return isAno(ini.readString(section, key, "CHYB")); };
  PhsSwitches s;
  s.narodniPark = on("VerzeProNarodniPark");
  s.slpvUrUru = on("VerzeProSLPVururu");
  s.dizir = on("VerzeProDIZIR");
  s.ceskeSvycarsko = on("VerzeProCeskeSvycarsko");
  // Katastr6mist9Mist is kept upper-cased with spaces removed. When the key is absent, the default
  // "dleDat" is stored as "DLEDAT".
  std::string k = framework::upperCaseText(ini.readString(section, "Katastr6mist9Mist", "dleDat"));
  k.erase(std::remove(k.begin(), k.end(), ' '), k.end());
  s.katastr = k;
  return s;
}

std::string defaultDataPathLine() {
  return "PATH=" + (platform::homeDirectory() / "wvg" / "data" / "zdroj").string();
}

// A value outside the enumerators gives "". This empty name then matches no file in dataTableOf or
// findInDirectory.
const char* tableFile(DataTable t) {
  switch (t) {
    case DataTable::LHC: return "LHC.DB";
    case DataTable::ODDELENI: return "ODDELENI.DB";
    case DataTable::DILEC: return "DILEC.DB";
    case DataTable::POROST: return "POROST.DB";
    case DataTable::POR_POZN: return "POR_POZN.DB";
    case DataTable::PREKRYV: return "PREKRYV.DB";
    case DataTable::ZvlSt: return "ZvlSt.DB";
    case DataTable::PS: return "PS.DB";
    case DataTable::PS_POZN: return "PS_POZN.DB";
    case DataTable::ETAZ: return "ETAZ.DB";
    case DataTable::DREVINA: return "DREVINA.DB";
    case DataTable::POSKOZ: return "POSKOZ.DB";
    case DataTable::NAVRH: return "NAVRH.DB";
    case DataTable::BEZLESI: return "BEZLESI.DB";
    case DataTable::JINE_POZ: return "JINE_POZ.DB";
    case DataTable::OST_POZ: return "OST_POZ.DB";
    case DataTable::ID: return "ID.DB";
  }
  return "";
}

// ---- opening ----

TOvr98::TOvr98(const Ovr98Options& options) : TOvr98(options, LayoutProfile{}) {}

// The profile's names are used only when its data name is set; otherwise the role decides. Every
// failure of openSequence closes what was opened and leaves as OperationAborted. An engine error
// is first reported with the database text when the connection failed and the table text
// otherwise. An OperationAborted is rethrown unchanged, because whoever raised it has already
// reported it.
TOvr98::TOvr98(const Ovr98Options& options, LayoutProfile profile)
    : role_(options.role),
      profile_(std::move(profile)),
      names_(profile_.names.data.empty() ? databaseNamesFor(options.role) : profile_.names) {
  try {
    openSequence(options);
  } catch (const platform::OperationAborted&) {
    closeQuietly();
    throw;
  } catch (const db::EngineError& e) {
    closeQuietly();
    // An error without an object is reported as "?".
    std::string what = e.object().empty() ? std::string("?") : e.object();
    std::string text = (e.code() == db::EngineErrorCode::NotConnected ? "Nelze otevřít databázi "
                                                                      : "Nelze otevřít tabulku ") +
                       what + ": " + e.text();
    ui().error(text);
    throw platform::OperationAborted(text);
  } catch (const std::runtime_error& e) {
    // Held by another run, or no work copy could be made.
    closeQuietly();
    ui().error(e.what());
    throw platform::OperationAborted(e.what());
  }
}

TOvr98::~TOvr98() { closeQuietly(); }

// Errors of close are swallowed, so the destructor and the failure paths of the constructor never
// throw. commit() is the way to see them.
void TOvr98::closeQuietly() noexcept {
  try {
    close();
  } catch (...) {
    // Nothing to tell here: a run that wanted the tables calls commit().
  }
}

namespace {
// When set, this callback is used instead of ui().chooseDirectory. It applies to every TOvr98 of
// the process.
DataDirectoryDialog g_dialog;
}  // namespace

void setDataDirectoryDialog(DataDirectoryDialog dialog) { g_dialog = std::move(dialog); }

namespace {
// The source's directory, one inside it, and for a module that replaces its
// directory whole, one that holds the source.
bool refusedDirectory(const Ovr98Options& o, const std::string& dir) {
  // For example, with refuseDirectory "/a/src", "/a/src/x" is always refused. "/a" is refused only
  // for a module that replaces its directory, because replacing "/a" would replace the source too.
  // An empty refuseDirectory or dir refuses nothing.
  if (o.refuseDirectory.empty() || dir.empty()) return false;
  const bool replaces = o.replaceWhole || o.replacement;
  return platform::directoryWithin(dir, o.refuseDirectory) ||
         (replaces && platform::directoryWithin(o.refuseDirectory, dir));
}
}  // namespace

std::string TOvr98::chooseDataPath(const Ovr98Options& options) {
  const bool allowDialog = options.allowDialog;
  platform::IniFile ini(platform::homeFile(kVvgIni).string());
  // The Source role reads and stores its directory under a different key, so source and
  // destination are remembered separately.
  const std::string key = role_ == Role::Source ? "DataNacist" : "DATA";
  std::string line = ini.readString(kIniSection, key, defaultDataPathLine());
  // Only an explicit "NE", in any case, turns the dialog off. Without the dialog, the stored line,
  // or the default line under the home, is returned unchanged.
  bool manager = upper(ini.readString(kIniSection, "MANAGER", "ANO")) != "NE";
  if (allowDialog && manager) {
    std::string initial = directoryOfLine(line);
    const bool source = role_ == Role::Source;
    DataDirectoryRequest request;
    request.role = role_;
    request.caption = !profile_.dialogTitle.empty() ? profile_.dialogTitle
                      : source                      ? "Vyhledej adresář dat vorgu ze kterého budeš načítat."
                                                    : "Vyhledej adresář dat vorgu.";
    request.initial = initial;
    // New directories are made from the Vorg 98 template only.
    request.offerNewDirectory = !source && !profile_.older;
    request.refused = [&options](const std::string& dir) {
      return refusedDirectory(options, platform::absolutePath(dir).string());
    };
    std::optional<std::string> chosen;
    if (g_dialog)
      chosen = g_dialog(request);
    else
      chosen = ui().chooseDirectory(source ? platform::DialogPurpose::SourceDataDirectory
                                           : platform::DialogPurpose::DestinationDataDirectory,
                                    request.caption, initial);
    // A dialog that returns nothing, or returns kNothingChosen, aborts the opening with the
    // profile's cancel text or the default text.
    if (!chosen || *chosen == kNothingChosen) {
      const std::string text =
          profile_.cancelText.empty() ? std::string("Neúspěšné otevření souboru s údaji.") : profile_.cancelText;
      ui().error(text);
      throw platform::OperationAborted(text);
    }
    // Stored absolute: a relative answer would mean another place next time.
    line = "PATH=" + platform::absolutePath(*chosen).string();
    ini.writeString(kIniSection, key, line);
  }
  return line;
}

// A directory that holds no unit is refused before anything in it is opened,
// with what it lacks and how a new one is made.
void TOvr98::requireUnitDirectory(const std::string& dataDir) const {
  // The checks stop at the first failure: the directory itself, then ODDELENI.DB, then the PHS
  // directory when the profile uses it. Only a PHS failure names the PHS database in the message.
  std::string lacks, database = names_.data;
  if (!platform::directoryExists(dataDir)) {
    lacks = "neexistuje";
  } else if (!platform::findInDirectory(dataDir, tableFile(DataTable::ODDELENI))) {
    lacks = std::string("chybí v něm tabulka ") + tableFile(DataTable::ODDELENI);
  } else if (profile_.phsAccess && !platform::directoryExists(phsPathOf(dataDir))) {
    lacks = "vedle něj chybí adresář PHS " + phsPathOf(dataDir);
    database = names_.phs;
  }
  if (lacks.empty()) return;
  const char* form = profile_.older ? "97" : "98";
  const std::string text = "Nelze otevřít databázi " + database + ": adresář " + dataDir + " není adresář dat Vorgu " + form + ": " + lacks +
                           ". Nový adresář dat založí tlačítko \"Vytvoř nový adresář\" v dialogu výběru adresáře"
                           " (na příkazové řádce lestra vorg" + form + " create ADRESÁŘ).";
  ui().error(text);
  throw platform::OperationAborted(text);
}

void TOvr98::openSequence(const Ovr98Options& options) {
  replacement_ = options.replacement;
  // A given replacement fixes the target, so the dialog and the stored path are skipped.
  std::string line = replacement_ ? "PATH=" + replacement_->target().string() : chooseDataPath(options);
  const std::string target = directoryOfLine(line);
  if (refusedDirectory(options, target)) {
    ui().error(options.refuseText);
    throw platform::OperationAborted(options.refuseText);
  }
  requireUnitDirectory(target);
  // A source is held under a shared directory lock until close. A destination that replaces its
  // directory whole gets a DirectoryReplacement, and from then on the tables are opened in its
  // work copy.
  if (role_ == Role::Source)
    lock_ = std::make_unique<platform::DirectoryLock>(target, platform::DirectoryLock::Mode::Shared);
  else if (options.replaceWhole && !replacement_ && platform::directoryExists(target))
    replacement_ = std::make_shared<platform::DirectoryReplacement>(target);
  // Registered before any connection or table is opened.
  db::addTablePassword("jw");

  auto connect = [](const std::string& name, const std::string& path) {
    auto c = std::make_unique<db::Connection>(name);
    c->setDriverName("STANDARD");
    c->params().push_back("PATH=" + path);
    c->connect();
    return c;
  };
  // With a replacement, every table and the PHS path are taken from the work copy, not from the
  // target. commit() places that copy later.
  const std::string dataDir = replacement_ ? replacement_->work().string() : target;
  data_ = connect(names_.data, dataDir);
  if (profile_.phsAccess) {
    // The PHS directory is derived from dataDir, so a replacement reads and writes the PHS beside
    // its work copy.
    phs_ = connect(names_.phs, phsPathOf(dataDir));
    switches_ = readPhsIni(phsDirectory());
  }
  // This runs even without PHS access; the value is then whatever a default PhsSwitches holds.
  forest::SetKatastr6mist9Mist(switches_.katastr);
  // Work copies of upgrades that were killed before they ended.
  platform::removeStaleWorkEntries(platform::homeDirectory(), ".upgrade-");
  if (role_ == Role::Source) {
    // Only a source is checked. A read-only directory stops every later create and upgrade that
    // tests dataReadOnly_ or phsReadOnly_. The warning names the data directory when that one is
    // read-only, and the PHS directory otherwise.
    dataReadOnly_ = !writable(dataDirectory());
    phsReadOnly_ = phs_ && !writable(phsDirectory());
    if (dataReadOnly_ || phsReadOnly_)
      ui().warning("Zdroj " + (dataReadOnly_ ? dataDirectory() : phsDirectory()) +
                   " je jen pro čtení: čte se tak, jak je, jeho tabulky se neupravují.");
  }
  // The code lists always come from the home, whichever data directory was chosen.
  const std::string codeListDir = platform::homeFile("CISELNIK").string();
  if (!platform::directoryExists(codeListDir)) {
    // Named with the copy that should have made them, when one failed.
    const std::string problem = platform::templateCopyProblem();
    const std::string text = "Nelze otevřít databázi " + names_.codeLists + ": v domovském adresáři chybí číselníky " +
                             codeListDir + (problem.empty() ? std::string() : " (" + problem + ")");
    ui().error(text);
    throw platform::OperationAborted(text);
  }
  cis_ = connect(names_.codeLists, codeListDir);

  // The read copy of forest types is marked missing when there is no PHS connection or
  // MelDRVyhl.DB does not exist. Otherwise the table is opened read-only and loaded.
  if (!phs_) {
    forest::growth::MarkForestTypesMissing();
  } else {
    db::Table forestTypes(phs_->databaseName(), "MelDRVyhl.DB");
    if (forestTypes.exists()) {
      forestTypes.setReadOnly(true);
      forestTypes.open();
      loadForestTypes(forestTypes);
    } else {
      forest::growth::MarkForestTypesMissing();
    }
  }

  // Everything that must exist is opened before anything is created or
  // altered, so a directory with a missing or damaged table stays as it was.
  openDataTables();
  // A code list that must exist and fails to open throws here, before createMissingTables alters
  // anything.
  openCodeLists();
  if (phs_) openPhsTables();
  createMissingTables();
  // The older layout gets no PHS, data or colour upgrade from this class, only the links and the
  // profile's own upgrade hook.
  if (profile_.older) {
    linkDetails();
    if (profile_.upgrade) profile_.upgrade(*this);
    return;
  }
  // The PHS upgrade runs before linkDetails. The data upgrades run again after upgradeColours, and
  // fail() reports a step that fails in both passes only once.
  upgradePhs();
  linkDetails();
  upgradeDataTables();
  upgradeColours();
  upgradeDataTables();
}

void TOvr98::openPhsTables() {
  // Every opened table goes into codeLists_, where codeList() finds it by name.
  auto open = [&](const std::string& file) -> db::Table& {
    auto t = std::make_unique<db::Table>(phs_->databaseName(), file);
    t->open();
    codeLists_.push_back(std::move(t));
    return *codeLists_.back();
  };
  for (const char* file : {"ORGUR1.DB", "ORGUR2.DB"}) {
    try {
      open(file);
    } catch (const db::EngineError& e) {
      // Only a missing ORGUR1 or ORGUR2 is tolerated, because createMissingTables creates it
      // later. Any other engine error aborts the opening.
      if (e.code() != db::EngineErrorCode::TableNotFound) throw;  // created later
    }
  }
  try {
    // Any engine error on ORGUR3.DB is ignored. The tables of the loop below must open, or the
    // opening is aborted.
    open("ORGUR3.DB");
  } catch (const db::EngineError&) {
  }
  for (const char* file : {"MAJETKY.DB", "KATASTRY.DB", "TAB_HS.DB", "MEL_DREV.DB", "KATEGPOR.DB", "ZvlStPOR.DB"})
    open(file);
}

void TOvr98::createMissingTables() {
  const std::pair<const char*, const char*> orgUr[] = {
      {"ORGUR1.DB", "Zapiš čiselník správ( lesních závodů )."}, {"ORGUR2.DB", "Zapiš čiselník revírů"}};
  // An ORGUR table is created only when there is a PHS connection, no open table of that name, and
  // a writable PHS directory. It is created with required columns and then opened into codeLists_.
  for (auto [file, caption] : orgUr) {
    if (!phs_ || codeList(file) || phsReadOnly_) continue;
    noteSourceChange(file, "vytváří se prázdná tabulka");
    createFromLayout(phsDirectory(), *findLayout(file), true);
    auto t = std::make_unique<db::Table>(phs_->databaseName(), file);
    t->open();
    codeLists_.push_back(std::move(t));
    // There is no table editor on this side: the user is asked to fill it.
    ui().message(caption);
  }
  // openDataTables skipped ZvlSt when its file or its layout was missing. Every path below leaves
  // a handle in tables_, so table(DataTable::ZvlSt) never throws afterwards, though the handle may
  // stay closed.
  if (!tables_.count(DataTable::ZvlSt)) {
    if (!layoutOf(DataTable::ZvlSt)) {
      // A layout without the table: a handle that stays closed.
      tables_[DataTable::ZvlSt] = std::make_unique<db::Table>(data_->databaseName(), tableFile(DataTable::ZvlSt));
      return;
    }
    auto tb = std::make_unique<db::Table>(data_->databaseName(), tableFile(DataTable::ZvlSt));
    tables_[DataTable::ZvlSt] = std::move(tb);
    // A read-only source keeps the closed handle, and so does a create that fails.
    if (dataReadOnly_) return;
    noteSourceChange(tableFile(DataTable::ZvlSt), "vytváří se prázdná tabulka");
    if (createZvlSt()) tables_[DataTable::ZvlSt]->open();
  }
}

void TOvr98::openCodeLists() {
  // Every listed code list must open; a failure aborts the opening. When the slpvUrUru switch is
  // on, TechnTyp.db is opened in place of CIS_TETY.DB.
  for (const auto& layout : codeListTables()) {
    std::string file = layout.file;
    if (switches_.slpvUrUru && sameName(file, "CIS_TETY.DB")) file = "TechnTyp.db";
    auto t = std::make_unique<db::Table>(cis_->databaseName(), file);
    t->open();
    codeLists_.push_back(std::move(t));
  }
  for (const auto& layout : extraCodeListTables()) {
    // TechnTyp.db is skipped among the optional tables, so it is opened only as the substitute
    // above.
    if (sameName(layout.file, "TechnTyp.db")) continue;
    auto t = std::make_unique<db::Table>(cis_->databaseName(), layout.file);
    try {
      t->open();
      codeLists_.push_back(std::move(t));
    } catch (const db::EngineError&) {
      // the cadastre tables are optional
    }
  }
}

// Returns the first active handle of that name. A closed one, such as a PHS table whose reopening
// failed, counts as missing.
db::Table* TOvr98::codeList(const std::string& file) {
  for (auto& t : codeLists_)
    if (sameName(t->tableName(), file) && t->active()) return t.get();
  return nullptr;
}

void TOvr98::bindCodeLists(forest::tciselnik& holder) {
  // The old binding is ended first, so it clears its holder's references before the new binding
  // hands out its own.
  binding_.reset();
  binding_ = std::make_unique<CodeListBinding>(*this, holder);
}

void TOvr98::upgradePhs() {
  if (phsReadOnly_) return;
  // KATASTRY.DB gets ORP only when the table is open and lacks the column.
  if (db::Table* k = codeList("KATASTRY.DB"); k && !k->findField("ORP"))
    upgradePhsTable("KATASTRY.DB", addColumns({{{"ORP", "INTEGER"}}}));

  db::Table* olh = nullptr;
  try {
    // OLH.DB is optional. When it opens, it joins codeLists_ so that upgradePhsTable can close and
    // reopen it.
    auto t = std::make_unique<db::Table>(phs_->databaseName(), "OLH.DB");
    t->open();
    codeLists_.push_back(std::move(t));
    olh = codeLists_.back().get();
  } catch (const db::EngineError&) {
  }
  const std::vector<Column> olhColumns = {{"ICO_RC", "CHAR(12)"}, {"OKR_URAD", "CHAR(4)"}, {"CIS_LIC", "CHAR(12)"}};
  // An OLH that already has all three columns ends the upgrade silently. A missing OLH, or a
  // failed upgrade, gives the second message.
  if (olh && addClause(*olh, olhColumns).empty()) return;
  bool ok = olh && upgradePhsTable("OLH.DB", addColumns({olhColumns}));
  if (ok)
    ui().message("V tabulce OLH vyplňte kolonky ICO_RC,OKR_URAD,CIS_LIC(číslo licence).Použijte program VORG98.");
  else
    ui().message("Nelze rozšířit tabulku OLH");
}

void TOvr98::openDataTables() {
  for (DataTable t : kAllTables) {
    auto tb = std::make_unique<db::Table>(data_->databaseName(), tableFile(t));
    // ZvlSt is skipped when its file or its layout is missing. Every other table must open, and
    // any failure aborts the opening before anything is created.
    if (t == DataTable::ZvlSt && (!tb->exists() || !layoutOf(t))) continue;  // created later
    tb->setReadOnly(dataReadOnly_);
    tb->open();
    tables_[t] = std::move(tb);
  }
  // The "Vse" view is the NAVRH table itself (see navrh()).
  for (NavrhView v : {NavrhView::Tezba, NavrhView::Probirka, NavrhView::Vychova, NavrhView::Zalesneni}) {
    // The four kind views are separate handles on NAVRH.DB. Their index order
    // VAZBA;N_Druh_vykonu;ID lets restrictProposals set a range over (storey, kind, ID).
    auto tb = std::make_unique<db::Table>(data_->databaseName(), "NAVRH.DB");
    tb->setIndexFieldNames("VAZBA;N_Druh_vykonu;ID");
    tb->setReadOnly(dataReadOnly_);
    tb->open();
    navrh_[v] = std::move(tb);
  }
}

// The table is created, then opened exclusively to add the index "ccc" on VAZBA;ID, and closed
// again. The caller reopens it. Any engine error gives a message and false, and the handle in
// tables_ then stays closed.
bool TOvr98::createZvlSt() {
  try {
    db::Table t(data_->databaseName(), "ZvlSt.DB");
    t.addDefinition("VAZBA", db::FieldType::Float);
    t.addDefinition("ID", db::FieldType::Float);
    t.addDefinition("ZVL_STATUT", db::FieldType::String, 4);
    t.addDefinition("ZVL_STATUT_BR", db::FieldType::Integer);
    t.createTable();
    t.setExclusive(true);
    t.open();
    t.addIndex("ccc", "VAZBA;ID", true);
    t.close();
    return true;
  } catch (const db::EngineError&) {
    ui().message("nemuzu vytvorit tabulku \"ZvlSt.DB\"");
    return false;
  }
}

// Each table whose layout names a data-table parent follows that parent's current row by ID.
// createMissingTables runs first, so every table in kAllTables has a handle here and table() does
// not throw.
void TOvr98::linkDetails() {
  for (DataTable t : kAllTables) {
    const TableLayout* layout = layoutOf(t);
    if (!layout || layout->parentFile.empty()) continue;
    auto parent = dataTableOf(layout->parentFile);
    if (parent) table(t).setMasterSource(&table(*parent), "ID");
  }
}

db::Table& TOvr98::table(DataTable t) {
  auto it = tables_.find(t);
  // An absent table is a logic error, not an engine error, so the constructor does not catch it as
  // an opening failure.
  if (it == tables_.end()) throw std::logic_error(std::string("table not open: ") + tableFile(t));
  return *it->second;
}

db::Table& TOvr98::navrh(NavrhView v) {
  // Every proposal of the current storey: the NAVRH table as linked to ETAZ.
  // A second handle of the same order and link would only follow ETAZ again.
  if (v == NavrhView::Vse) return table(DataTable::NAVRH);
  auto it = navrh_.find(v);
  if (it == navrh_.end()) throw std::logic_error("NAVRH views not open");
  return *it->second;
}

// Returns the value after '=' of the first parameter that has one. The only parameter openSequence
// sets is "PATH=…", so this is the directory in use, which is the work copy when there is a
// replacement.
std::string TOvr98::dataDirectory() const {
  if (!data_) return {};
  for (const auto& line : data_->settings().params) {
    auto eq = line.find('=');
    if (eq != std::string::npos) return line.substr(eq + 1);
  }
  return {};
}

// The directory the unit ends up in: the replacement's target, or the directory in use when there
// is no replacement.
std::string TOvr98::targetDirectory() const {
  return replacement_ ? replacement_->target().string() : dataDirectory();
}

std::string TOvr98::phsDirectory() const { return phs_ ? phs_->settings().param("PATH") : std::string(); }

// The restriction is ranged on (storey ID, kind, ID). For example, storey 42 in the Zalesneni view
// covers (42,0,0) through (42,7,900000), and the Tezba view covers only kind 10. The storey is
// remembered so that upgradeTable and PrejmenujDatabazi can set the ranges again. Closed views are
// skipped.
void TOvr98::restrictProposals(std::int64_t etazId) {
  etazForProposals_ = etazId;
  const std::pair<NavrhView, std::pair<int, int>> kinds[] = {
      {NavrhView::Tezba, {10, 10}}, {NavrhView::Probirka, {11, 11}}, {NavrhView::Vychova, {12, 12}},
      {NavrhView::Zalesneni, {0, 7}}};
  for (auto [view, range] : kinds) {
    db::Table& t = navrh(view);
    if (!t.active()) continue;
    t.setRange({etazId, std::int64_t{range.first}, std::int64_t{0}},
               {etazId, std::int64_t{range.second}, std::int64_t{900000}});
  }
}

// ---- upgrades ----

bool TOvr98::lacks(DataTable t, const std::string& column) {
  auto it = tables_.find(t);
  if (it == tables_.end() || !it->second->active()) return false;
  return it->second->findField(column) == nullptr;
}

// For NAVRH the four kind views are included, so an upgrade closes and reopens them with the
// table.
std::vector<db::Table*> TOvr98::handlesOf(DataTable t) {
  std::vector<db::Table*> out;
  if (auto it = tables_.find(t); it != tables_.end()) out.push_back(it->second.get());
  if (t == DataTable::NAVRH)
    for (auto& [v, tb] : navrh_) out.push_back(tb.get());
  return out;
}

// Only a source is warned, because its tables belong to the unit being read.
void TOvr98::noteSourceChange(const std::string& table, const std::string& how) {
  if (role_ == Role::Source) ui().warning("Zdroj se mění: tabulka " + table + ": " + how);
}

void TOvr98::fail(const std::string& table, const std::string& text) {
  const std::string line = "Úprava tabulky " + table + " se nezdařila: " + text;
  // The data-table upgrades run twice while opening: a step is reported once.
  if (std::find(failures_.begin(), failures_.end(), line) != failures_.end()) return;
  failures_.push_back(line);
  ui().error(line);
}

// The table is locked, copied into a work folder of the home, the plan is
// decided and run on the copy, and the files are put back in place of the
// table only when every step succeeded: a failing step or a full disk never
// touches the table itself, and a table is never replaced under a process
// that has it open.
bool TOvr98::upgradeOnCopy(const std::string& directory, const std::string& file, const Plan& plan,
                           const std::vector<db::Table*>& handles) {
  // Only the handles that were active are closed and later reopened. A pending edit is posted
  // first, so the rows on disk are the ones that get copied.
  std::vector<db::Table*> reopen;
  for (db::Table* h : handles) {
    if (!h->active()) continue;
    postPending(*h);
    h->close();
    reopen.push_back(h);
  }
  const fs::path dir = directory;
  // One work directory per process in the home. Anything left there from an earlier run of the
  // same process ID is removed first.
  const fs::path work = platform::homeDirectory() / (".upgrade-" + std::to_string(::getpid()));
  std::vector<fs::path> temps;
  std::string cause;
  try {
    auto source = platform::findInDirectory(dir, file);
    if (!source) throw std::runtime_error("tabulka neexistuje");
    // The file lock lives until the end of the try block, so the copy, the SQL and the renames
    // back all happen under it.
    TableFileLock lock;
    lock.acquire(*source);
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!platform::createDirectories(work)) throw std::runtime_error("nelze vytvořit " + work.string());
    const std::string stem = source->stem().string();
    std::string error;
    for (const auto& f : tableFiles(dir, stem))
      if (!platform::copyFile(f, work / f.filename(), true, &error)) throw std::runtime_error(error);
    const fs::path copy = work / source->filename();
    std::vector<Step> steps;
    {
      // The plan sees a read-only handle on the copy. The scope closes that handle before any
      // statement alters the copy. A plan that throws, as strVrsPlan does, becomes the failure
      // cause.
      db::Table t(work.string(), copy.filename().string());
      t.setReadOnly(true);
      t.open();
      steps = plan(t);
    }
    if (!steps.empty()) {
      std::string how;
      for (const auto& st : steps)
        how += (how.empty() ? "" : "; ") + std::string(st.update ? "UPDATE " : "ALTER TABLE ") + st.clause;
      noteSourceChange(source->filename().string(), how);
      for (const auto& st : steps) {
        db::Query q(work.string());
        // Each step is its own statement, run in the order the plan gave. The first failing
        // statement throws, and the original table is still untouched at that point.
        q.addSql((st.update ? "UPDATE '" : "ALTER TABLE '") + sqlPathText(copy.string()) + "' " + st.clause);
        q.execSql();
      }
      // Each file goes next to its table under a temporary name first, and
      // the renames follow only when every copy is complete and synced; the
      // table itself comes last, so one cut short is upgraded again.
      std::vector<fs::path> files = tableFiles(work, stem);
      std::stable_partition(files.begin(), files.end(),
                            [](const fs::path& f) { return upper(f.extension().string()) != ".DB"; });
      std::vector<std::pair<fs::path, fs::path>> moves;
      for (const auto& f : files) {
        // An existing file keeps the case of its name in the directory. A new file, such as an
        // added memo file, takes the name it has in the work copy.
        fs::path target = platform::findInDirectory(dir, f.filename().string()).value_or(dir / f.filename());
        fs::path temp = target;
        temp += ".lestra-new";
        temps.push_back(temp);
        moves.emplace_back(temp, target);
        if (!platform::copyFile(f, temp, true, &error)) throw std::runtime_error(error);
        if (!platform::syncPath(temp)) throw std::runtime_error("Cannot sync " + temp.string());
      }
      // Nothing is renamed until every temporary copy is written and synced.
      for (const auto& [temp, target] : moves)
        if (!platform::renameIntoPlace(temp, target, &error)) throw std::runtime_error(error);
    }
  } catch (const std::exception& e) {
    cause = e.what();
  }
  std::error_code ec;
  // The temporaries and the work directory are removed on every path. After the renames the
  // temporaries no longer exist, and the error code keeps that silent.
  for (const auto& temp : temps) fs::remove(temp, ec);
  fs::remove_all(work, ec);
  for (db::Table* h : reopen) {
    try {
      // A reopening that fails is reported only when there was no earlier cause, and the handle is
      // then left closed. The result is true only when the whole upgrade and every reopening
      // succeeded.
      openLinked(*h);
    } catch (const db::EngineError& e) {
      if (cause.empty()) cause = e.what();
    }
  }
  if (!cause.empty()) fail(file, cause);
  return cause.empty();
}

bool TOvr98::upgradeTable(DataTable t, const Plan& plan) {
  const bool ok = upgradeOnCopy(dataDirectory(), tableFile(t), plan, handlesOf(t));
  // For NAVRH the kind views were reopened, so their restriction to the remembered storey is set
  // again.
  if (t == DataTable::NAVRH && etazForProposals_) restrictProposals(etazForProposals_);
  return ok;
}

bool TOvr98::upgradePhsTable(const std::string& file, const Plan& plan) {
  std::vector<db::Table*> handles;
  // Only the handle in codeLists_ is closed and reopened. A PHS table without an open handle is
  // upgraded with none.
  if (db::Table* t = codeList(file)) handles.push_back(t);
  return upgradeOnCopy(phsDirectory(), file, plan, handles);
}

namespace {
// STR_VRS of the national-park variant, filled from EKOL_HOD. Values that do
// not fit its 3 characters are named, never cut.
std::vector<TOvr98::Step> strVrsPlan(db::Table& copy) {
  // A copy that already has STR_VRS gets no steps.
  if (copy.findField("STR_VRS")) return {};
  if (copy.findField("EKOL_HOD")) {
    std::string rows;
    std::size_t count = 0;
    for (copy.first(); !copy.eof(); copy.next()) {
      const std::string value = copy.fieldByName("EKOL_HOD").asString();
      // For example, 25 values longer than 3 characters list the first 20 by ID and add " a 5
      // dalších". The exception stops the upgrade, and the table is left unchanged.
      if (framework::characterCount(value) <= 3) continue;
      if (++count <= 20)
        rows += (rows.empty() ? "" : ", ") + std::string("ID ") + copy.fieldByName("ID").asString() + " (\"" +
                value + "\")";
    }
    if (count > 20) rows += " a " + std::to_string(count - 20) + " dalších";
    if (count > 0)
      throw std::runtime_error("kolonka STR_VRS nebyla přidána, EKOL_HOD je delší než 3 znaky v řádcích " + rows);
  }
  return {{false, "ADD STR_VRS char(3)"}, {true, "set STR_VRS=EKOL_HOD"}};
}

// Widens a "…_VYUZ" column shorter than 70 characters, keeping its values.
TOvr98::Plan widenPlan(const std::string& vyuz) {
  // For example, BZL_VYUZ of 40 characters goes through BZL_VYUZ_pom of 70: add it, copy into it,
  // drop and re-add BZL_VYUZ at 70, copy back, then drop the temporary column. A missing,
  // non-string or already wide column gets no steps.
  return [vyuz](db::Table& copy) -> std::vector<TOvr98::Step> {
    db::Field* f = copy.findField(vyuz);
    if (!f || f->type() != db::FieldType::String || f->size() >= 70) return {};
    const std::string pom = vyuz + "_pom";
    return {{false, "add " + pom + " char(70)"},
            {true, "SET " + pom + " = " + vyuz},
            {false, "drop column " + vyuz},
            {false, "add column " + vyuz + " char(70)"},
            {true, "SET " + vyuz + " = " + pom},
            {false, "drop column " + pom}};
  };
}
}  // namespace

// A read-only data directory gets no upgrade. Each step below runs only when the open table lacks
// its column. Only a failed ETAZ step ends the rest with a message; other failures are reported by
// fail() and the next steps still run.
void TOvr98::upgradeDataTables() {
  if (dataReadOnly_) return;
  if (lacks(DataTable::PS, "CISLO_TEL")) upgradeTable(DataTable::PS, addColumns({{{"CISLO_TEL", "CHAR(80)"}}}));
  if (lacks(DataTable::ETAZ, "PROC_HS") && !upgradeTable(DataTable::ETAZ, addColumns({{{"PROC_HS", "INTEGER"}}}))) {
    ui().message("Nemohu otevřít tabulku ETAZ.DB");
    return;
  }
  if (lacks(DataTable::ETAZ, "KVAL_HS") &&
      !upgradeTable(DataTable::ETAZ, addColumns({{{"KVAL_HS", "INTEGER"}}, {{"KVAL_HS_BR", "INTEGER"}}}))) {
    ui().message("Nemohu otevřít tabulku ETAZ.DB");
    return;
  }
  if (switches_.ceskeSvycarsko && lacks(DataTable::PS, "TYPMANAG"))
    upgradeTable(DataTable::PS, addColumns({{{"TYPMANAG", "char(12)"}}}));
  // The national-park switch read from phs.ini adds STR_VRS on ETAZ and the zone columns on
  // POROST.
  if (switches_.narodniPark) {
    if (lacks(DataTable::ETAZ, "STR_VRS")) upgradeTable(DataTable::ETAZ, strVrsPlan);
    if (lacks(DataTable::POROST, "ZONACE") || lacks(DataTable::POROST, "CISLO_ZONY"))
      upgradeTable(DataTable::POROST, addColumns({{{"ZONACE", "CHAR(3)"}, {"CISLO_ZONY", "INTEGER"}}}));
  }
  if (lacks(DataTable::LHC, "KU_DATUM"))
    upgradeTable(DataTable::LHC, addColumns({{{"LHC_KOD_ID", "INTEGER"},
                                              {"KU_DATUM", "DATE"},
                                              {"LHC_IND_TV", "INTEGER"},
                                              {"LHC_IND_TO", "INTEGER"}}}));
  if (lacks(DataTable::POROST, "LES_PODOBL"))
    upgradeTable(DataTable::POROST, addColumns({{{"LES_PODOBL", "CHAR(4)"}, {"LES_PODOBL_br", "INTEGER"}}}));

  const std::pair<DataTable, const char*> land[] = {
      {DataTable::BEZLESI, "BZL"}, {DataTable::JINE_POZ, "JP"}, {DataTable::OST_POZ, "OST"}};
  // Each table is paired with the prefix of its "…_VYUZ" column.
  for (auto [t, prefix] : land) {
    if (lacks(t, "CISLO_TEL")) upgradeTable(t, addColumns({{{"CISLO_TEL", "CHAR(80)"}}}));
    if (lacks(t, "Vyuziti")) {
      bool ok = upgradeTable(t, addColumns({{{"Vyuziti", "CHAR(2)"}}}));
      if (ok && t == DataTable::JINE_POZ)
        ui().message("V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy.");
    }
    if (lacks(t, "INV_CIS")) upgradeTable(t, addColumns({{{"INV_CIS", "CHAR(6)"}, {"INV_CIS_br", "INTEGER"}}}));
    const std::string vyuz = std::string(prefix) + "_VYUZ";
    // A table left closed by a failed upgrade is skipped, because findField would have nothing to
    // inspect.
    if (!table(t).active()) continue;
    db::Field* f = table(t).findField(vyuz);
    if (f && f->type() == db::FieldType::String && f->size() < 70) upgradeTable(t, widenPlan(vyuz));
  }
}

void TOvr98::upgradeColours() {
  if (dataReadOnly_) return;
  // The "_BR" columns of a table's layout are every column whose upper-cased name is longer than 3
  // characters and ends in "_BR". All of them that the table lacks are added as INTEGER in one
  // ALTER. The lambda returns true when none are missing or the upgrade succeeded.
  auto colours = [&](DataTable t) {
    if (!table(t).active()) return false;
    std::vector<Column> cols;
    for (const auto& c : findLayout(tableFile(t))->columns) {
      std::string n = upper(c.name);
      if (n.size() > 3 && n.substr(n.size() - 3) == "_BR") cols.push_back({c.name.c_str(), "INTEGER"});  // layouts are static
    }
    return addClause(table(t), cols).empty() || upgradeTable(t, addColumns({cols}));
  };
  // One missing column of a group, such as POR_br on POROST, triggers the colour upgrade of every
  // table in that group.
  if (lacks(DataTable::POROST, "POR_br"))
    for (DataTable t : {DataTable::ODDELENI, DataTable::DILEC, DataTable::POROST, DataTable::BEZLESI,
                        DataTable::OST_POZ, DataTable::JINE_POZ})
      colours(t);
  if (lacks(DataTable::PS, "PSK_br")) colours(DataTable::PS);
  if (lacks(DataTable::ETAZ, "ETAZ_br"))
    // A failure on ZvlSt keeps the table and its rows: it exists, since a
    // missing one was created on opening.
    for (DataTable t : {DataTable::ETAZ, DataTable::DREVINA, DataTable::NAVRH, DataTable::POSKOZ,
                        DataTable::PREKRYV, DataTable::ZvlSt})
      colours(t);
  if (lacks(DataTable::POR_POZN, "Poznamka_br")) colours(DataTable::POR_POZN);
  if (lacks(DataTable::PS_POZN, "Poznamka_br")) colours(DataTable::PS_POZN);
}

bool TOvr98::ensureProcHs() {
  // For the older layout, or when PROC_HS is already there, nothing is done and the result is
  // true.
  if (profile_.older || !lacks(DataTable::ETAZ, "PROC_HS")) return true;
  db::Table& etaz = table(DataTable::ETAZ);
  // The current row's ID is kept, or 0 when the table is empty. The walk below stops at that ID,
  // or at eof when no row has it.
  std::int64_t id = etaz.isEmpty() ? 0 : etaz.fieldByName("ID").asInteger();
  if (!upgradeTable(DataTable::ETAZ, addColumns({{{"PROC_HS", "INTEGER"}}}))) {
    ui().message("Do tabulky etaz nelze přidat kolonku PROC_HS.");
    return false;
  }
  // The row is found again by its ID (a bookmark does not survive the rebuild).
  for (etaz.first(); !etaz.eof(); etaz.next())
    if (etaz.fieldByName("ID").asInteger() == id) break;
  return true;
}

// With a profile's table list, a table outside that list has no layout (nullptr). Without one, the
// module's own layouts are searched.
const TableLayout* TOvr98::layoutOf(DataTable t) const {
  if (!profile_.dataTables) return findLayout(tableFile(t));
  for (const auto& l : *profile_.dataTables)
    if (sameName(l.file, tableFile(t))) return &l;
  return nullptr;
}

bool TOvr98::addColumnsOnCopy(DataTable t, const std::vector<std::pair<std::string, std::string>>& columns) {
  // Unlike addColumns, each missing column is its own ALTER step.
  Plan plan = [columns](db::Table& copy) {
    std::vector<Step> out;
    for (const auto& [name, type] : columns)
      if (!copy.findField(name)) out.push_back({false, "ADD " + name + " " + type});
    return out;
  };
  return upgradeTable(t, plan);
}

bool TOvr98::ensureLho() {
  if (profile_.older || !lacks(DataTable::LHC, "LHO")) return true;
  // The older layout, or an LHC that already has LHO, counts as done.
  return upgradeTable(DataTable::LHC, addColumns({{{"LHO", "CHAR(1)"}}}));
}

// ---- rows ----

std::int64_t TOvr98::drawId(db::Table& target, const std::string& counterName) {
  // Counters are rows of the ID table keyed by TABULKA, and the value is stored as a float. The
  // range limits the table to this counter. A missing counter starts at 0. For example, a counter
  // at 41 gives the target row 42 and is left at 42, while a new counter gives 1. The target row
  // is posted with its new ID.
  db::Table& ids = table(DataTable::ID);
  db::Field& tabulka = ids.fieldByName("TABULKA");
  // The counter name is stored in a field of 8 characters ("ZVL_STATUT" is kept
  // as "ZVL_STAT"): the lookup uses what the field holds.
  std::string key = counterName;
  if (tabulka.size() > 0 && key.size() > static_cast<std::size_t>(tabulka.size())) key.resize(tabulka.size());
  ids.setRange({key}, {key});
  if (ids.isEmpty()) {
    ids.insert();
    ids.fieldByName("TABULKA").setAsString(key);
    ids.fieldByName("ID").setAsFloat(0);
    ids.post();
  }
  ids.first();
  double a = ids.fieldByName("ID").asFloat();
  ids.edit();
  ids.fieldByName("ID").setAsFloat(a + 1);
  ids.post();
  ids.cancelRange();
  const auto id = static_cast<std::int64_t>(a + 1);
  target.fieldByName("ID").setAsInteger(id);
  target.post();
  if (target.isEmpty())
    ui().message("Po přidání ID nejsou v tabulce \"" + target.tableName() + "\" žádné řádky.");
  return id;
}

void TOvr98::novyRadek(DataTable t) {
  // A new NAVRH row goes through the Vse view, which is the NAVRH table itself.
  if (t == DataTable::NAVRH) return novyNavrh(NavrhView::Vse);
  db::Table& tb = table(t);
  const TableLayout* layout = layoutOf(t);
  postPending(tb);
  tb.insert();
  // An LHC row is left in insert state without an ID, and the caller completes it.
  if (t == DataTable::LHC) return;  // its ID comes from the unit
  // VAZBA is taken from the parent's current row, so the parent must be on the right row before
  // the call. The layout must exist, since it is read without a check.
  if (auto parent = dataTableOf(layout->parentFile))
    tb.fieldByName("VAZBA").setAsInteger(table(*parent).fieldByName("ID").asInteger());
  // A table without a counter is posted without an ID. Either way the row is back in edit state
  // when the method returns.
  if (layout->counterName.empty())
    tb.post();
  else
    drawId(tb, layout->counterName);
  tb.edit();
}

void TOvr98::novyNavrh(NavrhView v) {
  db::Table& tb = navrh(v);
  const std::int64_t etazId = table(DataTable::ETAZ).fieldByName("ID").asInteger();
  postPending(tb);
  // The kind views are restricted to the current storey first, so the new row is inserted within
  // the range that contains it.
  if (v != NavrhView::Vse && etazId != etazForProposals_) restrictProposals(etazId);
  tb.insert();
  tb.fieldByName("VAZBA").setAsInteger(etazId);
  // Every kind view gets a kind of its range, so the new row stays in the view.
  switch (v) {
    case NavrhView::Tezba: tb.fieldByName("N_Druh_vykonu").setAsInteger(10); break;
    case NavrhView::Probirka: tb.fieldByName("N_Druh_vykonu").setAsInteger(11); break;
    case NavrhView::Vychova: tb.fieldByName("N_Druh_vykonu").setAsInteger(12); break;
    case NavrhView::Zalesneni: tb.fieldByName("N_Druh_vykonu").setAsInteger(0); break;
    case NavrhView::Vse: break;
  }
  drawId(tb, "NAVRH");
  tb.edit();
}

bool TOvr98::najdiRadek(DataTable t, std::int64_t vazba, const std::string& oznaceni, std::int64_t rId) {
  db::Table& tb = table(t);
  const TableLayout* layout = layoutOf(t);
  if (!tb.active() || !layout) return false;
  // The designation column is the second key field, but only for keys of more than two fields or
  // for POSKOZ. Otherwise it is empty, and only VAZBA and ID are compared.
  const std::string designation = upper(layout->keyOrder.size() > 2 || t == DataTable::POSKOZ
                                            ? layout->keyOrder[1]
                                            : std::string());
  // For these designations the key uses DigitsToInteger of the text, and the comparison below is
  // by integer.
  const bool byDigits = designation == "BZL" || designation == "JP" || designation == "OST" ||
                        designation == "DRUH_POSKOZENI" || designation == "ODD" || designation == "N_DRUH_VYKONU";
  const std::string trimmed = framework::TrimSpacesAndNuls(oznaceni);
  std::vector<db::Value> key;
  // For example, the key order VAZBA;ODD;ID gives the key (vazba, DigitsToInteger(oznaceni), rId).
  for (const auto& k : layout->keyOrder) {
    std::string K = upper(k);
    if (K == "VAZBA") key.emplace_back(vazba);
    else if (K == "ID") key.emplace_back(rId);
    else if (byDigits) key.emplace_back(std::int64_t{framework::DigitsToInteger(oznaceni)});
    else key.emplace_back(trimmed);
  }
  // findNearest may land on a neighbouring row, so each key part is compared again before the row
  // counts as found.
  tb.findNearest(key);
  if (tb.isEmpty() || tb.eof()) return false;
  if (tb.fieldByName("VAZBA").asInteger() != vazba) return false;
  if (!designation.empty()) {
    db::Field& f = tb.fieldByName(designation);
    if (byDigits) {
      if (f.asInteger() != framework::DigitsToInteger(oznaceni)) return false;
    } else if (designation == "PSK" || designation == "ETAZ") {
      if (framework::TrimSpacesAndNuls(f.asString()) != trimmed) return false;
    } else if (f.asString() != oznaceni) {
      return false;
    }
  }
  // For POSKOZ the ID is never compared.
  if (tb.findField("ID") && t != DataTable::POSKOZ && tb.fieldByName("ID").asInteger() != rId) return false;
  return true;
}

bool TOvr98::VyprazdniZdroj(bool ask) {
  std::size_t count = 0;
  bool singleZero = false;
  {
    // A separate read-only handle counts the ODDELENI rows. A unit whose only row has ODD 0 counts
    // as empty, like one with no rows, and is emptied without a question.
    db::Table odd(data_->databaseName(), "ODDELENI.DB");
    odd.setReadOnly(true);
    odd.open();
    count = odd.recordCount();
    if (count == 1) {
      odd.first();
      singleZero = odd.fieldByName("ODD").asInteger() == 0;
    }
  }
  if (ask && count > 0 && !singleZero) {
    platform::Answer a = ui().question(
        "Dotaz na úplné vymazání zdroje",
        "Vymazat všechna data ze zdroje ?\nData obsahují " + std::to_string(count) + " různých oddělení.\n" +
            targetDirectory(),
        true);
    // Cancel aborts the run. Any answer other than Yes leaves the data as it was and returns
    // false.
    if (a == platform::Answer::Cancel) throw platform::OperationAborted("ukončit");
    if (a != platform::Answer::Yes) return false;
  }
  std::vector<db::Table*> reopen;
  // Pending edits are cancelled, not posted, since the rows are about to go. The ID table stays
  // open and is not emptied, so new rows keep drawing IDs from where the counters were.
  for (DataTable t : kAllTables) {
    if (t == DataTable::ID) continue;
    for (db::Table* h : handlesOf(t)) {
      if (!h->active()) continue;
      if (h->state() == db::DataSetState::Edit || h->state() == db::DataSetState::Insert) h->cancel();
      h->close();
      reopen.push_back(h);
    }
  }
  for (DataTable t : kAllTables) {
    if (t == DataTable::ID || !layoutOf(t)) continue;
    db::Table tb(data_->databaseName(), tableFile(t));
    // Only tables with a layout and an existing file are emptied.
    if (tb.exists()) tb.emptyTable();
  }
  for (db::Table* h : reopen) openLinked(*h);
  // The remembered storey is cleared, so the next novyNavrh restricts the kind views again.
  etazForProposals_ = 0;
  if (profile_.older) {
    if (profile_.upgrade) profile_.upgrade(*this);
    return true;
  }
  upgradeDataTables();
  return true;
}

// The binding ends first, so the holder's references are cleared while the tables still exist.
// Every step below is attempted even after a failure, and the first exception is rethrown once
// everything is closed, disconnected and unlocked.
void TOvr98::close() {
  binding_.reset();
  std::exception_ptr first;
  auto attempt = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  auto closeOne = [&](db::Table& t) {
    attempt([&] {
      try {
        // A row still being edited is posted. When the post fails, the row is cancelled and the
        // error is kept.
        if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) t.post();
      } catch (...) {
        t.cancel();
        throw;
      }
    });
    attempt([&] { t.close(); });
  };
  // The NAVRH views close before the tables they depend on.
  for (auto& [v, t] : navrh_) closeOne(*t);
  // Children first, so no detail follows a master that is closing.
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) closeOne(*it->second);
  for (auto& t : codeLists_) attempt([&] { t->close(); });
  navrh_.clear();
  tables_.clear();
  codeLists_.clear();
  for (auto* c : {&data_, &cis_, &phs_})
    if (*c) attempt([&] { (*c)->disconnect(); });
  lock_.reset();
  if (first) std::rethrow_exception(first);
}

void TOvr98::commit() {
  // When close throws, the replacement is not placed, and the target keeps its old contents.
  close();
  if (replacement_) replacement_->place();
}

// Closes no table. The links are taken off while the connection renames and reopens its tables,
// then set again on ID. Tables that were closed and used the old name are pointed at the new one.
// Errors of the rename and of the renaming of closed tables are swallowed, and the kind views are
// restricted again to the remembered storey.
void PrejmenujDatabazi(TOvr98& module, db::Connection& connection, const std::string& newName) {
  const std::string old = connection.databaseName();
  std::vector<db::Table*> all;
  for (auto& [t, tb] : module.tables_) all.push_back(tb.get());
  for (auto& [v, tb] : module.navrh_) all.push_back(tb.get());
  for (auto& tb : module.codeLists_) all.push_back(tb.get());
  // Links are taken off while the connection reopens its tables (see openLinked).
  std::vector<std::pair<db::Table*, db::Table*>> links;
  std::vector<db::Table*> wasOpen;
  for (db::Table* t : all) {
    if (t->active()) wasOpen.push_back(t);
    if (db::Table* m = t->masterSource()) {
      links.emplace_back(t, m);
      t->setMasterSource(nullptr, "");
    }
  }
  try {
    connection.rename(newName);  // reopens the open tables that used the old name
  } catch (...) {
    // a rename that fails leaves what it could
  }
  for (db::Table* t : all) {
    if (t->active() || !sameName(t->databaseName(), old)) continue;
    try {
      t->setDatabaseName(connection.databaseName());  // closed tables follow the name too
    } catch (...) {
    }
  }
  for (auto [t, m] : links) t->setMasterSource(m, "ID");
  if (module.etazForProposals_) module.restrictProposals(module.etazForProposals_);
}

// ---- templates ----

namespace {

bool isDataTable(const std::vector<TableLayout>& tables, const std::string& file) {
  return std::any_of(tables.begin(), tables.end(), [&](const TableLayout& l) { return sameName(l.file, file); });
}

// Whether every table of dir is an empty template table: what a run that
// stopped half-way leaves behind (no tables at all counts too).
bool onlyEmptyTemplateTables(const fs::path& dir, const std::vector<TableLayout>& tables) {
  // Only *.DB files are looked at, and other files do not matter. A .DB that is not a data table,
  // cannot be opened or has rows makes the result false.
  for (const auto& e : platform::listFiles(dir, "*.DB")) {
    if (e.isDirectory || !isDataTable(tables, e.name)) return false;
    try {
      db::Table t(dir.string(), e.name);
      t.setReadOnly(true);
      t.open();
      if (t.recordCount() != 0) return false;
    } catch (const db::EngineError&) {
      return false;
    }
  }
  return true;
}

// The management-set tables that phs lacks are made beside it and moved in;
// the existing ones are kept (units share a PHS directory).
void completePhsDirectory(const fs::path& phs, const std::vector<TableLayout>& phsLayouts) {
  // A PHS path that exists but is not a directory stops the creation before anything is made.
  std::error_code ec;
  const bool exists = fs::exists(phs, ec);
  if (exists && !fs::is_directory(phs, ec)) throw std::runtime_error("Nelze vytvořit adresář " + phs.string());
  std::vector<const TableLayout*> missing;
  for (const auto& layout : phsLayouts) {
    // Without MelDRVyhl.DB the growth computations use their built-in rows.
    if (sameName(layout.file, "MelDRVyhl.DB") || (exists && platform::findInDirectory(phs, layout.file))) continue;
    missing.push_back(&layout);
  }
  // A new phs.ini has every feature switch set to "NE" and the cadastre setting to "dleDat". An
  // existing one is kept. Only ORGUR1 and ORGUR2 are created with required columns.
  const bool needIni = !exists || !platform::findInDirectory(phs, "phs.ini");
  if (missing.empty() && !needIni) return;
  buildBeside(phs, "create", [&](const fs::path& work) {
    for (const TableLayout* layout : missing)
      createFromLayout(work, *layout, sameName(layout->file, "ORGUR1.DB") || sameName(layout->file, "ORGUR2.DB"));
    if (needIni) {
      platform::IniFile ini((work / "phs.ini").string());
      for (const char* key : {"VerzeProNarodniPark", "VerzeProSLPVururu", "VerzeProDIZIR", "VerzeProCeskeSvycarsko"})
        ini.writeString("ObecneParametry", key, "NE");
      ini.writeString("ObecneParametry", "Katastr6mist9Mist", "dleDat");
    }
  });
}

}  // namespace

// Uses the module's own data and PHS layouts.
void createDataDirectory(const fs::path& dir) { createDataDirectory(dir, dataTables(), phsTables()); }

void createDataDirectory(const fs::path& dirIn, const std::vector<TableLayout>& tables,
                         const std::vector<TableLayout>& phsLayouts) {
  const fs::path dir = platform::resolveOrSame(platform::absolutePath(dirIn));
  // A root path has no relative part, so it cannot have a parent beside which PHS can sit.
  if (!dir.has_relative_path())
    throw std::runtime_error("Adresář " + dir.string() + " nemůže být adresářem dat: adresář PHS leží vedle něj.");
  std::error_code ec;
  const bool exists = fs::exists(dir, ec);
  if (exists && !fs::is_directory(dir, ec)) throw std::runtime_error("Nelze vytvořit adresář " + dir.string());
  std::vector<const TableLayout*> missing;
  // A directory that does not exist yet lacks every table.
  for (const auto& layout : tables)
    if (!exists || !platform::findInDirectory(dir, layout.file)) missing.push_back(&layout);
  // A directory with some of the empty template tables is completed.
  if (exists && (missing.empty() || !onlyEmptyTemplateTables(dir, tables)))
    throw std::runtime_error("Adresář " + dir.string() + " už obsahuje tabulky.");
  // PHS first: when it cannot be made, no data directory is left behind.
  completePhsDirectory(phsPathOf(dir.string()), phsLayouts);
  // A new or empty directory arrives in one rename. An existing one with some empty template
  // tables gets only the missing tables, moved in file by file.
  buildBeside(dir, "create", [&](const fs::path& work) {
    for (const TableLayout* layout : missing) createFromLayout(work, *layout);
  });
}

namespace {

// One code-list table in dir, filled from its CSV file in source (when there is one).
void buildCodeList(const fs::path& dir, const TableLayout& layout, const fs::path& source) {
  // The table is always created. A missing CSV leaves it empty.
  createFromLayout(dir, layout);
  const std::string csvName = fs::path(layout.file).stem().string() + ".csv";
  auto csv = platform::findInDirectory(source, csvName);
  if (!csv) return;
  const std::string where = csv->string() + ":";
  std::vector<platform::CsvRecord> records;
  try {
    records = platform::parseCsv(platform::readFile(*csv));
  } catch (const platform::CsvError& e) {
    throw std::runtime_error(where + std::to_string(e.line()) + ":" + std::to_string(e.column()) + ": " + e.reason());
  }
  db::Table t(dir.string(), layout.file);
  t.open();
  std::vector<db::Field*> fields;
  // The first non-blank record names the columns, and each later record must give exactly that
  // many values. An empty value leaves its field unset. Every error carries the CSV file and line,
  // and the failing row is cancelled before the error goes on.
  for (const auto& record : records) {
    const auto& values = record.fields;
    const std::string at = where + std::to_string(record.line) + ": ";
    if (values.size() == 1 && values[0].empty()) continue;  // a blank line
    if (fields.empty()) {
      for (const auto& name : values) {
        db::Field* f = t.findField(name);
        if (!f) throw std::runtime_error(at + "unknown column " + name);
        fields.push_back(f);
      }
      continue;
    }
    if (values.size() != fields.size())
      throw std::runtime_error(at + "expected " + std::to_string(fields.size()) + " values");
    t.append();
    try {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty()) continue;
        // A text that does not fit is an error in the source, not a cut entry.
        if (fields[i]->type() == db::FieldType::String &&
            framework::characterCount(values[i]) > static_cast<std::size_t>(fields[i]->size()))
          throw db::EngineError(db::EngineErrorCode::InvalidValue, layout.file,
                                "\"" + values[i] + "\" is longer than " + std::to_string(fields[i]->size()) +
                                    " characters (column " + fields[i]->name() + ")");
        fields[i]->setAsString(values[i]);
      }
      t.post();
    } catch (const db::EngineError& e) {
      t.cancel();
      throw std::runtime_error(at + e.text());
    }
  }
}

}  // namespace

// Both groups of code lists are built in one work directory beside dir and then placed, whole or
// file by file. A failing list leaves dir untouched, because the work directory is removed.
void buildCodeLists(const fs::path& sourceIn, const fs::path& dirIn) {
  const fs::path source = platform::absolutePath(sourceIn);
  const fs::path dir = platform::resolveOrSame(platform::absolutePath(dirIn));
  std::error_code ec;
  if (!dir.has_relative_path() || (fs::exists(dir, ec) && !fs::is_directory(dir, ec)))
    throw std::runtime_error("Nelze vytvořit adresář " + dir.string());
  buildBeside(dir, "ciselnik", [&](const fs::path& work) {
    for (const auto* group : {&codeListTables(), &extraCodeListTables()})
      for (const auto& layout : *group) buildCodeList(work, layout, source);
  });
}

}  // namespace lestra::formats::vorg98
