// The holder's decision tables: management set by forest type, category and
// species, intervention by set and age, loading the tables and document types,
// and the expansion of the soil-improving table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/code_table.h"
#include "forest/model_file.h"
#include "forest/registration.h"
#include "platform/codepage.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// Decision tables: forest types "1A" (column 0), "2D" (2), "3B" (5), "4C" (7);
// row 3 for categories 10 and 32a with SM or BK (supporting JD); row 8 for DB;
// row 4 for LP; row 5 for JV; matrix row 3 holds 1, 7 and 12 in columns 0, 2
// and 5, row 4 an overlong number and row 5 the highest set.
void FillTables(TCiselNemor& h) {
  // SetNovyPrvek adds a named element and makes it current, which is why GetAktualniPrvek on the
  // next line returns the element just added.
  h.Mnozina<TLesTypPhsMN>()->SetNovyPrvek("1");
  auto* types = h.Mnozina<TLesTypPhsMN>()->GetAktualniPrvek()->As<TLesTypPhs>();
  // The forest types are spread over two elements; their column indexes (0, 5, 7 in "1", 2 in "2")
  // pick the matrix column.
  types->SlLesTyp[0] = "1A";
  types->SlLesTyp[5] = "3B";
  types->SlLesTyp[7] = "4C";
  h.Mnozina<TLesTypPhsMN>()->SetNovyPrvek("2");
  h.Mnozina<TLesTypPhsMN>()->GetAktualniPrvek()->As<TLesTypPhs>()->SlLesTyp[2] = "2D";

  auto addRow = [&](const char* name, int number, const char* ktg, const char* species,
                    const char* support) {
    h.Mnozina<TDrKtgPhsMN>()->SetNovyPrvek(name);
    auto* r = h.Mnozina<TDrKtgPhsMN>()->GetAktualniPrvek()->As<TDrKtgPhs>();
    r->CisRadku = number;
    r->Ktg_ZvlSt = ktg;
    r->ZkrDrev = species;
    r->DrevPodpur = support;
  };
  // Categories and species are comma-separated lists. The cases show that "32a" matches but "32"
  // does not, and that JD matches only when the support flag is true.
  addRow("a", 3, "10, 32a", "SM, BK", "JD");
  // DB points at matrix row 8, which is never added, so its case gets the missing-row error.
  addRow("b", 8, "10", "DB", "");
  addRow("c", 4, "10", "LP", "");
  addRow("d", 5, "10", "JV", "");

  auto addMatrix = [&](const char* name, int number) {
    h.Mnozina<THospSoubPhsMN>()->SetNovyPrvek(name);
    auto* m = h.Mnozina<THospSoubPhsMN>()->GetAktualniPrvek()->As<THospSoubPhs>();
    m->CisRad1 = number;
    return m;
  };
  // Column 2 holds "0 7", which the "2D" case answers as 7; columns 1, 3, 4, 6 and 7 stay empty.
  THospSoubPhs* m = addMatrix("3", 3);
  m->SlHospSoub[0] = "1";
  m->SlHospSoub[2] = "0 7";
  m->SlHospSoub[5] = "12";
  // Row 4 holds a twelve-digit number: the LP case answers 9999 with the too-high error, the same
  // number row 5 gives JV with no error.
  addMatrix("4", 4)->SlHospSoub[0] = "123456789012";
  addMatrix("5", 5)->SlHospSoub[0] = "9999";
}

TEST(HSDleZarvin, AnswersAndErrorTexts) {
  ScriptedPort port;
  ScopedUi scoped(port);
  TCiselNemor h;
  FillTables(h);
  struct Case {
    const char* lesTyp;
    const char* ktg;
    const char* species;
    bool support;
    int expected;
    const char* error;
  } cases[] = {
      {"3B", "10", "SM", false, 12, ""},
      // Columns 6 and 7 are empty: the nearest filled column below answers.
      {"4C", "32a", "BK", false, 12, ""},
      {"4c", "10", " S M ", false, 12, ""},   // lower case, blanks in the species
      {"3BX", "10", "SM", false, 12, ""},     // found by its first two characters
      {"2D", "10", "SM", false, 7, ""},
      {"1A", "10", "JD", true, 1, ""},
      {"9Z", "10", "SM", false, 0, "Lesni typ \"9Z\" neni v Zarvin."},
      {" ", "10", "SM", false, 0, "Lesni typ \" \" neni v Zarvin."},
      {"1A", "10", "JD", false, 0,
       "Pro drevinu \"JD\" a kategorii \"10\" jsem v Zarvin nenašel odpovídající řádek."},
      {"1A", "32", "SM", false, 0,
       "Pro drevinu \"SM\" a kategorii \"32\" jsem v Zarvin nenašel odpovídající řádek."},
      {"1A", "10", "DB", false, 0, "V Zarvin neexistuje řádek číslo 8"},
      {"1A", "10", "LP", false, 9999, "  Hosp.soub=123456789012. Příliš vysoké číslo."},
      {"1A", "10", "JV", false, 9999, ""},
  };
  // error is preset to "old", so each case shows the call overwrites it, leaving it empty on
  // success.
  for (const Case& c : cases) {
    std::string error = "old";
    EXPECT_EQ(h.HSDleZarvin(c.lesTyp, c.ktg, c.species, c.support, error), c.expected)
        << c.lesTyp << " " << c.species;
    EXPECT_EQ(error, c.error) << c.lesTyp << " " << c.species;
  }
  // Lookup failures come back only in the error text; nothing goes to the port.
  EXPECT_TRUE(port.messages().empty());
}

// Each case removes one of the three tables from a fresh holder. The answer is 0, the error text
// stays empty, and the missing table is reported once as a shown message instead.
TEST(HSDleZarvin, MissingTablesAreShownAndAnswerZero) {
  struct Case {
    const ClassInfo& missing;
    const char* message;
  } cases[] = {
      {TLesTypPhsMN::StaticClass(), "Chybí údaje v ZARVIN(LesTypPhsMN)."},
      {TDrKtgPhsMN::StaticClass(), "Chybí údaje v ZARVIN(DrKtgPhsMN)."},
      {THospSoubPhsMN::StaticClass(), "Chybí údaje v ZARVIN(HospSoubPhsMN)."},
  };
  for (const Case& c : cases) {
    ScriptedPort port;
    ScopedUi scoped(port);
    TCiselNemor h;
    FillTables(h);
    h.UvolniPrvkyTridy(c.missing);
    std::string error;
    EXPECT_EQ(h.HSDleZarvin("3B", "10", "SM", false, error), 0) << c.message;
    EXPECT_EQ(error, "");
    EXPECT_EQ(port.messages(), std::vector<std::string>{c.message});
  }
}

// In the case comments d is OBN_DOBA / 10 rounded half to even: 25 gives 2.5, so 2; 35 gives 4; 75
// gives 7.5, so 8; 4 gives 0. c is held between 0 and 7.
TEST(ZasahDleHS, FellingShareThenAgeTests) {
  struct Case {
    int obnDoba, vek, pocPror, pocProb, pocMytklid;
    const char* expected;
  } cases[] = {
      {30, 95, 0, 30, 0, "t50"},    // c = 4, d = 3
      {30, 40, 0, 30, 0, "v10"},    // c below 0 is 0: no share
      {30, 300, 0, 0, 0, "t100"},   // c above 7 is 7
      {25, 95, 0, 0, 0, "t67"},     // d = 2.5 rounds to even 2
      {35, 95, 0, 0, 0, "t40"},     // d = 3.5 rounds to even 4
      {75, 95, 0, 30, 0, "v10"},    // d = 8: no share, age tests
      {75, 95, 0, 30, 90, "o"},
      {75, 25, 20, 30, 90, "p1"},
      {75, 10, 20, 30, 90, "o"},
      {4, 95, 0, 30, 0, "v10"},     // d = 0
  };
  for (const Case& c : cases) {
    TCiselNemor h;
    // Set "12" is found by the number 12 even though "13" was added after it and is current; 14
    // matches no set and answers "neni soubor".
    h.Mnozina<TCisHsMN>()->SetNovyPrvek("12");
    auto* hs = h.Mnozina<TCisHsMN>()->GetAktualniPrvek()->As<TCisHs>();
    hs->CISLO_HS = "12";
    hs->OBMYTI = 100;
    hs->OBN_DOBA = c.obnDoba;
    hs->POC_PROR = c.pocPror;
    hs->POC_PROB = c.pocProb;
    hs->POC_MYTKLID = c.pocMytklid;
    h.Mnozina<TCisHsMN>()->SetNovyPrvek("13");  // another set is current
    EXPECT_EQ(h.ZasahDleHS(12, c.vek), c.expected) << c.obnDoba << " " << c.vek;
    EXPECT_EQ(h.ZasahDleHS(14, c.vek), "neni soubor");
  }
  // A holder whose set has been released answers with the same text as an unknown number.
  TCiselNemor none;
  none.UvolniPrvkyTridy(TCisHsMN::StaticClass());
  EXPECT_EQ(none.ZasahDleHS(12, 95), "neni soubor");
}

// The five decision tables saved as model files in a directory (names in
// another letter case) replace the holder's sets, in file order.
TEST(NactiTabulkyZarvin, ReplacesTheFiveSetsFromTheDirectory) {
  // Registers the forest classes before any model file is written or read back.
  RegisterForestClasses();
  ScriptedPort port;
  ScopedUi scoped(port);
  lestra::test::TempDir dir;
  TCiselNemor source;
  FillTables(source);
  source.Mnozina<TCisHsMN>()->SetNovyPrvek("12");
  source.Mnozina<TCisHsMN>()->GetAktualniPrvek()->As<TCisHs>()->CISLO_HS = "12";
  UlozDoBloku(source.Mnozina<THospSoubPhsMN>(), (dir / "HSPHS.NEM").string(), 0);
  UlozDoBloku(source.Mnozina<TLesTypPhsMN>(), (dir / "ltphs.nem").string(), 0);
  UlozDoBloku(source.Mnozina<TDrKtgPhsMN>(), (dir / "DrKtgPhs.Nem").string(), 0);
  UlozDoBloku(source.Mnozina<TSpecPodHSPhsMN>(), (dir / "SpecPPhs.Nem").string(), 0);
  UlozDoBloku(source.Mnozina<TCisHsMN>(), (dir / "CisHsPhs.Nem").string(), 0);

  TCiselNemor h;
  // The holder starts with its own TCisHsMN element "old". After loading it holds one element, so
  // the file's set replaced it and was not merged into it.
  h.Mnozina<TCisHsMN>()->SetNovyPrvek("old");
  h.NactiTabulkyZarvin(dir.path().string(), true);
  EXPECT_TRUE(port.messages().empty()) << port.messages()[0];
  // There are 14 members in all, with the five loaded tables at positions 9 to 13 in the order
  // listed below.
  ASSERT_EQ(h.Count(), 14);
  const char* order[] = {"THospSoubPhsMN", "TLesTypPhsMN", "TDrKtgPhsMN", "TSpecPodHSPhsMN",
                         "TCisHsMN"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.GetElement(9 + i)->ClassName(), order[i]);
  EXPECT_EQ(h.Mnozina<TCisHsMN>()->Count(), 1);
  std::string error;
  // The loaded tables answer like the ones built in memory: "4c" still gives 12.
  EXPECT_EQ(h.HSDleZarvin("4c", "10", "SM", false, error), 12);
  EXPECT_EQ(h.ZasahDleHS(12, 10), "o");
}

// A missing, damaged or foreign decision table is reported by the loader and
// then leaves its set missing.
TEST(NactiTabulkyZarvin, BadFilesAreReportedThenTheSetIsMissing) {
  RegisterForestClasses();
  lestra::test::TempDir dir;
  TCiselNemor source;
  FillTables(source);
  const std::string d = dir.path().string();
  // Only the forest-type and category tables are written. Each case makes its own HsPhs.Nem, and
  // only the first and last shown messages are checked.
  UlozDoBloku(source.Mnozina<TLesTypPhsMN>(), d + "/LTPhs.Nem", 0);
  UlozDoBloku(source.Mnozina<TDrKtgPhsMN>(), d + "/DrKtgPhs.Nem", 0);
  struct Case {
    const char* content;  // nullptr: no file; "LT": the forest-type set
    std::string message;
  } cases[] = {
      {nullptr, "Soubor \"" + d + "/HsPhs.Nem\" neexistuje."},
      {"garbage", "Soubor \"" + d + "/HsPhs.Nem\" nejde načíst jako Nem."},
      {"LT", "Soubor \"" + d + "/HsPhs.Nem\" nejde načíst jako Nem."},
  };
  for (const Case& c : cases) {
    // The previous case's file is removed first, so in the nullptr case there really is no file.
    std::filesystem::remove(d + "/HsPhs.Nem");
    // For "LT" the forest-type file is copied under the matrix name. A readable model file of the
    // wrong class gets the same text as garbage.
    if (c.content != nullptr && std::string(c.content) == "LT")
      std::filesystem::copy_file(d + "/LTPhs.Nem", d + "/HsPhs.Nem");
    else if (c.content != nullptr)
      std::ofstream(d + "/HsPhs.Nem") << c.content;
    ScriptedPort port;
    ScopedUi scoped(port);
    TCiselNemor h;
    h.NactiTabulkyZarvin(d, true);
    std::string error;
    EXPECT_EQ(h.HSDleZarvin("3B", "10", "SM", false, error), 0);
    const std::vector<std::string> messages = port.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), c.message);
    // The last message comes from the lookup, which finds the matrix set absent (nullptr).
    EXPECT_EQ(messages.back(), "Chybí údaje v ZARVIN(HospSoubPhsMN).");
    EXPECT_EQ(h.Mnozina<THospSoubPhsMN>(), nullptr);
  }
}

// A table in memory: rows of column texts; Next fails at failAt.
class TDocTable : public TTable {
  // Next throws CodeTableError when pos reaches failAt. The default 99 lies past every row list
  // used here, so reading normally runs to Eof.
  LESTRA_CLASS(TDocTable, TTable)
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::size_t failAt = 99;
  bool active = false;
  // When set, points at a test flag that Close raises, so a test can check the table was closed
  // even after a failed read.
  bool* closed = nullptr;
  std::size_t pos = 0;

  bool Active() const override { return active; }
  void Open() override { active = true; }
  void Close() override {
    active = false;
    if (closed) *closed = true;
  }
  void First() override { pos = 0; }
  void Next() override {
    if (++pos == failAt) throw CodeTableError("read error");
  }
  bool Eof() const override { return pos >= rows.size(); }
  // Column names match ignoring case, so "TYP_DOKUM" and "Typ_Dokum" both work. For a missing
  // column HasColumn answers false, while Column throws.
  bool HasColumn(std::string_view c) override { return find(c) >= 0; }
  std::string Column(std::string_view c) override {
    if (find(c) < 0) throw CodeTableError("no column");
    return rows[pos][static_cast<std::size_t>(find(c))];
  }
  // A bookmark is just the row index, and GotoBookmark restores it.
  Bookmark GetBookmark() override { return pos; }
  void GotoBookmark(Bookmark b) override { pos = b; }
  // Ranges are ignored, so every row stays visible.
  void SetRange(const std::string&, const std::vector<std::string>&,
                const std::vector<std::string>&) override {}
  void CancelRange() override {}
  std::uint64_t DataVersion() const override { return 1; }
  std::string DatabaseName() const override { return "memory"; }
  std::string TableName() const override { return "doc"; }

 private:
  int find(std::string_view c) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (platform::equalsIgnoreCase(columns[i], c)) return static_cast<int>(i);
    return -1;
  }
};

LESTRA_PROPERTIES(TDocTable) {}

// Hands one prepared table to the next open. openPrepared moves it into the unique_ptr and clears
// the global, so an open with nothing prepared gets a null table.
TDocTable* g_nextTable = nullptr;
std::unique_ptr<TTable> openPrepared(const std::filesystem::path&) {
  std::unique_ptr<TTable> t(g_nextTable);
  g_nextTable = nullptr;
  return t;
}

class NactiTypyDokumentuTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTableFileOpener(&openPrepared); }
  // Removes the opener and deletes any prepared table no open took, so nothing carries into the
  // next test.
  void TearDown() override {
    SetTableFileOpener(nullptr);
    delete g_nextTable;
    g_nextTable = nullptr;
  }
};

TEST_F(NactiTypyDokumentuTest, EveryRowBecomesADocumentType) {
  ScriptedPort port;
  ScopedUi scoped(port);
  bool closed = false;
  g_nextTable = new TDocTable();
  g_nextTable->columns = {"TYP_DOKUM", "KOD"};  // no Popis column
  g_nextTable->rows = {{"R", "1"}, {"S", "02"}};
  g_nextTable->closed = &closed;
  TCiselNemor h;
  // Popis is absent and stays empty. The name joins type and code as "TypRozh S-02", the code
  // keeps its leading zero, and the unique type is "S02".
  h.NactiTypyDokumentu("/data/TypDok.DB");
  EXPECT_TRUE(port.messages().empty());
  EXPECT_TRUE(closed);
  auto* set = h.Mnozina<TTypRozhodnutiMN>();
  ASSERT_EQ(set->Count(), 2);
  auto* second = set->GetElement(1)->As<TTypRozhodnuti>();
  EXPECT_EQ(second->Name(), "TypRozh S-02");
  EXPECT_EQ(second->Typ_Dokum, "S");
  EXPECT_EQ(second->Kod, "02");
  EXPECT_EQ(second->Popis, "");
  EXPECT_EQ(second->GetJedinecnyTyp(), "S02");
}

TEST_F(NactiTypyDokumentuTest, FailuresNameTheTableThePreviousCodeAndTheStep) {
  {
    ScriptedPort port;
    ScopedUi scoped(port);
    TCiselNemor h;
    // With nothing prepared the opener returns null: the message names the path with an empty Pkod
    // and Krok=1.
    h.NactiTypyDokumentu("/data/TypDok.DB");  // nothing opens it
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Problémy v tabulce \"/data/TypDok.DB\". Volejte horkou "
                                       "linku. Pkod= Krok=1"});
  }
  ScriptedPort port;
  ScopedUi scoped(port);
  bool closed = false;
  g_nextTable = new TDocTable();
  g_nextTable->columns = {"Typ_Dokum", "Kod", "Popis"};
  g_nextTable->rows = {{"R", "1", "a"}, {"R", "2", "b"}, {"R", "3", "c"}};
  // First sets pos 0, the first Next moves to 1, and the second throws at 2. Two rows are read and
  // Pkod carries the last code read, "2".
  g_nextTable->failAt = 2;
  g_nextTable->closed = &closed;
  TCiselNemor h;
  h.NactiTypyDokumentu("/data/TypDok.DB");
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"Problémy v tabulce \"/data/TypDok.DB\". Volejte horkou "
                                     "linku. Pkod=2 Krok=14"});
  // Close still runs after the exception, and the two rows read before it stay in the set.
  EXPECT_TRUE(closed);
  EXPECT_EQ(h.Mnozina<TTypRozhodnutiMN>()->Count(), 2);
}

TEST(RozlozMZD, EachPairOfSpeciesAndForestTypeBecomesARow) {
  TCiselNemor h;
  auto* set = h.Mnozina<TMZDHospSoubMN>();
  auto add = [&](const char* name, int hs, int mzd, const char* dr, const char* lt) {
    set->SetNovyPrvek(name);
    auto* r = set->GetAktualniPrvek()->As<TMZDHospSoub>();
    r->CISLO_HS = hs;
    r->MZD = mzd;
    r->DR_ZKR = dr;
    r->LT_SLT = lt;
  };
  // "BK$JD" with "3B$4C" splits on '$' into all 2 × 2 pairs; each new name adds
  // _species_foresttype to the old name.
  add("12 - 20", 12, 20, "BK$JD", "3B$4C");
  add("13 - 5", 13, 5, "LP", "1A");
  h.RozlozMZD();
  // The single-pair row comes first, then the split rows by species, then by forest type. The
  // combined row itself is gone, leaving a count of 5.
  const std::vector<std::string> names = {"MzdHS 13 - 5_LP_1A", "MzdHS 12 - 20_BK_3B",
                                          "MzdHS 12 - 20_BK_4C", "MzdHS 12 - 20_JD_3B",
                                          "MzdHS 12 - 20_JD_4C"};
  ASSERT_EQ(set->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    auto* r = set->GetElement(i)->As<TMZDHospSoub>();
    EXPECT_EQ(r->Name(), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r->CISLO_HS, i == 0 ? 13 : 12);
    EXPECT_EQ(r->MZD, i == 0 ? 5 : 20);
    EXPECT_EQ(r->DR_ZKR.find('$'), std::string::npos);
  }
  EXPECT_EQ(set->GetElement(4)->As<TMZDHospSoub>()->DR_ZKR, "JD");
  EXPECT_EQ(set->GetElement(4)->As<TMZDHospSoub>()->LT_SLT, "4C");
}

}  // namespace
}  // namespace lestra::forest
