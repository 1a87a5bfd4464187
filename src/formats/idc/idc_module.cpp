/*
 * Moves forest management units between SQL tables and an in-memory tree of forest elements. A
 * TFU_DTB_LES object owns one connection, opened by Connect and required by nearly every other
 * method. It also holds the unit list read from LHC, the selected unit, and caches kept across
 * calls. Writing stores the header with UlozLHCDoIDC, then each compartment through a Writer that
 * batches rows per table and falls back to row-by-row inserts when a batch is refused. Reading
 * needs OtevriOddeleni first; each NactiOddeleniZIDC call then returns the next compartment until
 * it gives null. Both directions share one Binding, built once per process.
 */
#include "formats/idc/idc_module.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>

#include "forest/child_set.h"
#include "forest/lesni_mnozina.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_binding.h"
#include "formats/idc/idc_schema.h"
#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::formats::idc {

namespace fw = framework;
namespace fr = forest;
using forest::childSet;
using forest::membersOf;
using fw::TElement;
using platform::ui;

namespace {

// Connection strings open in this process: a unit database is connected once.
std::mutex gOpenMutex;
// Holds the resolved connection targets of every TFU_DTB_LES in the process. Connect inserts a
// target only after its connection succeeded, and Close erases it again. Equality is plain string
// comparison of the resolved target.
std::set<std::string> gOpen;

std::string trimmed(std::string_view s) { return fw::TrimSpacesAndNuls(s); }

// ---------------------------------------------------------------- elements

bool hasMember(fr::TLesniMnozina* set, const std::string& shortName) {
  // Both sides go through NormalizovanaHodnota, so whether a member counts as present follows that
  // function's rules and not the raw text. The short name is first expanded with PlneJmeno so it
  // compares against full member names.
  const std::string full = fr::NormalizovanaHodnota(set->PlneJmeno(shortName));
  for (TElement* m : set->Elements())
    if (m != nullptr && fr::NormalizovanaHodnota(m->Name()) == full) return true;
  return false;
}

// A new member of set named by shortName (made unique with a, b, c …).
TElement* newMember(fr::TLesniMnozina* set, std::string shortName) {
  // A null set, or a set whose element class cannot create an instance, gives null before anything
  // is created or added.
  const fw::ClassInfo* c = set ? set->TridaPrvku() : nullptr;
  TElement* e = c ? c->Create() : nullptr;
  if (e == nullptr) return nullptr;
  const std::string base = shortName;
  // Each try replaces the suffix rather than appending. For example, with "1" and "1a" taken, "1"
  // becomes "1b". At most the 26 letters a…z are tried.
  for (char s = 'a'; hasMember(set, shortName) && s <= 'z'; ++s) shortName = base + s;
  e->SetName(set->PlneJmeno(shortName));
  // The new element is appended to the set and becomes its current element, so callers that fill
  // it next work on the member just made.
  set->SetNextElement(e);
  set->SetAktualniPrvek(e);
  return e;
}

// Prefers the CeleOznaceni property text and falls back to the element name when that text is
// empty. A null element gives an empty string.
std::string designation(TElement* e) {
  if (e == nullptr) return {};
  std::string d = fw::GetPropertyValueText(e, "CeleOznaceni");
  return d.empty() ? e->Name() : d;
}

// ---------------------------------------------------------------- columns

struct Col {
  // SQL column name; it often, but not always, equals the property name (OLH is carried by OLH_98,
  // BZL_P0 by Plocha0).
  const char* column;
  const char* property;
};
struct ValueColumns {
  const char* table;
  // Registry class whose published property each column is resolved against.
  const char* className;
  std::vector<Col> cols;
};

// Columns carried by a property of the row's element (key and rule columns are
// filled by the writer itself).
const std::vector<ValueColumns>& valueColumnTables() {
  // The order of each list is also the order in which readColumns sets the properties on reading.
  // This is why the share of dead wood comes last.
  static const std::vector<ValueColumns> t = {
      {"LHC", "TLHC", {{"LHP_OD", "LHP_OD"}, {"LHP_DO", "LHP_DO"}, {"LHC_NAZ", "LHC_NAZ"}, {"UHUL_KOD", "UHUL_KOD"},
                       {"ETAT_TO", "ETAT_TO"}, {"PUVOD_DAT", "PUVOD_DAT"}}},
      {"POROST", "TPorost", {{"MAJ_KOD", "MAJ_KOD"}, {"LES_OBL", "LES_OBL"}, {"PAS_OHR", "PAS_OHR"}, {"OLH", "OLH_98"},
                             {"HIST_ROZD", "HIST_ROZD"}, {"POR_TEXT", "POR_TEXT_Vse"}, {"HIST_LHC", "HIST_LHC"},
                             {"HIST_LHPOD", "HIST_LHPOD"}, {"KATEG_ST", "KATEG_ST"}, {"DRUH_UZIV_ST", "DRUH_UZIV_ST"},
                             {"TER_SK_POR_ST", "TER_SK_POR_ST"}}},
      {"PREKRYV", "TKategorie1", {{"KATEGORIE", "KATEGORIE"}}},
      {"POROST_SKUP", "TPorostniSkupina", {{"SLT", "SLT"}, {"PSK_P0", "PSK_P0"}, {"PSK_V", "PSK_V"}, {"PSK_P", "PSK_P"},
                                           {"LT", "LT"}, {"PRIB_VZD", "PRIB_VZD"}, {"PSK_TEXT", "PSK_TEXT"}}},
      {"ETAZ", "TEtaz", {{"HOSP_TV", "HOSP_TV"}, {"ETAZ_PS", "ETAZ_PS"}, {"ETAZ_PP", "ETAZ_PP"}, {"VEK", "VEK"},
                         {"ZAKM", "ZAKM"}, {"HS", "HS"}, {"OBMYTI", "OBMYTI"}, {"OBN_DOBA", "OBN_DOBA"},
                         {"PRO_P", "PRO_P"}, {"PRO_NAL", "PRO_NAL"}, {"PRO_POC", "PRO_POC"}, {"TV_P", "TV_P"},
                         {"TV_NAL", "TV_NAL"}, {"TV_POC", "TV_POC"}, {"TO_P", "TO_P"}, {"TO_DUVOD", "TO_DUVOD"},
                         {"TO_NAL", "TO_NAL"}, {"TVYB_P", "TVYB_P"}, {"TVYB_NAL", "TVYB_NAL"},
                         {"ZP_TEZ_ST", "ZP_TEZ_ST"}, {"TER_TYP_ST", "TER_TYP_ST"}, {"NALEH_ST", "NALEH_ST"}}},
      {"DREVINA", "TDrevina", {{"DR_PUVOD", "DR_PUVOD"}, {"IMISE", "IMISE"}, {"GEN_KLAS", "GEN_KLAS"},
                               {"VYB_STR", "VYB_STR"}, {"ZAST", "ZAST"}, {"VYSKA", "VYSKA"}, {"TLOUSTKA", "TLOUSTKA"},
                               {"BON_R", "BON_R"}, {"BON_A", "BON_A"}, {"DR_ZAS_HA", "DR_ZAS_HA"},
                               {"DR_ZAS_CEL", "DR_ZAS_CEL"}, {"DR_KVAL", "DR_KVAL"}, {"DR_TV", "DR_TV"},
                               {"DR_TO", "DR_TO"}, {"OBJ_SOUSI", "OBJ_SOUS"},
                               // the share last: setting it recomputes the others
                               {"PROC_SOUSI", "PROC_SOUS"}}},
      {"DREV_ZALES", "TZalesneni", {{"ZAL_DR", "ZAL_DR"}, {"ZAL_DRUH", "ZAL_DRUH"}, {"ZAL_P", "ZAL_P"},
                                    {"ZAL_DR_P", "ZAL_DR_P"}}},
      {"SKODY", "TPoskozeni", {{"POSKOZ_ST", "POSKOZ_ST"}}},
      {"BEZLESI", "TBezlesi", {{"BZL", "BZL"}, {"KVAL_P", "KVAL_P"}, {"KU_KOD", "KU_KOD"}, {"BZL_P0", "Plocha0"},
                               {"BZL_V", "Vymera"}, {"BZL_P", "Plocha"}, {"BZL_DRUH", "BZL_DRUH"},
                               {"BZL_VYUZ", "BZL_VYUZ"}}},
      {"JINE_POZ", "TJinyPozemek", {{"JP", "JP"}, {"KU_KOD", "KU_KOD"}, {"MAJ_KOD", "MAJ_KOD"}, {"KVAL_P", "KVAL_P"},
                                    {"DRUH_POZ", "DRUH_POZ"}, {"LES_URAD", "LLES_URAD"}, {"JP_P0", "Plocha0"},
                                    {"JP_V", "Vymera"}, {"JP_P", "Plocha"}, {"JP_DRUH", "JP_DRUH"},
                                    {"JP_VYUZ", "JP_VYUZ"}}},
  };
  // A function-local static, so the table is built on first use and the same vector is returned
  // afterwards.
  return t;
}

struct BoundCol {
  // Position of the column in TableDef::columns, which is also the position of its value in a Row
  // and in a query result selecting all columns in definition order.
  int index;  // in the table's columns
  // Copied from the column definition; Prop::get uses it to decide how a text property turns into
  // the column's value.
  ColType type;
  Prop prop;
};
struct BoundTable {
  const TableDef* def = nullptr;
  std::vector<BoundCol> cols;
};

// Everything resolved once per run: the value columns and the properties the
// rules use.
struct Binding {
  // Keyed by SQL table name; only tables with value columns appear, and operator[] throws
  // std::out_of_range for any other name.
  std::map<std::string, BoundTable> tables;
  // The properties used by the writer and reader rules themselves (keys, derived values, checks),
  // resolved here alongside the value columns.
  Prop etatTv{"TLHC", "ETAT_TV"}, etatTo{"TLHC", "ETAT_TO"}, lhcKod{"TLHC", "LHC_KOD"}, lhcKodId{"TLHC", "LHC_KOD_ID"};
  Prop odd{"TOddeleni", "ODD"}, oddId{"TOddeleni", "ODD_ID"};
  Prop dil{"TDilec", "DIL"}, por{"TPorost", "POR"}, sdrPor{"TPorost", "SDR_POR"}, majDruh{"TPorost", "MAJ_DRUH"},
      majKod{"TPorost", "MAJ_KOD"};
  // One property per organisation level; index i pairs with the POROST column OR_UR{i+1}_KOD in
  // the writer and the reader.
  Prop orgLevel[3] = {{"TPorost", "ORG_UROVEN1"}, {"TPorost", "ORG_UROVEN2"}, {"TPorost", "ORG_UROVEN3"}};
  Prop psk{"TPorostniSkupina", "PSK"}, pskKuKod{"TPorostniSkupina", "KU_KOD"}, kvalP{"TPorostniSkupina", "KVAL_P"},
      lesUrad{"TPorostniSkupina", "LLES_URAD"}, terTyp{"TPorostniSkupina", "TER_TYP"};
  Prop etaz{"TEtaz", "ETAZ"}, drZkr{"TDrevina", "DR_ZKR"};
  Prop poskozD{"TPoskozeni", "POSKOZ_D"}, poskozR{"TPoskozeni", "POSKOZ_R"}, poskozSt{"TPoskozeni", "POSKOZ_ST"};

  // Resolves every listed column once. Each column is expected in its table definition, since its
  // index is used directly to fetch the column type.
  Binding() {
    for (const ValueColumns& v : valueColumnTables()) {
      BoundTable b;
      b.def = &idcTable(v.table);
      for (const Col& c : v.cols) {
        const int i = b.def->indexOf(c.column);
        b.cols.push_back({i, b.def->columns[static_cast<std::size_t>(i)].type, Prop(v.className, c.property)});
      }
      // Each table name appears once in valueColumnTables, so each entry is assigned once.
      tables[v.table] = std::move(b);
    }
  }
  const BoundTable& operator[](const std::string& t) const { return tables.at(t); }
};

// Constructed on the first call; C++ makes that initialisation happen once even with concurrent
// callers, and every later call returns the same object.
const Binding& binding() {
  static const Binding b;
  return b;
}

// One row in the column order of its table.
struct Row {
  const TableDef* def;
  std::vector<db::SqlValue> values;
  // Every value starts default-constructed, the same null that get returns for an unknown column.
  // Columns no one sets are therefore written as nulls.
  explicit Row(const TableDef& d) : def(&d), values(d.columns.size()) {}
  // A column the table does not have is ignored silently, which lets one prefix of key columns
  // serve tables that carry only some of them.
  void set(std::string_view column, db::SqlValue v) {
    const int i = def->indexOf(column);
    if (i >= 0) values[static_cast<std::size_t>(i)] = std::move(v);
  }
  const db::SqlValue& get(std::string_view column) const {
    static const db::SqlValue null;
    const int i = def->indexOf(column);
    return i >= 0 ? values[static_cast<std::size_t>(i)] : null;
  }
  void fill(const BoundTable& b, TElement& e) {
    // Overwrites, by index, each value column bound to this table. Rule columns set before or
    // after fill keep whichever value was written last.
    for (const BoundCol& c : b.cols) values[static_cast<std::size_t>(c.index)] = c.prop.get(e, c.type);
  }
  // "ODD=12, ODD_ID=3, DIL='a', POR='1'" — the key columns of the row.
  std::string keyText() const {
    std::string out;
    for (const std::string& k : def->key) {
      const db::SqlValue& v = get(k);
      // The type test comes before the null test: a text value is quoted, a null of any other type
      // prints as null, and everything else prints through asText.
      out += (out.empty() ? "" : ", ") + k + "=" + (v.type() == db::SqlType::Text ? "'" + v.asText() + "'" : v.isNull() ? "null" : v.asText());
    }
    return out;
  }
};

// Lists every column in definition order with one positional marker each. For columns A and B of
// table X it gives "INSERT INTO X (A, B) VALUES (?, ?)". Parameters must therefore follow the Row
// value order, which paramsOf keeps.
std::string insertStatement(const TableDef& t, const std::string& name) {
  std::string cols, marks;
  for (const ColumnDef& c : t.columns) {
    cols += (cols.empty() ? "" : ", ") + c.name;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "INSERT INTO " + name + " (" + cols + ") VALUES (" + marks + ")";
}

// Values are added in column order, matching the markers of insertStatement.
db::SqlParameters paramsOf(const Row& r) {
  db::SqlParameters p;
  for (const db::SqlValue& v : r.values) p.add(v);
  return p;
}

// A compartment's rows in one table, read at once and ordered by the key.
struct TableRows {
  db::SqlResult result;
  std::vector<int> cols;  // result column of each table column, -1 when missing
};

// Reading order: the key, species rows by their number within the storey
// (DR_ID) rather than by abbreviation, so rows come back as written.
std::string orderBy(const db::SqlDatabase& db, const TableDef& t) {
  // A table with an empty key gives an empty string, so the query has no ORDER BY.
  std::string out;
  for (const std::string& k : t.key) {
    // When the table has DR_ID, DR_ZKR is left out of the sort. Species rows of one storey then
    // follow their DR_ID numbers, the order in which the writer numbered them.
    if (k == "DR_ZKR" && t.indexOf("DR_ID") >= 0) continue;
    // Each key column is expected in the table definition; its type decides the collation clause.
    const ColType type = t.columns[static_cast<std::size_t>(t.indexOf(k))].type;
    out += (out.empty() ? " ORDER BY " : ", ") + k;
    // texts in byte order on every server
    if (type == ColType::Text && db.backend() == db::SqlBackend::Postgres) out += " COLLATE \"C\"";
  }
  return out;
}

std::string nowText() {
  // Local time via POSIX localtime_r; the format gives 19 characters such as "2000-01-31
  // 08:05:09", well inside the 32-byte buffer.
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::optional<UnitKey> parseUnitKey(std::string_view text) {
  // Only the first colon splits, so in "12:3:4" the second part is "3:4", which fails to parse and
  // gives nullopt.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view s, std::int64_t& out) {
    const std::string t = trimmed(s);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // Each part is trimmed, must be non-empty, and must be consumed entirely. " 12 : 3 " gives kod
    // 12 and id 3, while "12:" or "12:x" give nullopt. from_chars accepts a leading minus, so
    // "-1:2" parses.
    return !t.empty() && ec == std::errc() && end == t.data() + t.size();
  };
  UnitKey k;
  if (!number(text.substr(0, colon), k.kod) || !number(text.substr(colon + 1), k.id)) return std::nullopt;
  return k;
}

std::string novaAlias() {
  const platform::IniFile ini(platform::homeFile(db::kAliasIniFile).string());
  // Reads the alias ini file in the home directory. When the entry named kNovaDatabase in the
  // alias section is missing or blank, the result is kIdcAlias; otherwise it is kNovaDatabase
  // itself.
  return trimmed(ini.readString(db::kAliasSection, kNovaDatabase)).empty() ? kIdcAlias : kNovaDatabase;
}

const std::vector<std::string>& deleteOrder() {
  // The exact reverse of copyOrder, so deleting and copying walk the same tables in opposite
  // directions. Neither list contains LHC or PARC_PL_JP; callers add those themselves.
  static const std::vector<std::string> t = {"SKODY",       "DREVINA", "DREV_ZALES", "ETAZ",    "PS_V_KU", "POROST_SKUP",
                                             "PREKRYV",     "JINE_POZ", "BEZLESI",   "POROST",  "MAJETEK"};
  return t;
}

const std::vector<std::string>& copyOrder() {
  static const std::vector<std::string> t = {"MAJETEK", "POROST",  "BEZLESI",    "JINE_POZ", "PREKRYV", "POROST_SKUP",
                                             "PS_V_KU", "ETAZ",    "DREV_ZALES", "DREVINA",  "SKODY"};
  return t;
}

// Its two markers take the unit's kod and then its id, the order in which unitParameters adds
// them; the two must be used together.
std::string unitCondition() { return "(LHC_KOD = ?) and (LHC_KOD_ID = ?)"; }

db::SqlParameters unitParameters(const UnitKey& key) { return db::SqlParameters().add(key.kod).add(key.id); }

// ---------------------------------------------------------------- module

struct TFU_DTB_LES::Reader {
  // Key of the unit opened by OtevriOddeleni; each compartment read queries its child tables under
  // this key.
  UnitKey unit;
  // The unit's POROST rows, used as a cursor: each NactiOddeleniZIDC call consumes the rows of one
  // compartment and leaves the cursor at the next.
  db::SqlResult stands;
  std::map<std::int64_t, db::SqlValue> ownerKinds;  // MAJ_KOD → MAJ_DRUH of the unit's MAJETEK
};

// An empty connection string means the alias is resolved at Connect time; a non-empty one is used
// as given.
TFU_DTB_LES::TFU_DTB_LES(std::string alias, std::string connectionString)
    : alias_(std::move(alias)), connectionString_(std::move(connectionString)) {}

// Close can throw from close(); a destructor must not let that escape, so any exception is
// swallowed here.
TFU_DTB_LES::~TFU_DTB_LES() {
  try {
    Close();
  } catch (...) {
  }
}

// Calling it again while connected returns true at once without any checks. Any failure reports an
// error and returns false with db_ still empty.
bool TFU_DTB_LES::Connect() {
  if (db_) return true;
  ui().setStatus("Přihašení do databáze");
  std::string target;
  try {
    target = connectionString_.empty() ? db::resolveSqlAlias(alias_) : connectionString_;
  } catch (const std::exception& e) {
    ui().error(std::string("V datbázi LHC nebudou tabulky otevřeny.\n") + alias_ + ": " + e.what());
    return false;
  }
  {
    std::lock_guard lock(gOpenMutex);
    // Refuses a second connection to the same resolved target while any object in this process
    // holds it open.
    if (gOpen.count(target)) {
      ui().error("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.");
      return false;
    }
  }
  try {
    db::SqlOptions options = db::sqlOptionsFromParameterLines(
        {"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=LHP", "PASSWORD=qjw"});
    auto conn = db::SqlDatabase::connect(target, options);
    // A non-empty missingPart text means the database lacks part of the IDC tables. It is thrown
    // so the same catch reports it, and the connection is then dropped with conn.
    const std::string missing = missingPart(*conn, idcTables());
    if (!missing.empty()) throw db::SqlError(missing);
    db_ = std::move(conn);
  } catch (const std::exception& e) {
    ui().error(std::string("V datbázi LHC nebudou tabulky otevřeny.\n") + alias_ + ": " + e.what());
    return false;
  }
  {
    std::lock_guard lock(gOpenMutex);
    gOpen.insert(target);
  }
  target_ = target;
  // This loop only reports status for each table; nothing is opened per table, since every query
  // goes through the single connection.
  for (const char* t : {"MAJETEK", "POROST", "PREKRYV", "POROST_SKUP", "ETAZ", "DREVINA", "SKODY", "DREV_ZALES",
                        "BEZLESI", "JINE_POZ", "PARC_PL_JP"})
    ui().setStatus(std::string("Otvírám tabulku ") + t);
  // Loads the unit list right after connecting, so NastavLHC and currentName work without another
  // call.
  SeznamLHC();
  ui().setStatus("Tabulky otevřeny ");
  return true;
}

// Does nothing when not connected. The reader is dropped first, the pending transaction is
// committed with any commit error ignored, and only then is the target released for other objects.
void TFU_DTB_LES::Close() {
  if (!db_) return;
  reader_.reset();
  for (const char* t : {"PREKRYV", "SKODY", "DREV_ZALES", "BEZLESI", "JINE_POZ", "PARC_PL_JP", "DREVINA", "ETAZ",
                        "POROST_SKUP", "POROST", "MAJETEK"})
    ui().setStatus(std::string("Zavíráni tabulky ") + t);
  ui().setStatus("Zavíráni tabulek LHC");
  try {
    ui().setStatus("Zavíráni tabulky commit");
    db_->commit();
  } catch (const std::exception&) {
  }
  db_->close();
  db_.reset();
  {
    std::lock_guard lock(gOpenMutex);
    gOpen.erase(target_);
  }
  ui().setStatus("Tabulky zavřeny");
}

void TFU_DTB_LES::requireConnected() const {
  // Most public methods start with this, so a call before a successful Connect throws SqlError
  // instead of using a null connection.
  if (!db_) throw db::SqlError("Databáze " + alias_ + " není připojena.");
}

void TFU_DTB_LES::commitStep(const std::string& status) {
  ui().setStatus(status);
  db_->commit();
}

// Selects all LHC columns in definition order. The key of each unit is taken from the first two
// columns, so the LHC definition must begin with LHC_KOD and LHC_KOD_ID. The whole row is kept for
// currentName.
const std::vector<UnitRow>& TFU_DTB_LES::SeznamLHC() {
  requireConnected();
  const TableDef& t = idcTable("LHC");
  std::string cols;
  for (const ColumnDef& c : t.columns) cols += (cols.empty() ? "" : ", ") + c.name;
  db::SqlResult r = db_->query("select " + cols + " from LHC order by LHC_KOD , LHC_KOD_ID");
  // The cache is replaced only after the query succeeds, so a failing query leaves the previous
  // list in place.
  units_.clear();
  for (const auto& row : r.rows()) units_.push_back({{row[0].asInteger(), row[1].asInteger()}, row});
  return units_;
}

bool TFU_DTB_LES::hasUnit(const UnitKey& key) {
  requireConnected();
  // Asks the database rather than units_, so a unit added by another connection since the last
  // SeznamLHC is also found.
  return db_->query("Select count(*) from LHC where (" + unitCondition() + ")", unitParameters(key)).value(0).asInteger() >
         0;
}

// Checks only the cached list. An unknown key returns false and leaves the selected unit
// unchanged.
bool TFU_DTB_LES::NastavLHC(const UnitKey& key) {
  for (const UnitRow& u : units_)
    if (u.key == key) {
      current_ = key;
      return true;
    }
  return false;
}

std::string TFU_DTB_LES::currentName() const {
  if (!current_) return {};
  const int i = idcTable("LHC").indexOf("LHC_NAZ");
  for (const UnitRow& u : units_)
    if (u.key == *current_) return u.values[static_cast<std::size_t>(i)].asText();
  return {};
}

// Only sets the flag; the flag decides whether VyprazdniTabulky also empties LHC.
void TFU_DTB_LES::NastavVazby() {
  ui().setStatus("Probíhá nastavení vazeb pro LHC");
  linked_ = true;
  ui().setStatus("Vazby pro LHC nastaveny");
}

void TFU_DTB_LES::ZrusVazby() {
  ui().setStatus("Probíhá rušení vazeb");
  // The selection is saved before the list is reloaded, and restored only if that unit is still in
  // the new list.
  const auto unit = current_;
  linked_ = false;
  SeznamLHC();
  if (unit) NastavLHC(*unit);
  ui().setStatus("Vazby zruseny");
}

void TFU_DTB_LES::SmazRadkyLHC() {
  requireConnected();
  // Cleared even when no unit is selected, so the next compartment write rereads the owners from
  // MAJETEK.
  ownersUnit_.reset();
  if (!current_) throw db::SqlError("Není vybráno žádné LHC.");
  const std::string name = currentName();
  for (const std::string& t : deleteOrder()) {
    ui().setStatus("Mazání řádků LHC " + std::to_string(current_->kod) + "*" + name + " v tabulce  " + t + " ");
    // Deletes the selected unit's rows table by table and commits after each table. A failure
    // partway leaves the earlier tables already emptied. The LHC row itself and PARC_PL_JP are not
    // touched here.
    db_->execute("DELETE FROM " + t + " where (" + unitCondition() + ")", unitParameters(*current_));
    commitStep("Zavíráni tabulky commit");
  }
  ui().setStatus("Mazání řádků LHC provedeno ");
}

bool TFU_DTB_LES::VyprazdniTabulky() {
  ui().setStatus("Zajišťění exkluzivního přístupu ");
  if (!db_) {
    ui().error("Tabulky nebudou vyprázdněny.");
    return false;
  }
  // Children are listed before the tables they hang on, ending with MAJETEK. LHC is added last
  // only while links are not set.
  std::vector<std::string> order = {"SKODY",      "DREVINA", "DREV_ZALES", "ETAZ",        "BEZLESI", "JINE_POZ",
                                    "PARC_PL_JP", "PREKRYV", "POROST_SKUP", "PS_V_KU", "POROST", "MAJETEK"};
  if (!linked_) order.push_back("LHC");
  ownersUnit_.reset();
  try {
    // Ends any open transaction first, so the lock and the deletes form one transaction of their
    // own.
    db_->commit();
    if (db_->backend() == db::SqlBackend::Postgres) {
      std::string all;
      for (const std::string& t : order) all += (all.empty() ? "" : ", ") + t;
      // On PostgreSQL every table is locked exclusively in a single statement before any delete.
      // The lock is held until the commit or rollback that ends the transaction.
      db_->execute("LOCK TABLE " + all + " IN ACCESS EXCLUSIVE MODE");
    }
    for (const std::string& t : order) {
      ui().setStatus("Probíhá vyprázdnění tabulky " + t);
      db_->execute("DELETE FROM " + t);
    }
    db_->commit();
  } catch (const std::exception& e) {
    // One transaction covers all tables, so a failure restores every table and leaves the unit
    // list and selection as they were.
    db_->rollback();
    ui().error(std::string("Tabulky nebudou vyprázdněny.\n") + e.what());
    return false;
  }
  ui().setStatus("Rušení exkluzivního nastavení");
  SeznamLHC();
  // The selected unit no longer exists after emptying, so the selection is cleared along with the
  // refreshed list.
  current_.reset();
  ui().setStatus("Tabulky jsou prázdné");
  return true;
}

bool TFU_DTB_LES::ZrusLHC(bool ask) {
  requireConnected();
  ownersUnit_.reset();
  if (!current_) return false;
  // With ask false there is no prompt. A negative answer returns false without touching the
  // database.
  if (ask &&
      !ui().askYesNo("Zrus LHC", "LHC_KOD:" + std::to_string(current_->kod) + " ID:" + std::to_string(current_->id) +
                                     "  " + currentName() +
                                     "\nbude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?"))
    return false;
  // The unit goes with all its rows: orphans would join a later unit of that key.
  try {
    // Commits pending work first, so the deletes and the single commit below cover only this
    // unit's removal, and a rollback undoes only that.
    db_->commit();
    for (const std::string& t : deleteOrder())
      db_->execute("DELETE FROM " + t + " where (" + unitCondition() + ")", unitParameters(*current_));
    db_->execute("DELETE FROM PARC_PL_JP where (" + unitCondition() + ")", unitParameters(*current_));
    db_->execute("DELETE FROM LHC where (" + unitCondition() + ")", unitParameters(*current_));
    db_->commit();
  } catch (const std::exception& e) {
    db_->rollback();
    ui().error(std::string("LHC nebylo smazáno: ") + e.what());
    return false;
  }
  ui().setStatus("obnovuji seznam lhc");
  SeznamLHC();
  current_.reset();
  ui().setStatus("LHC smazáno");
  return true;
}

// Copies the selected unit into target under newKey, reading from this connection and inserting
// through target's. An existing newKey in target refuses the copy before anything is written.
bool TFU_DTB_LES::KopirujLHC(TFU_DTB_LES& target, const UnitKey& newKey) {
  requireConnected();
  target.requireConnected();
  if (!current_) return false;
  db::SqlDatabase& to = *target.db_;
  if (target.hasUnit(newKey)) {
    ui().error("Nelze zkopírovat. LHC_KOD \"" + std::to_string(newKey.kod) + "\", LHC_KOD_ID \"" +
               std::to_string(newKey.id) + "\" již existuje. Zadej znovu.");
    return false;
  }
  std::vector<std::string> tables = copyOrder();
  // The header row goes first so the unit exists in target before its other rows.
  tables.insert(tables.begin(), "LHC");
  kopieCommits_.clear();
  std::string table;
  int n = 0;
  auto commit = [&] {
    to.commit();
    // Records the table and its row count at each commit, so kopieCommits_ shows how far the copy
    // got that is already permanent.
    kopieCommits_.push_back({table, n});
  };
  try {
    for (const std::string& name : tables) {
      table = name;
      n = 0;
      ui().setStatus("Kopíruju tabulku " + name);
      const TableDef& t = idcTable(name);
      std::string cols;
      for (const ColumnDef& c : t.columns) cols += (cols.empty() ? "" : ", ") + c.name;
      db::SqlResult r = db_->query("SELECT " + cols + " FROM " + name + " where ( " + unitCondition() + ")" +
                                       orderBy(*db_, t),
                                   unitParameters(*current_));
      const std::string insert = insertStatement(t, name);
      // Each row is a copy, so its values can be moved into the parameters. Overwriting positions
      // 0 and 1 assumes every copied table begins with LHC_KOD and LHC_KOD_ID.
      for (auto row : r.rows()) {
        row[0] = newKey.kod;
        row[1] = newKey.id;
        db::SqlParameters p;
        for (auto& v : row) p.add(std::move(v));
        to.execute(insert, p);
        // Commits every 100 rows of a table. With 250 rows it commits at 100 and 200, and the
        // check after the loop commits the last 50. With exactly 200 rows, or with none, no extra
        // commit is made.
        if (++n % 100 == 0) {
          commit();
          ui().setStatus("V tabulce " + name + " proveden commit");
        }
      }
      if (n % 100 != 0) commit();
    }
  } catch (const std::exception& e) {
    // Only rows since the last commit are undone. n+1 is the 1-based position in the table of the
    // row that failed; a failing source query reports row 1.
    to.rollback();
    ui().error(std::string("LHC nebylo zkopírováno celé: tabulka ") + table + ", řádek " + std::to_string(n + 1) +
               ": " + e.what() + "\nŘádky zapsané před posledním commitem zůstávají.");
    return false;
  }
  ui().setStatus("Hotovo - zkopírováno LHC");
  return true;
}

// ---------------------------------------------------------------- writing

void TFU_DTB_LES::UlozLHCDoIDC(fr::TLHC& header) {
  requireConnected();
  const Binding& b = binding();
  Row r(idcTable("LHC"));
  r.fill(b["LHC"], header);
  r.set("LHC_KOD", b.lhcKod.integer(header));
  r.set("LHC_KOD_ID", b.lhcKodId.integer(header));
  // ETAT_TC stores the sum of both etats. For example, ETAT_TV 1200 and ETAT_TO 300 give 1500, and
  // NactiLHCZIDC recovers 1200 as 1500 − 300.
  r.set("ETAT_TC", b.etatTv.integer(header) + b.etatTo.integer(header));
  // Upload time in local time, formatted by nowText.
  r.set("NAHRANO", nowText());
  try {
    // The header is inserted and committed on its own, before any compartment of the unit is
    // written.
    db_->execute(insertStatement(*r.def, "LHC"), paramsOf(r));
    db_->commit();
  } catch (const db::SqlError& e) {
    db_->rollback();
    // The message names the unit key and the row's key columns, so the refused row can be found.
    throw IdcWriteError("LHC " + UnitKey{b.lhcKod.integer(header), b.lhcKodId.integer(header)}.text() +
                        ": tabulka LHC, řádek " + r.keyText() + ": " + e.what());
  }
  // Refreshes units_ so the new unit can be selected at once.
  SeznamLHC();
}

namespace {

// Writes the rows of one compartment, either queued in per-table batches (batched true) or
// executed one by one. It borrows the caller's caches: warned TER_TYP values, owners known to be
// in MAJETEK, and TER_TYP lookups. Entries added to these survive both attempts of
// UlozOddeleniDoIDC.
class Writer {
 public:
  Writer(db::SqlDatabase& db, const UnitKey& unit, std::set<std::int64_t>& reported,
         const std::set<std::int64_t>& knownOwners, std::map<std::int64_t, bool>& terTypy, bool batched)
      : db_(db), unit_(unit), reported_(reported), knownOwners_(knownOwners), terTypy_(terTypy), batched_(batched) {}

  // A batch the server refused (the transaction must be rolled back).
  struct BatchRefused {};
  // Owners this compartment added to MAJETEK.
  const std::set<std::int64_t>& newOwners() const { return owners_; }

  void compartment(fr::TOddeleni& odd);

 private:
  // Prefills the unit and current compartment key. odd_, oddId_, dil_ and por_ must already hold
  // the element being written. Tables without DIL or POR simply ignore those columns.
  Row row(const char* table) {
    Row r(idcTable(table));
    r.set("LHC_KOD", unit_.kod);
    r.set("LHC_KOD_ID", unit_.id);
    r.set("ODD", odd_);
    r.set("ODD_ID", oddId_);
    r.set("DIL", dil_);
    r.set("POR", por_);
    return r;
  }
  // Rows wait in their table's batch until the compartment is complete.
  void insert(Row r, bool retry99 = false) {
    // In batch mode the row and its flag are queued without touching the server; any error shows
    // up only in flush.
    if (batched_) {
      batches_[r.def->name].push_back({std::move(r), retry99});
      return;
    }
    // In direct mode a damage whose kind equals its stage is tried first as written (98). If the
    // server refuses it, the row is tried again with POSKOZ_D 99 through insertNow, which reports
    // a second refusal.
    if (!retry99) return insertNow(r);
    try {
      db_.execute(statement(r.def->name), paramsOf(r));
    } catch (const db::SqlError&) {
      r.set("POSKOZ_D", 99);
      insertNow(r);
    }
  }
  // One row now (row by row, the owner rows, which the later stands' checks
  // must see).
  void insertNow(const Row& r) {
    try {
      db_.execute(statement(r.def->name), paramsOf(r));
    } catch (const db::SqlError&) {
      // Remembers where the direct write stopped before rethrowing, so the caller's message can
      // name the table and key of the refused row.
      failedAt_ = "tabulka " + r.def->name + ", řádek " + r.keyText();
      throw;
    }
  }

 public:
  // The batches in table order; a refused batch is replayed row by row, where a
  // damage of its own stage is tried as 98 and then as 99.
  void flush() {
    // MAJETEK comes first, so the owners exist before the stands that refer to them; PS_V_KU
    // precedes POROST_SKUP.
    static const char* order[] = {"MAJETEK", "POROST", "PREKRYV", "PS_V_KU", "POROST_SKUP", "ETAZ", "DREVINA",
                                  "SKODY",   "DREV_ZALES", "BEZLESI", "JINE_POZ"};
    for (const char* table : order) {
      auto it = batches_.find(table);
      if (it == batches_.end() || it->second.empty()) continue;
      const TableDef& t = idcTable(table);
      std::vector<std::string> columns;
      for (const ColumnDef& c : t.columns) columns.push_back(c.name);
      // a refused batch is written again from the compartment, not from here
      std::vector<std::vector<db::SqlValue>> rows;
      rows.reserve(it->second.size());
      // The rows' values are moved out, leaving the queued rows empty; this is acceptable only
      // because a refusal rebuilds the compartment from its elements.
      for (Pending& p : it->second) rows.push_back(std::move(p.row.values));
      try {
        db_.insertRows(table, columns, rows, false);
      } catch (const db::SqlError&) {
        // Any SqlError from a batch becomes BatchRefused, which the caller answers by rollback and
        // a row-by-row pass. batches_ is cleared only after every table succeeds.
        throw BatchRefused{};
      }
    }
    batches_.clear();
  }

 private:
  struct Pending {
    Row row;
    bool retry99;
  };
  std::map<std::string, std::vector<Pending>> batches_;
  // Each table's INSERT text is built once per Writer and reused for every direct insert into that
  // table.
  const std::string& statement(const std::string& table) {
    auto it = statements_.find(table);
    if (it == statements_.end()) it = statements_.emplace(table, insertStatement(idcTable(table), table)).first;
    return it->second;
  }
  void porost(TElement& por);
  void majetek(TElement& por);
  void skupina(TElement& psk);
  void etaz(TElement& etaz, const std::string& psk);

 public:
  // The table and key of the last refused row.
  std::string failedAt_;

 private:
  db::SqlDatabase& db_;
  UnitKey unit_;
  // TER_TYP values already reported as missing; the insert result below decides whether the
  // message is shown.
  std::set<std::int64_t>& reported_;
  std::map<std::string, std::string> statements_;
  const std::set<std::int64_t>& knownOwners_;
  // TER_TYP value → whether TER_TYPY contains it, so each value is queried at most once per module
  // object.
  std::map<std::int64_t, bool>& terTypy_;
  bool batched_;
  // Owners this compartment added, or found present in direct mode. They are merged into the
  // caller's known owners only after commit.
  std::set<std::int64_t> owners_;
  std::int64_t odd_ = 0, oddId_ = 0;
  std::string dil_, por_;
};

// Only builds or queues rows; in batch mode nothing reaches the server until the caller calls
// flush.
void Writer::compartment(fr::TOddeleni& odd) {
  const Binding& b = binding();
  odd_ = b.odd.integer(odd);
  oddId_ = b.oddId.integer(odd);
  for (TElement* d : membersOf(&odd, "DilecMN")) {
    // dil_ must be set before the stands, because row() copies it into every row below that dilec.
    dil_ = b.dil.text(*d);
    for (TElement* p : membersOf(d, "PorostMN")) porost(*p);
  }
}

void Writer::majetek(TElement& por) {
  const Binding& b = binding();
  const std::int64_t maj = b.majKod.integer(por);
  // An owner seen earlier in this compartment, or known in MAJETEK when the unit was loaded, gets
  // no new row.
  if (owners_.count(maj) || knownOwners_.count(maj)) return;
  Row r(idcTable("MAJETEK"));
  r.set("LHC_KOD", unit_.kod);
  r.set("LHC_KOD_ID", unit_.id);
  r.set("MAJ_KOD", maj);
  r.set("MAJ_DRUH", b.majDruh.integer(por));
  // A fixed placeholder name; only the key and MAJ_DRUH come from the stand.
  r.set("MAJ_NAZ", "nevyplněn");
  // In a batch the owner is new to the unit as far as this run knows (the
  // owners in MAJETEK were read at its start); one that another connection
  // added since refuses the batch, and the compartment is written again row by
  // row, which asks the table.
  if (batched_) {
    insert(std::move(r));
  } else if (db_.query("Select count(*) from MAJETEK where (" + unitCondition() + ") and (MAJ_KOD = ?)",
                       unitParameters(unit_).add(maj))
                 .value(0)
                 .asInteger() == 0) {
    insertNow(r);
  }
  // Recorded even when no row was written, so later stands of the compartment skip the owner
  // without another query.
  owners_.insert(maj);
}

void Writer::porost(TElement& por) {
  const Binding& b = binding();
  // Set before majetek and row(), so POROST and every child row below the stand carry this POR.
  por_ = b.por.text(por);
  majetek(por);
  Row r = row("POROST");
  r.fill(b["POROST"], por);
  const std::string sdr = trimmed(b.sdrPor.text(por));
  // A blank SDR_POR is written as "N".
  r.set("SDR_POR", sdr.empty() ? std::string("N") : sdr);
  static const char* levels[] = {"OR_UR1_KOD", "OR_UR2_KOD", "OR_UR3_KOD"};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t v = b.orgLevel[i].integer(por);
    // Levels at or below zero are written as null. For levels 0, 4, 0 the row gets null, 4, null,
    // and readStand then sets level 1 to 0 because level 2 is positive.
    r.set(levels[i], v > 0 ? db::SqlValue(v) : db::SqlValue());
  }
  insert(std::move(r));
  bool first = true;
  for (TElement* k : membersOf(&por, "Kategorie1MN")) {
    Row c = row("PREKRYV");
    c.fill(b["PREKRYV"], *k);
    // KATEG_URC marks the stand's own category (the first of its set).
    c.set("KATEG_URC", first ? 1 : 0);
    first = false;
    insert(std::move(c));
  }
  for (TElement* g : membersOf(&por, "PorostniSkupinaMN")) skupina(*g);
  int n = 0;
  for (TElement* e : membersOf(&por, "BezlesiMN")) {
    Row l = row("BEZLESI");
    l.fill(b["BEZLESI"], *e);
    // BZL_ID numbers the stand's non-forest plots 1, 2, … in set order, restarting for every
    // stand; JP_ID below does the same.
    l.set("BZL_ID", ++n);
    insert(std::move(l));
  }
  n = 0;
  for (TElement* e : membersOf(&por, "JinyPozemekMN")) {
    Row l = row("JINE_POZ");
    l.fill(b["JINE_POZ"], *e);
    l.set("JP_ID", ++n);
    insert(std::move(l));
  }
}

void Writer::skupina(TElement& g) {
  const Binding& b = binding();
  const std::string psk = b.psk.text(g);
  ui().setStatus("Ukladam do idc " + psk);
  Row ku = row("PS_V_KU");
  ku.set("PSK", psk);
  // get with Int turns an empty text into null and a text into its leading integer.
  ku.set("KU_KOD", b.pskKuKod.get(g, ColType::Int));
  insert(std::move(ku));
  Row r = row("POROST_SKUP");
  r.set("PSK", psk);
  r.fill(b["POROST_SKUP"], g);
  const std::int64_t kval = b.kvalP.integer(g), urad = b.lesUrad.integer(g);
  // KVAL_P and LES_URAD are not in the POROST_SKUP value columns, so they are set only here, with
  // values at or below zero written as null.
  r.set("KVAL_P", kval > 0 ? db::SqlValue(kval) : db::SqlValue());
  r.set("LES_URAD", urad > 0 ? db::SqlValue(urad) : db::SqlValue());
  const db::SqlValue ter = b.terTyp.get(g, ColType::Int);
  if (!ter.isNull()) {
    const std::int64_t v = ter.asInteger();
    auto it = terTypy_.find(v);
    // The TER_TYPY query runs immediately even in batch mode, and its answer is cached whether
    // true or false.
    if (it == terTypy_.end())
      it = terTypy_
               .emplace(v, db_.query("Select count(*) from TER_TYPY WHERE (TER_TYP = ?)", db::SqlParameters().add(v))
                                   .value(0)
                                   .asInteger() > 0)
               .first;
    // An unknown type leaves TER_TYP null; the message appears only the first time a value is
    // missing, across compartments and both passes.
    if (it->second) {
      r.set("TER_TYP", v);
    } else if (reported_.insert(v).second) {
      ui().message("TER_TYP " + std::to_string(v) + " není v tabulce TER_TYPY; zapisuje se prázdný.");
    }
  }
  insert(std::move(r));
  ui().setStatus(" provedeno ");
  // Storeys are written after their group's rows, each receiving the group's PSK as part of its
  // key.
  for (TElement* e : membersOf(&g, "EtazMN")) etaz(*e, psk);
}

void Writer::etaz(TElement& e, const std::string& psk) {
  const Binding& b = binding();
  const std::string et = b.etaz.text(e);
  Row r = row("ETAZ");
  r.set("PSK", psk);
  r.set("ETAZ", et);
  r.fill(b["ETAZ"], e);
  insert(std::move(r));
  std::int64_t drId = 0;
  for (TElement* d : membersOf(&e, "DrevinaMN")) {
    const std::string zkr = b.drZkr.text(*d);
    Row s = row("DREVINA");
    s.set("PSK", psk);
    s.set("ETAZ", et);
    s.set("DR_ZKR", zkr);
    // DR_ID numbers the species rows of a storey 1, 2, … in set order, so two rows of the same
    // abbreviation keep distinct keys; reading matches damages by it.
    s.set("DR_ID", ++drId);
    s.fill(b["DREVINA"], *d);
    insert(std::move(s));
    std::vector<TElement*> damages = membersOf(d, "PoskozeniMN");
    // Stable sort by damage kind; damages of equal kind keep their order in the set.
    std::stable_sort(damages.begin(), damages.end(),
                     [&](TElement* x, TElement* y) { return b.poskozD.integer(*x) < b.poskozD.integer(*y); });
    for (TElement* p : damages) {
      Row k = row("SKODY");
      k.set("PSK", psk);
      k.set("ETAZ", et);
      k.set("DR_ZKR", zkr);
      k.set("DR_ID", drId);
      k.fill(b["SKODY"], *p);
      const std::int64_t kind = b.poskozD.integer(*p), stage = b.poskozSt.integer(*p);
      // A damage whose kind equals its stage is written with kind 98, and retry99 lets direct mode
      // try 99 next. A damage read back this way has 98 or 99 as its kind.
      k.set("POSKOZ_D", kind == stage ? 98 : kind);
      // The stage value is capped at 99, so 150 is written as 99.
      k.set("POSKOZ_R", std::min<std::int64_t>(b.poskozR.integer(*p), 99));
      insert(std::move(k), kind == stage);
    }
  }
  std::int64_t zalId = 0;
  for (TElement* z : membersOf(&e, "ZalesneniMN")) {
    Row k = row("DREV_ZALES");
    k.set("PSK", psk);
    k.set("ETAZ", et);
    // ZAL_ID numbers the afforestation rows of a storey from 1 in set order.
    k.set("ZAL_ID", ++zalId);
    k.fill(b["DREV_ZALES"], *z);
    insert(std::move(k));
  }
}

}  // namespace

void TFU_DTB_LES::UlozOddeleniDoIDC(fr::TOddeleni& compartment, const UnitKey& unit) {
  requireConnected();
  const std::string number = std::to_string(binding().odd.integer(compartment));
  // Owners are reread only when the unit changes, or after ownersUnit_ was cleared by a delete or
  // emptying. Consecutive compartments of one unit share the set, and it grows after each commit.
  if (ownersUnit_ != unit) {
    knownOwners_.clear();
    ownersUnit_.reset();
    try {
      const db::SqlResult owners =
          db_->query("Select MAJ_KOD from MAJETEK where (" + unitCondition() + ")", unitParameters(unit));
      for (const auto& row : owners.rows()) knownOwners_.insert(row.at(0).asInteger());
    } catch (const db::SqlError& e) {
      try {
        db_->rollback();
      } catch (const std::exception&) {
      }
      // A failed owner read leaves ownersUnit_ empty, so the next call tries again.
      throw IdcWriteError("Oddělení " + number + " nebylo uloženo: " + e.what());
    }
    ownersUnit_ = unit;
  }
  // The rows go in table batches; when the server refuses one, the compartment
  // is rolled back and written again row by row, which finds the refused row
  // (and gives a damage of its own stage its second number).
  try {
    Writer w(*db_, unit, reportedTerTyp_, knownOwners_, terTypy_, true);
    w.compartment(compartment);
    w.flush();
    // The batched pass commits the whole compartment in one transaction, then adds its owners to
    // the known set.
    db_->commit();
    knownOwners_.insert(w.newOwners().begin(), w.newOwners().end());
    return;
  } catch (const Writer::BatchRefused&) {
    // The batched pass is undone entirely before the direct pass; queries already made, such as
    // the TER_TYP lookups, stay cached for it.
    db_->rollback();
  } catch (const db::SqlError& e) {
    try {
      db_->rollback();
    } catch (const std::exception&) {
    }
    throw IdcWriteError("Oddělení " + number + " nebylo uloženo: " + e.what());
  }
  // The direct pass writes the same compartment again with a new Writer; owners from the undone
  // batch are not in knownOwners_, so MAJETEK is asked again.
  Writer w(*db_, unit, reportedTerTyp_, knownOwners_, terTypy_, false);
  try {
    w.compartment(compartment);
    db_->commit();
    knownOwners_.insert(w.newOwners().begin(), w.newOwners().end());
  } catch (const db::SqlError& e) {
    // Read before the rollback, which cannot change it, so the message names the refused row when
    // an insert failed.
    const std::string where = w.failedAt_.empty() ? std::string() : ": " + w.failedAt_;
    try {
      db_->rollback();
    } catch (const std::exception&) {
    }
    throw IdcWriteError("Oddělení " + number + " nebylo uloženo" + where + ": " + e.what());
  }
}

// ---------------------------------------------------------------- reading

namespace {

// The value of a row's column, a text that is no number giving 0 and a message
// (key gives the row's key text, only then).
template <class Key>
db::SqlValue readValue(const db::SqlValue& v, ColType t, const std::string& table, const Key& key,
                       const std::string& column) {
  // Only a text arriving for a numeric column is converted; nulls, text columns and values already
  // typed pass unchanged. "12" in an Int column gives 12, and "abc" gives the message and 0.
  if (v.isNull() || t == ColType::Text || v.type() != db::SqlType::Text) return v;
  try {
    if (t == ColType::Int) return v.asInteger();
    return v.asFloat();
  } catch (const db::SqlError&) {
    // key() is called only here, so the row key text is built only for a row that needs the
    // message.
    ui().message("Tabulka " + table + ", řádek " + key() + ", sloupec " + column + ": \"" + v.asText() +
                 "\" není číslo; čte se 0.");
    return std::int64_t{0};
  }
}

class CompartmentRows {
 public:
  // Loads all ten child tables of one compartment up front, each ordered by its key, so readStand
  // filters in memory instead of querying per element.
  CompartmentRows(db::SqlDatabase& db, const UnitKey& unit, std::int64_t odd, std::int64_t oddId) {
    for (const char* name : {"POROST", "PREKRYV", "PS_V_KU", "POROST_SKUP", "ETAZ", "DREVINA", "DREV_ZALES", "SKODY",
                             "BEZLESI", "JINE_POZ"}) {
      const TableDef& t = idcTable(name);
      std::string cols;
      for (const ColumnDef& c : t.columns) cols += (cols.empty() ? "" : ", ") + c.name;
      tables_[name] = db.query("select " + cols + " from " + name + " where (LHC_KOD = ?) and (LHC_KOD_ID = ?) and (ODD = ?) and (ODD_ID = ?)" + orderBy(db, t),
                               unitParameters(unit).add(odd).add(oddId));
    }
  }
  // The rows of table whose leading key columns (after LHC_KOD, LHC_KOD_ID,
  // ODD, ODD_ID) equal path.
  std::vector<const std::vector<db::SqlValue>*> rows(const std::string& table,
                                                      const std::vector<db::SqlValue>& path) const {
    std::vector<const std::vector<db::SqlValue>*> out;
    for (const auto& row : tables_.at(table).rows()) {
      bool match = true;
      // Compares the values after the four compartment key columns in order: path {DIL, POR} must
      // equal row[4] and row[5]. An empty path matches every row, and at() throws for a table not
      // loaded here.
      for (std::size_t i = 0; i < path.size() && match; ++i) match = row[4 + i] == path[i];
      if (match) out.push_back(&row);
    }
    return out;
  }

 private:
  std::map<std::string, db::SqlResult> tables_;
};

// Unlike Row::keyText, values are printed through asText without quotes or a special case for
// null.
std::string rowKey(const TableDef& t, const std::vector<db::SqlValue>& row) {
  std::string out;
  for (const std::string& k : t.key) {
    const db::SqlValue& v = row[static_cast<std::size_t>(t.indexOf(k))];
    out += (out.empty() ? "" : ", ") + k + "=" + v.asText();
  }
  return out;
}

void readColumns(const char* table, TElement& e, const std::vector<db::SqlValue>& row) {
  const BoundTable& b = binding()[table];
  for (const BoundCol& c : b.cols) {
    const db::SqlValue& raw = row[static_cast<std::size_t>(c.index)];
    // A null column leaves the property as it was.
    if (raw.isNull()) continue;
    // Properties are set in the binding's list order, which makes the order of the value columns
    // in valueColumnTables significant.
    c.prop.set(e, readValue(raw, c.type, table, [&] { return rowKey(*b.def, row); },
                            b.def->columns[static_cast<std::size_t>(c.index)].name));
  }
}

const db::SqlValue& col(const char* table, const std::vector<db::SqlValue>& row, const char* column) {
  // Looks the column up by name on each call; the column must exist in the table's definition.
  return row[static_cast<std::size_t>(idcTable(table).indexOf(column))];
}

// The stand's own category (KATEG_URC 1) leads its set; the overlaps follow by key.
std::vector<const std::vector<db::SqlValue>*> ownCategoryFirst(std::vector<const std::vector<db::SqlValue>*> rows) {
  // Rows whose KATEG_URC is 1 move to the front, and the rest keep their key order. Rows A(0),
  // B(1), C(0) become B, A, C, mirroring the writer, which marks the first category with 1.
  std::stable_partition(rows.begin(), rows.end(), [](const std::vector<db::SqlValue>* r) {
    const db::SqlValue& v = (*r)[static_cast<std::size_t>(idcTable("PREKRYV").indexOf("KATEG_URC"))];
    return !v.isNull() && v.asInteger() == 1;
  });
  return rows;
}

void readStand(const CompartmentRows& rows, TElement& por, const std::vector<db::SqlValue>& porRow,
               const std::map<std::int64_t, db::SqlValue>& ownerKinds) {
  const Binding& b = binding();
  readColumns("POROST", por, porRow);
  // SDR_POR is not among the POROST value columns, so it is set here separately.
  if (const db::SqlValue& sdr = col("POROST", porRow, "SDR_POR"); !sdr.isNull()) b.sdrPor.setText(por, sdr.asText());
  // The owner kind from MAJETEK.
  const db::SqlValue& maj = col("POROST", porRow, "MAJ_KOD");
  // The owner kind comes from the MAJETEK rows loaded by OtevriOddeleni, and only when the stand's
  // MAJ_KOD is an integer with a known, non-null kind.
  if (maj.type() == db::SqlType::Integer) {
    const auto it = ownerKinds.find(maj.asInteger());
    if (it != ownerKinds.end() && !it->second.isNull()) b.majDruh.setInteger(por, it->second.asInteger());
  }
  // Organisation levels: a level at or below 0 makes no member, except the first when the second is set.
  const db::SqlValue lv[3] = {col("POROST", porRow, "OR_UR1_KOD"), col("POROST", porRow, "OR_UR2_KOD"),
                              col("POROST", porRow, "OR_UR3_KOD")};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t v = lv[i].isNull() ? 0 : lv[i].asInteger();
    // Level 1 is set to 0 when only level 2 is positive, which keeps the first level present for
    // the second; other levels at or below zero are left as they were.
    if (v > 0 || (i == 0 && !lv[1].isNull() && lv[1].asInteger() > 0)) b.orgLevel[i].setInteger(por, v);
  }
  const std::vector<db::SqlValue> path = {col("POROST", porRow, "DIL"), col("POROST", porRow, "POR")};
  ui().setStatus("Před načtením porostní skupiny ");
  fr::TLesniMnozina* groups = childSet(&por, "PorostniSkupinaMN");
  for (const auto* g : rows.rows("POROST_SKUP", path)) {
    const db::SqlValue& psk = col("POROST_SKUP", *g, "PSK");
    // The first element that cannot be created ends the loop, so the remaining rows of that table
    // are not read.
    TElement* e = groups ? newMember(groups, psk.asText()) : nullptr;
    if (e == nullptr) break;
    b.psk.setText(*e, psk.asText());
    readColumns("POROST_SKUP", *e, *g);
    const db::SqlValue& kval = col("POROST_SKUP", *g, "KVAL_P");
    const db::SqlValue& urad = col("POROST_SKUP", *g, "LES_URAD");
    if (!kval.isNull()) b.kvalP.setInteger(*e, kval.asInteger());
    if (!urad.isNull()) b.lesUrad.setInteger(*e, urad.asInteger());
    const db::SqlValue& ter = col("POROST_SKUP", *g, "TER_TYP");
    if (!ter.isNull()) b.terTyp.setText(*e, ter.asText());
    const std::vector<db::SqlValue> pskPath = {path[0], path[1], psk};
    for (const auto* ku : rows.rows("PS_V_KU", pskPath))
      if (!col("PS_V_KU", *ku, "KU_KOD").isNull()) b.pskKuKod.setInteger(*e, col("PS_V_KU", *ku, "KU_KOD").asInteger());
    ui().setStatus("načtena porostní skupina " + psk.asText());
    fr::TLesniMnozina* storeys = childSet(e, "EtazMN");
    for (const auto* s : rows.rows("ETAZ", pskPath)) {
      ui().setStatus("pred načtením etáže ");
      const db::SqlValue& et = col("ETAZ", *s, "ETAZ");
      TElement* st = storeys ? newMember(storeys, et.asText()) : nullptr;
      if (st == nullptr) break;
      b.etaz.setText(*st, et.asText());
      readColumns("ETAZ", *st, *s);
      const std::vector<db::SqlValue> etPath = {path[0], path[1], psk, et};
      fr::TLesniMnozina* species = childSet(st, "DrevinaMN");
      for (const auto* d : rows.rows("DREVINA", etPath)) {
        const db::SqlValue& zkr = col("DREVINA", *d, "DR_ZKR");
        TElement* sp = species ? newMember(species, zkr.asText()) : nullptr;
        if (sp == nullptr) break;
        b.drZkr.setText(*sp, zkr.asText());
        readColumns("DREVINA", *sp, *d);
        // Damage rows of this species row (by DR_ID, not by the species alone).
        fr::TLesniMnozina* damages = childSet(sp, "PoskozeniMN");
        // The path includes DR_ID, so damages attach to this species row even when two rows share
        // an abbreviation.
        for (const auto* k : rows.rows("SKODY", {path[0], path[1], psk, et, zkr, col("DREVINA", *d, "DR_ID")})) {
          const db::SqlValue& kind = col("SKODY", *k, "POSKOZ_D");
          TElement* p = damages ? newMember(damages, kind.asText()) : nullptr;
          if (p == nullptr) break;
          // The member is named by the kind's text; POSKOZ_D and POSKOZ_R are set directly because
          // only POSKOZ_ST is a bound SKODY column.
          b.poskozD.setInteger(*p, kind.asInteger());
          const db::SqlValue& stage = col("SKODY", *k, "POSKOZ_R");
          if (!stage.isNull()) b.poskozR.setInteger(*p, stage.asInteger());
          readColumns("SKODY", *p, *k);
        }
      }
      // The first species becomes current after loading; newMember had left the last one current.
      if (species && species->GetPocetPrvku() > 0) species->SetAktualniPrvek(species->GetElement(0));
      fr::TLesniMnozina* zal = childSet(st, "ZalesneniMN");
      for (const auto* z : rows.rows("DREV_ZALES", etPath)) {
        TElement* ze = zal ? newMember(zal, col("DREV_ZALES", *z, "ZAL_DR").asText()) : nullptr;
        if (ze == nullptr) break;
        readColumns("DREV_ZALES", *ze, *z);
      }
      ui().setStatus("načtena etáž " + et.asText());
    }
  }
  // Likewise the first stand group becomes current after all groups are loaded.
  if (groups && groups->GetPocetPrvku() > 0) groups->SetAktualniPrvek(groups->GetElement(0));
  ui().setStatus("Před načtením kategorie ");
  if (fr::TLesniMnozina* cats = childSet(&por, "Kategorie1MN"))
    for (const auto* k : ownCategoryFirst(rows.rows("PREKRYV", path))) {
      TElement* c = newMember(cats, col("PREKRYV", *k, "KATEGORIE").asText());
      if (c == nullptr) break;
      readColumns("PREKRYV", *c, *k);
      ui().setStatus("načtena kategorie " + col("PREKRYV", *k, "KATEGORIE").asText());
    }
  ui().setStatus("Před načtením bezlesi ");
  if (fr::TLesniMnozina* land = childSet(&por, "BezlesiMN"))
    for (const auto* k : rows.rows("BEZLESI", path)) {
      TElement* c = newMember(land, col("BEZLESI", *k, "BZL").asText());
      if (c == nullptr) break;
      readColumns("BEZLESI", *c, *k);
      ui().setStatus("načteno bezlesí " + col("BEZLESI", *k, "BZL").asText());
    }
  ui().setStatus("Před načtením jiných pozemků ");
  if (fr::TLesniMnozina* land = childSet(&por, "JinyPozemekMN"))
    for (const auto* k : rows.rows("JINE_POZ", path)) {
      TElement* c = newMember(land, col("JINE_POZ", *k, "JP").asText());
      if (c == nullptr) break;
      readColumns("JINE_POZ", *c, *k);
      ui().setStatus("načten jiný pozemek " + col("JINE_POZ", *k, "JP").asText());
    }
}

}  // namespace

// Returns false when the unit has no LHC row, leaving header untouched. Otherwise the key
// properties come from the argument and the rest from the row.
bool TFU_DTB_LES::NactiLHCZIDC(const UnitKey& unit, fr::TLHC& header) {
  requireConnected();
  const TableDef& t = idcTable("LHC");
  std::string cols;
  for (const ColumnDef& c : t.columns) cols += (cols.empty() ? "" : ", ") + c.name;
  db::SqlResult r =
      db_->query("select " + cols + " from LHC where (LHC_KOD = ?) and (LHC_KOD_ID = ?)", unitParameters(unit));
  if (r.rowCount() == 0) return false;
  const auto& row = r.rows().front();
  const Binding& b = binding();
  b.lhcKod.setInteger(header, unit.kod);
  b.lhcKodId.setInteger(header, unit.id);
  readColumns("LHC", header, row);
  // ETAT_TC is the sum of both etats: the one IDC does not keep is their difference.
  const db::SqlValue& tc = row[static_cast<std::size_t>(t.indexOf("ETAT_TC"))];
  // readColumns has already set ETAT_TO, so the difference uses the stored value: ETAT_TC 1500
  // with ETAT_TO 300 gives ETAT_TV 1200. A null ETAT_TC leaves ETAT_TV as it was.
  if (!tc.isNull()) b.etatTv.setInteger(header, tc.asInteger() - b.etatTo.integer(header));
  return true;
}

void TFU_DTB_LES::OtevriOddeleni(const UnitKey& unit, const std::vector<std::int64_t>& odd) {
  requireConnected();
  // Replaces any earlier reader, so a new OtevriOddeleni restarts reading from this unit's first
  // compartment.
  reader_ = std::make_unique<Reader>();
  reader_->unit = unit;
  const TableDef& t = idcTable("POROST");
  std::string cols;
  for (const ColumnDef& c : t.columns) cols += (cols.empty() ? "" : ", ") + c.name;
  db::SqlResult all = db_->query("select " + cols + " from POROST where (" + unitCondition() + ")" + orderBy(*db_, t),
                                 unitParameters(unit));
  if (odd.empty()) {
    reader_->stands = std::move(all);
  } else {
    std::vector<std::vector<db::SqlValue>> kept;
    for (const auto& row : all.rows())
      if (std::find(odd.begin(), odd.end(), row[2].asInteger()) != odd.end()) kept.push_back(row);
    std::vector<db::SqlColumn> columns;
    for (int i = 0; i < all.columnCount(); ++i) columns.push_back(all.column(i));
    reader_->stands = db::SqlResult(std::move(columns), std::move(kept));
  }
  // Positions the cursor on the first stand for NactiOddeleniZIDC.
  reader_->stands.first();
  const db::SqlResult owners =
      db_->query("select MAJ_KOD, MAJ_DRUH from MAJETEK where (" + unitCondition() + ") order by MAJ_KOD",
                 unitParameters(unit));
  for (const auto& row : owners.rows())
    if (row[0].type() == db::SqlType::Integer) reader_->ownerKinds[row[0].asInteger()] = row[1];
}

// Returns null once the reader is missing or exhausted. Otherwise it builds one compartment and
// hands ownership of it to the caller as a raw pointer.
fr::TOddeleni* TFU_DTB_LES::NactiOddeleniZIDC() {
  requireConnected();
  if (!reader_ || reader_->stands.eof()) return nullptr;
  db::SqlResult& s = reader_->stands;
  const Binding& b = binding();
  // Columns 2 to 5 of a POROST row are taken as ODD, ODD_ID, DIL and POR.
  const std::int64_t odd = s.value(2).asInteger(), oddId = s.value(3).asInteger();
  auto compartment = std::make_unique<fr::TOddeleni>();
  compartment->SetName("ODD " + std::to_string(odd));
  b.odd.setInteger(*compartment, odd);
  b.oddId.setInteger(*compartment, oddId);
  // One load of all child tables serves every stand of this compartment.
  const CompartmentRows rows(*db_, reader_->unit, odd, oddId);
  fr::TLesniMnozina* dily = childSet(compartment.get(), "DilecMN");
  // Consumes consecutive rows with the same ODD and ODD_ID. This relies on the key order of the
  // stands query to keep one compartment's rows together.
  while (!s.eof() && s.value(2).asInteger() == odd && s.value(3).asInteger() == oddId) {
    std::vector<db::SqlValue> current;
    for (int i = 0; i < s.columnCount(); ++i) current.push_back(s.value(i));
    ui().setStatus("před načtením porostu ");
    const std::string dil = current[4].asText(), por = current[5].asText();
    TElement* d = nullptr;
    for (TElement* m : membersOf(compartment.get(), "DilecMN"))
      if (b.dil.text(*m) == dil) d = m;
    if (d == nullptr) {
      d = newMember(dily, dil);
      if (d == nullptr) break;
      b.dil.setText(*d, dil);
    }
    fr::TLesniMnozina* stands = childSet(d, "PorostMN");
    TElement* p = stands ? newMember(stands, por) : nullptr;
    if (p != nullptr) {
      b.por.setText(*p, por);
      readStand(rows, *p, current, reader_->ownerKinds);
      ui().setStatus("načten porost " + designation(p));
    }
    s.next();
  }
  // Makes the first dilec, and the first stand of each dilec, current after loading.
  if (dily && dily->GetPocetPrvku() > 0) {
    dily->SetAktualniPrvek(dily->GetElement(0));
    for (TElement* d : membersOf(compartment.get(), "DilecMN"))
      if (fr::TLesniMnozina* stands = childSet(d, "PorostMN"); stands && stands->GetPocetPrvku() > 0)
        stands->SetAktualniPrvek(stands->GetElement(0));
  }
  return compartment.release();
}

std::vector<std::vector<db::SqlValue>> TFU_DTB_LES::TbKoIDC1(const UnitKey& unit) {
  requireConnected();
  // Returns only the key columns of every species row of the unit, ordered like the reader, by
  // DR_ID rather than by abbreviation within a storey.
  db::SqlResult r = db_->query(
      "select ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, DR_ID from DREVINA where (" + unitCondition() + ")" +
          orderBy(*db_, idcTable("DREVINA")),
      unitParameters(unit));
  return r.rows();
}

}  // namespace lestra::formats::idc
