/*
 * Writes a forest unit's header and each compartment's tree into the T_ tables through one
 * database connection, and reads display texts from four code tables. Connect opens db_, and Close
 * commits and drops it; the destructor calls Close too. While db_ is empty, every writer returns
 * at once and every lookup returns the "-code-" text. Each row goes through insert, which binds
 * its values positionally, appends any statement the server refuses to the error log and counts it
 * in refused_, so one bad row never stops the rows after it. Writes are committed once after the
 * header and once after each whole compartment.
 */
#include "formats/idc/lcr_module.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "forest/lesni_mnozina.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_binding.h"
#include "formats/idc/idc_schema.h"
#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace lestra::formats::idc {

namespace fw = framework;
namespace fr = forest;
using fw::TElement;
using platform::ui;

namespace {

// Gathers the elements of every child of owner whose name matches setName, ignoring case, and that
// is a TLesniMnozina. Only elements that inherit from the set's TridaPrvku class are kept. A null
// owner, an owner that is not a TEntity, or a set with no class gives an empty result. Several
// matching children are joined in their order.
std::vector<TElement*> members(TElement* owner, std::string_view setName) {
  std::vector<TElement*> out;
  auto* entity = owner ? owner->As<fw::TEntity>() : nullptr;
  if (entity == nullptr) return out;
  for (TElement* child : entity->Elements())
    if (child != nullptr && fw::SameTextIgnoringCase(child->Name(), setName))
      if (auto* set = child->As<fr::TLesniMnozina>()) {
        const fw::ClassInfo* c = set->TridaPrvku();
        for (TElement* e : set->Elements())
          if (e && c && e->InheritsFrom(*c)) out.push_back(e);
      }
  return out;
}

// Reads property prop of element e through the class named cls, as a value of type t, so the same
// element can be read as Int in one place and as Float in another.
db::SqlValue value(TElement& e, const char* cls, const char* prop, ColType t) {
  return Prop(cls, prop).get(e, t);
}

// The statement with its values shown, for the log.
std::string shown(const std::string& sql, const db::SqlParameters& p) {
  // The output has one line per bound value, in binding order: null prints as null, text is
  // wrapped in single quotes, and any other type prints through asText.
  std::string out = sql + "\n";
  for (const db::SqlValue& v : p.positional())
    out += "  " + (v.isNull() ? std::string("null") : v.type() == db::SqlType::Text ? "'" + v.asText() + "'" : v.asText()) + "\n";
  return out;
}

}  // namespace

// An empty connection string makes Connect resolve the alias again on every attempt.
TFOraLCR::TFOraLCR(std::string alias, std::string connectionString)
    : alias_(std::move(alias)), connectionString_(std::move(connectionString)) {}

// Close can still throw from db_->close(). The exception is swallowed here because a destructor
// must not let it escape.
TFOraLCR::~TFOraLCR() {
  try {
    Close();
  } catch (...) {
  }
}

// Each failed attempt resets db_, so connected() stays false. A failure shows the reason and then
// asks whether to retry. The tenth failure returns false without asking. The parameter lines turn
// autocommit off, which is why the writers and Close commit explicitly.
bool TFOraLCR::Connect() {
  // Tried again while the user says so, at most ten times (a "yes to all" would never end).
  for (int attempt = 1;; ++attempt) {
    try {
      const std::string target = connectionString_.empty() ? db::resolveSqlAlias(alias_) : connectionString_;
      db_ = db::SqlDatabase::connect(
          target, db::sqlOptionsFromParameterLines({"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=LCR", "PASSWORD=XQJ"}));
      return true;
    } catch (const std::exception& e) {
      db_.reset();
      ui().error(std::string("Databázi nelze připojit. Zkuste to znovu.\n") + alias_ + ": " + e.what());
      // An endless retry would hang a run without a user: the port decides.
      if (attempt >= 10 || !ui().askYesNo("Vyběr database LHP :", "Zkusit znovu připojit databázi " + alias_ + "?"))
        return false;
    }
  }
}

// A failed commit is ignored so that the connection is still closed and reset. Rows that were
// pending at that commit are not reported anywhere.
void TFOraLCR::Close() {
  if (!db_) return;
  try {
    db_->commit();
  } catch (const std::exception&) {
  }
  db_->close();
  db_.reset();
}

// The log lives in the home directory under kLcrErrorLog and is appended to, never truncated.
std::filesystem::path TFOraLCR::logPath() const { return platform::homeFile(kLcrErrorLog); }

void TFOraLCR::reportRefused() const {
  if (refused_ > 0)
    ui().setStatus("Odmítnuté příkazy LČR: " + std::to_string(refused_) + ", viz " + logPath().string());
}

// The table must belong to the LCR set for lcrTable to find it. Columns appear in the order of
// values, not in the TableDef order. For example, {{"LHC_ID",5},{"ODD",3}} on SQLite becomes
// INSERT INTO T_ODD (LHC_ID, ODD) VALUES (?, ?). Only SqlError is caught, which counts and logs
// the statement; any other exception propagates to the caller.
void TFOraLCR::insert(const std::string& table, const std::vector<std::pair<std::string, db::SqlValue>>& values) {
  const TableDef& t = lcrTable(table);
  std::string cols, marks;
  db::SqlParameters p;
  for (const auto& [c, v] : values) {
    cols += (cols.empty() ? "" : ", ") + c;
    marks += marks.empty() ? "?" : ", ?";
    p.add(v);
  }
  const std::string sql = "INSERT INTO " + sqlName(*db_, t) + " (" + cols + ") VALUES (" + marks + ")";
  try {
    db_->execute(sql, p);
  } catch (const db::SqlError& e) {
    ++refused_;
    std::ofstream log(logPath(), std::ios::app);
    log << "\n****\n" << shown(sql, p) << "  -- " << e.what() << "\n";
  }
}

// The LHC_ID column takes the caller's lhcId, not a property of the header. The remaining columns
// are read from the TLHC properties of the same names.
void TFOraLCR::UlozLHCDoLCR(fr::TLHC& header, std::int64_t lhcId) {
  if (!db_) return;
  insert("T_LHC", {{"LHC_KOD", value(header, "TLHC", "LHC_KOD", ColType::Int)},
                   {"LHC_ID", lhcId},
                   {"LHP_OD", value(header, "TLHC", "LHP_OD", ColType::Text)},
                   {"LHP_DO", value(header, "TLHC", "LHP_DO", ColType::Text)},
                   {"LHC_NAZ", value(header, "TLHC", "LHC_NAZ", ColType::Text)}});
  // The header row is committed on its own, before any compartment is written.
  db_->commit();
}

// Walks compartment, then sub-compartments (DilecMN), then stands (PorostMN), then each stand's
// sets, inserting a row at every level. Each row repeats the key columns of its ancestors.
void TFOraLCR::UlozOddeleniDoLCR(fr::TOddeleni& odd, std::int64_t lhcId) {
  if (!db_) return;
  const db::SqlValue oddNo = value(odd, "TOddeleni", "ODD", ColType::Int);
  insert("T_ODD", {{"LHC_ID", lhcId}, {"ODD", oddNo}});
  for (TElement* d : members(&odd, "DilecMN")) {
    const db::SqlValue dil = value(*d, "TDilec", "DIL", ColType::Text);
    insert("T_DIL", {{"LHC_ID", lhcId}, {"ODD", oddNo}, {"DIL", dil}});
    for (TElement* p : members(d, "PorostMN")) {
      using V = std::vector<std::pair<std::string, db::SqlValue>>;
      const db::SqlValue por = value(*p, "TPorost", "POR", ColType::Text);
      const db::SqlValue maj = value(*p, "TPorost", "MAJ_KOD", ColType::Int);
      // Builds a row that starts with the stand's key path (LHC_ID, ODD, DIL, POR, MAJ_KOD) and
      // appends the level's own columns after it.
      auto path = [&](V more) {
        V v = {{"LHC_ID", lhcId}, {"ODD", oddNo}, {"DIL", dil}, {"POR", por}, {"MAJ_KOD", maj}};
        v.insert(v.end(), more.begin(), more.end());
        return v;
      };
      // Any organisation level that is null, zero or negative is written as NULL.
      auto level = [&](const char* prop) {
        const db::SqlValue v = value(*p, "TPorost", prop, ColType::Int);
        return !v.isNull() && v.asInteger() > 0 ? v : db::SqlValue();
      };
      const db::SqlValue sdr = value(*p, "TPorost", "SDR_POR", ColType::Text);
      // When SDR_POR is empty on the stand, "N" is written in its place.
      insert("T_POR", path({{"ORG_UR1", level("ORG_UROVEN1")}, {"ORG_UR2", level("ORG_UROVEN2")},
                            {"ORG_UR3", level("ORG_UROVEN3")}, {"PAS_OHR", value(*p, "TPorost", "PAS_OHR", ColType::Text)},
                            {"LES_OBL", value(*p, "TPorost", "LES_OBL", ColType::Text)},
                            {"SDR_POR", sdr.isNull() ? db::SqlValue("N") : sdr},
                            {"OLH", value(*p, "TPorost", "OLH_98", ColType::Int)},
                            {"POR_TEXT", value(*p, "TPorost", "POR_TEXT_Vse", ColType::Text)}}));
      // PORADI numbers the categories of one stand from 1 upward. KAT_SPEC is read from the stand,
      // not from the category, so every category row of the stand carries the same value.
      std::int64_t poradi = 0;
      for (TElement* k : members(p, "Kategorie1MN"))
        insert("T_KATEG", path({{"PORADI", ++poradi}, {"KATEGORIE", value(*k, "TKategorie1", "KATEGORIE", ColType::Text)},
                                {"KAT_SPEC", value(*p, "TPorost", "KAT_SPEC", ColType::Int)}}));
      for (TElement* z : members(p, "ZvlStMN"))
        insert("T_ZVS", path({{"ZVL_STATUT", value(*z, "TZvlSt", "ZVL_STATUT", ColType::Text)}}));
      for (TElement* g : members(p, "PorostniSkupinaMN")) {
        const char* G = "TPorostniSkupina";
        const db::SqlValue psk = value(*g, G, "PSK", ColType::Text);
        // KVAL_P and LES_URAD of a group become NULL unless they are positive. The LES_URAD column
        // is read from the property LLES_URAD.
        auto positive = [&](const char* prop) {
          const db::SqlValue v = value(*g, G, prop, ColType::Int);
          return !v.isNull() && v.asInteger() > 0 ? v : db::SqlValue();
        };
        insert("T_PSK", path({{"PSK", psk}, {"PSK_P0", value(*g, G, "PSK_P0", ColType::Float)},
                              {"PSK_V", value(*g, G, "PSK_V", ColType::Float)}, {"PSK_P", value(*g, G, "PSK_P", ColType::Float)},
                              {"KVAL_P", positive("KVAL_P")}, {"LES_URAD", positive("LLES_URAD")},
                              {"SLT", value(*g, G, "SLT", ColType::Text)}, {"LT", value(*g, G, "LT", ColType::Text)},
                              {"TER_TYP", value(*g, G, "TER_TYP", ColType::Text)},
                              {"PRIB_VZD", value(*g, G, "PRIB_VZD", ColType::Int)},
                              {"HOSP_ZP", value(*g, G, "HOSP_ZP", ColType::Int)},
                              {"PSK_TEXT", value(*g, G, "PSK_TEXT", ColType::Text)},
                              {"KU_KOD", value(*g, G, "KU_KOD", ColType::Int)}}));
        for (TElement* e : members(g, "EtazMN")) {
          const char* E = "TEtaz";
          const db::SqlValue et = value(*e, E, "ETAZ", ColType::Text);
          // A storey row adds PSK and ETAZ to the stand path, then nine Float, nine Int and nine
          // Text columns read from the TEtaz properties of the same names.
          V ev = {{"PSK", psk}, {"ETAZ", et}};
          for (const char* c : {"ETAZ_PS", "ETAZ_PP", "PRO_P", "TV_P", "TO_P", "TVYB_P", "ZAL_P", "M_TEZ_PROC", "ODVOZ_TEZ"})
            ev.push_back({c, value(*e, E, c, ColType::Float)});
          for (const char* c : {"HS", "OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "PRO_POC", "TV_POC", "ZAL_DRUH"})
            ev.push_back({c, value(*e, E, c, ColType::Int)});
          for (const char* c : {"MZD", "HOSP_TV", "M_Z_ZASOBY", "PRO_NAL", "TV_NAL", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB", "TVYB_NAL"})
            ev.push_back({c, value(*e, E, c, ColType::Text)});
          insert("T_ETAZ", path(ev));
          for (TElement* d2 : members(e, "DrevinaMN")) {
            const char* D = "TDrevina";
            const db::SqlValue zkr = value(*d2, D, "DR_ZKR", ColType::Text);
            const db::SqlValue sous = value(*d2, D, "PROC_SOUS", ColType::Float);
            // A species row fixes ZDR_REP to an empty text and HK to 0, and leaves DR_CBP, DR_CPP
            // and DR_PMP null.
            V dv = {{"PSK", psk}, {"ETAZ", et}, {"DR_ZKR", zkr}, {"PROC_SOUS", sous}, {"ZDR_REP", ""},
                    {"DR_CBP", db::SqlValue()}, {"DR_CPP", db::SqlValue()}, {"DR_PMP", db::SqlValue()}, {"HK", 0}};
            for (const char* c : {"ZAST", "VYSKA", "TLOUSTKA", "BON_R", "BON_A", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TV",
                                  "DR_TO", "DR_TVYB", "DR_ZAS_TAB"})
              dv.push_back({c, value(*d2, D, c, ColType::Int)});
            for (const char* c : {"DR_PUVOD", "GEN_KLAS", "VYB_STR", "IMISE", "DR_KVAL"})
              dv.push_back({c, value(*d2, D, c, ColType::Text)});
            // HMOT: the volume per hectare as a decimal number with a point
            const db::SqlValue ha = value(*d2, D, "DR_ZAS_HA", ColType::Float);
            // DR_ZAS_HA is read a second time as Float and rounded to two decimals, for example
            // 123.456 gives 123.46. A null value gives 0.0.
            dv.push_back({"HMOT", ha.isNull() ? db::SqlValue(0.0) : db::SqlValue(std::round(ha.asFloat() * 100) / 100)});
            insert("T_DREVIN", path(dv));
            // Damage rows repeat the species key (DR_ZKR and PROC_SOUS) after the group and storey
            // key.
            for (TElement* k : members(d2, "PoskozeniMN"))
              insert("T_POSKOZ", path({{"PSK", psk}, {"ETAZ", et}, {"DR_ZKR", zkr}, {"PROC_SOUS", sous},
                                       {"POSKOZ_D", value(*k, "TPoskozeni", "POSKOZ_D", ColType::Int)},
                                       {"POSKOZ_R", value(*k, "TPoskozeni", "POSKOZ_R", ColType::Int)}}));
          }
          for (TElement* z : members(e, "ZalesneniMN"))
            insert("T_ZAL_DR", path({{"PSK", psk}, {"ETAZ", et}, {"ZAL_DR", value(*z, "TZalesneni", "ZAL_DR", ColType::Text)},
                                     {"ZAL_DR_P", value(*z, "TZalesneni", "ZAL_DR_P", ColType::Int)}}));
        }
      }
      for (TElement* b : members(p, "BezlesiMN")) {
        const char* B = "TBezlesi";
        // The land-area columns BZL_P0, BZL_V and BZL_P come from the properties Plocha0, Vymera
        // and Plocha. T_JP below maps the same properties in the same way.
        insert("T_BZL", path({{"BZL", value(*b, B, "BZL", ColType::Int)}, {"KU_KOD", value(*b, B, "KU_KOD", ColType::Int)},
                              {"LES_URAD", value(*b, B, "LLES_URAD", ColType::Int)},
                              {"BZL_P0", value(*b, B, "Plocha0", ColType::Float)}, {"BZL_V", value(*b, B, "Vymera", ColType::Float)},
                              {"BZL_P", value(*b, B, "Plocha", ColType::Float)}, {"KVAL_P", value(*b, B, "KVAL_P", ColType::Int)},
                              {"BZL_VYUZ", value(*b, B, "BZL_VYUZ", ColType::Text)},
                              {"BZL_DRUH", value(*b, B, "BZL_DRUH", ColType::Text)}}));
      }
      for (TElement* j : members(p, "JinyPozemekMN")) {
        const char* J = "TJinyPozemek";
        insert("T_JP", path({{"JP", value(*j, J, "JP", ColType::Int)}, {"KU_KOD", value(*j, J, "KU_KOD", ColType::Int)},
                             {"LES_URAD", value(*j, J, "LLES_URAD", ColType::Int)},
                             {"JP_P0", value(*j, J, "Plocha0", ColType::Float)}, {"JP_V", value(*j, J, "Vymera", ColType::Float)},
                             {"JP_P", value(*j, J, "Plocha", ColType::Float)}, {"KVAL_P", value(*j, J, "KVAL_P", ColType::Int)},
                             {"JP_VYUZ", value(*j, J, "JP_VYUZ", ColType::Text)},
                             {"JP_DRUH", value(*j, J, "JP_DRUH", ColType::Text)}}));
      }
    }
  }
  // A single commit covers the whole compartment. Rows that were refused are already logged, and
  // all others are kept.
  db_->commit();
}

std::string TFOraLCR::lookUp(const std::string& table, const std::string& column, const std::string& where,
                             const db::SqlParameters& params, std::int64_t code) {
  // The fallback text wraps the code in dashes, so code 42 gives "-42-". It is returned when there
  // is no connection, when no row matches, or when the query fails.
  std::string miss = "-";
  miss += std::to_string(code);
  miss += '-';
  if (!db_) return miss;
  try {
    // Table and column names come only from the fixed callers below, and every value is bound as a
    // parameter. The first column of the first row is returned as text.
    db::SqlResult r = db_->query("select " + column + " from " + sqlName(*db_, lcrTable(table)) + " where " + where, params);
    if (r.rowCount() == 0) return miss;
    return r.value(0).asText();
  } catch (const db::SqlError&) {
    return miss;
  }
}

// The code shown in the fallback is kod. MajNaz shows majKod, and OrgUr and KuNazev show kod.
std::string TFOraLCR::C054(std::int64_t lhcId, std::int64_t kod) {
  return lookUp("C_054", "JMENO", "(LHC_ID = ?) and (KOD = ?)", db::SqlParameters().add(lhcId).add(kod), kod);
}
std::string TFOraLCR::MajNaz(std::int64_t lhcId, std::int64_t majKod, std::int64_t majDruh) {
  return lookUp("C_MAJ", "MAJ_NAZ", "(LHC_ID = ?) and (MAJ_KOD = ?) and (MAJ_DRUH = ?)",
                db::SqlParameters().add(lhcId).add(majKod).add(majDruh), majKod);
}
std::string TFOraLCR::OrgUr(std::int64_t kod, std::int64_t lhcId, std::int64_t poradi) {
  return lookUp("C_ORG_UR", "POPIS", "(KOD = ?) and (LHC_ID = ?) and (PORADI = ?)",
                db::SqlParameters().add(kod).add(lhcId).add(poradi), kod);
}
std::string TFOraLCR::KuNazev(std::int64_t kod) {
  return lookUp("C_KU", "POPIS", "(KOD = ?)", db::SqlParameters().add(kod), kod);
}

}  // namespace lestra::formats::idc
