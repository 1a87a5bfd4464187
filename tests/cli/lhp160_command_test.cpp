// lestra lhp160 dump / show on record files made from the field layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/lhp160_test_support.h"
#include "platform/csv.h"
#include "run_lestra.h"

namespace {

namespace lhp = lestra::formats::lhp160;
using lhp::test::Veta;

// Only what lestra prints on standard output, or only standard error.
CommandRun LestraOut(const std::string& arguments) {
  // Standard error is thrown away and standard input is empty, so the captured text holds only
  // standard output and no question can be answered.
  return Shell(std::string(LESTRA_EXE) + " " + arguments + " 2>/dev/null </dev/null");
}
CommandRun LestraErr(const std::string& arguments) {
  // The order of redirections matters: 2>&1 first sends standard error where the captured standard
  // output goes, then >/dev/null moves standard output alone away, leaving only standard error
  // captured.
  return Shell(std::string(LESTRA_EXE) + " " + arguments + " 2>&1 >/dev/null </dev/null");
}

class Lhp160Command : public LestraScratch {
 protected:
  // Three records made from the same base record: a changes text field 1, b changes text fields 23
  // and 16, and c sets numeric field 7 to 6, which the show test later expects as a second
  // compartment, ODD 6, beside ODD 5.
  std::vector<Veta> Unit() {
    Veta a = lhp::test::ZakladniVeta(), b = a, c = a;
    a.Text(1, "Žďár");
    b.Text(23, "BK").Text(16, "2");
    c.Num(7, 6);
    return {a, b, c};
  }
  // Writes the records in the given code page, Windows-1250 unless told otherwise, to a file under
  // the scratch root and returns its path for the command line.
  std::string Write(const std::string& name, const std::vector<Veta>& vety,
                    lestra::platform::CodePage cp = lestra::platform::CodePage::Windows1250) {
    std::filesystem::path f = root / name;
    lhp::test::Zapis(f, lhp::test::SouborVet(vety, cp));
    return f.string();
  }
  // The CSV line dump is expected to print for one record: fields 1 to kFieldCount in order,
  // exactly as Pole returns them, padding included.
  static std::string Row(const Veta& v) {
    std::vector<std::string> fields;
    for (int i = 1; i <= lhp::kFieldCount; ++i) fields.push_back(v.Pole(i));
    return lestra::platform::csvLine(fields);
  }
};

TEST_F(Lhp160Command, DumpPrintsEveryRecordUntrimmed) {
  const auto vety = Unit();
  auto r = Lestra(home() + "lhp160 dump " + Write("UNIT.01v", vety));
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> header;
  // The header row names the columns D1 to D65.
  for (int i = 1; i <= 65; ++i) header.push_back("D" + std::to_string(i));
  EXPECT_EQ(r.out, lestra::platform::csvLine(header) + Row(vety[0]) + Row(vety[1]) + Row(vety[2]));
  // The padding survives: "Žďár " keeps its trailing space and the seventh field its leading
  // spaces, so the untrimmed claim is checked on real text.
  EXPECT_EQ(Row(vety[0]).rfind("Žďár ,1,23,45,6,12,  5,a,10,123,  ,  ,2,A,     ,1  ,0250,", 0), 0u) << Row(vety[0]);
}

TEST_F(Lhp160Command, DumpInAnotherCodePageAndOfTheDbaseForm) {
  const auto vety = Unit();
  // The file is written in CP852 and read with --codepage 852, so the decoded row must equal the
  // same CSV line as in the Windows-1250 case.
  auto r = Lestra(home() + "lhp160 dump --codepage 852 " + Write("U852.01v", vety, lestra::platform::CodePage::Cp852));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\r\n" + Row(vety[0])), std::string::npos) << r.out;

  // The same records as a dBase table.
  lhp::test::ZapisDbf(root / "UNIT.DBF", vety);
  auto d = Lestra(home() + "lhp160 dump " + (root / "UNIT.DBF").string());
  ASSERT_EQ(d.status, 0) << d.out;
  // The table holds what the columns keep: texts without their padding.
  EXPECT_NE(d.out.find("\r\nŽďár,1,23,45,6,12,5,a,10,123,,,2,A,,1,0250,85,"), std::string::npos) << d.out;
}

TEST_F(Lhp160Command, ShowPrintsTheUnitAndItsCompartments) {
  const std::string file = Write("UNIT.01v", Unit());
  auto r = LestraOut(home() + "lhp160 show " + file);
  ASSERT_EQ(r.status, 0) << r.out;
  // rfind at position 0 only matches a prefix, so the output must begin with the TLHC line.
  EXPECT_EQ(r.out.rfind("TLHC\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n  LHC_KOD = 123456\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  LHC_NAZ = \"Ze staré věty :123456  Žďár\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  PUVOD_DAT = \"LHP 160\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nTOddeleni \"ODD 5\"\n  ODD = 5\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nTOddeleni \"ODD 6\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TDilec \"DIL a\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TPorost \"POR a\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TPorostniSkupina \"SKUP  2 \""), std::string::npos) << r.out;

  // --odd 6 keeps compartment 6 and drops compartment 5 from the output.
  auto one = LestraOut(home() + "lhp160 show --odd 6 " + file);
  ASSERT_EQ(one.status, 0) << one.out;
  EXPECT_EQ(one.out.find("\"ODD 5\""), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\nTOddeleni \"ODD 6\"\n"), std::string::npos) << one.out;

  // A compartment number that matches no record exits 1 and names the number.
  auto none = Lestra(home() + "lhp160 show --odd 7 " + file);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("no compartment 7"), std::string::npos) << none.out;
}

TEST_F(Lhp160Command, MessagesGoToStandardError) {
  Veta bad = lhp::test::ZakladniVeta();
  // A non-numeric field 18 does not fail the run: it counts as 0, and file, record and field are
  // reported on standard error.
  bad.Text(18, "8x");
  const std::string file = Write("BAD.01v", {bad});
  auto r = LestraErr(home() + "lhp160 show " + file);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Soubor \"" + file + "\", řádek 1, pole D18: \"8x\" není číslo; počítá se 0."), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Z lhp načítám oddělení   5"), std::string::npos) << r.out;
}

TEST_F(Lhp160Command, UnreadableFileOrWrongOptionFails) {
  const std::string missing = (root / "NENI.01v").string();
  for (const char* sub : {"dump ", "show "}) {
    auto r = Lestra(home() + "lhp160 " + sub + missing);
    EXPECT_EQ(r.status, 1) << sub;
    EXPECT_NE(r.out.find("Nemohu otevřít soubor LHP160 \"" + missing + "\""), std::string::npos) << r.out;
  }
  // Bad options or a missing subcommand exit 2, apart from the 1 given for an unreadable file.
  EXPECT_EQ(Lestra(home() + "lhp160 dump --codepage 999 " + Write("X.01v", Unit())).status, 2);
  EXPECT_EQ(Lestra(home() + "lhp160").status, 2);
}

// A file without records is no unit: nothing is shown and the run fails.
TEST_F(Lhp160Command, ShowOfAnEmptyFileFails) {
  lhp::test::Zapis(root / "EMPTY.01v", "");
  auto r = Lestra(home() + "lhp160 show " + (root / "EMPTY.01v").string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find((root / "EMPTY.01v").string() + ": no records"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("TLHC"), std::string::npos) << r.out;
}

// A description file cut short or a directory in its place is named, and the
// unit is shown without the descriptions it lacks.
TEST_F(Lhp160Command, ShowNamesABrokenDescriptionFile) {
  const std::string file = Write("UNIT.01v", Unit());
  const auto tlh = root / "UNIT01.tlh";
  // Keeping only the first 300 bytes of one description record leaves record 1 incomplete.
  lhp::test::Zapis(tlh, lhp::test::ZaznamPopisu(5, 'a', {"popis"}).substr(0, 300));
  auto r = LestraErr(home() + "lhp160 show " + file);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Nešel načíst popis \"" + tlh.string() + "\": záznam 1 je neúplný."), std::string::npos)
      << r.out;

  std::filesystem::remove(tlh);
  // A directory in the description file's place cannot be opened as text; the show still exits 0.
  std::filesystem::create_directory(tlh);
  r = LestraErr(home() + "lhp160 show " + file);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Nemohu otevřít textový soubor \"" + tlh.string() + "\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("popis file"), std::string::npos) << r.out;
}

// The bundled record file: every compartment is printed in full, whichever
// addresses the elements of the one before had.
TEST_F(Lhp160Command, ShowPrintsEveryCompartmentInFull) {
  // Any "(shown above)" here would mean a compartment was cut short by matching an address from an
  // earlier compartment's tree.
  auto r = LestraOut(home() + "lhp160 show " + std::string(LESTRA_TEST_FIXTURES) + "/lhp160/UKAZKA.01v");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("(shown above)"), std::string::npos) << r.out;
}

}  // namespace
