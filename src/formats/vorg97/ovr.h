#pragma once
// The Vorg 97 data module: the Vorg 98 module opened on the older layout of the
// same unit data (vorg97_layout.h), with its own connection names, "vvg.ini"
// keys and upgrades. Row operations (ID counter, new rows, flush, close) are
// the Vorg 98 module's.
#include <filesystem>
#include <memory>
#include <string>

#include "formats/db/connection.h"
#include "formats/vorg98/ovr98.h"

namespace lestra::formats::vorg97 {

using vorg98::DataTable;
using vorg98::NavrhView;
using vorg98::Role;

inline constexpr const char* kDialogTitle = "Vyhledej adresář dat vorgu97.";
inline constexpr const char* kCancelText = "Neuspěšné otevření souboru s údaji.";

// The connection names. Two modules open at once (a source and a
// destination) must not share names, so the source's carry a "P".
struct DatabaseNames97 {
  std::string data, codeLists, phs, queries;
};
DatabaseNames97 databaseNames97(Role role);

// "vvg.ini" of the Lestra home, section "DATABASE".
struct VvgSettings {
  bool phsAccess = true;  // PristupPHS: only "NE", "ne" and "Ne" switch it off
  std::string gavlin;     // GAVLIN, read as it is
  bool manager = true;    // MANAGER: "NE" opens the stored directory without asking
};
VvgSettings readVvgIni();

struct OvrOptions {
  Role role = Role::Destination;
  bool allowDialog = true;  // false: the stored directory is used as it is
  std::string refuseDirectory = {}, refuseText = {};  // as for the Vorg 98 module
  bool replaceWhole = false;                          // as for the Vorg 98 module
};

class TOvr : public vorg98::TOvr98 {
 public:
  // The opening sequence. Raises platform::OperationAborted after telling the
  // user (cancelled dialog, a table that cannot be opened); nothing stays open.
  explicit TOvr(const OvrOptions& options);
  ~TOvr();

  const VvgSettings& settings() const { return settings_; }
  // "DB_TAB": free queries on the data directory.
  db::Connection& queryConnection() { return *queries_; }

  // Posts and closes every table, disconnects.
  void close();

 private:
  VvgSettings settings_;
  std::unique_ptr<db::Connection> queries_;
};

// The profile that opens the Vorg 98 module on the Vorg 97 layout.
vorg98::LayoutProfile layoutProfile(Role role, const VvgSettings& settings);

// The upgrades of an older Vorg 97 directory: BEZLESI.DB, JINE_POZ.DB and
// OST_POZ.DB get Vyuziti (JINE_POZ.DB also Kategorie) when they lack it, each
// on a copy that replaces the table only when every statement succeeded.
void upgradeTables(vorg98::TOvr98& module);

// Creates an empty Vorg 97 data directory (KLIC.DB included) and the
// management-set directory "PHS" beside it (existing PHS tables are kept).
// Raises std::runtime_error when dir already holds tables.
void createDataDirectory(const std::filesystem::path& dir);

}  // namespace lestra::formats::vorg97
