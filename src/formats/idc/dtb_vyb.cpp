/*
 * Implements the selection, copy, move and delete actions on parts of one unit of the IDC
 * database, building every statement from the key columns of a part and the table definitions. The
 * source unit is taken once at construction and every query is narrowed to it or to the target
 * unit through partCondition. Copies go table by table in subtree order and commit themselves
 * every 100 rows and at the end, recording each commit in commits_. Deletions only set pending_,
 * and UkonciTransakci later commits or rolls them back. Kopiruj settles any pending deletions
 * before it starts copying.
 */
#include "formats/idc/dtb_vyb.h"

#include <algorithm>
#include <charconv>

#include "formats/idc/idc_schema.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::formats::idc {

using platform::ui;

namespace {

// A compartment has no list table of its own, so its selection list is read from POROST.
const char* listTable(PartKind k) {
  switch (k) {
    case PartKind::Oddeleni:
    case PartKind::Porost: return "POROST";
    case PartKind::Skupina: return "POROST_SKUP";
    case PartKind::Bezlesi: return "BEZLESI";
    case PartKind::JinyPozemek: return "JINE_POZ";
  }
  return "POROST";
}

// The tables of a part's subtree in the order they are copied.
std::vector<std::string> subtree(PartKind k) {
  switch (k) {
    case PartKind::Oddeleni:
    case PartKind::Porost:
      // A compartment copies the same tables as a stand; the key condition alone decides how many
      // stands come along.
      return {"POROST", "BEZLESI", "JINE_POZ", "PREKRYV", "POROST_SKUP", "PS_V_KU", "ETAZ", "DREV_ZALES", "DREVINA",
              "SKODY"};
    case PartKind::Skupina: return {"POROST_SKUP", "PS_V_KU", "ETAZ", "DREV_ZALES", "DREVINA", "SKODY"};
    case PartKind::Bezlesi: return {"BEZLESI"};
    case PartKind::JinyPozemek: return {"JINE_POZ"};
  }
  return {};
}

// The deletion order of a stand group's tables, the reverse of its copy order in subtree.
const std::vector<std::string> kStandLand = {"SKODY", "DREVINA", "DREV_ZALES", "ETAZ", "PS_V_KU", "POROST_SKUP"};

// The empty fallbacks in these text helpers are reached only by values outside the enum.
const char* copiedText(PartKind k) {
  switch (k) {
    case PartKind::Oddeleni: return "Hotovo - Kopírování oddělění proběhlo.";
    case PartKind::Porost: return "Hotovo - Kopírování porostu proběhlo.";
    case PartKind::Skupina: return "Hotovo - Kopírování porostní skupiny proběhlo.";
    case PartKind::Bezlesi: return "Hotovo - Kopírování bezlesí proběhlo.";
    case PartKind::JinyPozemek: return "Hotovo - Kopírování jiného pozemku proběhlo.";
  }
  return "";
}

const char* deletedText(PartKind k) {
  switch (k) {
    case PartKind::Oddeleni: return "Hotovo - Mazání oddělění proběhlo.";
    case PartKind::Porost: return "Hotovo - Mazání porostu proběhlo.";
    case PartKind::Skupina: return "Hotovo - Mazání porostní skupiny proběhlo.";
    case PartKind::Bezlesi: return "Hotovo - Mazání bezlesí proběhlo.";
    case PartKind::JinyPozemek: return "Hotovo - Mazání jiného pozemku proběhlo.";
  }
  return "";
}

const char* existsText(PartKind k) {
  switch (k) {
    case PartKind::Oddeleni: return "Nelze kopírovat, oddělení už existuje.";
    case PartKind::Porost: return "Nelze kopírovat, porost už existuje.";
    case PartKind::Skupina: return "Nelze kopírovat, PSK už existuje.";
    case PartKind::Bezlesi: return "Nelze kopírovat, BZL už existuje.";
    case PartKind::JinyPozemek: return "Nelze kopírovat, JP už existuje.";
  }
  return "";
}

// "(LHC_KOD = ?) and (LHC_KOD_ID = ?) and (ODD = ?) …" on the key columns of a
// part (those the table has), with its parameters.
std::string partCondition(const TableDef& t, PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& unit,
                          std::optional<std::int64_t> oddId, db::SqlParameters& p) {
  // Each key column the table has adds one condition and one parameter after the unit's two. For
  // example, kind Porost with key {1, 10, "A", "3"} on a table with all four columns gives four
  // conditions with parameters 1, 10, "A", "3"; with oddId 12 the second parameter becomes 12.
  std::string where = unitCondition();
  p = unitParameters(unit);
  const auto& cols = partColumns(kind);
  for (std::size_t i = 0; i < cols.size() && i < key.size(); ++i) {
    // A column missing from the table is skipped, but its key value is skipped with it, so key
    // positions still follow partColumns.
    if (t.indexOf(cols[i]) < 0) continue;
    where += " and (" + cols[i] + " = ?)";
    p.add(cols[i] == "ODD_ID" && oddId ? db::SqlValue(*oddId) : key[i]);
  }
  return where;
}

// Renders a statement with its bound values for error messages, e.g. "INSERT ... ['A', 5, null]":
// text is quoted, null is written as null and other values are written as bare text.
std::string shown(const std::string& sql, const std::vector<db::SqlValue>& values) {
  std::string out = sql + " [";
  for (std::size_t i = 0; i < values.size(); ++i) {
    const db::SqlValue& v = values[i];
    out += (i ? ", " : "") + (v.isNull() ? std::string("null") : v.type() == db::SqlType::Text ? "'" + v.asText() + "'" : v.asText());
  }
  return out + "]";
}

// Key values joined by single spaces, e.g. {1, 10, "A"} gives "1 10 A".
std::string designationOf(const std::vector<db::SqlValue>& key) {
  std::string out;
  for (const auto& v : key) {
    if (!out.empty()) out += ' ';
    out += v.asText();
  }
  return out;
}

}  // namespace

std::optional<PartKind> parsePartKind(std::string_view text) {
  if (text == "odd") return PartKind::Oddeleni;
  if (text == "por") return PartKind::Porost;
  if (text == "psk") return PartKind::Skupina;
  if (text == "bzl") return PartKind::Bezlesi;
  if (text == "jp") return PartKind::JinyPozemek;
  return std::nullopt;
}

const std::vector<std::string>& partColumns(PartKind kind) {
  // Every list begins with ODD and ODD_ID, so index 1 of any key is the ODD_ID, which Kopiruj and
  // chooseOddId read as key[1].
  static const std::vector<std::string> odd = {"ODD", "ODD_ID"}, por = {"ODD", "ODD_ID", "DIL", "POR"},
                                        psk = {"ODD", "ODD_ID", "DIL", "POR", "PSK"},
                                        bzl = {"ODD", "ODD_ID", "DIL", "POR", "BZL", "BZL_ID"},
                                        jp = {"ODD", "ODD_ID", "DIL", "POR", "JP", "JP_ID"};
  switch (kind) {
    case PartKind::Oddeleni: return odd;
    case PartKind::Porost: return por;
    case PartKind::Skupina: return psk;
    case PartKind::Bezlesi: return bzl;
    case PartKind::JinyPozemek: return jp;
  }
  return odd;
}

// The unit is copied here, so a later change of the current unit of idc does not affect this
// object.
TFDtbVyb::TFDtbVyb(TFU_DTB_LES& idc) : idc_(idc) {
  if (!idc.currentUnit()) throw db::SqlError("Není vybráno žádné LHC.");
  unit_ = *idc.currentUnit();
}

TFDtbVyb::~TFDtbVyb() = default;

PartList TFDtbVyb::Vyber(PartKind kind) {
  // The selected columns are the kind's key columns, so each row can be passed as the key to
  // Kopiruj, Presun or Smaz.
  PartList out{kind, partColumns(kind), {}};
  std::string cols, order;
  for (const auto& c : out.columns) {
    cols += (cols.empty() ? "" : ",") + c;
    order += (order.empty() ? "" : ", ") + c;
    // The byte-wise collation keeps Postgres ordering these text key columns by bytes rather than
    // by the database's locale rules.
    if (idc_.database().backend() == db::SqlBackend::Postgres && (c == "DIL" || c == "POR" || c == "PSK"))
      order += " COLLATE \"C\"";
  }
  // A compartment is listed from POROST, which has a row per stand, so duplicates are removed.
  const std::string distinct = kind == PartKind::Oddeleni ? "distinct " : "";
  out.rows = idc_.database()
                 .query("select " + distinct + cols + " from " + listTable(kind) + " where (" + unitCondition() +
                            ") order by " + order,
                        unitParameters(unit_))
                 .rows();
  // The empty list is still returned after the message.
  if (out.rows.empty()) ui().message("Nic není vybráno.");
  return out;
}

std::optional<UnitKey> TFDtbVyb::ZadejLHC() {
  // Repeats the form after each bad or unknown entry; only cancelling the form ends the loop
  // without a key.
  for (;;) {
    std::vector<platform::FormField> fields = {{"LHC_KOD", "LHC_KOD :", ""}, {"LHC_KOD_ID", "LHC_KOD_ID :", ""}};
    if (!ui().fillForm("Zadej LHC", fields)) return std::nullopt;
    // The two fields are joined as "kod:id" for parseUnitKey.
    auto key = parseUnitKey(fields[0].value + ":" + fields[1].value);
    if (!key) {
      ui().error("Zadání není v pořádku.");
      continue;
    }
    if (idc_.database().query("Select count(*) from LHC where (" + unitCondition() + ")", unitParameters(*key))
            .value(0)
            .asInteger() == 0) {
      ui().error("Nelze zkopírovat. LHC_KOD \"" + std::to_string(key->kod) + "\", LHC_KOD_ID \"" +
                 std::to_string(key->id) + "\" neexistuje. Zadej znovu.");
      continue;
    }
    return key;
  }
}

bool TFDtbVyb::exists(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& unit,
                      std::optional<std::int64_t> oddId) {
  // Counts matching rows in the kind's list table; when oddId is given it replaces the key's
  // ODD_ID in the condition.
  const TableDef& t = idcTable(listTable(kind));
  db::SqlParameters p;
  const std::string where = partCondition(t, kind, key, unit, oddId, p);
  return idc_.database().query("select count(*) from " + t.name + " where " + where, p).value(0).asInteger() > 0;
}

std::optional<std::int64_t> TFDtbVyb::chooseOddId(const std::vector<db::SqlValue>& key, const UnitKey& target) {
  // Lists the ODD_IDs the target already uses for this compartment number, to show them with the
  // question.
  const db::SqlResult found = idc_.database().query(
      "select distinct ODD_ID from POROST where (" + unitCondition() + ") and (ODD = ?) order by ODD_ID",
      unitParameters(target).add(key[0]));
  std::string ids;
  for (const auto& r : found.rows()) ids += (ids.empty() ? "" : ", ") + r[0].asText();
  const std::string suggested = key[1].asText();
  // When the target has no compartment with this number, the source ODD_ID is kept without asking.
  if (found.rowCount() == 0) return key[1].asInteger();
  const auto answer = ui().askText("Výběr ODD_ID",
                                   "Byla nalezena oddělění : " + key[0].asText() + "\ns níže uvedenými  ID: " + ids +
                                       "\nNové nahrávat s ODD_ID:",
                                   suggested);
  // Unanswered, the copy does not happen: the compartment exists in the target.
  if (!answer) return std::nullopt;
  // from_chars leaves v unchanged when the answer does not start with a number, so the source
  // ODD_ID is used then.
  std::int64_t v = key[1].asInteger();
  const std::string t = framework::TrimSpacesAndNuls(*answer);
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

// Copies the rows of one table that belong to the part in the source unit into target, and returns
// how many were inserted. Each refused insert adds one to refused and the loop moves on to the
// next row.
int TFDtbVyb::copyTable(const std::string& table, PartKind kind, const std::vector<db::SqlValue>& key,
                        const UnitKey& target, std::optional<std::int64_t> oddId, int& refused) {
  db::SqlDatabase& db = idc_.database();
  const TableDef& t = idcTable(table);
  db::SqlParameters p;
  // The condition uses the source unit and no ODD_ID override, so the rows are found by their
  // original ODD_ID.
  const std::string where = partCondition(t, kind, key, unit_, std::nullopt, p);
  std::string cols, marks, order;
  for (const ColumnDef& c : t.columns) {
    cols += (cols.empty() ? "" : ", ") + c.name;
    marks += marks.empty() ? "?" : ", ?";
  }
  // Rows are read in the table's key order.
  for (const std::string& k : t.key) order += (order.empty() ? "" : ", ") + k;
  ui().setStatus("V tabulce " + table + " začínám kopírovat.");
  const db::SqlResult rows = db.query("select " + cols + " from " + table + " where " + where + " order by " + order, p);
  const std::string insert = "INSERT into " + table + " (" + cols + ") VALUES (" + marks + ")";
  const int oddIdIndex = t.indexOf("ODD_ID");
  int n = 0;
  for (std::vector<db::SqlValue> row : rows.rows()) {
    // The first two selected columns are overwritten with the target unit's code and id.
    row[0] = target.kod;
    row[1] = target.id;
    if (oddId && oddIdIndex >= 0) row[static_cast<std::size_t>(oddIdIndex)] = *oddId;
    auto run = [&] {
      db::SqlParameters ip;
      for (const auto& v : row) ip.add(v);
      db.execute(insert, ip);
    };
    try {
      run();
    } catch (const db::SqlError& e) {
      ui().message("Nelze provést '" + shown(insert, row) + "'\n" + e.what());
      bool done = false;
      // A compartment row that is refused is tried once more with ODD_ID -1; a row of any other
      // kind is counted as refused at once.
      if (kind == PartKind::Oddeleni && oddIdIndex >= 0) {
        ui().message("Zkusím to nahrát s ODD_ID=-1");
        row[static_cast<std::size_t>(oddIdIndex)] = std::int64_t{-1};
        try {
          run();
          done = true;
        } catch (const db::SqlError& e2) {
          ui().message("Nelze provést '" + shown(insert, row) + "'\n" + e2.what());
        }
      }
      if (!done) {
        ++refused;
        continue;
      }
    }
    ++n;
    ui().setStatus("Kopiruju tabulku " + table + " " + std::to_string(n));
    // For example, 250 rows give commits at 100, 200 and 250, and each commit is recorded in
    // commits_.
    if (n % 100 == 0) {
      db.commit();
      commits_.push_back({table, n});
      ui().setStatus("V tabulce " + table + " proveden commit");
    }
  }
  // With 200 rows the last commit came inside the loop, and with 0 rows nothing is committed or
  // recorded.
  if (n % 100 != 0) {
    db.commit();
    commits_.push_back({table, n});
  }
  ui().setStatus(" jsem všechno zkopíroval.");
  return n;
}

bool TFDtbVyb::Kopiruj(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& target,
                       std::optional<std::int64_t> newOddId) {
  // A key of the wrong length would misalign the columns of partCondition and the key[1] reads
  // below.
  if (key.size() != partColumns(kind).size()) throw db::SqlError("Výběr nemá tvar " + std::to_string(partColumns(kind).size()) + " klíčových hodnot.");
  std::optional<std::int64_t> oddId = newOddId;
  // A compartment skips the exists check below; chooseOddId asks instead when the number is
  // already used in the target.
  if (!oddId && kind == PartKind::Oddeleni) {
    oddId = chooseOddId(key, target);
    if (!oddId) {
      ui().error("Kopírování oddělení " + designationOf(key) + " neproběhlo: nové ODD_ID nebylo zadáno.");
      return false;
    }
  }
  // A non-compartment is checked in the target under the ODD_ID it will get: newOddId or the
  // source's own.
  if (kind != PartKind::Oddeleni && exists(kind, key, target, oddId.value_or(key[1].asInteger()))) {
    ui().error(existsText(kind));
    return false;
  }
  // changes of earlier actions are decided first
  if (pending_) UkonciTransakci();
  // owners of the source unit the target lacks
  db::SqlDatabase& db = idc_.database();
  // Each source owner whose MAJ_KOD the target lacks is inserted into the target with its kind and
  // name.
  const db::SqlResult owners =
      db.query("select MAJ_KOD, MAJ_DRUH, MAJ_NAZ from MAJETEK where (" + unitCondition() + ")", unitParameters(unit_));
  for (const auto& o : owners.rows())
    if (db.query("select count(*) from MAJETEK where (" + unitCondition() + ") and (MAJ_KOD = ?)",
                 unitParameters(target).add(o[0]))
            .value(0)
            .asInteger() == 0)
      db.execute("INSERT into MAJETEK (LHC_KOD, LHC_KOD_ID, MAJ_KOD, MAJ_DRUH, MAJ_NAZ) VALUES (?, ?, ?, ?, ?)",
                 unitParameters(target).add(o[0]).add(o[1]).add(o[2]));
  int refused = 0;
  // Refusals are summed over all tables and do not stop the copying, so a false result can follow
  // partly copied rows that are already committed.
  for (const std::string& t : subtree(kind)) copyTable(t, kind, key, target, oddId, refused);
  if (refused > 0) {
    ui().error("Nezkopírováno řádků: " + std::to_string(refused) + ".");
    return false;
  }
  ui().message(copiedText(kind));
  return true;
}

bool TFDtbVyb::Presun(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& target,
                      std::optional<std::int64_t> newOddId) {
  // the source goes only when every row has been copied
  if (!Kopiruj(kind, key, target, newOddId)) return false;
  // Passes false for standLandOnly, so the source's deletions stay pending until UkonciTransakci.
  return Smaz(kind, key, false);
}

// Deletes the part's rows of one table in the source unit and leaves them uncommitted.
void TFDtbVyb::deleteRows(const std::string& table, PartKind kind, const std::vector<db::SqlValue>& key) {
  const TableDef& t = idcTable(table);
  db::SqlParameters p;
  const std::string where = partCondition(t, kind, key, unit_, std::nullopt, p);
  idc_.database().execute("delete from " + table + " where " + where, p);
  pending_ = true;
}

bool TFDtbVyb::Smaz(PartKind kind, const std::vector<db::SqlValue>& key, bool standLandOnly) {
  if (key.size() != partColumns(kind).size()) throw db::SqlError("Výběr nemá tvar " + std::to_string(partColumns(kind).size()) + " klíčových hodnot.");
  // The check uses the source unit without an ODD_ID override.
  if (!exists(kind, key, unit_, std::nullopt)) {
    ui().error("Výběr " + designationOf(key) + " v LHC " + unit_.text() + " nic nenašel, nic nebylo smazáno.");
    return false;
  }
  // Non-forest and other land each occupy one table, and neither counts as stand land.
  if (kind == PartKind::Bezlesi || kind == PartKind::JinyPozemek) {
    if (standLandOnly) {
      ui().error(kind == PartKind::Bezlesi ? "Bezlesí není porostní půda." : "Jiný pozemek není porostní půda.");
      return false;
    }
    ui().setStatus(kind == PartKind::Bezlesi ? "Mažu BEZLESI" : "Mažu JINE_POZ");
    deleteRows(kind == PartKind::Bezlesi ? "BEZLESI" : "JINE_POZ", kind, key);
    ui().message(deletedText(kind));
    return true;
  }
  // Stand land is deleted for every kind that reaches here; partCondition narrows each table by
  // the kind's key columns it has.
  for (const std::string& t : kStandLand) deleteRows(t, kind, key);
  if (!standLandOnly && kind != PartKind::Skupina) {
    deleteRows("BEZLESI", kind, key);
    deleteRows("JINE_POZ", kind, key);
    // stands left without stand groups, non-forest and other land
    const std::vector<db::SqlValue> standKey(key.begin(), key.begin() + std::min<std::size_t>(key.size(), 4));
    PartKind standKind = kind == PartKind::Oddeleni ? PartKind::Oddeleni : PartKind::Porost;
    const TableDef& por = idcTable("POROST");
    db::SqlParameters p;
    const std::string where = partCondition(por, standKind, standKey, unit_, std::nullopt, p);
    const db::SqlResult stands = idc_.database().query("select ODD, ODD_ID, DIL, POR from POROST where " + where, p);
    for (const auto& s : stands.rows()) {
      // A stand is removed only after a yes; for a compartment all of its stands are removed
      // without asking.
      if (kind == PartKind::Porost &&
          !ui().askYesNo("Smaž", "Porost  " + designationOf(s) +
                                     "  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ.\nMám jej smazat ?"))
        continue;
      // Each found row is used as a Porost key, matching the four selected columns.
      deleteRows("PREKRYV", PartKind::Porost, s);
      deleteRows("POROST", PartKind::Porost, s);
    }
  }
  ui().message(deletedText(kind));
  return true;
}

void TFDtbVyb::UkonciTransakci() {
  db::SqlDatabase& db = idc_.database();
  // Returns without asking when there are no pending deletions and the database has no open
  // transaction.
  if (!pending_ && !db.inTransaction()) return;
  const platform::Answer a = ui().question(
      "Ukončení transakce",
      "ANO - provést definitivně změny / NE - žádná ze změn nebude provedena", false);
  if (a == platform::Answer::Yes) {
    ui().setStatus("Bude provedeno definitvní zapsání změn z poslední transakce. Pokud tomu chces zabránit, musíš "
                   "ihned násilně přerusit aplikaci.");
    db.commit();
    ui().message("provedeno definitvní zapsání změn z poslední transakce.");
  } else {
    db.rollback();
    ui().message("Změny z poslední transakce byly opět smazány.");
  }
  // Cleared after either answer, so the next Kopiruj does not ask again.
  pending_ = false;
}

}  // namespace lestra::formats::idc
