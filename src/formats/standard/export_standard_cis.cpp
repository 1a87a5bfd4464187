/*
 * Writes the code-list files cis_*.FST. CiselnikyFst lists, for one generation and block, each
 * file with its source wrapper, its list name and its field-to-header pairs. ZapisCiselnikFst
 * looks up the wrapper among tciselnik::Wrappers by property name, configures a
 * TExportStandardCis_FST from the list entry, lets Sestav build the lines and writes them. The
 * file cis_018 is built from the unit header instead of a wrapper. Sestav produces the lines in
 * this order: list name, column count, column names, separator, row count, then the rows.
 */
#include "formats/standard/export_standard_cis.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "forest/ciselnik.h"
#include "forest/database_class.h"
#include "forest/lhc.h"
#include "formats/standard/fst_layout.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "platform/codepage.h"
#include "platform/decimal.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard {

using framework::TElement;

namespace {

// A number the table wrote with the user's decimal comma ("0,5") gets ".":
// only a whole value of digits with one comma, so no text is touched.
std::string WithDecimalPoint(std::string value) {
  // Examples with a comma separator: "0,5" becomes "0.5" and "-12,25" becomes "-12.25". "1,2,3",
  // "A,1", ",5", "5," and "-,5" stay unchanged.
  if (platform::decimalSeparator() == '.') return value;
  // A leading minus is skipped, so it is neither counted as a digit nor treated as text.
  std::size_t i = value.empty() || value[0] != '-' ? 0 : 1;
  std::size_t digits = 0, commas = 0, comma = 0;
  for (; i < value.size(); ++i) {
    if (value[i] >= '0' && value[i] <= '9') ++digits;
    else if (value[i] == ',') comma = i, ++commas;
    else return value;
  }
  if (commas == 1 && digits > 0 && comma > 0 && comma + 1 < value.size() && value[comma - 1] != '-')
    value[comma] = '.';
  return value;
}

}  // namespace

// ------------------------------------------------------------ the writer

bool TExportStandardCis_FST::Before(TElement* element) {
  // Only database wrappers are processed, and Action hands each one to Sestav.
  return element != nullptr && element->Is<forest::TDatabaseClass>();
}

void TExportStandardCis_FST::Action(TElement* element) {
  auto* wrapper = element != nullptr ? element->As<forest::TDatabaseClass>() : nullptr;
  if (wrapper != nullptr) Sestav(wrapper);
}

// The source table is opened here if it is not active yet. Only a Mel_Drev wrapper may contribute
// fields computed from its properties in place of table columns.
void TExportStandardCis_FST::Sestav(forest::TDatabaseClass* wrapper) {
  forest::TTable* table = wrapper != nullptr ? wrapper->Source() : nullptr;
  if (table != nullptr && !table->Active()) table->Open();
  const bool computed = wrapper != nullptr && wrapper->Is<forest::TDatabaseMel_DrevClass>();

  // A pair is written when its field is a column of the list (or a value the
  // wrapper computes from its columns).
  struct Field {
    std::string name;
    bool fromTable;
    std::string header;
  };
  std::vector<Field> fields;
  std::vector<std::string> names;
  // When an LHC prefix is set, LHC_KOD becomes the first column, and each row starts with the
  // prefix to match.
  if (!predponaLhc.empty()) names.emplace_back("LHC_KOD");
  // Fields keep the order of pole_. A field found neither in the table nor in a computing wrapper
  // is dropped from both the names and the rows, so headers and values stay aligned.
  for (const auto& [field, header] : pole_) {
    const bool inTable = table != nullptr && table->HasColumn(field);
    const bool inWrapper = !inTable && computed && framework::PropertyIndex(wrapper, field) >= 0;
    if (!inTable && !inWrapper) continue;
    fields.push_back({field, inTable, header});
    names.push_back(FstText(header, true));
  }

  std::vector<std::string> rows;
  std::set<std::string> lossReported;  // the first value of a column that loses characters is reported
  if (table != nullptr) {
    // One row is built per index i for which the wrapper answers a non-null element. The values
    // are read through table->Column or the wrapper's properties.
    for (int i = 0; wrapper->GetElement(i) != nullptr; ++i) {
      std::string row;
      if (!predponaLhc.empty()) {
        row += predponaLhc;
        row += kOddelovacHodnot;
      }
      for (const Field& f : fields) {
        std::string value = WithDecimalPoint(f.fromTable ? table->Column(f.name)
                                                         : framework::GetPropertyValueText(wrapper, f.name));
        // Only a column named KOD (any case) passes through BezMezer, and only when the list asks
        // for it.
        if (kodBezMezer && framework::SameTextIgnoringCase(f.name, "KOD")) value = BezMezer(value);
        const std::size_t lost = FstTextsWithLostCharacters();
        row += FstText(value, true);
        // lossReported is keyed by header, so each column warns at most once per file, giving the
        // 1-based row number.
        if (FstTextsWithLostCharacters() != lost && lossReported.insert(f.header).second)
          platform::ui().warning("Číselník " + nazev + ", sloupec " + f.header +
                                 ": znaky, které kódová stránka 852 nemá, se zapisují jako \"?\" (poprvé v řádku " +
                                 std::to_string(i + 1) + ").");
        row += kOddelovacHodnot;
      }
      // Drops the separator that follows the last value. A row with no prefix and no fields stays
      // empty.
      if (!row.empty()) row.pop_back();
      rows.push_back(std::move(row));
    }
  }

  // Example: "DREVINY" with four fields gives "DREVINY", "4", the four headers, the separator, the
  // row count and the rows. With no wrapper, the file carries only the name, a count of 0 or 1,
  // the separator and "0".
  radky_.clear();
  radky_.push_back(FstText(nazev, true));
  radky_.push_back(FstInteger(static_cast<std::int64_t>(names.size())));
  for (std::string& n : names) radky_.push_back(std::move(n));
  radky_.emplace_back(kOddelovacHodnot);
  radky_.push_back(FstInteger(static_cast<std::int64_t>(rows.size())));
  for (std::string& r : rows) radky_.push_back(std::move(r));
}

// Registers the three settings under these property names.
LESTRA_PROPERTIES(TExportStandardCis_FST) {
  using T = TExportStandardCis_FST;
  c.Field<&T::nazev>("Nazev");
  c.Field<&T::predponaLhc>("PredponaLhc");
  c.Field<&T::kodBezMezer>("KodBezMezer");
}

// ------------------------------------------------------------- the table

namespace {

using Pole = std::vector<std::pair<std::string, std::string>>;

// The same field and header names.
Pole Stejne(std::initializer_list<const char*> fields) {
  Pole p;
  for (const char* f : fields) p.emplace_back(f, f);
  return p;
}

// The first-generation form of a plain code list: "Kód" plus the given description header.
Pole KodPopisPrvni(const char* popis) { return {{"KOD", "Kód"}, {"POPIS", popis}}; }

}  // namespace

// In the first generation the list name is empty and the headers are the descriptive texts. Later
// generations use KOD/POPIS-style headers and a list name. Any blok other than 1 produces the
// second block.
std::vector<CiselnikFst> CiselnikyFst(GeneraceExportu generace, int blok) {
  const bool prvni = generace == GeneraceExportu::Prvni;
  const bool rok2000 = generace == GeneraceExportu::Rok2000;
  std::vector<CiselnikFst> out;
  // A list of the first block: its first-generation header texts, or KOD, POPIS later.
  auto pridej = [&](const char* soubor, const char* obal, const char* nazev99, const char* popis1) {
    out.push_back({soubor, obal, prvni ? "" : nazev99, false, false,
                   prvni ? KodPopisPrvni(popis1) : Stejne({"KOD", "POPIS"})});
  };
  if (blok == 1) {
    out.push_back({"cis_003.FST", "Tb_DrevCisClass", "DREVINY", false, false,
                   prvni ? Pole{{"NKOD", "Kód"}, {"CKOD", "Zkratka"}, {"POPIS_CS", "Český název"},
                                {"POPIS_INT", "Vědecký název"}}
                         : Pole{{"NKOD", "KOD"}, {"CKOD", "ZKRATKA"}, {"POPIS_CS", "CESKY_NAZEV"},
                                {"POPIS_INT", "VEDECKY_NAZEV"}}});
    pridej("cis_004.FST", "Tb_Druh_pozClass", "DRUH_POZ", "Druh pozemku dle KN");
    pridej("cis_006.FST", "Tb_Druh_vlaClass", "DRUH_VLAST", "Druh vlastnictví");
    pridej("cis_007.FST", "Tb_Druh_zalClass", "DRUH_ZAL", "Druh zalesnění");
    out.push_back({"cis_008.FST", "Tb_Duv_tezbClass", prvni ? "" : "DUV_TEZBY", false, false,
                   Stejne({"KOD", "POPIS"})});
    pridej("cis_009.FST", "Tb_GenKLClass", "GEN_KLAS", "Genetická klasifikace");
    pridej("cis_010.FST", "Tb_TvarClass", "HOSP_TV", "Hospodářský tvar");
    pridej("cis_011.FST", "Tb_HZClass", "HOSP_ZP", "Hospodářský způsob");
    out.push_back({"cis_013.FST", rok2000 ? "Tb_Imise99Class" : "Tb_Imise98Class", prvni ? "" : "IMISE",
                   false, false,
                   prvni ? KodPopisPrvni("Stupeň poškození dřeviny imisemi")
                         : Pole{{"KOD_ST", "KOD"}, {"POPIS", "POPIS"}}});
    out.push_back({"cis_014.FST", "Tb_KTGClass", prvni ? "" : "KATEGORIE", false, false,
                   prvni ? KodPopisPrvni("SubKategorie")
                         : Pole{{"KOD", "KOD"}, {"POPIS", "SUBKATEGORIE"}, {"KATEGOR", "KATEGORIE"}}});
    pridej("cis_015.FST", "Tb_Kval_PClass", "KVAL_P", "Způsob zjištění plochy");
    pridej("cis_016.FST", rok2000 ? "Tb_LeOb99Class" : "Tb_LeOb98Class", "LES_OBL", "Název lesní oblasti");
    // cis_016 is the only list whose KOD values go through BezMezer.
    out.back().kodBezMezer = true;
    pridej("cis_017.FST", "Tb_LDUClass", "LES_URADY", "Orgán státní správy lesů - OkÚ");
    // An empty source wrapper marks cis_018, which ZapisCiselnikFst builds from the unit header.
    if (!prvni) out.push_back({"cis_018.FST", "", "LHC", false, false, Stejne({"KOD", "POPIS"})});
    pridej("cis_019.FST", "Tb_NalClass", "NALEHAVOST", "Naléhavost hospodářského zásahu");
    pridej("cis_020.FST", "Tb_PaOhClass", "PASMA_OHR", "Charakteristika");
    pridej("cis_022.FST", "Tb_PuvodClass", "PUVOD_DR", "");
    pridej("cis_023.FST", "Tb_PoskClass", "SKODY", "Druh poškození dřeviny");
    pridej("cis_024.FST", "Tb_SLTClass", "SLT", "Název soboru lesních typů");
    out.push_back({"cis_025.FST", "Tb_TetyClass", prvni ? "" : "TER_TYPY", false, false,
                   prvni ? KodPopisPrvni("Charakter,sklon v %")
                         : Pole{{"KOD", "KOD"}, {"SKLON", "SKLON"}, {"CHARAKTER", "POPIS"}}});
    pridej("cis_026.FST", "Tb_ZVL_StatClass", "ZVL_STATUT", "Území vyžadující zvláštní zřetel");
    if (!prvni) {
      pridej("cis_028.FST", "TB_Cis_BezlClass", "DRUH_BZL", "");
      pridej("cis_029.FST", "TB_Cis_JineClass", "DRUH_JP", "");
      pridej("cis_030.FST", "TB_Zp_TEZBYClass", "ZPUS_TEZBY", "");
    }
    if (rok2000) {
      pridej("cis_031.FST", "Tb_ZJZClass", "M_Z_ZASOBY", "");
      pridej("cis_032.FST", "TB_ODVOZ_TEZClass", "ODVOZ_TEZ", "");
    }
    return out;
  }

  Pole hs{{"CISLO_HS", "CISLO_HS"}, {"NAZEV_HS", "NAZEV_HS"}, {"OBMYTI", "OBMYTI"},
          {"OBN_DOBA", "OBN_DOBA"}, {"POD_MEL_DR", "MZD"}};
  // The ODVOZ_TEZ column of the HS list exists only in the "2000" generation.
  if (rok2000) hs.emplace_back("ODVOZ_TEZ", "ODVOZ_TEZ");
  const Pole olh{{"ICO_RC", "KOD"}, {"POPIS", "JMENO"}, {"OKR_URAD", "OKR_URAD"}, {"CIS_LIC", "CIS_LIC"}};
  out.push_back({"cis_051.FST", "Tb_HSClass", prvni ? "" : "HS", true, false, hs});
  out.push_back({"cis_052.FST", "Tb_OrgUr1Class", prvni ? "" : "ORG_UR1", true, false, Stejne({"KOD", "POPIS"})});
  out.push_back({"cis_053.FST", "Tb_OrgUr2Class", prvni ? "" : "ORG_UR2", true, false, Stejne({"KOD", "POPIS"})});
  // For "2000", cis_054 carries the Mel_Drev list and the OLH list moves to cis_056.
  if (prvni)
    out.push_back({"cis_054.FST", "Tb_OLHClass", "", true, false, Pole{{"KOD", "KOD"}, {"POPIS", "JMENO"}}});
  else if (rok2000)
    out.push_back({"cis_054.FST", "Tb_Mel_DrevClass", "MZD", true, false,
                   Stejne({"CISLO_HS", "MZD", "DR_ZKR", "LT_SLT"})});
  else
    out.push_back({"cis_054.FST", "Tb_OLHClass", "OLH", true, false, olh});
  out.push_back({"cis_055.FST", "Tb_KatastryClass", prvni ? "" : "KATASTRY", false, false,
                 prvni ? KodPopisPrvni("Název katastrálního území") : Stejne({"KOD", "POPIS"})});
  if (rok2000) out.push_back({"cis_056.FST", "Tb_OLHClass", "OLH", true, false, olh});
  return out;
}

// If ciselniky is null or no wrapper matches, Sestav(nullptr) still writes a file with its header
// and zero rows. The loop has no break, so when several wrappers match, the last match wins.
// Exceptions raised while building the lines are rethrown with the target file named.
void ZapisCiselnikFst(const std::filesystem::path& dir, const CiselnikFst& ciselnik,
                      forest::tciselnik* ciselniky, forest::TLHC& lhc) {
  const std::filesystem::path target = FstPath(dir, ciselnik.soubor);
  if (ciselnik.obal.empty()) {
    // cis_018: the unit itself.
    WriteFstFile(target, {"LHC", "2", "KOD", "POPIS", "@", "1",
                          FstInteger(lhc.GetLHC_KOD()) + "@" + FstText(lhc.GetLHC_NAZ(), true)});
    return;
  }
  auto writer = std::make_unique<TExportStandardCis_FST>();
  writer->SetName("ExportStandardCis_FST");
  writer->nazev = ciselnik.nazev;
  writer->kodBezMezer = ciselnik.kodBezMezer;
  if (ciselnik.sLhc) writer->predponaLhc = FstInteger(lhc.GetLHC_KOD());
  for (const auto& [field, header] : ciselnik.pole) writer->SetNextPole(field, header);

  forest::TDatabaseClass* wrapper = nullptr;
  if (ciselniky != nullptr) {
    const auto wrappers = forest::tciselnik::Wrappers();
    for (std::size_t i = 0; i < wrappers.size(); ++i)
      if (platform::equalsIgnoreCase(wrappers[i].property, ciselnik.obal))
        wrapper = ciselniky->Wrapper(static_cast<int>(i));
  }
  if (wrapper != nullptr) {
    try {
      writer->Action(wrapper);
    } catch (const std::exception& e) {
      throw std::runtime_error("Soubor " + target.string() + " nelze zapsat: " + e.what());
    }
  } else {
    writer->Sestav(nullptr);
  }
  WriteFstFile(target, writer->Radky());
}

}  // namespace lestra::formats::standard
