#pragma once
// The LČR data module: the connection to the LČR database (alias "LCR", user
// "LCR"), a compartment and the unit header written into LČR's tables, and the
// four code-list lookups. A statement the server refuses is appended to
// "ChybyORA.TXT" in the Lestra home and writing goes on.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/db/sql_database.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::idc {

inline constexpr const char* kLcrErrorLog = "ChybyORA.TXT";

class TFOraLCR {
 public:
  explicit TFOraLCR(std::string alias = "LCR", std::string connectionString = {});
  ~TFOraLCR();

  // Connects without asking for a login; a failure shows "Databázi nelze
  // připojit. Zkuste to znovu." with the reason and asks whether to try again
  // (no answer: no). False when given up.
  bool Connect();
  bool connected() const { return db_ != nullptr; }
  db::SqlDatabase& database() { return *db_; }
  void Close();

  void UlozLHCDoLCR(forest::TLHC& header, std::int64_t lhcId);
  void UlozOddeleniDoLCR(forest::TOddeleni& compartment, std::int64_t lhcId);

  // The refused statements since connecting, and the log they went to.
  int refused() const { return refused_; }
  std::filesystem::path logPath() const;
  // "Odmítnuté příkazy: N, viz ChybyORA.TXT" on the status line when some were refused.
  void reportRefused() const;

  // Code-list texts; "-" + code + "-" when no row matches.
  std::string C054(std::int64_t lhcId, std::int64_t kod);
  std::string MajNaz(std::int64_t lhcId, std::int64_t majKod, std::int64_t majDruh);
  std::string OrgUr(std::int64_t kod, std::int64_t lhcId, std::int64_t poradi);
  std::string KuNazev(std::int64_t kod);

 private:
  void insert(const std::string& table, const std::vector<std::pair<std::string, db::SqlValue>>& values);
  std::string lookUp(const std::string& table, const std::string& column, const std::string& where,
                     const db::SqlParameters& params, std::int64_t code);

  std::string alias_;
  std::string connectionString_;
  std::unique_ptr<db::SqlDatabase> db_;
  int refused_ = 0;
};

}  // namespace lestra::formats::idc
