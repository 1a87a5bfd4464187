/*
 * Keeps a session's code lists: kSources maps each of the 52 published table properties to its
 * data-module table and to an own file, and kWrappers maps 45 browsing wrappers onto those lists
 * by property name. The table properties are declared from kSources by index, so a property's
 * position is its list number in Table, SetTable and AssignedTable. Table opens an own file lazily
 * and at most once per list, and owns it until SetTable assigns a different table. Wrapper builds
 * each wrapper once and also lists it among the holder's children. The free functions search a
 * table by code and read the stand-category table, falling back from the exact stand to broader
 * keys.
 */
#include "forest/ciselnik.h"

#include <array>

#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/home.h"

namespace lestra::forest {
namespace {

// Holders alive: without one no element can have one among its children.
std::size_t g_zijicich = 0;

using M = ModuleDatabase;

// The code lists, their Vorg 98 module tables and their own files.
constexpr std::array<CodeListSource, 52> kSources{{
    {"Tb_HS", "TAB_HS.DB", M::Phs, nullptr},
    {"Tb_LT", "CIS_LT.DB", M::CodeLists, "Cis_LT.db"},
    {"Tb_SLT", "Cis_SLT.DB", M::CodeLists, "Cis_SLT.db"},
    {"Tb_Ktg", "KATEGORI.DB", M::CodeLists, "Kategori.db"},
    {"Tb_PorKtg1", "KATEGPOR.DB", M::Phs, nullptr},
    {"Tb_PorZvlSt", "ZvlStPOR.DB", M::Phs, nullptr},
    {"tb_nal", "CIS_NALE.DB", M::CodeLists, "Cis_nale.db"},
    {"tb_tvar", "TVAR.DB", M::CodeLists, "tvar.db"},
    {"tb_HZ", "ZPUSOB.DB", M::CodeLists, "Zpusob.db"},
    {"tb_ZJZ", "CIS_ZJZ.DB", M::CodeLists, "CIS_ZJZ.DB"},
    {"tb_ZVL_Stat", "ZVL_STAT.DB", M::CodeLists, "ZVL_STAT.DB"},
    {"tb_ZVL_StatZkr", nullptr, M::None, "ZVL_St_Zkr.DB"},
    {"tb_Druh_vla", "DRUH_VLA.DB", M::CodeLists, "DRUH_VLA.DB"},
    {"Tb_PaOh", "CIS_PAOH.DB", M::CodeLists, "CIS_PAOH.DB"},
    {"tb_LeOb98", "CIS_LEOB.DB", M::CodeLists, "Cis_LeOb.db"},
    {"tb_LeOb99", "CISLOB99.DB", M::CodeLists, "CisLeOb99.db"},
    {"tb_Podob", nullptr, M::None, "Cis_Podob.db"},
    {"tb_sdr_por", "SDR_POR.DB", M::CodeLists, "SDR_POR.DB"},
    {"tb_Druh_poz", "DRUH_POZ.DB", M::CodeLists, "DRUH_POZ.DB"},
    {"tb_Pot_vla", "POT_VLA.DB", M::CodeLists, "POT_VLA.DB"},
    {"tb_TeTy1", "CIS_TETY.DB", M::CodeLists, "CIS_TETY.DB"},
    {"tb_TypManag", nullptr, M::None, "CISManag.DB"},
    {"tb_TechTyp", nullptr, M::None, "technTyp.DB"},
    {"tb_LDU", "CIS_LDU.DB", M::CodeLists, "CIS_LDU.DB"},
    {"tb_ORP", nullptr, M::None, "ORP.DB"},
    {"tb_KU6a", nullptr, M::None, "KU6.DB"},
    {"tb_KU6b", nullptr, M::None, "KU.DB"},
    {"Tb9_6Win", nullptr, M::None, "9_6_WIN.db"},
    {"tbObce6", nullptr, M::None, "Obce.db"},
    {"tb_Kval_P", "KVAL_P.DB", M::CodeLists, "Kval_P.db"},
    {"tb_Duv_tezb", "DUV_TEZB.DB", M::CodeLists, "Duv_Tezb.db"},
    {"tb_Druh_Zal", "DRUH_ZAL.DB", M::CodeLists, "Druh_Zal.db"},
    {"tb_Dan", "CIS_DAN.DB", M::CodeLists, "Cis_Dan.db"},
    {"tb_Majetky", "MAJETKY.DB", M::Phs, nullptr},
    {"tb_Katastry", "KATASTRY.DB", M::Phs, nullptr},
    {"tb_OLH", "OLH.DB", M::Phs, nullptr},
    {"tb_genKl", "GEN_KLAS.DB", M::CodeLists, "Gen_Klas.db"},
    {"tb_imise98", "IMISE.DB", M::CodeLists, "Imise.db"},
    {"tb_imise99", "IMISE99.DB", M::CodeLists, "Imise99.db"},
    {"Tb_puvod", "PUVOD_DR.DB", M::CodeLists, "PUVOD_DR.DB"},
    {"tb_posk", "CISPOSK1.DB", M::CodeLists, "Cis_Posk.DB"},
    {"tb_DrevCis", "CIS_DREV.DB", M::CodeLists, "CIS_DREV.DB"},
    {"Tb_OrgUr1", "ORGUR1.DB", M::Phs, nullptr},
    {"Tb_OrgUr2", "ORGUR2.DB", M::Phs, nullptr},
    {"Tb_OrgUr3", "ORGUR3.DB", M::Phs, nullptr},
    {"TB_Mel_Drev", "MEL_DREV.DB", M::Phs, nullptr},
    {"TB_Cis_Bezl", "CIS_BEZL.DB", M::CodeLists, "Cis_Bezl.db"},
    {"TB_Cis_Jine", "Cis_jine.db", M::CodeLists, "Cis_Jine.db"},
    {"TB_Cis_Ost", nullptr, M::None, "Cis_ost.db"},
    {"TB_Zp_TEZBY", "ZP_TEZBY.DB", M::CodeLists, "Zp_TEZBY.db"},
    {"TB_ODVOZ_TEZ", "ODV_TEZ.DB", M::CodeLists, "ODV_TEZ.db"},
    {"Tb_RustTab", "RustTab.db", M::CodeLists, "RustTab.DB"},
}};

// The browsing wrappers; "KOD" lists use their code as name too.
constexpr std::array<CodeListWrapper, 45> kWrappers{{
    {"Tb_LTClass", "Tb_LT", "LT", "KOD", "KOD", false},
    {"Tb_SLTClass", "Tb_SLT", "SLT", "KOD", "KOD", false},
    {"Tb_KTGClass", "Tb_Ktg", "KATEGORIE", "KOD", "KOD", false},
    {"Tb_NalClass", "tb_nal", "NALEHAVOST", "KOD", "KOD", false},
    {"Tb_TvarClass", "tb_tvar", "HOSP_TV", "KOD", "KOD", false},
    {"Tb_HZClass", "tb_HZ", "HOSP_ZP", "KOD", "KOD", false},
    {"Tb_ZJZClass", "tb_ZJZ", "ZJZ", "KOD", "KOD", false},
    {"Tb_ZVL_StatClass", "tb_ZVL_Stat", "ZVL_STATUT", "KOD", "KOD", false},
    {"Tb_ZVL_StatZkrClass", "tb_ZVL_StatZkr", "ZVL_STATUT", "KOD", "KOD", false},
    {"Tb_Druh_vlaClass", "tb_Druh_vla", "DRUH_VLAST", "KOD", "KOD", false},
    {"Tb_PaOhClass", "Tb_PaOh", "PASMA_OHR", "KOD", "KOD", false},
    {"Tb_LeOb98Class", "tb_LeOb98", "LES_OBL", "KOD", "KOD", false},
    {"Tb_LeOb99Class", "tb_LeOb99", "LES_OBL", "KOD", "KOD", false},
    {"Tb_PodobClass", "tb_Podob", "LES_OBL", "KOD", "KOD", false},
    {"Tb_Sdr_porClass", "tb_sdr_por", "Sdr_Por", "KOD", "KOD", false},
    {"Tb_Druh_pozClass", "tb_Druh_poz", "DRUH_POZ", "KOD", "KOD", false},
    {"Tb_Pot_vlaClass", "tb_Pot_vla", "Pot_Vla", "KOD", "KOD", false},
    {"Tb_TetyClass", "tb_TeTy1", "TER_TYPY", "KOD", "KOD", false},
    {"Tb_TypManagClass", "tb_TypManag", "TypManag", "KOD", "KOD", false},
    {"Tb_LDUClass", "tb_LDU", "LES_URADY", "KOD", "KOD", false},
    {"Tb_Kval_PClass", "tb_Kval_P", "KVAL_P", "KOD", "KOD", false},
    {"Tb_Duv_tezbClass", "tb_Duv_tezb", "DUV_TEZBY", "KOD", "KOD", false},
    {"Tb_RustTabClass", "Tb_RustTab", nullptr, "", "", false},
    {"Tb_Druh_zalClass", "tb_Druh_Zal", "DRUH_ZAL", "KOD", "KOD", false},
    {"Tb_DanClass", "tb_Dan", "Dan", "KOD", "KOD", false},
    {"Tb_KatastryClass", "tb_Katastry", "Katastry", "KOD", "KOD", false},
    {"Tb_OLHClass", "tb_OLH", "OLH", "KOD", "KOD", false},
    {"Tb_GenKLClass", "tb_genKl", "GEN_KLAS", "KOD", "KOD", false},
    {"Tb_Imise98Class", "tb_imise98", "IMISE", "KOD", "KOD", false},
    {"Tb_Imise99Class", "tb_imise99", "IMISE", "KOD", "KOD", false},
    {"Tb_PuvodClass", "Tb_puvod", "PUVOD_DR", "KOD", "KOD", false},
    {"Tb_PoskClass", "tb_posk", "SKODY", "KOD", "KOD", false},
    {"Tb_OrgUr1Class", "Tb_OrgUr1", "OrgUr1", "KOD", "KOD", false},
    {"Tb_OrgUr2Class", "Tb_OrgUr2", "OrgUr2", "KOD", "KOD", false},
    {"Tb_OrgUr3Class", "Tb_OrgUr3", "OrgUr3", "KOD", "KOD", false},
    {"Tb_HSClass", "Tb_HS", "HS", "CISLO_HS", "CISLO_HS", false},
    {"Tb_PorKtgClass", "Tb_PorKtg1", "PorKtg", "ID", "ID", false},
    {"Tb_MAjetkyClass", "tb_Majetky", "Majetky", "MAJ_KOD", "MAJ_KOD", false},
    {"Tb_DrevCisClass", "tb_DrevCis", "DREVINY", "", "CKOD", false},
    {"Tb_Mel_DrevClass", "TB_Mel_Drev", "Mel_Drev", "Cislo_HS", "Cislo_HS", true},
    {"TB_Cis_BezlClass", "TB_Cis_Bezl", "Cis_bezl", "KOD", "KOD", false},
    {"TB_Cis_JineClass", "TB_Cis_Jine", "Cis_Jine", "KOD", "KOD", false},
    {"TB_Cis_OstClass", "TB_Cis_Ost", "Cis_ost", "KOD", "KOD", false},
    {"TB_Zp_TEZBYClass", "TB_Zp_TEZBY", "Zp_TEZBY", "KOD", "KOD", false},
    {"TB_ODVOZ_TEZClass", "TB_ODVOZ_TEZ", "ODVOZ_TEZ", "KOD", "KOD", false},
}};

// The folder of the code lists a holder opens itself.
std::filesystem::path ownCodeListDirectory() {
  // A CISELNIK folder that findInDirectory reports in the home is preferred; otherwise
  // home/CISELNIK is returned whether or not it exists.
  const auto& home = platform::homeDirectory();
  if (auto found = platform::findInDirectory(home, "CISELNIK")) return *found;
  return home / "CISELNIK";
}

}  // namespace

// The fold expands to one Object property per source in array order, each bound to GetTable<I> and
// PutTable<I> and marked as not stored.
template <std::size_t... I>
void tciselnik::DeclareTables(framework::ClassBuilder<tciselnik>& c, std::index_sequence<I...>) {
  (c.Object<TTable, &tciselnik::GetTable<I>, &tciselnik::PutTable<I>>(kSources[I].property)
       .Stored(false),
   ...);
}

// One computed property per wrapper; reading it calls Wrapper(I), so a wrapper is built only when
// its property is first read.
template <std::size_t... I>
void tciselnik::DeclareWrappers(framework::ClassBuilder<tciselnik>& c,
                                std::index_sequence<I...>) {
  (c.Computed<&tciselnik::GetWrapper<I>>(kWrappers[I].property), ...);
}

LESTRA_PROPERTIES(tciselnik) {
  DeclareTables(c, std::make_index_sequence<kSources.size()>());
  DeclareWrappers(c, std::make_index_sequence<kWrappers.size()>());
}

// Each per-list vector has the length of kSources so that list numbers index it directly, and
// wrappers_ has the length of kWrappers.
tciselnik::tciselnik()
    : tables_(kSources.size(), nullptr),
      tried_(kSources.size(), false),
      own_(kSources.size()),
      wrappers_(kWrappers.size()) {
  // The process-wide count of live holders rises here and falls in the destructor; Zijici reports
  // it.
  ++g_zijicich;
}

// The wrappers go before the tables they may read.
tciselnik::~tciselnik() {
  --g_zijicich;
  FreeAll();
}

std::size_t tciselnik::Zijici() { return g_zijicich; }

std::span<const CodeListSource> tciselnik::Sources() { return kSources; }

// A linear scan that ignores case: "tb_lt" gives 1, and an unknown name gives -1, which Table,
// SetTable and AssignedTable reject.
int tciselnik::SourceIndex(std::string_view property) {
  for (std::size_t i = 0; i < kSources.size(); ++i)
    if (platform::equalsIgnoreCase(kSources[i].property, property)) return static_cast<int>(i);
  return -1;
}

// Out-of-range numbers, including the -1 from SourceIndex, give nullptr.
TTable* tciselnik::Table(int list) {
  if (list < 0 || static_cast<std::size_t>(list) >= kSources.size()) return nullptr;
  const auto i = static_cast<std::size_t>(list);
  // Only an unassigned list with an own file is opened, and tried_ stays set even when nothing
  // opens, so a missing file is not tried again; lists with no own file, such as Tb_HS, stay null
  // until assigned.
  if (tables_[i] == nullptr && !tried_[i] && kSources[i].ownFile != nullptr) {
    tried_[i] = true;
    own_[i] = OpenTableFile(ownCodeListDirectory() / kSources[i].ownFile);
    tables_[i] = own_[i].get();
  }
  return tables_[i];
}

void tciselnik::SetTable(int list, TTable* table) {
  if (list < 0 || static_cast<std::size_t>(list) >= kSources.size()) return;
  const auto i = static_cast<std::size_t>(list);
  // An own table is dropped when another table or nullptr is assigned, and kept when it is
  // assigned again; tried_ is not reset, so after such a clear Table does not reopen the file.
  if (own_[i] && own_[i].get() != table) own_[i].reset();
  tables_[i] = table;
}

// Unlike Table, this never opens an own file.
TTable* tciselnik::AssignedTable(int list) const {
  if (list < 0 || static_cast<std::size_t>(list) >= kSources.size()) return nullptr;
  return tables_[static_cast<std::size_t>(list)];
}

std::span<const CodeListWrapper> tciselnik::Wrappers() { return kWrappers; }

TDatabaseClass* tciselnik::Wrapper(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kWrappers.size()) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  // A wrapper already made is returned as it is.
  if (auto* made = static_cast<TDatabaseClass*>(wrappers_[i].get())) return made;
  const CodeListWrapper& w = kWrappers[i];
  // The mixture flag, set only for Tb_Mel_DrevClass, chooses the TDatabaseMel_DrevClass subclass.
  TDatabaseClass* wrapper = w.mixture ? new TDatabaseMel_DrevClass : new TDatabaseClass;
  // Tb_RustTabClass has no name and keeps its default.
  if (w.name != nullptr) wrapper->SetName(w.name);
  wrapper->SetAdressField(w.key);
  wrapper->SetNameField(w.nameColumn);
  // Example: Tb_LTClass names list "Tb_LT", index 1, and Table(1) may open Cis_LT.db from the
  // CISELNIK folder right here.
  const int list = SourceIndex(w.list);
  // Without a table the data source stays unset, but the wrapper is still bound to the list
  // number.
  if (TTable* table = Table(list)) {
    wrapper->SetDataSourcePath(table->DatabaseName());
    wrapper->SetDataSource(table->TableName());
  }
  wrapper->BindCodeList(*this, list);
  // The wrapper is kept in wrappers_ so later reads return it, and it is also appended as a child
  // of the holder.
  wrappers_[i] = wrapper;
  SetNextElement(wrapper);
  return wrapper;
}

// ---------------------------------------------------------------- lookups

bool HledejVCiselniku(TTable& table, std::string_view codeColumn, std::string_view code,
                      bool ignoreCase) {
  // A closed table is opened before either search.
  if (!table.Active()) table.Open();
  if (ignoreCase) {
    // Every caller searches ignoring case: the index answers where the first
    // row of the code is.
    const auto& index = table.CodeIndex(codeColumn);
    // The column's index is keyed by upper-cased code and holds the bookmark of that code's first
    // row; on a miss the cursor stays where it was.
    auto it = index.find(platform::utf8Upper(code));
    if (it == index.end()) return false;
    table.GotoBookmark(it->second);
    return true;
  }
  // The case-sensitive path scans from the first row; the saved bookmark is restored only on a
  // miss, so a hit leaves the cursor on the matching row.
  const TTable::Bookmark here = table.GetBookmark();
  for (table.First(); !table.Eof(); table.Next())
    if (table.Column(codeColumn) == code) return true;
  table.GotoBookmark(here);
  return false;
}

std::string NazevZCiselniku(TTable* table, std::string_view codeColumn, std::string_view code,
                            bool ignoreCase, std::string_view resultColumn) {
  if (table == nullptr) return "*zz1*" + std::string(code);
  // step records how far the call got, so the failure text shows whether the exception came from
  // the search ("i1") or from reading the result column after a hit ("i2").
  std::string step = "i1";
  try {
    const bool found = HledejVCiselniku(*table, codeColumn, code, ignoreCase);
    step = found ? "i2" : "i4";
    if (!found) return "*zz2*" + std::string(code);
    return table->Column(resultColumn);
  } catch (const std::exception&) {
    return step + "*zz3*" + std::string(code);
  }
}

bool JeVCiselniku(TTable* table, std::string_view codeColumn, std::string_view code,
                  bool emptyAnswer, bool ignoreCase) {
  // An empty code is answered before the table is checked, so it gives emptyAnswer even without a
  // table.
  if (code.empty()) return emptyAnswer;
  if (table == nullptr) return false;
  try {
    return HledejVCiselniku(*table, codeColumn, code, ignoreCase);
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------- stand categories

namespace {

// Chooses which column readStandTable collects and how it joins them.
enum class Reading { Kategorie, Texty, ZvlSt };

// Pieces of a "/" list without blanks, empty and repeated pieces dropped.
std::string cleanSlashList(const std::string& list) {
  // Example: " 3 / /3/ 12 " gives the pieces "3", "", "3" and "12"; the empty piece and the
  // repeated "3" are dropped, giving "3/12".
  std::vector<std::string> kept;
  std::size_t start = 0;
  // The <= lets the piece after the last slash be read; start then passes the end and the loop
  // stops, and an empty list yields one empty piece, so the result is "".
  while (start <= list.size()) {
    std::size_t end = list.find('/', start);
    if (end == std::string::npos) end = list.size();
    std::string piece = framework::RemoveSpaces(list.substr(start, end - start));
    bool seen = false;
    for (const auto& k : kept) seen = seen || k == piece;
    if (!piece.empty() && !seen) kept.push_back(std::move(piece));
    start = end + 1;
  }
  std::string out;
  for (const auto& k : kept) out += (out.empty() ? "" : "/") + k;
  return out;
}

std::string readStandTable(TTable* table, std::int32_t odd, const std::string& dil,
                           const std::string& por, Reading reading) {
  // Kategorie answers "10" when nothing is found; the other readings answer an empty string.
  const std::string none = reading == Reading::Kategorie ? "10" : "";
  if (table == nullptr) return none;
  const std::string o = std::to_string(odd);
  std::string result;
  try {
    if (!table->Active()) table->Open();
    // Restricts the table to the key range and reports whether it holds any row, leaving the
    // cursor on the first one.
    auto hasRows = [&](const std::string& keys, const std::vector<std::string>& low,
                       const std::vector<std::string>& high) {
      table->SetRange(keys, low, high);
      table->First();
      return !table->Eof();
    };
    const std::string keys = "ODD;DIL;POR;ID";
    auto stand = [&](const std::string& a, const std::string& d, const std::string& p) {
      // Takes the rows of one exact ODD, DIL, POR key whose ID lies between -1 and 99999.
      return hasRows(keys, {a, d, p, "-1"}, {a, d, p, "99999"});
    };
    // The compartment's rows with a sub-compartment up to "Z" and a stand up to
    // "z", letters compared ignoring case: keys are lower or upper case alike.
    bool compartmentRows = false;
    // The range is set on the compartment alone; then rows are stepped until one has DIL up to "Z"
    // and POR up to "z", which decides whether the compartment's own rows are used at all.
    for (hasRows(keys, {o}, {o}); !compartmentRows && !table->Eof(); table->Next())
      compartmentRows = platform::compareIgnoreCase(table->Column("DIL"), "Z") <= 0 &&
                        platform::compareIgnoreCase(table->Column("POR"), "z") <= 0;
    // Short-circuiting leaves active the first range that has rows: for odd 12, dil "a", por "1"
    // it tries 12/a/1, then 12/a/"", then 12/""/"", and finally, whether or not the compartment
    // qualified, 0/""/"".
    const bool found = (compartmentRows && (stand(o, dil, por) || stand(o, dil, "") || stand(o, "", ""))) ||
                       stand("0", "", "");
    if (found) {
      for (; !table->Eof(); table->Next()) {
        switch (reading) {
          case Reading::Kategorie: {
            // The slash is added before the category is checked, so an empty or "0" category
            // leaves an empty piece that cleanSlashList drops later.
            if (!result.empty()) result += '/';
            const std::string k = framework::RemoveSpaces(table->Column("Kategorie"));
            if (!k.empty() && k != "0") result += k;
            break;
          }
          case Reading::Texty:
            // Each row's note is followed by one ';' unless the text already ends with one; an
            // empty first note still adds ';'.
            result += table->Column("Poznamka");
            if (result.empty() || result.back() != ';') result += ';';
            break;
          case Reading::ZvlSt: {
            const std::string z = framework::RemoveSpaces(table->Column("Org_Uroven2"));
            if (z.empty() || z == "0") break;
            if (!result.empty()) result += '/';
            result += z;
            break;
          }
        }
      }
    }
    // The range is cancelled on the normal path; the handler cancels it too and swallows a failure
    // there, so a table error ends reading with whatever was gathered.
    table->CancelRange();
  } catch (const std::exception&) {
    try {
      table->CancelRange();
    } catch (const std::exception&) {
    }
  }
  // Texty is returned as gathered, while the other two readings are cleaned and fall back to none
  // when empty.
  if (reading == Reading::Texty) return result;
  result = cleanSlashList(result);
  return result.empty() ? none : result;
}

}  // namespace

std::string KategorieZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                     const std::string& por) {
  return readStandTable(table, odd, dil, por, Reading::Kategorie);
}

std::string TextyZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                 const std::string& por) {
  return readStandTable(table, odd, dil, por, Reading::Texty);
}

std::string ZvlStZTabulkyPorostu(TTable* table, std::int32_t odd, const std::string& dil,
                                 const std::string& por) {
  return readStandTable(table, odd, dil, por, Reading::ZvlSt);
}

}  // namespace lestra::forest
