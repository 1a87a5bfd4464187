/*
 * Reads the management-set tables of a PHS directory into the holder's sets and writes those sets
 * back into the tables. On reading, NactiTabulkyPhs takes each table from the PhsTables callback
 * and passes it to its reader through readTable. A reader's exception is then reported by file
 * name and the next table is still read. The thinning table is opened straight from the directory.
 * On writing, ZapisTabulkyPhs wraps each table in a local write step that records the file name on
 * failure, fills the table through replaceTable and posts rows through postRow. One TextColumns
 * object is shared by every table of a single write call.
 */
#include "formats/vorg98/phs_tables.h"

#include <functional>
#include <set>
#include <stdexcept>

#include "formats/db/engine_error.h"
#include "formats/db/query.h"
#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/table_files.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
using namespace lestra::forest;

std::string trimmed(std::string_view text) { return framework::TrimSpacesAndNuls(text); }

std::string text(db::Table& t, const char* column) {
  db::Field* f = t.findField(column);
  // A missing column and a null field both give an empty string, so a reader also works on a
  // layout that lacks the column.
  return f != nullptr && !f->isNull() ? f->asString() : std::string();
}

std::int32_t integer(db::Table& t, const char* column) {
  db::Field* f = t.findField(column);
  // A missing column reads as 0, and the value is narrowed to 32 bits.
  return f != nullptr ? static_cast<std::int32_t>(f->asInteger()) : 0;
}

// Adds a new member named shortName (the set puts its prefix before it).
template <class T>
T* novy(TLesniMnozina& set, const std::string& shortName) {
  auto* e = new T();
  e->SetName(shortName);
  set.SetNextElement(e);
  return e;
}

void readOlh(db::Table& t, TCiselNemor& holder) {
  TOLHMN* set = holder.MnozinaVzdy<TOLHMN>();
  // An already filled set skips the whole table, so reading twice does not duplicate managers.
  if (set->Count() > 0) return;
  // Checked once before the loop: the licence comes from CIS_LIC when the table has that column,
  // otherwise from OLH_LIC.
  const bool cisLic = t.findField("CIS_LIC") != nullptr;
  for (t.first(); !t.eof(); t.next()) {
    auto* olh = novy<TOLH>(*set, text(t, "KOD"));
    olh->KOD = text(t, "KOD");
    olh->JMENO = text(t, "POPIS");
    olh->CIS_LIC = text(t, cisLic ? "CIS_LIC" : "OLH_LIC");
  }
}

void readTabHs(db::Table& t, TCiselNemor& holder) {
  TCisHsMN* set = holder.MnozinaVzdy<TCisHsMN>();
  // As with managers, only an empty set is filled.
  if (set->Count() > 0) return;
  for (t.first(); !t.eof(); t.next()) {
    auto* hs = novy<TCisHs>(*set, text(t, "CISLO_HS"));
    hs->CISLO_HS = text(t, "CISLO_HS");
    hs->NAZEV_HS = text(t, "NAZEV_HS");
    hs->OBMYTI = integer(t, "OBMYTI");
    hs->OBN_DOBA = integer(t, "OBN_DOBA");
    // The holder's MZD comes from the table column POD_MEL_DR.
    hs->MZD = integer(t, "POD_MEL_DR");
    hs->ODVOZ_TEZ = text(t, "ODVOZ_TEZ");
    // The older tables' first thinning and final-felling ages.
    hs->POC_PROR = integer(t, "POC_PROR");
    hs->POC_MYTKLID = integer(t, "POC_MYTKLID");
  }
}

void readMelDrev(db::Table& t, TCiselNemor& holder) {
  TMZDHospSoubMN* set = holder.MnozinaVzdy<TMZDHospSoubMN>();
  // There is no emptiness check here: rows are appended to whatever the set already holds.
  for (t.first(); !t.eof(); t.next()) {
    const std::int32_t cislo = integer(t, "Cislo_HS"), mzd = integer(t, "MZD");
    // For example, Cislo_HS 12 and MZD 3 give the name "12 - 3".
    auto* row = novy<TMZDHospSoub>(*set, std::to_string(cislo) + " - " + std::to_string(mzd));
    row->CISLO_HS = cislo;
    row->MZD = mzd;
    std::vector<std::string> melDr;
    // The vector always has ten entries, because a missing MEL_DRn column adds an empty string.
    for (int n = 1; n <= 10; ++n) melDr.push_back(text(t, ("MEL_DR" + std::to_string(n)).c_str()));
    row->DR_ZKR = DrevinyMelDrev(melDr);
    row->LT_SLT = LesniTypyMelDrev(text(t, "LT"));
  }
  // Called once after the whole table is read, so it sees every row appended above.
  holder.RozlozMZD();
}

// Organisation level n of the holder, made when a loaded holder lacks it.
TOrgUrMN& orgUr(TCiselNemor& holder, int n) {
  // An existing level set is returned as it is; only a missing one is created and added to the
  // holder.
  if (TOrgUrMN* set = holder.OrgUrMN(n)) return *set;
  auto* set = new TOrgUrMN();
  set->SetName("OrgUr" + std::to_string(n) + "MN");
  holder.SetNextElement(set);
  return *set;
}

void readOrgUr(db::Table& t, TOrgUrMN& set) {
  for (t.first(); !t.eof(); t.next()) {
    // The element name joins code and description, so KOD "X1" with POPIS "Sever" gives "X1 -
    // Sever".
    auto* org = novy<TOrgUr>(set, text(t, "KOD") + " - " + text(t, "POPIS"));
    org->Kod = text(t, "KOD");
    org->Popis = text(t, "POPIS");
  }
}

void readProbir(db::Table& t, TCiselNemor& holder) {
  TProbirkaPhsMN* set = holder.MnozinaVzdy<TProbirkaPhsMN>();
  // Older tables hold the percentages by age ranges instead.
  const bool byNumber = t.findField("ProcTV1") != nullptr;
  for (t.first(); !t.eof(); t.next()) {
    auto* p = novy<TProbirkaPhs>(*set, text(t, "DREVINA"));
    p->Drevina = text(t, "DREVINA");
    p->Podminka = text(t, "PODMINKA");
    if (byNumber) {
      // The newer layout has the fixed columns ProcTV1 to ProcTV16, and a missing one reads as 0.
      for (int i = 1; i <= 16; ++i)
        p->ProcTV[static_cast<std::size_t>(i - 1)] =
            integer(t, ("ProcTV" + std::to_string(i)).c_str());
    } else {
      for (int i = 0; i < TProbirkaPhs::kProcent; ++i) {
        // The ranges step by five from 6, so i = 0, 1, 2 give the columns "Proc06_10", "Proc11_15"
        // and "Proc16_20". Only the first range gets the zero padding.
        const int from = 6 + 5 * i;
        const std::string column = "Proc" + std::string(from < 10 ? "0" : "") +
                                   std::to_string(from) + "_" + std::to_string(from + 4);
        // Unlike the ProcTV branch, a missing range column throws. The caller reports it, and rows
        // read before the throw stay in the set.
        if (t.findField(column) == nullptr) throw std::runtime_error("chybí sloupec " + column);
        p->ProcTV[static_cast<std::size_t>(i)] = integer(t, column.c_str());
      }
    }
  }
}

void reportRead(const std::string& file, const std::string& cause) {
  platform::ui().error("Chyba při čtení tabulky " + file + ": " + cause);
}

// Reads one of the module's tables; a damaged one is reported by name.
void readTable(const PhsTables& tables, const char* file,
               const std::function<void(db::Table&)>& read) {
  db::Table* t = tables(file);
  // A table the callback does not supply is skipped without any message.
  if (t == nullptr) return;
  try {
    read(*t);
  } catch (const std::exception& e) {
    // The remaining rows of this table are not read, but members already added stay in the holder.
    reportRead(file, e.what());
  }
}

// Level 3 is read only when the home directory has a "ciselnik" entry that contains ORGUR3.DB.
bool orgUr3Listed() {
  const fs::path home = platform::homeDirectory();
  auto cis = platform::findInDirectory(home, "ciselnik");
  return cis && platform::findInDirectory(*cis, "ORGUR3.DB").has_value();
}

void reportWrite(const std::string& file, const std::string& cause) {
  platform::ui().error("Tabulku " + file + " nelze zapsat: " + cause);
}

template <class T>
std::vector<T*> members(TLesniMnozina* set) {
  std::vector<T*> out;
  // A null set gives an empty list. Null elements and elements that are not T are skipped.
  if (set == nullptr) return out;
  for (framework::TElement* e : set->Elements())
    if (T* m = e != nullptr ? e->As<T>() : nullptr) out.push_back(m);
  return out;
}

// Puts a text into a column of the row being filled, when the table has the
// column: a text longer than its column is reported with the row's key and
// left out, characters the table's code page lacks are reported once per column.
using PutText = std::function<void(const char* column, const std::string& value)>;

// Posts the row filled by set; a row the table refuses is dropped and
// reported with its key, and the writing goes on.
// With fatal, the refusal is raised instead (the table is then left as it was).
void postRow(db::Table& t, const std::string& file, const std::string& key, TextColumns& columns,
             const std::function<void(const PutText&)>& set, bool fatal = false) {
  const PutText put = [&](const char* column, const std::string& value) {
    // A column the table lacks is skipped silently. The key and the file go to TextColumns so its
    // reports can name the row.
    if (db::Field* f = t.findField(column)) columns.put(*f, value, key, file);
  };
  // If set or post throws, cancel discards the pending appended row before anything is reported or
  // raised.
  t.append();
  try {
    set(put);
    t.post();
  } catch (const std::exception& e) {
    t.cancel();
    // The key is prefixed so that the message raised to the caller names the refused row.
    if (fatal) throw std::runtime_error(key + ": " + e.what());
    platform::ui().error(file + ": " + key + ": " + e.what());
  }
}

// asIs: an empty description is written empty rather than as "-".
void writeOrgUr(const fs::path& dir, const char* file, TOrgUrMN* set, TextColumns& columns, bool asIs = false) {
  replaceTable(dir, file, true, [&](db::Table& t) {
    for (TOrgUr* o : members<TOrgUr>(set)) {
      // Unless asIs is set, a description of blanks only is written as "-". The code is trimmed
      // but the description is not.
      const std::string popis = !asIs && framework::RemoveSpaces(o->Popis).empty() ? "-" : o->Popis;
      postRow(t, file, "KOD " + o->Kod, columns, [&](const PutText& put) {
        put("KOD", trimmed(o->Kod));
        put("POPIS", popis);
      });
    }
  });
}

void writeOlh(const fs::path& dir, TCiselNemor& holder, TextColumns& columns, bool asItIs = false) {
  bool extend = false;
  // The existing OLH.DB is opened read-only only to see whether it lacks ICO_RC. If it cannot be
  // opened, the exception reaches the caller's write step and OLH.DB counts as failed.
  if (!asItIs) {
    db::Table t(dir.string(), "OLH.DB");
    t.setReadOnly(true);
    t.open();
    extend = t.findField("ICO_RC") == nullptr;
  }
  // Given to replaceTable together with the working copy's path. Each ALTER TABLE is tried on its
  // own, so one failed clause does not stop the others, and one message tells whether all three
  // succeeded.
  auto addColumns = [&](const fs::path& work) {
    if (!extend) return;
    bool all = true;
    for (const char* clause : {"ICO_RC CHAR(12)", "OKR_URAD CHAR(4)", "CIS_LIC CHAR(12)"}) {
      try {
        db::Query q(work.string());
        q.addSql(std::string("ALTER TABLE OLH ADD ") + clause);
        q.execSql();
      } catch (const std::exception&) {
        all = false;
      }
    }
    platform::ui().message(all ? "Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC."
                               : "Nelze rozšířit tabulku OLH");
  };
  replaceTable(
      dir, "OLH.DB", true,
      [&](db::Table& t) {
        int position = 0;
        // Written into the columns the table has, extended or not.
        for (TOLH* olh : members<TOLH>(holder.Mnozina<TOLHMN>())) {
          // KOD is the position 0, 1, 2 and so on, not the manager's own KOD, which goes to
          // ICO_RC. KOD is set directly and bypasses TextColumns.
          const std::string kod = std::to_string(position++);
          postRow(t, "OLH.DB", "KOD " + kod, columns, [&](const PutText& put) {
            t.fieldByName("KOD").setAsString(kod);
            put("POPIS", olh->JMENO);
            put("ICO_RC", olh->KOD);
            put("OKR_URAD", olh->OKR_URAD);
            put("CIS_LIC", olh->CIS_LIC);
          });
        }
      },
      addColumns);
}

}  // namespace

std::string DrevinyMelDrev(const std::vector<std::string>& melDr) {
  // The first entry is kept even when blank, and entries 1 to 9 are added after "$" only when
  // non-blank. For example, {"SM","BK"," ","JD"} gives "SM$BK$JD", and entries past the tenth are
  // ignored.
  std::string out = melDr.empty() ? std::string() : melDr[0];
  for (std::size_t n = 1; n < melDr.size() && n < 10; ++n)
    if (!framework::RemoveSpaces(melDr[n]).empty()) out += "$" + melDr[n];
  return out;
}

std::string LesniTypyMelDrev(std::string_view lt) {
  std::string out;
  for (char c : trimmed(lt)) {
    // A blank right after "$" is dropped, so "1A, 2B" becomes "1A$2B". Repeated commas still give
    // "$$".
    if (c == ' ' && !out.empty() && out.back() == '$') continue;
    out += (c == ' ' || c == ',') ? '$' : c;
  }
  // A "$" in the second-to-last place drops the last two characters. For example, "1A 2B C"
  // becomes "1A$2B$C" and is then cut to "1A$2B".
  if (out.size() > 1 && out[out.size() - 2] == '$') out.resize(out.size() - 2);
  return out;
}

void NactiTabulkyPhs(TOvr98& module, TCiselNemor& holder) {
  // The module supplies open tables by file name, and its PHS directory is used for the thinning
  // table.
  NactiTabulkyPhs([&](const std::string& file) { return module.codeList(file); },
                  module.phsDirectory(), holder);
}

void NactiTabulkyPhs(const PhsTables& tables, const fs::path& phs, TCiselNemor& holder) {
  // The order is OLH, TAB_HS, MEL_DREV, ORGUR1, ORGUR2, then ORGUR3 and Probir when present. A
  // failure in one table does not stop the later ones.
  readTable(tables, "OLH.DB", [&](db::Table& t) { readOlh(t, holder); });
  readTable(tables, "TAB_HS.DB", [&](db::Table& t) { readTabHs(t, holder); });
  readTable(tables, "MEL_DREV.DB", [&](db::Table& t) { readMelDrev(t, holder); });
  readTable(tables, "ORGUR1.DB", [&](db::Table& t) { readOrgUr(t, orgUr(holder, 1)); });
  readTable(tables, "ORGUR2.DB", [&](db::Table& t) { readOrgUr(t, orgUr(holder, 2)); });
  if (orgUr3Listed()) {
    if (db::Table* t = tables("ORGUR3.DB")) {
      try {
        readOrgUr(*t, orgUr(holder, 3));
      } catch (const std::exception&) {
        // the third level is optional
      }
    }
  }
  // The thinning table is not among the module's tables: it is opened here.
  if (auto file = platform::findInDirectory(phs, "Probir.DB")) {
    try {
      // The table is opened under the file name that was found in the directory.
      db::Table t(phs.string(), file->filename().string());
      t.setReadOnly(true);
      t.open();
      readProbir(t, holder);
    } catch (const std::exception& e) {
      // The full path of the thinning file is reported, not just its name.
      reportRead(file->string(), e.what());
    }
  }
}

std::vector<std::string> ZapisTabulkyPhs(const fs::path& dir, TCiselNemor& holder) {
  return ZapisTabulkyPhs(dir, holder, PhsWriteRules{});
}

std::vector<std::string> ZapisTabulkyPhs(const fs::path& dir, TCiselNemor& holder, const PhsWriteRules& rules) {
  std::vector<std::string> failed;
  TextColumns columns;
  // A thrown write is reported and its file is recorded, and the next table is still attempted.
  auto write = [&](const std::string& file, const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      reportWrite(file, e.what());
      failed.push_back(file);
    }
  };
  write("TAB_HS.DB", [&] {
    replaceTable(dir, "TAB_HS.DB", true, [&](db::Table& t) {
      // With rules.older, postRow runs as fatal: the first refused row throws out of replaceTable,
      // and write records TAB_HS.DB as failed.
      for (TCisHs* hs : members<TCisHs>(holder.Mnozina<TCisHsMN>()))
        postRow(t, "TAB_HS.DB", "CISLO_HS " + hs->CISLO_HS, columns, [&](const PutText& put) {
          put("CISLO_HS", trimmed(hs->CISLO_HS));
          put("NAZEV_HS", hs->NAZEV_HS);
          // The integer columns are set directly and bypass TextColumns.
          t.fieldByName("OBMYTI").setAsInteger(hs->OBMYTI);
          t.fieldByName("OBN_DOBA").setAsInteger(hs->OBN_DOBA);
          t.fieldByName("POD_MEL_DR").setAsInteger(hs->MZD);
          // The older layout's columns, written where the table has them.
          if (db::Field* f = t.findField("POC_PROR")) f->setAsInteger(hs->POC_PROR);
          if (db::Field* f = t.findField("POC_MYTKLID")) f->setAsInteger(hs->POC_MYTKLID);
        }, rules.older);
    });
  });
  // Under the older rules, a failed TAB_HS.DB stops the write here, so no other table is touched.
  if (rules.older && !failed.empty()) return failed;
  write("ORGUR1.DB", [&] { writeOrgUr(dir, "ORGUR1.DB", holder.OrgUrMN(1), columns, rules.older); });
  write("ORGUR2.DB", [&] { writeOrgUr(dir, "ORGUR2.DB", holder.OrgUrMN(2), columns, rules.older); });
  // Level 3 is written only under the newer rules and only when it has members. Otherwise
  // ORGUR3.DB is left untouched.
  if (TOrgUrMN* level3 = holder.OrgUrMN(3); !rules.older && level3 != nullptr && level3->Count() > 0)
    write("ORGUR3.DB", [&] { writeOrgUr(dir, "ORGUR3.DB", level3, columns); });
  // Cadastres are not read from these tables: a holder without any leaves the
  // destination's cadastres as they are rather than emptying them.
  if (TKodPopisMN* katastry = holder.KatastryMN(); katastry != nullptr && katastry->Count() > 0)
    write("KATASTRY.DB", [&] {
      replaceTable(dir, "KATASTRY.DB", true, [&](db::Table& t) {
        for (TKodPopis* k : members<TKodPopis>(katastry)) {
          // The newer rules skip cadastres with a blank code. The older rules post them with KOD
          // left unset.
          if (trimmed(k->Kod).empty() && !rules.older) continue;
          postRow(t, "KATASTRY.DB", "KOD " + k->Kod, columns, [&](const PutText& put) {
            if (!trimmed(k->Kod).empty()) put("KOD", trimmed(k->Kod));
            put("POPIS", k->Popis);
          });
        }
      });
    });
  write("OLH.DB", [&] { writeOlh(dir, holder, columns, rules.older); });
  write("MAJETKY.DB", [&] {
    replaceTable(dir, "MAJETKY.DB", false, [&](db::Table& t) {
      std::set<std::int64_t> listed;
      // The owner codes already in MAJETKY.DB are collected before any row is added.
      for (t.first(); !t.eof(); t.next()) listed.insert(t.fieldByName("MAJ_KOD").asInteger());
      for (Tmajetky* m : members<Tmajetky>(holder.Mnozina<TmajetkyMN>())) {
        const std::string kod = trimmed(m->MAJ_KOD_C);
        // A code counts as a number only when it is all digits and at most nine characters long,
        // so stoll cannot overflow. A non-numeric code is always posted.
        const bool number = !kod.empty() && kod.size() < 10 && framework::IsAllDigits(kod);
        if (number && listed.count(std::stoll(kod)) > 0) continue;
        postRow(t, "MAJETKY.DB", "MAJ_KOD " + kod, columns, [&](const PutText& put) {
          put("MAJ_KOD", kod);
          put("MAJ_DRUH", trimmed(m->MAJ_DRUH_C));
          put("MAJ_NAZ", m->MAJ_NAZ_C);
        });
        // The code is recorded even when postRow dropped the row, so a later owner with the same
        // code is skipped.
        if (number) listed.insert(std::stoll(kod));
      }
    });
  });
  return failed;
}

}  // namespace lestra::formats::vorg98
