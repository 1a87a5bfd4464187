// The IS HÚL row readers: header, rows, the 40000-byte blocks, the end of the
// data, and a table of damaged files, each reported with file, line and
// column and never shifting values into other columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/standard/prenasec_ciselnik.h"
#include "formats/standard/prenasec_data.h"
#include "ishul_test_files.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::standard {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::DatovySoubor;

class IshulReader_ : public ::testing::Test {
 protected:
  // Returns the written file's path as a string, the form the reader constructors take.
  std::string Zapis(const std::string& jmeno, const std::string& obsah) {
    return dir.write(jmeno, obsah).string();
  }
  test::TempDir dir;
  ScriptedPort port;
  ScopedUi scoped{port};
};

TEST_F(IshulReader_, HeaderGivesSeparatorsCountsUpperCasedNamesAndKeyPositions) {
  std::string f = Zapis("PP.FST", "@\r\n&\r\nN: 3 ks\r\nodd\r\n Dil \r\nZAST\r\nR=2\r\n1@a@60\r\n2@b@40\r\n");
  TPrenasecZeStandarduData r(f);
  EXPECT_EQ(r.GetOddelovacPropert(), "@");
  EXPECT_EQ(r.GetOddelovacMeziNasobnymiHodnotami(), "&");
  EXPECT_EQ(r.GetPocetHodnotHlavicky(), 3);
  EXPECT_EQ(r.GetPocetDatovychRadku(), 2);
  ASSERT_EQ(r.PocetSloupcu(), 3);
  EXPECT_EQ(r.JmenoSloupce(0), "ODD");
  EXPECT_EQ(r.JmenoSloupce(1), "DIL");
  EXPECT_EQ(r.Pozice(KlicovySloupec::DIL), 1);
  EXPECT_EQ(r.Pozice(KlicovySloupec::POR), -1);
  EXPECT_FALSE(r.GetKonec());
  r.NactiRadek();
  EXPECT_TRUE(r.RadekPlatny());
  EXPECT_EQ(r.GetCisloOddeleni(), 1);
  // Lookup by name ignores case: "zast" finds ZAST.
  EXPECT_EQ(r.Hodnota("zast"), "60");
  EXPECT_EQ(r.Hodnota("POR"), "");
  EXPECT_EQ(r.GetNosicHlavicka()->EntryValue("DIL"), "a");
  r.NactiRadek();
  EXPECT_EQ(r.Hodnota(KlicovySloupec::DIL), "b");
  EXPECT_EQ(r.RadekSouboru(), 9);
  // Reading past the last row sets Konec and gives the compartment number kOddeleniZaKoncem.
  r.NactiRadek();
  EXPECT_TRUE(r.GetKonec());
  EXPECT_EQ(r.GetCisloOddeleni(), kOddeleniZaKoncem);
  EXPECT_TRUE(port.messages().empty());
}

// The CR LF inside the TEXT value is dropped instead of ending the row, so POR still reads 3; only
// at the last column does CR end the row. The second row's ODD "x" gives compartment number 0.
TEST_F(IshulReader_, LineBreakInsideAValueIsDroppedAndCrEndsOnlyTheLastColumn) {
  std::string f = Zapis("X.FST", DatovySoubor({"ODD", "TEXT", "POR"}, {{"1", "dva\r\nradky", "3"}, {"x", "", "4"}}));
  TPrenasecZeStandarduData r(f);
  r.NactiRadek();
  EXPECT_TRUE(r.RadekPlatny());
  EXPECT_EQ(r.Hodnota("TEXT"), "dvaradky");
  EXPECT_EQ(r.Hodnota("POR"), "3");
  r.NactiRadek();
  EXPECT_EQ(r.GetCisloOddeleni(), 0);  // not a number
  EXPECT_EQ(r.Hodnota("POR"), "4");
}

TEST_F(IshulReader_, ValuesAreDecodedFromCodePage852) {
  std::string f = Zapis("X.FST", DatovySoubor({"ODD", "LHC_NAZ"}, {{"1", "Křtiny Žďár"}}));
  TPrenasecZeStandarduData r(f);
  r.NactiRadek();
  EXPECT_EQ(r.Hodnota("LHC_NAZ"), "Křtiny Žďár");
  EXPECT_TRUE(port.warnings().empty());
}

// 3000 rows of about 48 bytes each span several 40000-byte blocks, so some rows start in one block
// and end in the next. Each row must still be valid and keep its full 40-character TEXT.
TEST_F(IshulReader_, RowsAcrossManyBlocksAreReadWhole) {
  std::vector<std::vector<std::string>> radky;
  for (int i = 1; i <= 3000; ++i) radky.push_back({std::to_string(i), std::string(40, 'a' + i % 26), "x"});
  std::string f = Zapis("X.FST", DatovySoubor({"ODD", "TEXT", "POR"}, radky));
  TPrenasecZeStandarduData r(f);
  int n = 0;
  for (r.NactiRadek(); !r.GetKonec(); r.NactiRadek()) {
    ++n;
    ASSERT_TRUE(r.RadekPlatny()) << n;
    ASSERT_EQ(r.GetCisloOddeleni(), n);
    ASSERT_EQ(r.Hodnota("TEXT"), std::string(40, 'a' + n % 26));
  }
  EXPECT_EQ(n, 3000);
  EXPECT_TRUE(port.messages().empty());
}

// With CistJenPoODD the columns up to ODD are read, so DIL still gives "b", and the rest of the
// line is skipped, leaving POR empty.
TEST_F(IshulReader_, OnlyUpToOddSkipsTheRestOfTheLine) {
  std::string f = Zapis("X.FST", DatovySoubor({"DIL", "ODD", "POR"}, {{"a", "7", "1"}, {"b", "8", "2"}}));
  TPrenasecZeStandarduData r(f);
  r.SetCistJenPoODD(true);
  r.NactiRadek();
  EXPECT_EQ(r.GetCisloOddeleni(), 7);
  EXPECT_EQ(r.Hodnota("POR"), "");
  r.NactiRadek();
  EXPECT_EQ(r.Hodnota("DIL"), "b");
  EXPECT_EQ(r.GetCisloOddeleni(), 8);
}

// The final "2@b" has no CR LF yet still counts as a row. Only the next read sets Konec, and no
// message is raised.
TEST_F(IshulReader_, LastRowWithoutLineEndIsStillARow) {
  std::string f = Zapis("X.FST", "@\r\n&\r\n2\r\nODD\r\nPOR\r\n2\r\n1@a\r\n2@b");
  TPrenasecZeStandarduData r(f);
  r.NactiRadek();
  r.NactiRadek();
  EXPECT_FALSE(r.GetKonec());
  EXPECT_TRUE(r.RadekPlatny());
  EXPECT_EQ(r.Hodnota("POR"), "b");
  r.NactiRadek();
  EXPECT_TRUE(r.GetKonec());
  EXPECT_TRUE(port.messages().empty());
}

// A UTF-8 byte order mark before the separator is removed, so the separator is "@" and nothing
// reaches the UI.
TEST_F(IshulReader_, ByteOrderMarkIsNoPartOfTheSeparator) {
  std::string f = Zapis("PP.FST", "\xEF\xBB\xBF@\r\n&\r\n2\r\nODD\r\nPOR\r\n1\r\n5@1\r\n");
  TPrenasecZeStandarduData r(f);
  EXPECT_EQ(r.GetOddelovacPropert(), "@");
  r.NactiRadek();
  EXPECT_EQ(r.GetCisloOddeleni(), 5);
  EXPECT_TRUE(port.calls().empty());
}

// A missing data file or code list is at its end straight after construction and makes no call to
// the UI at all.
TEST_F(IshulReader_, MissingFileIsEmptyWithoutMessage) {
  TPrenasecZeStandarduData r((dir / "PP.FST").string());
  EXPECT_TRUE(r.GetKonec());
  r.NactiRadek();
  EXPECT_TRUE(r.GetKonec());
  EXPECT_EQ(r.GetCisloOddeleni(), kOddeleniZaKoncem);
  TPrenasecZeStandarduCiselnik c((dir / "cis_051.FST").string());
  EXPECT_TRUE(c.GetKonec());
  EXPECT_TRUE(port.calls().empty());
}

// The file is written as cis_051.FST and opened as Cis_051.FST.
TEST_F(IshulReader_, FileNamesAreMatchedWithoutRegardToCase) {
  Zapis("cis_051.FST", "HS\r\n1\r\nKOD\r\n@\r\n1\r\n5\r\n");
  TPrenasecZeStandarduCiselnik c((dir / "Cis_051.FST").string());
  c.NactiRadek();
  EXPECT_TRUE(c.RadekPlatny());
  EXPECT_EQ(c.HodnotaSloupce(0), "5");
}

// One case per kind of damage: which rows survive (their ODD values) and the
// message (or warning) that names the place.
struct Poskozeni {
  // jmeno becomes the case's test name through the name generator in INSTANTIATE_TEST_SUITE_P.
  const char* jmeno;
  const char* soubor;
  std::string obsah;
  // These are the ODD values of the rows read as valid, in reading order; rows dropped for damage
  // are absent.
  std::vector<int> platne;
  std::string zprava;    // a part of the one message expected ("{f}" stands for the file), empty: none
  std::string varovani;  // a part of the one warning expected, empty: none
};

std::vector<Poskozeni> PripadyPoskozeni() {
  const std::string hlavicka3 = "@\r\n&\r\n3\r\nODD\r\nDIL\r\nPOR\r\n";
  // In this table, every header fault leaves no valid rows, while row damage drops only the rows
  // involved. LF or mixed line ends, empty lines and a trailing 0x1A are accepted with no message.
  // Extra rows, UTF-8 text and a falling compartment number give warnings only.
  return {
      {"CountLineWithoutDigits", "PP.FST", "@\r\n&\r\ntři\r\nODD\r\n1\r\n1\r\n", {},
       "Poškozená hlavička: řádek s počtem sloupců neobsahuje číslice", ""},
      {"RowCountWithoutDigits", "PP.FST", "@\r\n&\r\n1\r\nODD\r\nx\r\n1\r\n", {},
       "řádek s počtem řádků neobsahuje číslice", ""},
      {"FileEndsInsideTheHeader", "PP.FST", "@\r\n&\r\n3\r\nODD\r\nDIL", {}, "soubor končí uvnitř hlavičky", ""},
      {"ColumnCountBeyondTheFile", "PP.FST", "@\r\n&\r\n40000\r\nODD\r\n1\r\n1\r\n", {},
       "počet sloupců 40000 je větší, než soubor pojme", ""},
      {"DataFileWithoutOdd", "BZL.FST", "@\r\n&\r\n1\r\nDIL\r\n1\r\na\r\n", {}, "chybí sloupec ODD", ""},
      // The row of line 9 runs on into line 10; the message names the line it starts on.
      {"ShortRow", "PP.FST", hlavicka3 + "4\r\n1@a@1\r\n2@b\r\n3@c@3\r\n4@d@4\r\n", {1, 4},
       "řádek 9, sloupec POR", ""},
      {"LongRow", "PP.FST", hlavicka3 + "2\r\n1@a@1@navic\r\n2@b@2\r\n", {2}, "řádek 8, sloupec POR", ""},
      {"FileEndsInsideARow", "PP.FST", hlavicka3 + "2\r\n1@a@1\r\n2@b", {1},
       "Soubor končí uvnitř řádku; řádek se nepoužije", ""},
      // The short last row ends with its line end: the message names its own
      // line 9, not line 10 after the end.
      {"FileEndsInsideARowWithItsLineEnd", "PP.FST", hlavicka3 + "2\r\n1@a@1\r\n2@b\r\n", {1},
       "Soubor končí uvnitř řádku; řádek se nepoužije (soubor \"{f}\", řádek 9, sloupec DIL)", ""},
      {"RowWithoutSeparators", "PP.FST", hlavicka3 + "3\r\n1@a@1\r\nradek bez oddelovacu\r\n3@c@3\r\n", {1, 3},
       "neobsahuje žádný oddělovač \"@\"; řádek se nepoužije, čtení pokračuje dalším řádkem (soubor \"{f}\", "
       "řádek 9, sloupec ODD)", ""},
      {"NulByteInsideAValue", "PP.FST", hlavicka3 + "2\r\n1@a" + std::string(1, '\0') + "b@1\r\n2@b@2\r\n", {2},
       "bajt 0x00, který žádná hodnota IS HÚL nemá; řádek se nepoužije (soubor \"{f}\", "
       "řádek 8, sloupec DIL)", ""},
      {"FfBytesInsteadOfAValue", "PP.FST", hlavicka3 + "2\r\n1@\xFF\xFF@1\r\n2@b@2\r\n", {2},
       "bajt 0xFF, který žádná hodnota IS HÚL nemá; řádek se nepoužije (soubor \"{f}\", "
       "řádek 8, sloupec DIL)", ""},
      {"LfLineEnds", "PP.FST", "@\n&\n3\nODD\nDIL\nPOR\n2\n1@a@1\n2@b@2\n", {1, 2}, "", ""},
      {"MixedLineEnds", "PP.FST", "@\r\n&\n3\r\nODD\nDIL\r\nPOR\n3\r\n1@a@1\n2@b@2\r\n3@c@3\n", {1, 2, 3}, "",
       ""},
      {"EmptyLinesAndDosEndOfFile", "PP.FST", hlavicka3 + "2\r\n1@a@1\r\n\r\n\n2@b@2\r\n\x1A", {1, 2}, "", ""},
      // Rows beyond the header's count are read and reported once: how many, from which line.
      {"MoreRowsThanTheHeaderSaysTwo", "PP.FST", hlavicka3 + "2\r\n1@a@1\r\n2@b@2\r\n3@c@3\r\n4@d@4\r\n",
       {1, 2, 3, 4}, "",
       "Hlavička uvádí 2 řádků dat, soubor jich má 4; 2 řádků za tímto počtem se čte také (soubor \"{f}\", "
       "řádek 10)"},
      {"MoreRowsThanTheHeaderSaysZero", "PP.FST", hlavicka3 + "0\r\n1@a@1\r\n2@b@2\r\n", {1, 2}, "",
       "Hlavička uvádí 0 řádků dat, soubor jich má 2; 2 řádků"},
      {"MoreRowsThanTheHeaderSaysMinusOne", "PP.FST", hlavicka3 + "-1\r\n1@a@1\r\n2@b@2\r\n", {1, 2}, "",
       "1 řádků za tímto počtem se čte také"},
      // A column count above the names takes data rows for names.
      {"ColumnCountAboveTheNames", "PP.FST", "@\r\n&\r\n5\r\nODD\r\nDIL\r\nPOR\r\n2\r\n1@a@1\r\n2@b@2\r\n", {},
       "hlavička uvádí 5 sloupců, ale na řádku 8, kde má být jméno sloupce 5, je řádek dat", ""},
      {"ColumnCountBelowTheNames", "PP.FST", "@\r\n&\r\n2\r\nODD\r\nDIL\r\nPOR\r\n2\r\n1@a@1\r\n", {},
       "není jmen sloupců víc než 2, kolik uvádí hlavička?", ""},
      {"FewerRowsThanTheHeaderSays", "PP.FST", hlavicka3 + "5\r\n1@a@1\r\n2@b@2\r\n", {1, 2},
       "Soubor končí po 2 řádcích dat, hlavička jich uvádí 5", ""},
      {"ValueOver2000Characters", "PP.FST", hlavicka3 + "2\r\n1@" + std::string(2500, 'x') + "@1\r\n2@b@2\r\n",
       {1, 2}, "Hodnota delší než 2000 znaků je zkrácena", ""},
      {"Utf8Text", "PP.FST", hlavicka3 + "2\r\n1@\xC4\x8D@1\r\n2@\xC5\x99@2\r\n", {1, 2}, "",
       "řídicí, rámečkové nebo blokové znaky"},
      {"CompartmentsGoingDown", "PP.FST", hlavicka3 + "3\r\n2@a@1\r\n1@a@1\r\n3@a@1\r\n", {2, 1, 3}, "",
       "Oddělení 1 následuje po oddělení 2"},
  };
}

class IshulDamagedFile_ : public ::testing::TestWithParam<Poskozeni> {};

// Each case gets its own temp dir and port, so messages from one file never count toward another.
TEST_P(IshulDamagedFile_, IsReportedWithItsPlaceAndLeavesOtherRowsIntact) {
  const Poskozeni& p = GetParam();
  test::TempDir dir;
  ScriptedPort port;
  ScopedUi scoped(port);
  std::string f = dir.write(p.soubor, p.obsah).string();
  TPrenasecZeStandarduData r(f);
  std::vector<int> platne;
  // kroku caps the loop at 100 reads, so a reader that never reaches its end fails the comparison
  // instead of hanging.
  int kroku = 0;
  for (r.NactiRadek(); !r.GetKonec() && kroku < 100; r.NactiRadek(), ++kroku)
    if (r.RadekPlatny()) platne.push_back(r.GetCisloOddeleni());
  EXPECT_EQ(platne, p.platne);
  // A non-empty fragment, with "{f}" replaced by the file's path, must occur in exactly one text.
  // That text must also name the file and a line.
  auto jedna = [&](const std::vector<std::string>& texty, std::string cast) {
    if (cast.empty()) return;
    if (auto at = cast.find("{f}"); at != std::string::npos) cast.replace(at, 3, f);
    int shod = 0;
    for (const auto& t : texty)
      if (t.find(cast) != std::string::npos) {
        ++shod;
        EXPECT_NE(t.find(f), std::string::npos) << t;
        EXPECT_NE(t.find("řádek "), std::string::npos) << t;
      }
    EXPECT_EQ(shod, 1) << cast;
  };
  jedna(port.messages(), p.zprava);
  jedna(port.warnings(), p.varovani);
  // An empty expectation means none of that kind at all, so stray messages or warnings fail the
  // case too.
  if (p.zprava.empty()) {
    EXPECT_TRUE(port.messages().empty());
  }
  if (p.varovani.empty()) {
    EXPECT_TRUE(port.warnings().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IshulDamagedFile_, ::testing::ValuesIn(PripadyPoskozeni()),
                         [](const auto& info) { return std::string(info.param.jmeno); });

// The 2100-character value is cut to 2000, and none of the surplus spills into POR.
TEST_F(IshulReader_, OverLongValueIsCutAndTheNextColumnKeepsItsValue) {
  std::string f = Zapis("X.FST", DatovySoubor({"ODD", "TEXT", "POR"}, {{"1", std::string(2100, 'y'), "p"}}));
  TPrenasecZeStandarduData r(f);
  r.NactiRadek();
  EXPECT_TRUE(r.RadekPlatny());
  EXPECT_EQ(r.Hodnota("TEXT"), std::string(2000, 'y'));
  EXPECT_EQ(r.Hodnota("POR"), "p");
}

TEST_F(IshulReader_, CodeListHeaderAndRows) {
  std::string f = Zapis("cis_052.FST", test::Cp852("ORG_UR1\r\n2\r\nkod\r\nPOPIS\r\n@\r\n2\r\n1@Lesní správa\r\n2@Polesí\r\n"));
  TPrenasecZeStandarduCiselnik c(f);
  EXPECT_EQ(c.GetJmenoCiselniku(), "ORG_UR1");
  EXPECT_EQ(c.GetPocetHodnotHlavicky(), 2);
  EXPECT_EQ(c.GetPocetDatovychRadku(), 2);
  EXPECT_EQ(c.JmenoSloupce(0), "KOD");
  c.NactiRadek();
  EXPECT_TRUE(c.RadekPlatny());
  EXPECT_EQ(c.HodnotaSloupce(1), "Lesní správa");
  EXPECT_EQ(c.GetCtenyChar(), "\n");
  c.NactiRadek();
  EXPECT_EQ(c.HodnotaSloupce(1), "Polesí");
  c.NactiRadek();
  EXPECT_TRUE(c.GetKonec());
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(IshulReader_, CodeListRowOfWrongLengthIsReportedAndSkipped) {
  std::string f = Zapis("cis_052.FST", "X\r\n2\r\nKOD\r\nPOPIS\r\n@\r\n3\r\n1@a@navic\r\n2\r\n3@c\r\n");
  TPrenasecZeStandarduCiselnik c(f);
  std::vector<std::string> kody;
  for (c.NactiRadek(); !c.GetKonec(); c.NactiRadek())
    if (c.RadekPlatny()) kody.push_back(c.HodnotaSloupce(0));
  EXPECT_EQ(kody, std::vector<std::string>{"3"});
  ASSERT_EQ(port.messages().size(), 2u);
  EXPECT_EQ(port.messages()[0].rfind("Chybná délka řádku \"a\" (soubor \"" + f + "\", řádek 7, sloupec POPIS)", 0), 0u)
      << port.messages()[0];
  EXPECT_EQ(port.messages()[1].rfind("Chybná délka řádku \"2\" (soubor \"" + f + "\", řádek 8, sloupec KOD)", 0), 0u)
      << port.messages()[1];
}

// The header promises 5 rows, but the file ends inside the second row. That row is reported as a
// wrong length and ends the list, and kroku guards against an endless loop.
TEST_F(IshulReader_, TruncatedCodeListEndsTheRowAndTheList) {
  std::string f = Zapis("cis_052.FST", "X\r\n2\r\nKOD\r\nPOPIS\r\n@\r\n5\r\n1@a\r\n2");
  TPrenasecZeStandarduCiselnik c(f);
  int platnych = 0, kroku = 0;
  for (c.NactiRadek(); !c.GetKonec() && kroku < 10; c.NactiRadek(), ++kroku) platnych += c.RadekPlatny();
  EXPECT_TRUE(c.GetKonec());
  EXPECT_EQ(platnych, 1);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_NE(port.messages()[0].find("Chybná délka řádku \"2\""), std::string::npos);
}

// "2a" makes the column count invalid, so the code list is empty from the start and gives one
// damaged-header message. This differs from the data file's "N: 3 ks" above, which was accepted.
TEST_F(IshulReader_, CodeListWithNonNumericCountIsEmpty) {
  std::string f = Zapis("cis_052.FST", "X\r\n2a\r\nKOD\r\nPOPIS\r\n@\r\n1\r\n1@a\r\n");
  TPrenasecZeStandarduCiselnik c(f);
  EXPECT_TRUE(c.GetKonec());
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_NE(port.messages()[0].find("Poškozená hlavička"), std::string::npos);
}

}  // namespace
}  // namespace lestra::formats::standard
