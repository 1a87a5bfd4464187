#pragma once
// The Vorg 98 data module: the data directory of one unit, the code-list
// directory of the Lestra home and the management-set (PHS) directory beside the
// data directory. Opening brings old table layouts up to date and creates missing
// helper tables; the reader and writer use the row-level operations.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/db/connection.h"
#include "formats/db/table.h"
#include "formats/vorg98/text_columns.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/directory_lock.h"
#include "platform/directory_replacement.h"

namespace lestra::forest {
class tciselnik;
}

namespace lestra::formats::vorg98 {

class CodeListBinding;

enum class Role { Source, Destination };

struct DatabaseNames {
  std::string data;       // "DB_VG98" / "Bp_vgP" / "Bp_vgV"
  std::string codeLists;  // "DB_CIS98" / "Bp_CisP" / "Bp_CisV"
  std::string phs;        // "DB_PHS98" / "Bp_PHSP" / "Bp_PHSV"
};
DatabaseNames defaultDatabaseNames();
DatabaseNames databaseNamesFor(Role role);

// The "phs.ini" switches, section "ObecneParametry".
struct PhsSwitches {
  bool narodniPark = false;      // VerzeProNarodniPark
  bool slpvUrUru = false;        // VerzeProSLPVururu
  bool dizir = false;            // VerzeProDIZIR
  bool ceskeSvycarsko = false;   // VerzeProCeskeSvycarsko
  std::string katastr = "DLEDAT";  // Katastr6mist9Mist: DLEDAT, KU6MIST or KU9MIST
};
// "ano" in any case and with blanks anywhere counts as set.
bool isAno(const std::string& value);
PhsSwitches readPhsIni(const std::filesystem::path& phsDirectory);

// "vvg.ini" in the Lestra home.
inline constexpr const char* kVvgIni = "vvg.ini";
inline constexpr const char* kIniSection = "DATABASE";
inline constexpr const char* kNothingChosen = "NicSeNavybralo";
// The stored "PATH=" line used when vvg.ini has none: a folder of the home
// standing for "\wvg\data\zdroj".
std::string defaultDataPathLine();

// What the data-directory dialog is asked. The session layer installs the full
// dialog (recent sources, a new directory); without one the port's directory
// dialog is asked. The answer is a directory, or nullopt when cancelled.
struct DataDirectoryRequest {
  Role role = Role::Destination;
  std::string caption;
  std::string initial;
  std::string mask = "*.DB";
  bool offerNewDirectory = false;  // every destination
  // Whether the run refuses a directory (see Ovr98Options::refuseDirectory):
  // such a directory is not made as a new one.
  std::function<bool(const std::string&)> refused;
};
using DataDirectoryDialog = std::function<std::optional<std::string>(const DataDirectoryRequest&)>;
void setDataDirectoryDialog(DataDirectoryDialog dialog);

// Data tables of the module.
enum class DataTable {
  LHC, ODDELENI, DILEC, POROST, POR_POZN, PREKRYV, ZvlSt, PS, PS_POZN, ETAZ, DREVINA, POSKOZ,
  NAVRH, BEZLESI, JINE_POZ, OST_POZ, ID,
};
// The views of NAVRH.DB: kinds 10, 11, 12, 0 to 7, and all kinds of a storey.
enum class NavrhView { Tezba, Probirka, Vychova, Zalesneni, Vse };

const char* tableFile(DataTable t);
// The table-layer type of a layout column.
db::FieldType fieldTypeOf(ColumnType t);

class TOvr98;

// What an older layout of the same data changes in the module (the Vorg 97
// module, formats/vorg97, fills it in). The defaults are Vorg 98's.
struct LayoutProfile {
  const std::vector<TableLayout>* dataTables = nullptr;  // nullptr: dataTables()
  DatabaseNames names;                                   // empty: databaseNamesFor(role)
  std::string dialogTitle;                               // empty: the Vorg 98 titles
  std::string cancelText;                                // empty: the Vorg 98 text
  bool phsAccess = true;  // false: the management-set tables stay closed
  // The older layout: no colour columns and none of the Vorg 98 upgrades;
  // other land and other areas hang on the compartment; a stand's note is
  // stored one row per line with one empty row for no text.
  bool older = false;
  // The older layout's own upgrades, run once the tables are open and linked.
  std::function<void(TOvr98&)> upgrade;
};

struct Ovr98Options {
  Role role = Role::Destination;
  bool allowDialog = true;  // false: the stored directory is used as it is
  // A directory the module must not open (the source of a conversion): the
  // text is shown and the opening ends before any table is touched.
  // Also refused: a directory inside it, and for a module that replaces its
  // directory whole, one that holds it.
  std::string refuseDirectory = {};
  std::string refuseText = {};
  // The tables are written in a work copy beside the directory, which takes
  // the directory's place only in commit(); the directory is held alone until
  // then. Without commit() the directory stays as it was.
  bool replaceWhole = false;
  // A replacement begun by an earlier module of the same run: this one opens
  // its work copy (no dialog, nothing copied again).
  std::shared_ptr<platform::DirectoryReplacement> replacement = {};
};

class TOvr98 {
 public:
  // One statement of an upgrade.
  struct Step {
    bool update = false;  // "UPDATE '…' …" instead of "ALTER TABLE '…' …"
    std::string clause;
  };
  // The steps that bring a copy of a table up to date, decided on the copy
  // itself (under the table's lock); none when it is up to date already.
  // Raising std::runtime_error refuses the upgrade with that cause.
  using Plan = std::function<std::vector<Step>(db::Table& copy)>;

  // The opening sequence. Raises platform::OperationAborted after telling the
  // user (cancelled dialog, a table that cannot be opened); nothing stays open.
  explicit TOvr98(const Ovr98Options& options);
  // The same on another layout of the data.
  TOvr98(const Ovr98Options& options, LayoutProfile profile);
  ~TOvr98();
  TOvr98(const TOvr98&) = delete;
  TOvr98& operator=(const TOvr98&) = delete;

  Role role() const { return role_; }
  const LayoutProfile& profile() const { return profile_; }
  // The layout of a data table in this module; nullptr when it has none.
  const TableLayout* layoutOf(DataTable t) const;
  db::Connection& dataConnection() { return *data_; }
  db::Connection& codeListConnection() { return *cis_; }
  db::Connection& phsConnection() { return *phs_; }
  // The text after the first "=" of the data connection's PATH line: where
  // the tables are (the work copy of a module replacing its directory).
  std::string dataDirectory() const;
  // The directory the user chose: dataDirectory(), or the one the work copy
  // replaces.
  std::string targetDirectory() const;
  const std::shared_ptr<platform::DirectoryReplacement>& replacement() const { return replacement_; }
  std::string phsDirectory() const;
  const PhsSwitches& switches() const { return switches_; }

  db::Table& table(DataTable t);
  db::Table& navrh(NavrhView v);
  // A code list or management-set table by file name; nullptr when not open.
  db::Table* codeList(const std::string& file);
  // Hands the module's code lists and management-set tables to the holder for
  // as long as the module is open (a later binding replaces this one).
  void bindCodeLists(forest::tciselnik& holder);

  // Restricts the four kind views of NAVRH to one storey.
  void restrictProposals(std::int64_t etazId);

  // Gives the current (inserted) row of table its ID from ID.DB and posts it.
  std::int64_t drawId(db::Table& target, const std::string& counterName);
  // Inserts a row linked to the parent's current row, draws its ID (none for
  // POSKOZ), posts, and leaves the row in edit state. NAVRH goes through novyNavrh.
  void novyRadek(DataTable t);
  void novyNavrh(NavrhView v);

  // Positions table on (vazba, designation, id) and answers whether all match.
  bool najdiRadek(DataTable t, std::int64_t vazba, const std::string& oznaceni, std::int64_t rId);

  // Empties the data tables (ID.DB is kept). With ask, a directory holding data
  // other than a single compartment 0 is emptied only when the user confirms;
  // "ukončit" ends the operation. Answers whether the tables were emptied.
  bool VyprazdniZdroj(bool ask);

  // ETAZ.DB gets PROC_HS when it lacks it (the writer asks before a storey).
  bool ensureProcHs();
  // LHC.DB gets LHO when it lacks it (the writer of the unit header asks);
  // false when the table could not be changed.
  bool ensureLho();

  // True the first time it is asked: the reader and writer name the
  // properties they cannot reach once per run.
  bool firstColumnTablesUse() { return !std::exchange(columnTablesUsed_, true); }
  // The text columns written in this run, with what was reported of them.
  TextColumns& textColumns() { return textColumns_; }

  // A source directory that cannot be written is read as it is.
  bool dataReadOnly() const { return dataReadOnly_; }
  // Whether an open table lacks the column.
  bool lacksColumn(DataTable t, const std::string& column) { return lacks(t, column); }
  // Adds the columns (name, SQL type) that the table lacks, on a copy that
  // replaces the table only when every statement succeeded; a failure is
  // reported and recorded in upgradeFailures().
  bool addColumnsOnCopy(DataTable t, const std::vector<std::pair<std::string, std::string>>& columns);

  // Posts and closes every table, disconnects. Every table is closed; the
  // first failure is raised afterwards.
  void close();
  // Ends a run that wrote the tables: close(), then the work copy takes the
  // directory's place. A failure is raised and the directory stays as it was.
  void commit();

  // The upgrade steps that failed while opening, each naming its table and
  // the cause (they were reported to the user as well).
  const std::vector<std::string>& upgradeFailures() const { return failures_; }

 private:
  friend void PrejmenujDatabazi(TOvr98& module, db::Connection& connection, const std::string& newName);
  void openSequence(const Ovr98Options& options);
  void closeQuietly() noexcept;
  std::string chooseDataPath(const Ovr98Options& options);
  void requireUnitDirectory(const std::string& dataDir) const;
  void openCodeLists();
  void openPhsTables();
  void openDataTables();
  void createMissingTables();
  void linkDetails();
  void upgradePhs();
  void upgradeDataTables();
  void upgradeColours();
  bool createZvlSt();
  bool upgradeTable(DataTable t, const Plan& plan);
  bool upgradePhsTable(const std::string& file, const Plan& plan);
  bool upgradeOnCopy(const std::string& directory, const std::string& file, const Plan& plan,
                     const std::vector<db::Table*>& handles);
  // Says on standard error how a source directory is being changed.
  void noteSourceChange(const std::string& table, const std::string& how);
  std::vector<db::Table*> handlesOf(DataTable t);
  bool lacks(DataTable t, const std::string& column);
  void fail(const std::string& table, const std::string& text);

  Role role_;
  LayoutProfile profile_;
  std::shared_ptr<platform::DirectoryReplacement> replacement_;
  std::unique_ptr<platform::DirectoryLock> lock_;  // a source, held shared
  DatabaseNames names_;
  PhsSwitches switches_;
  std::unique_ptr<db::Connection> data_, cis_, phs_;
  std::map<DataTable, std::unique_ptr<db::Table>> tables_;
  std::map<NavrhView, std::unique_ptr<db::Table>> navrh_;
  std::vector<std::unique_ptr<db::Table>> codeLists_;
  std::unique_ptr<CodeListBinding> binding_;  // before the tables it refers to go
  std::int64_t etazForProposals_ = 0;
  std::vector<std::string> failures_;
  // A source directory that cannot be written is read as it is.
  bool dataReadOnly_ = false, phsReadOnly_ = false;
  bool columnTablesUsed_ = false;
  TextColumns textColumns_;
};

// Closes the connection, gives it the new name, reopens it and every table that
// used the old name; errors are swallowed.
void PrejmenujDatabazi(TOvr98& module, db::Connection& connection, const std::string& newName);

// Creates an empty Vorg 98 data directory and the management-set directory
// "PHS" beside it (existing PHS tables are kept). Raises std::runtime_error
// when dir already holds tables. The tables are made in a work directory and
// moved in whole, so a failed or killed run leaves nothing that a retry
// refuses: a directory holding only some of the empty template tables is
// completed.
void createDataDirectory(const std::filesystem::path& dir);
// The same for the data and management-set tables of another layout.
void createDataDirectory(const std::filesystem::path& dir, const std::vector<TableLayout>& tables,
                         const std::vector<TableLayout>& phsTables);
// Creates the code-list tables in dir from the CSV files of source
// (one per table, "FILE.csv" with a header row of column names). Every table
// is built in a work directory first; dir is changed only when all are
// complete.
void buildCodeLists(const std::filesystem::path& source, const std::filesystem::path& dir);

}  // namespace lestra::formats::vorg98
