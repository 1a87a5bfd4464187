/*
 * Implements the management-unit level: its compartment set, which keeps a single member, the
 * translation of the unit code for the XML export through code tables in the home "ciselnik"
 * folder, two-decimal text forms of two numeric values, and the published property list, in which
 * each LHO_ name is an alias of the matching LHP_ field. Lookup failures never throw to the
 * caller; they end in a message and the untranslated code.
 */
#include "forest/lhc.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "forest/code_table.h"
#include "forest/oddeleni.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// "%.2f" with a decimal point whatever the user's separator.
std::string DveDesetinnySTeckou(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Blanks removed, a point or a comma as separator; empty or unreadable gives 0.
double CisloZTextu(std::string_view text) {
  // When the first parse fails, commas become points, so " 12,5 " reads as 12.5.
  const std::string bare = framework::RemoveSpaces(text);
  if (bare.empty()) return 0;
  double value = 0;
  if (framework::TryParseFloatText(bare, value)) return value;
  if (framework::TryParseFloatText(framework::CommasToPoints(bare), value)) return value;
  return 0;
}

// A table of the home's "ciselnik" folder, found ignoring letter case.
std::unique_ptr<TTable> OtevriTabulkuCiselniku(const std::string& file) {
  const std::filesystem::path& home = platform::homeDirectory();
  std::filesystem::path dir = home / "ciselnik";
  // The plain lower-case path stays in use when no case-insensitive match is found; the same holds
  // for the file inside the folder.
  if (auto found = platform::findInDirectory(home, "ciselnik")) dir = *found;
  std::filesystem::path path = dir / file;
  if (auto found = platform::findInDirectory(dir, file)) path = *found;
  return OpenTableFile(path);
}

// The column result of the row whose column key holds code, read as an
// integer; false when the table cannot be read or the answer is no number.
bool PrelozKod(const std::string& file, const char* key, const char* result, std::int32_t code,
               std::int32_t& answer) {
  // Any standard exception while opening or reading the table becomes false, so the caller falls
  // back to the untranslated code.
  try {
    std::unique_ptr<TTable> table = OtevriTabulkuCiselniku(file);
    if (table == nullptr) return false;
    if (!table->Active()) table->Open();
    for (table->First(); !table->Eof(); table->Next()) {
      std::int32_t rowCode = 0;
      // Rows whose key is not an integer are skipped; the first row whose key equals the code
      // decides, and a result there that is no number gives false without trying later rows.
      if (!framework::TryParseIntegerText(framework::TrimSpacesAndNuls(table->Column(key)), rowCode) ||
          rowCode != code)
        continue;
      return framework::TryParseIntegerText(framework::TrimSpacesAndNuls(table->Column(result)),
                                            answer);
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TOddeleniMN* TLHC::OddeleniMN() {
  TOddeleniMN* set = Potomek<TOddeleniMN>("OddeleniMN");
  // The flag is set on every call, so it also holds for a set read back from a model file.
  set->SetNechavatJenJedenPrvek(true);
  return set;
}

TOddeleni* TLHC::Oddeleni() {
  // The current member, not the first one; nullptr when there is none or it is not a compartment.
  TElement* current = OddeleniMN()->GetAktualniPrvek();
  return current ? current->As<TOddeleni>() : nullptr;
}

std::int32_t TLHC::GetLHC_KOD_XML() {
  const char* file = nullptr;
  const char* key = nullptr;
  const char* result = nullptr;
  // The table is consulted only in these two cases: an LCR export with a code of at least 10000
  // looks the code up under LHC_KOD, and any other export with a code below 10000 looks it up
  // under LHC_KOD_LCR; every other pairing returns the code as it is.
  if (exportProLCR_ && lhcKod_ >= 10000) {
    file = "LHC_LCR.DB", key = "LHC_KOD", result = "LHC_KOD_LCR";
  } else if (!exportProLCR_ && lhcKod_ < 10000) {
    file = "LHC_SSL_LCR.DB", key = "LHC_KOD_LCR", result = "LHC_KOD";
  } else {
    return lhcKod_;
  }
  std::int32_t answer = 0;
  if (PrelozKod(file, key, result, lhcKod_, answer)) return answer;
  // A failed lookup is reported, and the untranslated code is still returned.
  platform::ui().message(std::string(kLhcKodXmlChyba));
  return lhcKod_;
}

std::string TLHC::GetMVYCH_DO40_XML() const { return DveDesetinnySTeckou(mvychDo40_); }
void TLHC::SetMVYCH_DO40_XML(const std::string& value) { mvychDo40_ = CisloZTextu(value); }
std::string TLHC::GetVYCH_DO40_XML() const { return DveDesetinnySTeckou(vychDo40_); }
void TLHC::SetVYCH_DO40_XML(const std::string& value) { vychDo40_ = CisloZTextu(value); }

void TLHC::SetLHO(const std::string& value) {
  // Any value that is "A" once blanks are removed and letter case is ignored is stored as "A";
  // anything else, empty text included, is stored as "N".
  lho_.assign(1, framework::upperCaseText(framework::RemoveSpaces(value)) == "A" ? 'A' : 'N');
}

LESTRA_PROPERTIES(TLHC) {
  using T = TLHC;
  using framework::Saving;
  c.Field<&T::lhcKod_>("LHC_KOD");
  // Reading translates the code, while writing sets LHC_KOD directly; the entry is not saved, so a
  // model file keeps only LHC_KOD.
  c.Computed<&T::GetLHC_KOD_XML, &T::SetLHC_KOD>("LHC_KOD_XML", Saving::NotSaved);
  c.Field<&T::lhcKodId_>("LHC_KOD_ID");
  c.Field<&T::lhcNaz_>("LHC_NAZ");
  c.Field<&T::lhpOd_>("LHP_OD");
  c.Field<&T::lhpDo_>("LHP_DO");
  c.Alias<&T::lhpOd_>("LHO_OD");
  c.Alias<&T::lhpDo_>("LHO_DO");
  c.Computed<&T::GetUHUL_KOD, &T::SetUHUL_KOD>("UHUL_KOD", Saving::Saved);
  c.Field<&T::puvodDat_>("PUVOD_DAT");
  c.Field<&T::etatTo_>("ETAT_TO");
  c.Field<&T::etatTv_>("ETAT_TV");
  c.Field<&T::etat_>("ETAT");
  c.Field<&T::etatTvyb_>("ETAT_TVYB");
  c.Alias<&T::etatTo_>("ETAT_TO_XML");
  c.Alias<&T::etatTv_>("ETAT_TV_XML");
  c.Field<&T::lhpZOd_>("LHP_Z_OD");
  c.Field<&T::lhpZDo_>("LHP_Z_DO");
  c.Field<&T::lhpVorg_>("LHP_VORG");
  c.Field<&T::lhpZVorg_>("LHP_Z_VORG");
  c.Field<&T::lhpLic_>("LHP_LIC");
  c.Field<&T::lhpZLic_>("LHP_Z_LIC");
  c.Alias<&T::lhpZOd_>("LHO_Z_OD");
  c.Alias<&T::lhpZDo_>("LHO_Z_DO");
  c.Alias<&T::lhpZVorg_>("LHO_Z_VORG");
  c.Alias<&T::lhpVorg_>("LHO_VORG");
  c.Alias<&T::lhpLic_>("LHO_LIC");
  c.Alias<&T::lhpZLic_>("LHO_Z_LIC");
  c.Field<&T::mvychDo40_>("MVYCH_DO40");
  c.Field<&T::vychDo40_>("VYCH_DO40");
  // Only the numeric fields above are saved; these text forms are produced on reading and parsed
  // back on writing.
  c.Computed<&T::GetMVYCH_DO40_XML, &T::SetMVYCH_DO40_XML>("MVYCH_DO40_XML", Saving::NotSaved);
  c.Computed<&T::GetVYCH_DO40_XML, &T::SetVYCH_DO40_XML>("VYCH_DO40_XML", Saving::NotSaved);
  c.Field<&T::tezProc_>("TEZ_PROC");
  c.Field<&T::norPas_>("NOR_PAS");
  c.Field<&T::lhcPnPro_>("LHC_PN_PRO");
  c.Field<&T::lhcInd_>("LHC_IND");
  c.Field<&T::lhcIndTv_>("LHC_IND_TV");
  c.Field<&T::lhcIndTo_>("LHC_IND_TO");
  c.Field<&T::lhcMax_>("LHC_MAX");
  c.Field<&T::lhpNezdar_>("LHP_NEZDAR");
  c.Alias<&T::lhpNezdar_>("LHO_NEZDAR");
  c.Field<&T::kuDatum_>("KU_DATUM");
  c.Field<&T::verzeProPark1_>("VerzeProPark1");
  c.Field<&T::verzeProSLPVururu_>("VerzeProSLPVururu");
  c.Field<&T::verzeProDizir_>("VerzeProDizir");
  c.Field<&T::verzeProCesSvyc1_>("VerzeProCesSvyc1");
  c.Field<&T::vypMzdDleTirsaly1_>("VypMzdDleTirsaly1");
  c.Field<&T::mzdNezavisleNaHS_>("MzdNezavisleNaHS");
  c.Field<&T::exportProLCR_>("ExportProLCR");
  c.Computed<&T::GetLHO, &T::SetLHO>("LHO", Saving::Saved);
}

LESTRA_PROPERTIES(TLHCMoje) {}

}  // namespace lestra::forest
