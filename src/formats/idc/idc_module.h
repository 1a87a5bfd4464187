#pragma once
// The IDC data module: the connection to the central plan database (alias
// "LHP"), its unit list, and a unit carried between the database and the
// forest tree compartment by compartment. Every value travels as a bound
// parameter; reading queries are ordered by the key columns.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/sql_database.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::idc {

// A unit of the database: LHC_KOD and LHC_KOD_ID.
struct UnitKey {
  std::int64_t kod = 0;
  std::int64_t id = 0;
  bool operator==(const UnitKey&) const = default;
  std::string text() const { return std::to_string(kod) + ":" + std::to_string(id); }
};
// "KOD:KOD_ID"; nullopt when it is not two whole numbers.
std::optional<UnitKey> parseUnitKey(std::string_view text);

// A statement the server refused while a compartment was written: the
// compartment was rolled back; what() names compartment, table and row.
class IdcWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database names and their aliases.
inline constexpr const char* kIdcDatabase = "LHP_ORAC";
inline constexpr const char* kIdcAlias = "LHP";
inline constexpr const char* kLcrDatabase = "LCR_ORAC";
inline constexpr const char* kLcrAlias = "LCR";
inline constexpr const char* kNovaDatabase = "LHP_NOVA";
// The alias of "LHP_NOVA": its own entry in lestra.ini when there is one, else "LHP".
std::string novaAlias();

// One row of the unit list.
struct UnitRow {
  UnitKey key;
  std::vector<db::SqlValue> values;  // the LHC columns in their order
};

class TFU_DTB_LES {
 public:
  // connectionString empty: the alias is resolved in the Lestra home.
  explicit TFU_DTB_LES(std::string alias = kIdcAlias, std::string connectionString = {});
  ~TFU_DTB_LES();
  TFU_DTB_LES(const TFU_DTB_LES&) = delete;
  TFU_DTB_LES& operator=(const TFU_DTB_LES&) = delete;

  // Connects (user "LHP", password "qjw" unless the connection string names
  // its own), starts a transaction, reads the unit list and checks the tables.
  // On failure the reason goes to the port and false is returned: no table open.
  bool Connect();
  bool connected() const { return db_ != nullptr; }
  db::SqlDatabase& database() { return *db_; }
  const std::string& alias() const { return alias_; }
  // The connection string in use while connected (the alias resolved).
  const std::string& connectionTarget() const { return target_; }
  void Close();

  // The unit list by LHC_KOD, LHC_KOD_ID (re-read).
  const std::vector<UnitRow>& SeznamLHC();
  // Whether the database holds a unit (asked, not taken from the list).
  bool hasUnit(const UnitKey& key);
  // Positions the list on a unit; false when the list lacks it.
  bool NastavLHC(const UnitKey& key);
  const std::optional<UnitKey>& currentUnit() const { return current_; }
  std::string currentName() const;

  // Detail tables linked to the unit list by "LHC_KOD;LHC_KOD_ID" and back.
  void NastavVazby();
  void ZrusVazby();
  bool linked() const { return linked_; }

  // The rows of the current unit in every detail table, one commit per table;
  // the LHC row stays.
  void SmazRadkyLHC();
  // Every table emptied (the unit list too when not linked).
  bool VyprazdniTabulky();
  // "Zrus LHC": asks, then deletes the unit with all its rows in one transaction.
  bool ZrusLHC(bool ask = true);
  // "Kopíruj LHC": the current unit with all its rows into target under the
  // key asked for (given here), committed after every 100 rows of a table and
  // at its end; false when the key exists or a row was refused (the rows
  // committed before it stay, the message names table and row).
  bool KopirujLHC(TFU_DTB_LES& target, const UnitKey& newKey);
  // The commits of the last copy: table and rows copied into it so far.
  const std::vector<std::pair<std::string, int>>& kopieCommits() const { return kopieCommits_; }

  // The unit header as one row of LHC (committed).
  void UlozLHCDoIDC(forest::TLHC& header);
  // One compartment of the unit in one transaction; a refused statement rolls
  // the compartment back and raises IdcWriteError.
  void UlozOddeleniDoIDC(forest::TOddeleni& compartment, const UnitKey& unit);
  // The header of a unit; false when the database lacks it.
  bool NactiLHCZIDC(const UnitKey& unit, forest::TLHC& header);
  // Positions the compartment query on a unit (only the compartments listed
  // when odd is not empty); NactiOddeleniZIDC then gives one compartment after
  // another (the caller owns it), nullptr at the end.
  void OtevriOddeleni(const UnitKey& unit, const std::vector<std::int64_t>& odd = {});
  forest::TOddeleni* NactiOddeleniZIDC();

  // The species-row keys of the unit (ETAZ and DREVINA rows the checks use):
  // "ODD ODD_ID DIL POR PSK ETAZ DR_ZKR DR_ID" per species row.
  std::vector<std::vector<db::SqlValue>> TbKoIDC1(const UnitKey& unit);

 private:
  struct Reader;
  void requireConnected() const;
  void commitStep(const std::string& status);

  std::string alias_;
  std::string connectionString_;
  std::string target_;  // the resolved connection string while connected
  std::unique_ptr<db::SqlDatabase> db_;
  std::vector<UnitRow> units_;
  std::optional<UnitKey> current_;
  std::vector<std::pair<std::string, int>> kopieCommits_;
  bool linked_ = false;
  std::unique_ptr<Reader> reader_;
  std::set<std::int64_t> reportedTerTyp_;
  // Owners known to be in MAJETEK for ownersUnit_, and TER_TYPY answers, kept
  // across compartments (forgotten when rows are deleted).
  std::optional<UnitKey> ownersUnit_;
  std::set<std::int64_t> knownOwners_;
  std::map<std::int64_t, bool> terTypy_;
};

// The tables of a unit in the order their rows are deleted and copied.
const std::vector<std::string>& deleteOrder();
const std::vector<std::string>& copyOrder();

// "u 'x'" as an SQL condition on a unit's key: "(LHC_KOD = ?) and (LHC_KOD_ID = ?)".
std::string unitCondition();
db::SqlParameters unitParameters(const UnitKey& key);

}  // namespace lestra::formats::idc
