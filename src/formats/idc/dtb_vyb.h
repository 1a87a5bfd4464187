#pragma once
// Parts of a unit copied, moved and deleted inside the IDC database: a
// compartment, a stand, a stand group, non-forest land or other land, chosen
// from its selection list by the list's key columns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/db/sql_database.h"
#include "formats/idc/idc_module.h"

namespace lestra::formats::idc {

enum class PartKind { Oddeleni, Porost, Skupina, Bezlesi, JinyPozemek };

// "odd", "por", "psk", "bzl", "jp"; nullopt when unknown.
std::optional<PartKind> parsePartKind(std::string_view text);
// The key columns of a kind's selection list ("ODD", "ODD_ID", "DIL", "POR" …).
const std::vector<std::string>& partColumns(PartKind kind);

struct PartList {
  PartKind kind;
  std::vector<std::string> columns;
  std::vector<std::vector<db::SqlValue>> rows;
};

class TFDtbVyb {
 public:
  // Works on the current unit of idc.
  explicit TFDtbVyb(TFU_DTB_LES& idc);
  ~TFDtbVyb();

  // The selection list of a kind, ordered by its key columns.
  PartList Vyber(PartKind kind);

  // The target unit: "Zadej LHC" through the port, until it is a pair of
  // numbers that names an existing unit (nullopt when cancelled).
  std::optional<UnitKey> ZadejLHC();

  // "Kopíruj do jiného LHC": the selected part (its key values in the order of
  // its list) into target; a compartment gets newOddId (asked in "Výběr
  // ODD_ID" when not given). Commits after every 100 rows of a table and at
  // the end. False when something was refused, the target has the part, or
  // the ODD_ID was asked for and not given (nothing is copied then).
  bool Kopiruj(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& target,
               std::optional<std::int64_t> newOddId = std::nullopt);
  // "Přesuň do jiného LHC": the copy, then the plain delete, only when every row was copied.
  bool Presun(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& target,
              std::optional<std::int64_t> newOddId = std::nullopt);
  // "Smaž" (standLandOnly false) and "Smaž por.půdu"; left in the open
  // transaction. False, with nothing deleted, when the unit has no such part.
  bool Smaz(PartKind kind, const std::vector<db::SqlValue>& key, bool standLandOnly = false);
  // "Ukonči transakci": pending changes committed or rolled back as the
  // "Ukončení transakce" question decides.
  void UkonciTransakci();
  // Whether deletions wait for "Ukonči transakci".
  bool pending() const { return pending_; }

  // For each commit made while copying: the table and the rows copied by then.
  const std::vector<std::pair<std::string, int>>& commits() const { return commits_; }

 private:
  struct Copy;
  // Whether the unit has the part (with ODD_ID oddId when given).
  bool exists(PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& unit,
              std::optional<std::int64_t> oddId);
  // The ODD_ID of a copied compartment; nullopt when it was asked for and not given.
  std::optional<std::int64_t> chooseOddId(const std::vector<db::SqlValue>& key, const UnitKey& target);
  int copyTable(const std::string& table, PartKind kind, const std::vector<db::SqlValue>& key, const UnitKey& target,
                std::optional<std::int64_t> oddId, int& refused);
  void deleteRows(const std::string& table, PartKind kind, const std::vector<db::SqlValue>& key);

  TFU_DTB_LES& idc_;
  UnitKey unit_;
  bool pending_ = false;
  std::vector<std::pair<std::string, int>> commits_;
};

}  // namespace lestra::formats::idc
