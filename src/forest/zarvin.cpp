// The holder's decision tables: management set by forest type, category and
// species; intervention by management set and age; loading the tables, the
// document types and expanding the soil-improving table.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/code_table.h"
#include "forest/model_file.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

// Felling shares by age class (rows 0..7) and regeneration-period class (1..6).
constexpr std::array<std::array<std::int32_t, 6>, 8> kPodilTezby{{
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 2, 8},
    {0, 0, 4, 12, 18, 18},
    {12, 25, 30, 29, 25, 22},
    {86, 67, 50, 40, 33, 29},
    {100, 100, 88, 67, 50, 40},
    {100, 100, 100, 100, 88, 67},
    {100, 100, 100, 100, 100, 100},
}};

// Every separator splits, so "a$b$" gives "a", "b" and "", and an empty text gives one empty
// piece.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// Whether the comma-separated list, blanks removed, holds the item.
bool listHolds(std::string_view list, std::string_view item) {
  // Blanks are removed before splitting, and each piece is compared exactly, letter case included.
  for (const std::string& piece : split(framework::RemoveSpaces(list), ','))
    if (piece == item) return true;
  return false;
}

void chybiUdaje(std::string_view set) {
  platform::ui().message("Chybí údaje v ZARVIN(" + std::string(set) + ").");
}

// The column of the forest type among the forest-type rows, -1 when none.
int lesTypColumn(const TLesTypPhsMN& set, const std::string& lesTyp) {
  // Every row and column is scanned, so when the type appears more than once, the last match wins.
  int column = -1;
  // An empty forest type would match every empty cell of the table.
  if (lesTyp.empty()) return column;
  for (TElement* e : set.Elements())
    if (auto* row = e ? e->As<TLesTypPhs>() : nullptr)
      for (int k = 0; k < kSloupcuZarvin; ++k)
        if (row->SlLesTyp[static_cast<std::size_t>(k)] == lesTyp) column = k;
  return column;
}

}  // namespace

std::int32_t PodilTezby(std::int32_t c, std::int32_t d) {
  // Out-of-range classes give 0. For example, PodilTezby(4, 3) is row 4, column 2, which is 50.
  if (c < 0 || c > 7 || d < 1 || d > 6) return 0;
  return kPodilTezby[static_cast<std::size_t>(c)][static_cast<std::size_t>(d - 1)];
}

std::int32_t TCiselNemor::HSDleZarvin(std::string_view lesTyp, std::string_view kategorie,
                                      std::string_view drevina, bool podpurne,
                                      std::string& chyba) {
  // When a whole set is missing, the user gets a message, the result is 0 and chyba stays empty.
  chyba.clear();
  const std::string species = framework::RemoveSpaces(drevina);
  const TLesTypPhsMN* types = Mnozina<TLesTypPhsMN>();
  if (types == nullptr) {
    chybiUdaje("LesTypPhsMN");
    return 0;
  }
  // 1. The forest-type column, else the column of its first two characters.
  const std::string lt = platform::utf8Upper(framework::RemoveSpaces(lesTyp));
  int column = lesTypColumn(*types, lt);
  // The fallback uses the first two characters, so "3B2" that is not in the table is tried as
  // "3B".
  if (column < 0) column = lesTypColumn(*types, platform::utf8Left(lt, 2));
  if (column < 0) {
    chyba = "Lesni typ \"" + std::string(lesTyp) + "\" neni v Zarvin.";
    return 0;
  }
  // 2. The matrix row of the species and category.
  const TDrKtgPhsMN* rows = Mnozina<TDrKtgPhsMN>();
  if (rows == nullptr) {
    chybiUdaje("DrKtgPhsMN");
    return 0;
  }
  const TDrKtgPhs* found = nullptr;
  // Every row is checked, so the last row matching both category and species wins; podpurne
  // chooses the supporting-species list.
  for (TElement* e : rows->Elements())
    if (auto* row = e ? e->As<TDrKtgPhs>() : nullptr)
      if (listHolds(row->Ktg_ZvlSt, kategorie) &&
          listHolds(podpurne ? row->DrevPodpur : row->ZkrDrev, species))
        found = row;
  if (found == nullptr) {
    chyba = "Pro drevinu \"" + species + "\" a kategorii \"" + std::string(kategorie) +
            "\" jsem v Zarvin nenašel odpovídající řádek.";
    return 0;
  }
  const std::int32_t rowNumber = found->CisRadku;
  // 3. The matrix row of that number.
  const THospSoubPhsMN* matrix = Mnozina<THospSoubPhsMN>();
  if (matrix == nullptr) {
    chybiUdaje("HospSoubPhsMN");
    return 0;
  }
  const THospSoubPhs* line = nullptr;
  // When several lines carry the same number, the last one is used.
  for (TElement* e : matrix->Elements())
    if (auto* row = e ? e->As<THospSoubPhs>() : nullptr)
      if (row->CisRad1 == rowNumber) line = row;
  if (line == nullptr) {
    chyba = "V Zarvin neexistuje řádek číslo " + std::to_string(rowNumber);
    return 0;
  }
  // 4. The set of the column, else of the nearest filled column below it.
  std::string text;
  // The scan moves leftwards from the found column to column 0 and stops at the first cell that is
  // not blank.
  for (int k = column; k >= 0 && text.empty(); --k)
    text = framework::RemoveSpaces(line->SlHospSoub[static_cast<std::size_t>(k)]);
  std::string digits = framework::DigitsOnly(text);
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  // Only digits are kept and leading zeros are dropped; a cell with no significant digit gives
  // "0". For example, " 012a" becomes "12".
  digits = firstSignificant == std::string::npos ? "0" : digits.substr(firstSignificant);
  // Compared as digits, so no number is too long to be told too high.
  if (digits.size() > 4) {
    chyba = "  Hosp.soub=" + digits + ". Příliš vysoké číslo.";
    return 9999;
  }
  return std::stoi(digits);
}

std::string TCiselNemor::ZasahDleHS(std::int32_t cisloHs, std::int32_t vek) {
  TCisHsMN* sets = Mnozina<TCisHsMN>();
  TElement* found = sets ? sets->PrvekPodleHodnotyProperty("CISLO_HS", std::to_string(cisloHs))
                         : nullptr;
  const TCisHs* hs = found ? found->As<TCisHs>() : nullptr;
  if (hs == nullptr) return "neni soubor";
  // Half to even, as every rounding to integers.
  const auto d = static_cast<std::int32_t>(std::nearbyint(hs->OBN_DOBA / 10.0));
  std::int32_t podil = 0;
  if (d >= 1 && d <= 6) {
    // The age class is (age − rotation + 49) / 10, clamped to 0..7. For example, age 120, rotation
    // 100 and d 2 give 6, so the share is 100 and the result is "t100".
    const std::int64_t c = (static_cast<std::int64_t>(vek) - hs->OBMYTI + 49) / 10;
    podil = PodilTezby(static_cast<std::int32_t>(std::clamp<std::int64_t>(c, 0, 7)), d);
  }
  if (podil >= 1) return std::string("t").append(std::to_string(podil));
  // Without a felling share, the first start age that is set and already reached decides, in the
  // order clearing, thinning, cleaning; otherwise the answer is "o".
  if (hs->POC_MYTKLID >= 1 && vek >= hs->POC_MYTKLID) return "o";
  if (hs->POC_PROB >= 1 && vek >= hs->POC_PROB) return "v10";
  if (hs->POC_PROR >= 1 && vek >= hs->POC_PROR) return "p1";
  return "o";
}

namespace {

template <class S>
void nactiSadu(TCiselNemor& holder, const std::string& adresar, const char* file, bool hlasit) {
  // The old set is freed before loading, so a failed load leaves the set missing rather than
  // stale.
  holder.UvolniPrvkyTridy(S::StaticClass());
  const auto resolved = platform::findInDirectory(adresar, file);
  // When the file is not found in the directory, the plain joined path is used and reported by the
  // loader.
  const std::string path = (resolved ? *resolved : std::filesystem::path(adresar) / file).string();
  framework::TOwnerEntity* root = NactiModelovySoubor(path, hlasit);
  if (root == nullptr) return;
  if (root->As<S>() == nullptr) {
    // Another tree in the file is no decision table: the set stays missing.
    platform::ui().message("Soubor \"" + path + "\" nejde načíst jako Nem.");
    delete root;
    return;
  }
  // The holder takes the loaded tree as its own.
  holder.SetNextElement(root);
}

}  // namespace

void TCiselNemor::NactiTabulkyZarvin(const std::string& adresar, bool hlasitChybejici) {
  nactiSadu<THospSoubPhsMN>(*this, adresar, "HsPhs.Nem", hlasitChybejici);
  nactiSadu<TLesTypPhsMN>(*this, adresar, "LTPhs.Nem", hlasitChybejici);
  nactiSadu<TDrKtgPhsMN>(*this, adresar, "DrKtgPhs.Nem", hlasitChybejici);
  nactiSadu<TSpecPodHSPhsMN>(*this, adresar, "SpecPPhs.Nem", hlasitChybejici);
  // Each table loads on its own; a missing file affects only its own set.
  nactiSadu<TCisHsMN>(*this, adresar, "CisHsPhs.Nem", hlasitChybejici);
}

void TCiselNemor::NactiTypyDokumentu(const std::string& path) {
  TTypRozhodnutiMN* set = MnozinaVzdy<TTypRozhodnutiMN>();
  // krok records how far the current row got, and pkod the last code read, for the error message.
  int krok = 1;
  std::string pkod;
  std::unique_ptr<TTable> table;
  try {
    table = OpenTableFile(path);
    if (table == nullptr) throw CodeTableError(path);
    if (!table->Active()) table->Open();
    krok = 2;
    for (table->First(); !table->Eof();) {
      krok = 3;
      const std::string typ = table->HasColumn("Typ_Dokum") ? table->Column("Typ_Dokum") : "";
      const std::string kod = table->HasColumn("Kod") ? table->Column("Kod") : "";
      krok = 4;
      // Each record becomes the member named "Typ_Dokum-Kod", created when it is missing.
      set->SetNovyPrvekVzdy(typ + "-" + kod);
      auto* member = set->GetAktualniPrvek() ? set->GetAktualniPrvek()->As<TTypRozhodnuti>()
                                             : nullptr;
      if (member == nullptr) throw CodeTableError(path);
      // Steps 5-7, 8-10, 11-13: each column looked for, read and copied.
      struct Copy {
        const char* column;
        std::string TTypRozhodnuti::*field;
      };
      for (const Copy& copy : {Copy{"Typ_Dokum", &TTypRozhodnuti::Typ_Dokum},
                               Copy{"Kod", &TTypRozhodnuti::Kod},
                               Copy{"Popis", &TTypRozhodnuti::Popis}}) {
        // Three increments per column take krok from 4 to 7, 10 and 13.
        ++krok;
        const bool has = table->HasColumn(copy.column);
        ++krok;
        const std::string value = has ? table->Column(copy.column) : "";
        ++krok;
        // A missing column leaves the member's field as it was.
        if (has) member->*copy.field = value;
      }
      pkod = member->Kod;
      krok = 14;
      table->Next();
      krok = 15;
    }
  } catch (const std::exception&) {
    // Any standard exception stops the reading; the rows read so far stay in the set.
    platform::ui().message("Problémy v tabulce \"" + path + "\". Volejte horkou linku. Pkod=" +
                           pkod + " Krok=" + std::to_string(krok));
  }
  // The table is closed after an error too; errors while closing are ignored.
  if (table != nullptr) {
    try {
      table->Close();
    } catch (const std::exception&) {
    }
  }
}

void TCiselNemor::RozlozMZD() {
  TMZDHospSoubMN* set = Mnozina<TMZDHospSoubMN>();
  if (set == nullptr) return;
  // Walking backwards means freeing the current row shifts no row still to be visited, and the
  // pieces appended at the end are never expanded again.
  for (int i = set->Count() - 1; i >= 0; --i) {
    auto* row = set->GetElement(i) ? set->GetElement(i)->As<TMZDHospSoub>() : nullptr;
    if (row == nullptr) continue;
    // Each row is replaced by one piece per species × forest type. For example, "SM$BK" with "3B"
    // gives name_SM_3B and name_BK_3B; an empty field still yields one empty piece.
    for (const std::string& drevina : split(row->DR_ZKR, '$'))
      for (const std::string& lt : split(row->LT_SLT, '$')) {
        auto* piece = new TMZDHospSoub();
        piece->CISLO_HS = row->CISLO_HS;
        piece->MZD = row->MZD;
        piece->DR_ZKR = drevina;
        piece->LT_SLT = lt;
        piece->SetName(row->Name() + "_" + drevina + "_" + lt);
        set->SetNextElement(piece);
        // Lets the UI handle pending events during a long expansion.
        platform::ui().processEvents();
      }
    set->FreeElement(row);
  }
}

}  // namespace lestra::forest
