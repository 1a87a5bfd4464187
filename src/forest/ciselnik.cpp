#include "forest/ciselnik.h"

#include <array>

#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/home.h"

namespace lestra::forest {
namespace {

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

// The folder of the code lists a holder opens itself.
std::filesystem::path ownCodeListDirectory() {
  const auto& home = platform::homeDirectory();
  if (auto found = platform::findInDirectory(home, "CISELNIK")) return *found;
  return home / "CISELNIK";
}

}  // namespace

template <std::size_t... I>
void tciselnik::DeclareTables(framework::ClassBuilder<tciselnik>& c, std::index_sequence<I...>) {
  (c.Object<TTable, &tciselnik::GetTable<I>, &tciselnik::PutTable<I>>(kSources[I].property)
       .Stored(false),
   ...);
}

LESTRA_PROPERTIES(tciselnik) { DeclareTables(c, std::make_index_sequence<kSources.size()>()); }

tciselnik::tciselnik()
    : tables_(kSources.size(), nullptr), tried_(kSources.size(), false), own_(kSources.size()) {}

tciselnik::~tciselnik() = default;

std::span<const CodeListSource> tciselnik::Sources() { return kSources; }

int tciselnik::SourceIndex(std::string_view property) {
  for (std::size_t i = 0; i < kSources.size(); ++i)
    if (platform::equalsIgnoreCase(kSources[i].property, property)) return static_cast<int>(i);
  return -1;
}

TTable* tciselnik::Table(int list) {
  if (list < 0 || static_cast<std::size_t>(list) >= kSources.size()) return nullptr;
  const auto i = static_cast<std::size_t>(list);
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
  if (own_[i] && own_[i].get() != table) own_[i].reset();
  tables_[i] = table;
}

// ---------------------------------------------------------------- lookups

bool HledejVCiselniku(TTable& table, std::string_view codeColumn, std::string_view code,
                      bool ignoreCase) {
  if (!table.Active()) table.Open();
  if (ignoreCase) {
    // Every caller searches ignoring case: the index answers where the first
    // row of the code is.
    const auto& index = table.CodeIndex(codeColumn);
    auto it = index.find(platform::utf8Upper(code));
    if (it == index.end()) return false;
    table.GotoBookmark(it->second);
    return true;
  }
  const TTable::Bookmark here = table.GetBookmark();
  for (table.First(); !table.Eof(); table.Next())
    if (table.Column(codeColumn) == code) return true;
  table.GotoBookmark(here);
  return false;
}

std::string NazevZCiselniku(TTable* table, std::string_view codeColumn, std::string_view code,
                            bool ignoreCase, std::string_view resultColumn) {
  if (table == nullptr) return "*zz1*" + std::string(code);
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

enum class Reading { Kategorie, Texty, ZvlSt };

// Pieces of a "/" list without blanks, empty and repeated pieces dropped.
std::string cleanSlashList(const std::string& list) {
  std::vector<std::string> kept;
  std::size_t start = 0;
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
  const std::string none = reading == Reading::Kategorie ? "10" : "";
  if (table == nullptr) return none;
  const std::string o = std::to_string(odd);
  std::string result;
  try {
    if (!table->Active()) table->Open();
    auto hasRows = [&](const std::string& keys, const std::vector<std::string>& low,
                       const std::vector<std::string>& high) {
      table->SetRange(keys, low, high);
      table->First();
      return !table->Eof();
    };
    const std::string keys = "ODD;DIL;POR;ID";
    auto stand = [&](const std::string& a, const std::string& d, const std::string& p) {
      return hasRows(keys, {a, d, p, "-1"}, {a, d, p, "99999"});
    };
    // The compartment's rows with a sub-compartment up to "Z" and a stand up to
    // "z", letters compared ignoring case: keys are lower or upper case alike.
    bool compartmentRows = false;
    for (hasRows(keys, {o}, {o}); !compartmentRows && !table->Eof(); table->Next())
      compartmentRows = platform::compareIgnoreCase(table->Column("DIL"), "Z") <= 0 &&
                        platform::compareIgnoreCase(table->Column("POR"), "z") <= 0;
    const bool found = (compartmentRows && (stand(o, dil, por) || stand(o, dil, "") || stand(o, "", ""))) ||
                       stand("0", "", "");
    if (found) {
      for (; !table->Eof(); table->Next()) {
        switch (reading) {
          case Reading::Kategorie: {
            if (!result.empty()) result += '/';
            const std::string k = framework::RemoveSpaces(table->Column("Kategorie"));
            if (!k.empty() && k != "0") result += k;
            break;
          }
          case Reading::Texty:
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
    table->CancelRange();
  } catch (const std::exception&) {
    try {
      table->CancelRange();
    } catch (const std::exception&) {
    }
  }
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
