/*
 * Sets the TOvr98 module up on the older layout. databaseNames97 picks connection names by role,
 * and readVvgIni reads the home ini. layoutProfile builds the profile that the base constructor
 * opens with, and it hooks in upgradeTables, which adds columns that older directories lack. TOvr
 * then adds a query connection on the data directory, and its close shuts the base tables before
 * disconnecting it.
 */
#include "formats/vorg97/ovr.h"

#include "formats/vorg97/vorg97_layout.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg97 {

namespace {
using platform::ui;
}

DatabaseNames97 databaseNames97(Role role) {
  // The source's names carry a P, so a source and a destination module open together never share a
  // connection.
  if (role == Role::Source) return {"DB_VgP", "DB_CISP", "DB_PHSP", "DB_TABP"};
  return {"DB_Vg", "DB_CIS", "DB_PHS", "DB_TAB"};
}

VvgSettings readVvgIni() {
  platform::IniFile ini(platform::homeFile(vorg98::kVvgIni).string());
  VvgSettings s;
  const std::string phs = ini.readString(vorg98::kIniSection, "PristupPHS", "ANO");
  // Any other value, including an empty one, leaves access on. MANAGER, by contrast, is switched
  // off only by exactly "NE".
  s.phsAccess = !(phs == "NE" || phs == "ne" || phs == "Ne");
  s.gavlin = ini.readString(vorg98::kIniSection, "GAVLIN", "");
  s.manager = ini.readString(vorg98::kIniSection, "MANAGER", "ANO") != "NE";
  return s;
}

vorg98::LayoutProfile layoutProfile(Role role, const VvgSettings& settings) {
  vorg98::LayoutProfile p;
  p.dataTables = &dataTables();
  const DatabaseNames97 n = databaseNames97(role);
  // The queries name is left out here; TOvr makes that connection itself after the base is built.
  p.names = {n.data, n.codeLists, n.phs};
  p.dialogTitle = kDialogTitle;
  p.cancelText = kCancelText;
  p.phsAccess = settings.phsAccess;
  // older set to true makes moduleFileOf in code_table.cpp send some code lists to other files or
  // to none.
  p.older = true;
  p.upgrade = upgradeTables;
  return p;
}

void upgradeTables(vorg98::TOvr98& m) {
  // A read-only data directory cannot take new columns, so no upgrade is tried.
  if (m.dataReadOnly()) return;
  struct Missing {
    DataTable table;
    const char* file;
    const char* column;
    const char* type;
  };
  const Missing steps[] = {{DataTable::BEZLESI, "BEZLESI", "Vyuziti", "CHAR(2)"},
                           {DataTable::JINE_POZ, "JINE_POZ", "Vyuziti", "CHAR(2)"},
                           {DataTable::JINE_POZ, "JINE_POZ", "Kategorie", "CHAR(14)"},
                           {DataTable::OST_POZ, "OST_POZ", "Vyuziti", "CHAR(2)"}};
  for (const Missing& s : steps) {
    // Columns already present are skipped, so running this on every opening is harmless; JINE_POZ
    // has two steps, each checked on its own.
    if (!m.lacksColumn(s.table, s.column)) continue;
    // The message is shown from here only when the column was added; when it was not, this loop
    // moves on to the next step.
    if (m.addColumnsOnCopy(s.table, {{s.column, s.type}}))
      ui().message(std::string("Do tabulky ") + s.file + " byla přidána kolonka " + s.column + ". Vyplňte ji.");
  }
}

TOvr::TOvr(const OvrOptions& options)
    : vorg98::TOvr98(vorg98::Ovr98Options{options.role, options.allowDialog, options.refuseDirectory,
                                          options.refuseText, options.replaceWhole},
                     layoutProfile(options.role, readVvgIni())),
      settings_(readVvgIni()) {
  // Members are set up after the base constructor has run, so the PATH parameter takes
  // dataDirectory as the opened module gives it.
  queries_ = std::make_unique<db::Connection>(databaseNames97(options.role).queries);
  queries_->setDriverName("STANDARD");
  queries_->params().push_back("PATH=" + dataDirectory());
}

TOvr::~TOvr() {
  // close may throw, and a destructor must not let an exception escape, so any exception is
  // dropped here.
  try {
    close();
  } catch (...) {
  }
}

void TOvr::close() {
  vorg98::TOvr98::close();
  if (queries_) queries_->disconnect();
}

void createDataDirectory(const std::filesystem::path& dir) {
  // Passes the older data and PHS layouts to the shared vorg98 creator.
  vorg98::createDataDirectory(dir, dataTables(), phsTables());
}

}  // namespace lestra::formats::vorg97
