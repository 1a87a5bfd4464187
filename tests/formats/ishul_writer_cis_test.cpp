// The code-list files of the IS HÚL export byte for byte, from code lists held
// in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/code_table.h"
#include "formats/standard/export_standard.h"
#include "formats/standard/export_standard_cis.h"
#include "framework/separator_guard.h"
#include "ishul_writer_unit.h"
#include "platform/codepage.h"
#include "platform/home.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::standard {
namespace {

namespace fs = std::filesystem;

// A code list in memory: columns, then rows.
class MemoryList : public forest::TTable {
 public:
  // The cursor starts on the first row and the table starts closed. A row's cells pair with the
  // columns by position, so each row needs at least as many cells as the highest column index
  // looked up.
  MemoryList(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  bool Active() const override { return open_; }
  void Open() override { open_ = true; }
  void Close() override { open_ = false; }
  // First and Next only move the row index. Eof is true once the index reaches the row count, so a
  // list with no rows is at its end right after First.
  void First() override { row_ = 0; }
  void Next() override { ++row_; }
  bool Eof() const override { return row_ >= rows_.size(); }
  // Column names are matched without regard to case, through Index.
  bool HasColumn(std::string_view column) override { return Index(column) >= 0; }
  // An unknown column throws CodeTableError, even when the cursor is past the last row. A known
  // column read past the last row gives an empty string instead of indexing out of range.
  std::string Column(std::string_view column) override {
    const int i = Index(column);
    if (i < 0) throw forest::CodeTableError("no column " + std::string(column));
    return Eof() ? std::string() : rows_[row_][static_cast<std::size_t>(i)];
  }
  // A bookmark is just the row index. GotoBookmark puts the cursor straight back there, and a
  // bookmark at or beyond the row count simply reads as Eof.
  Bookmark GetBookmark() override { return row_; }
  void GotoBookmark(Bookmark b) override { row_ = b; }
  // Setting or cancelling a range does nothing here, so every row stays visible whatever range the
  // writer asks for.
  void SetRange(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void CancelRange() override {}
  // The data version, database name and table name are fixed, because the test reads none of them.
  std::uint64_t DataVersion() const override { return 1; }
  std::string DatabaseName() const override { return "pamet"; }
  std::string TableName() const override { return "seznam"; }
  std::int32_t ColumnCount() override { return static_cast<std::int32_t>(columns_.size()); }

 private:
  // This is a linear search in declaration order, so with duplicate names the first one wins. It
  // returns -1 when the name is missing, and Column and HasColumn test for that.
  int Index(std::string_view column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (platform::equalsIgnoreCase(columns_[i], column)) return static_cast<int>(i);
    return -1;
  }
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::size_t row_ = 0;
  bool open_ = false;
};

// Each line gets its own CRLF, the last one included, so {"A", "1"} gives "A\r\n1\r\n" and an
// empty list gives an empty string.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class IshulWriterCis : public ::testing::Test {
 protected:
  // Home is redirected into the temporary directory, so settings read or written during the export
  // stay inside the test.
  void SetUp() override {
    platform::resetHomeForTests();
    platform::setHomeOverride(tmp.path() / "home");
    dir = tmp.path() / "ISHUL";
    fs::create_directories(dir);
    // The texts hold the field separator "@", a forest area code with blanks, a number written
    // with a decimal comma and a text with a comma. Each later expectation depends on these
    // values.
    Put("Tb_DrevCisClass", {"NKOD", "CKOD", "POPIS_CS"}, {{"1", "SM", "smrk ztepilý"}, {"2", "BK", "buk@lesní"}});
    Put("Tb_LeOb98Class", {"KOD", "POPIS"}, {{" 1 a", "Krušné hory"}});
    Put("Tb_HSClass", {"CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA", "POD_MEL_DR"}, {{"13", "smrk&buk", "110", "30,5", "5,5 m"}});
    Put("Tb_KatastryClass", {"KOD", "POPIS"}, {{"654321", "Čáslav"}});
  }
  // Clears the home override so the next test starts from the default.
  void TearDown() override { platform::resetHomeForTests(); }

  // Finds the code-list wrapper whose property name matches. It registers a new in-memory list at
  // that wrapper's source index in the holder, and the test fails when no wrapper matches. A later
  // Put for the same wrapper is how a test swaps the rows it sees.
  void Put(const std::string& wrapper, std::vector<std::string> columns, std::vector<std::vector<std::string>> rows) {
    for (const auto& w : forest::tciselnik::Wrappers())
      if (w.property == wrapper) {
        // The fixture's `lists` owns each table and the holder gets only a raw pointer. Because
        // `lists` is declared before `holder`, the holder is destroyed first and never outlives
        // its tables.
        lists.push_back(std::make_unique<MemoryList>(std::move(columns), std::move(rows)));
        holder.SetTable(forest::tciselnik::SourceIndex(w.list), lists.back().get());
        return;
      }
    FAIL() << wrapper;
  }

  // Searches block 1 before block 2 and returns the first list whose file name matches. On no
  // match it records a failure and returns a default-constructed entry, so the test goes on.
  CiselnikFst Find(GeneraceExportu g, const std::string& file) {
    for (int blok : {1, 2})
      for (const CiselnikFst& c : CiselnikyFst(g, blok))
        if (c.soubor == file) return c;
    ADD_FAILURE() << file;
    return {};
  }

  // Writes one code-list file into the export directory from the holder's tables and reads the
  // written bytes back.
  std::string Write(GeneraceExportu g, const std::string& file) {
    ZapisCiselnikFst(dir, Find(g, file), &holder, unit.lhc);
    return test::Obsah(dir / file);
  }

  lestra::test::TempDir tmp;
  fs::path dir;
  platform::ScriptedPort port;
  // `port` is declared before `scoped`, so the port already exists when the scoped UI binds to it
  // and outlives it.
  platform::ScopedUi scoped{port};
  std::vector<std::unique_ptr<MemoryList>> lists;
  forest::tciselnik holder;
  test::MalyCelek unit;

  // The 1999 export of the given compartments of the unit, with the holder's lists.
  bool export1999(std::vector<forest::TOddeleni*> compartments) {
    // The master list names only ODD.
    auto master = test::Seznam({"ODD"});
    ExportStandardu e;
    e.adresar = dir;
    e.generace = GeneraceExportu::Rok1999;
    e.seznamExport = master.get();
    e.lhc = &unit.lhc;
    // `next` is captured by value in a mutable lambda, so each call hands out the following
    // compartment and then nullptr to end the pass. For {odd} the calls give odd and then nullptr;
    // an empty vector gives nullptr at once.
    e.dalsiOddeleni = [compartments, next = std::size_t{0}]() mutable -> forest::TOddeleni* {
      return next < compartments.size() ? compartments[next++] : nullptr;
    };
    e.ciselniky = &holder;
    return ExportDoStandardu(e, port);
  }

  // MAJ.FST from "PUPFL" on, exported from the unit with one owner of the given name.
  std::string exportedOwnerRows(const std::string& name) {
    // One owner, with code 0 and the given name.
    lists.push_back(std::make_unique<MemoryList>(std::vector<std::string>{"MAJ_KOD", "MAJ_NAZ"},
                                                 std::vector<std::vector<std::string>>{{"0", name}}));
    // Registers the owners' list under the "tb_Majetky" source index, the list the export reads
    // owner names from.
    holder.SetTable(forest::tciselnik::SourceIndex("tb_Majetky"), lists.back().get());
    EXPECT_TRUE(export1999({unit.odd}));
    const std::string maj = test::Obsah(dir / "MAJ.FST");
    // Keeps the text from the last header name on, so only the count and the rows are compared. If
    // "PUPFL" were missing, find would give npos and substr would throw std::out_of_range.
    return maj.substr(maj.find("PUPFL\r\n"));
  }
};

// Under Rok1999 the header names are the column names. Under Prvni they are captions in code page
// 852. In both, the "@" in "buk@lesní" comes out as a blank, because "@" separates fields.
TEST_F(IshulWriterCis, ColumnsTheListLacksAreNotCounted) {
  // POPIS_INT is no column of the list: three names, and N says three.
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_003.FST"),
            Lines({"DREVINY", "3", "KOD", "ZKRATKA", "CESKY_NAZEV", "@", "2", "1@SM@smrk ztepil\xEC", "2@BK@buk lesn\xA1"}));
  EXPECT_EQ(Write(GeneraceExportu::Prvni, "cis_003.FST"),
            Lines({"DREVINY", "3", "K\xA2" "d", "Zkratka", "\xAC" "esk\xEC n\xA0zev", "@", "2", "1@SM@smrk ztepil\xEC",
                   "2@BK@buk lesn\xA1"}));
}

// Every blank is dropped from the code, so " 1 a" becomes "1a". Under Prvni the list-name line is
// empty and the header names are captions.
TEST_F(IshulWriterCis, ForestAreaCodesLoseTheirBlanks) {
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_016.FST"),
            Lines({"LES_OBL", "2", "KOD", "POPIS", "@", "1", "1a@Kru\xE7n\x82 hory"}));
  EXPECT_EQ(Write(GeneraceExportu::Prvni, "cis_016.FST"),
            Lines({"", "2", "K\xA2" "d", "N\xA0zev lesn\xA1 oblasti", "@", "1", "1a@Kru\xE7n\x82 hory"}));
}

// Letters code page 852 lacks become "?", reported once per column of the
// list with the first row that has them.
TEST_F(IshulWriterCis, LettersCodePage852LacksAreReportedOncePerColumn) {
  // Replaces the species rows. Row 2 holds typographic quotes and row 3 holds letters that code
  // page 852 cannot encode.
  Put("Tb_DrevCisClass", {"NKOD", "CKOD", "POPIS_CS"},
      {{"1", "SM", "smrk ztepilý"}, {"2", "BK", "buk „lesní“"}, {"3", "森", "森林"}});
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_003.FST"),
            Lines({"DREVINY", "3", "KOD", "ZKRATKA", "CESKY_NAZEV", "@", "3", "1@SM@smrk ztepil\xEC",
                   "2@BK@buk ?lesn\xA1?", "3@?@??"}));
  const std::string lost = ": znaky, které kódová stránka 852 nemá, se zapisují jako \"?\" (poprvé v řádku ";
  // Warnings follow the order in which each column first meets such a letter. CESKY_NAZEV is
  // reported at row 2 and ZKRATKA at row 3, and row 3 of CESKY_NAZEV is not reported again. Rows
  // count from 1.
  EXPECT_EQ(port.warnings(), (std::vector<std::string>{"Číselník DREVINY, sloupec CESKY_NAZEV" + lost + "2).",
                                                       "Číselník DREVINY, sloupec ZKRATKA" + lost + "3)."}));
}

// Under a decimal comma, OBN_DOBA "30,5" is written as the number 30.5, while the text "5,5 m"
// keeps its comma. The list's column POD_MEL_DR goes out under the name MZD, and "&" in the stand
// group name becomes a blank.
TEST_F(IshulWriterCis, UnitListsArePrefixedButNotTheCadastres) {
  // A number under the decimal comma gets "."; a text keeps its comma.
  lestra::test::SeparatorGuard separator(',');
  // The unit code 123 is put in front of each row, and LHC_KOD raises the column count to 6.
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_051.FST"),
            Lines({"HS", "6", "LHC_KOD", "CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA", "MZD", "@", "1",
                   "123@13@smrk buk@110@30.5@5,5 m"}));
  // The cadastres carry no unit code.
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_055.FST"),
            Lines({"KATASTRY", "2", "KOD", "POPIS", "@", "1", "654321@\xAC\xA0slav"}));
  EXPECT_EQ(Write(GeneraceExportu::Prvni, "cis_055.FST"),
            Lines({"", "2", "K\xA2" "d", "N\xA0zev katastr\xA0ln\xA1ho \xA3zem\xA1", "@", "1", "654321@\xAC\xA0slav"}));
  // A list without a table: its header alone.
  EXPECT_EQ(Write(GeneraceExportu::Rok1999, "cis_052.FST"), Lines({"ORG_UR1", "1", "LHC_KOD", "@", "0"}));
}

// The LHC list comes from the unit itself, since the holder has no table for it. The "@" and "&"
// in the unit's name each turn into a blank, hence the two blanks.
TEST_F(IshulWriterCis, TheUnitListIsWrittenByHand) {
  EXPECT_EQ(Write(GeneraceExportu::Rok2000, "cis_018.FST"),
            Lines({"LHC", "2", "KOD", "POPIS", "@", "1", "123@Lesy \xAC\xA0slav  \x81"}));
}

// For "cis_003.FST", characters 4 to 6 are "003".
TEST_F(IshulWriterCis, EachGenerationHasItsLists) {
  auto names = [](GeneraceExportu g, int blok) {
    std::string out;
    for (const CiselnikFst& c : CiselnikyFst(g, blok)) out += c.soubor.substr(4, 3) + " ";
    return out;
  };
  EXPECT_EQ(names(GeneraceExportu::Prvni, 1), "003 004 006 007 008 009 010 011 013 014 015 016 017 019 020 022 023 024 025 026 ");
  // Rok1999 adds 018 and 028 to 030 to the first generation's block 1.
  EXPECT_EQ(names(GeneraceExportu::Rok1999, 1),
            "003 004 006 007 008 009 010 011 013 014 015 016 017 018 019 020 022 023 024 025 026 028 029 030 ");
  EXPECT_EQ(names(GeneraceExportu::Rok2000, 1),
            "003 004 006 007 008 009 010 011 013 014 015 016 017 018 019 020 022 023 024 025 026 028 029 030 031 032 ");
  EXPECT_EQ(names(GeneraceExportu::Prvni, 2), "051 052 053 054 055 ");
  EXPECT_EQ(names(GeneraceExportu::Rok1999, 2), "051 052 053 054 055 ");
  EXPECT_EQ(names(GeneraceExportu::Rok2000, 2), "051 052 053 054 055 056 ");
  // In Rok2000, cis_013 reads through Tb_Imise99Class, and the last field of cis_051 is ODVOZ_TEZ.
  EXPECT_EQ(Find(GeneraceExportu::Rok2000, "cis_013.FST").obal, "Tb_Imise99Class");
  EXPECT_EQ(Find(GeneraceExportu::Rok2000, "cis_054.FST").obal, "Tb_Mel_DrevClass");
  EXPECT_EQ(Find(GeneraceExportu::Rok2000, "cis_051.FST").pole.back().second, "ODVOZ_TEZ");
}

// A 1999 export with no compartments still writes the code lists of its own generation, 018 and
// 030 among them. It does not write 056, which only Rok2000 has.
TEST_F(IshulWriterCis, TheExportWritesTheCodeListsAndCatalogsThem) {
  ASSERT_TRUE(export1999({}));
  EXPECT_TRUE(fs::exists(dir / "cis_030.FST"));
  EXPECT_TRUE(fs::exists(dir / "cis_018.FST"));
  EXPECT_FALSE(fs::exists(dir / "cis_056.FST"));
  // Owners come from the owners' list; an empty unit has none.
  EXPECT_EQ(test::Obsah(dir / "MAJ.FST").substr(0, 7), "@\r\n&\r\n1");
  const std::string katalog = test::Obsah(dir / "KATALOG.FST");
  // The catalog starts with the year, the separator line and the number of files it lists.
  EXPECT_EQ(katalog.substr(0, 13), "1999\r\n,\r\n35\r\n");
}

TEST_F(IshulWriterCis, OwnerNamesComeFromTheOwnersListUnblanked) {
  // The "@" in the owner's name becomes a blank and "&" stays. The compartment gives two rows, one
  // with cadastre 654321 and one with 0.
  EXPECT_EQ(exportedOwnerRows("Obec @ & Lesy"),
            "PUPFL\r\n2\r\n123@0@654321@Obec   & Lesy@0@0@@@@@@\r\n123@0@0@Obec   & Lesy@0@0@@@@@@\r\n");
}

// An owner name with letters code page 852 lacks: "?" in every row, one warning.
TEST_F(IshulWriterCis, OwnerNameLettersCodePage852LacksAreReportedOnce) {
  // Both rows carry the "?", but only one warning is given, naming the first owner code.
  EXPECT_EQ(exportedOwnerRows("Obec 森"), "PUPFL\r\n2\r\n123@0@654321@Obec ?@0@0@@@@@@\r\n123@0@0@Obec ?@0@0@@@@@@\r\n");
  EXPECT_EQ(port.warnings(), (std::vector<std::string>{"Soubor MAJ.FST, sloupec MAJ_NAZ: znaky, které kódová stránka "
                                                       "852 nemá, se zapisují jako \"?\" (poprvé u MAJ_KOD 0)."}));
}

}  // namespace
}  // namespace lestra::formats::standard
