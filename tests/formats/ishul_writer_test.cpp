// The IS HÚL writer on a small unit: every file kind byte for byte, under
// either decimal separator, and the faults of a failed export.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "formats/standard/export_maj.h"
#include "formats/standard/export_standard.h"
#include "formats/standard/export_standard_columns.h"
#include "formats/standard/fst_layout.h"
#include "framework/property.h"
#include "framework/separator_guard.h"
#include "ishul_writer_unit.h"
#include "platform/codepage.h"
#include "platform/home.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::standard {

using zapis::BalanceShares;

// A species row whose abbreviation cannot be read.
class TDrevinaChybna : public forest::TDrevina {
  // A species whose DR_ZKR value cannot be read; it is used to make one PP.FST row fail.
  LESTRA_CLASS(TDrevinaChybna, forest::TDrevina)
  std::string Chyba() const { throw std::runtime_error("nečitelná zkratka"); }
};
// Registers Chyba as the computed DR_ZKR property, so every read of DR_ZKR on this class throws
// std::runtime_error.
LESTRA_PROPERTIES(TDrevinaChybna) { c.Computed<&TDrevinaChybna::Chyba>("DR_ZKR"); }

namespace {

namespace fs = std::filesystem;
using test::Obsah;
using test::Seznam;

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class IshulWriterTest : public ::testing::Test {
 protected:
  // The master list holds every column name, including NEZNAMA, which no file has.
  void SetUp() override {
    platform::resetHomeForTests();
    platform::setHomeOverride(tmp.path() / "home");
    dir = tmp.path() / "ISHUL";
    fs::create_directories(dir);
    master = Seznam({"LHC_KOD", "LHC_NAZ", "MVYCH_DO40", "ODD", "DIL", "POR", "KATEGORIE", "LES_OBL",
                     "POR_TEXT", "PSK", "PSK_P", "KU_KOD", "PSK_TEXT", "ETAZ", "ETAZ_PS", "ZAL_DRUH", "ZAL_P",
                     "ZAL_DR", "ZAL_DR_P", "DR_ZKR", "ZAST", "POSKOZ_D", "POSKOZ_R", "BZL", "BZL_P", "BZL_VYUZ",
                     "JP", "DRUH_POZ", "JP_VYUZ", "OST", "OST_VYUZ", "PAR_CIS", "CP_CAST", "NEZNAMA"});
    lhcList = Seznam({"LHC_KOD", "LHC_NAZ", "MVYCH_DO40"});
    // ppList also names BZL_VYUZ and JINA, which PP.FST does not carry.
    ppList = Seznam({"LHC_KOD", "ODD", "DIL", "POR", "KATEGORIE", "LES_OBL", "POR_TEXT", "PSK", "PSK_P",
                     "PSK_TEXT", "ETAZ", "ETAZ_PS", "ZAL_DRUH", "ZAL_P", "ZAL_DR", "ZAL_DR_P", "DR_ZKR", "ZAST",
                     "POSKOZ_D", "POSKOZ_R", "BZL_VYUZ", "JINA"});
    bzlList = Seznam({"LHC_KOD", "ODD", "DIL", "POR", "BZL", "BZL_P", "BZL_VYUZ"});
    jpList = Seznam({"ODD", "POR", "JP", "DRUH_POZ", "JP_VYUZ"});
    ostList = Seznam({"ODD", "OST", "OST_VYUZ"});
    cppList = Seznam({"ODD", "PSK", "PAR_CIS", "CP_CAST"});
    cpbList = Seznam({"ODD", "BZL", "PAR_CIS"});
    // cpjList puts DRUH_POZ before PAR_CIS, the reverse of the order CPJ.FST writes them.
    cpjList = Seznam({"ODD", "JP", "DRUH_POZ", "PAR_CIS"});
  }
  void TearDown() override { platform::resetHomeForTests(); }

  // The export of the small unit; the compartment is handed out once.
  ExportStandardu Export(test::MalyCelek& unit, GeneraceExportu g) {
    ExportStandardu e;
    e.adresar = dir;
    e.generace = g;
    e.seznamExport = master.get();
    e.seznamLHC = lhcList.get();
    e.seznamPP = ppList.get();
    e.seznamBZL = bzlList.get();
    e.seznamJP = jpList.get();
    e.seznamOST = ostList.get();
    e.seznamCPP = cppList.get();
    e.seznamCPB = cpbList.get();
    e.seznamCPJ = cpjList.get();
    e.lhc = &unit.lhc;
    // `unit` is captured by reference, so it must outlive the export. `given` makes the
    // compartment come out once, followed by nullptr.
    e.dalsiOddeleni = [&unit, given = false]() mutable -> forest::TOddeleni* {
      if (given) return nullptr;
      given = true;
      return unit.odd;
    };
    // Collects every status line, so a test can check the exact texts, case and leading blank
    // included.
    e.status = [this](const std::string& t) { status.push_back(t); };
    return e;
  }

  lestra::test::TempDir tmp;
  fs::path dir;
  platform::ScriptedPort port;
  platform::ScopedUi scoped{port};
  std::unique_ptr<forest::TLesniStringListElement> master, lhcList, ppList, bzlList, jpList, ostList, cppList,
      cpbList, cpjList;
  std::vector<std::string> status;
};

const std::string kUnit = "123";

// Runs each test once for each decimal separator.
class IshulWriterFiles : public IshulWriterTest, public ::testing::WithParamInterface<char> {};

// The file bytes must not depend on the separator. For example, MVYCH_DO40 1234.56789 is written
// as "1234.57" under both.
TEST_P(IshulWriterFiles, EveryDataFileByteForByte) {
  lestra::test::SeparatorGuard separator(GetParam());
  test::MalyCelek unit;
  ASSERT_TRUE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok2000), port)) << ::testing::PrintToString(port.errors());

  // The "@" and "&" in the unit's name become blanks.
  EXPECT_EQ(Obsah(dir / "LHC.FST"),
            Lines({"@", "&", "3", "LHC_KOD", "LHC_NAZ", "MVYCH_DO40", "1", "123@Lesy \xAC\xA0slav  \x81@1234.57"}));
  // Categories are joined by "&" and the blanks of LES_OBL are dropped. In the stand text, "@" and
  // "&" turn into blanks. PSK_TEXT "x@y&z" becomes "x y z".
  const std::string stand = "123@12@a@1@10&32a@41a@Text   \xFD\xA0" "dek  druh\xEC   konec@1a@1.50@x y z@";
  // Storey 1 gets one row per living species, and the deleted MD row is left out. Shares 60, 40
  // and 0 are balanced to 59, 40 and 1. Storey 2 has no species and gets one row: ZAL_P is 0.75,
  // the sum of 0,5 and 0,25, and the afforestation shares 100 and 0 come out as 99&1.
  EXPECT_EQ(Obsah(dir / "PP.FST"),
            Lines({"@", "&", "20", "LHC_KOD", "ODD", "DIL", "POR", "KATEGORIE", "LES_OBL", "POR_TEXT", "PSK", "PSK_P",
                   "PSK_TEXT", "ETAZ", "ETAZ_PS", "ZAL_DRUH", "ZAL_P", "ZAL_DR", "ZAL_DR_P", "DR_ZKR", "ZAST",
                   "POSKOZ_D", "POSKOZ_R", "4",
                   stand + " 1 @0.13@@@@@SM@59@@",
                   stand + " 1 @0.13@@@@@BK@40@2@4",
                   stand + " 1 @0.13@@@@@BO@1@@",
                   stand + " 2 @1.00@U@0.75@SM&BK@99&1@@0@@"}));
  // BZL_P 0.3 gets two decimals, and the "@" in the use text becomes a blank.
  EXPECT_EQ(Obsah(dir / "BZL.FST"), Lines({"@", "&", "7", "LHC_KOD", "ODD", "DIL", "POR", "BZL", "BZL_P", "BZL_VYUZ",
                                           "1", "123@12@a@1@1@0.30@cesta \x84"}));
  EXPECT_EQ(Obsah(dir / "JP.FST"),
            Lines({"@", "&", "5", "ODD", "POR", "JP", "DRUH_POZ", "JP_VYUZ", "1", "12@1@2@10@louka"}));
  EXPECT_EQ(Obsah(dir / "OST.FST"), Lines({"@", "&", "3", "ODD", "OST", "OST_VYUZ", "1", "12@3@sklad x"}));
  EXPECT_EQ(Obsah(dir / "CPP.FST"),
            Lines({"@", "&", "4", "ODD", "PSK", "PAR_CIS", "CP_CAST", "1", "12@1a@123@1/2"}));
  EXPECT_EQ(Obsah(dir / "CPB.FST"), Lines({"@", "&", "3", "ODD", "BZL", "PAR_CIS", "1", "12@1@77"}));
  // The other land had no parcel part: it is given an empty one; the header
  // follows the row's order, not the list's.
  EXPECT_EQ(Obsah(dir / "CPJ.FST"), Lines({"@", "&", "4", "ODD", "JP", "PAR_CIS", "DRUH_POZ", "1", "12@2@@"}));
  // No owners' list is set, so the owner name is empty in both rows.
  EXPECT_EQ(Obsah(dir / "MAJ.FST"),
            Lines({"@", "&", "12", "LHC_KOD", "MAJ_KOD", "KU_KOD", "MAJ_NAZ", "MAJ_DRUH", "LV", "PARCIS", "PARPOD",
                   "PARDIL", "PARVYM", "DRUH_POZ", "PUPFL", "2", "123@0@654321@@0@0@@@@@@", "123@0@0@@0@0@@@@@@"}));
}

INSTANTIATE_TEST_SUITE_P(Separators, IshulWriterFiles, ::testing::Values('.', ','));

// Names in a column list that a file lacks are warned about and skipped. A list given in a
// different order warns and is written in the file's order.
TEST_F(IshulWriterTest, ListNamesTheRowsDoNotCarryAreLeftOutAndReported) {
  test::MalyCelek unit;
  ASSERT_TRUE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok2000), port));
  const auto warnings = port.warnings();
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Sekce \"PolozkyStandarduPP_FST\": položky BZL_VYUZ soubor PP.FST nemá, nezapíší se."),
            warnings.end());
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Sekce \"PolozkyStandarduCPJ_FST\": položky jsou uvedeny v jiném pořadí, než je soubor "
                      "CPJ.FST zapisuje; zapíší se v pořadí souboru."),
            warnings.end());
  // The status line names each data file and the compartment.
  for (const char* text : {"exportuji do BZL.FST 12", " Exportuji do JP.FST 12", " Exportuji do OST.FST 12",
                           "exportuji do PP.FST 12", "exportuji do CPB.FST 12", "exportuji do CPJ.FST 12",
                           "exportuji do CPP.FST 12", " Načítám majitele a katastry z oddělení 12"})
    EXPECT_NE(std::find(status.begin(), status.end(), text), status.end()) << text;
  // The master list is left marked for the last data file written.
  EXPECT_EQ(master->EntryValue("PAR_CIS"), "ANO");
  // Columns not chosen for the last data file stay "NE".
  EXPECT_EQ(master->EntryValue("ZAST"), "NE");
}

// The balancing changes the unit itself, not only the written rows: after the export, SM holds 59
// and BO holds 1.
TEST_F(IshulWriterTest, SharesAreBalancedInTheCompartment) {
  test::MalyCelek unit;
  ASSERT_TRUE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok1999), port));
  // Storey 1 of the first stand group of the first stand.
  auto* storey = unit.odd->Dilec()->PorostNa(0)->PorostniSkupina(0)->As<forest::TPorostniSkupina>()->EtazMN()->GetElement(0);
  auto* species = storey->As<forest::TEtaz>()->DrevinaMN();
  EXPECT_EQ(species->Drevina(0)->GetZAST(), 59);
  EXPECT_EQ(species->Drevina(2)->GetZAST(), 1);
}

// Builds owner "5" with a branch "___"/"1" and a kind "2" holding "___" and "7". A "___" level
// counts as missing, so only 5/2/7 forms a group and gives a row.
TEST_F(IshulWriterTest, OwnerGroupsWithoutKindOrCadastreGiveNoRows) {
  framework::TOwnerEntity groups;
  auto group = [](framework::TEntity& in, const std::string& name) {
    auto* g = new framework::TOwnerEntity();
    g->SetName(name);
    in.SetNextElement(g);
    return g;
  };
  auto* owner = group(groups, "5");
  group(*group(*owner, "___"), "1");
  auto* kind = group(*owner, "2");
  group(*kind, "___");
  group(*kind, "7");
  ASSERT_EQ(SkupinyMaj(groups).size(), 1u);
  EXPECT_EQ(SkupinyMaj(groups)[0].kuKod, "7");
  EXPECT_EQ(PocetRadkuMAJ(groups), 1);

  // The session's pass over the compartments.
  test::MalyCelek unit;
  // Collects owners and cadastres from each compartment handed out. The unit yields two MAJ rows
  // and one status line per compartment.
  framework::TOwnerEntity katDleMaj;
  std::vector<std::string> shown;
  bool given = false;
  VytvorKatDleMaj(
      katDleMaj, [&]() -> forest::TOddeleni* { return given ? nullptr : (given = true, unit.odd); },
      [&](const std::string& t) { shown.push_back(t); });
  EXPECT_EQ(PocetRadkuMAJ(katDleMaj), 2);
  EXPECT_EQ(shown, std::vector<std::string>{" Načítám majitele a katastry z oddělení 12"});
}

// The largest share gives one point to each zero share, but only while it keeps at least one
// point. {1,0,0} stays as it is, {2,0,0} gives only once, and with two tied 50s the second one
// gives both points.
TEST(IshulWriterShares, LargestGivesOnlyWhileItKeepsOne) {
  struct Case {
    std::vector<std::int32_t> in, out;
  };
  const Case cases[] = {
      {{60, 40, 0}, {59, 40, 1}},       {{50, 50, 0, 0}, {50, 48, 1, 1}}, {{1, 0, 0}, {1, 0, 0}},
      {{2, 0, 0}, {1, 1, 0}},           {{0, 0}, {0, 0}},                 {{}, {}},
      {{100}, {100}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> shares = c.in;
    BalanceShares(shares);
    EXPECT_EQ(shares, c.out) << ::testing::PrintToString(c.in);
  }
}

// "@" always becomes a blank, while "&" becomes one only when the second argument is true. CRLF
// becomes two blanks, and a letter outside code page 852 becomes "?".
TEST(IshulWriterValues, CodePage852SeparatorsAndNumbers) {
  lestra::test::SeparatorGuard separator(',');
  EXPECT_EQ(FstText("Řeka äüô", false), "\xFC" "eka \x84\x81\x93");
  EXPECT_EQ(FstText("a@b&c\r\nd", false), "a b&c  d");
  EXPECT_EQ(FstText("a@b&c\r\nd", true), "a b c  d");
  EXPECT_EQ(FstText("cena 5 €", true), "cena 5 ?");
  // Decimals always use "." even under a comma separator, and -0.004 rounds to "0.00" without a
  // sign.
  EXPECT_EQ(FstDecimal(0.125), "0.13");  // half away from zero
  EXPECT_EQ(FstDecimal(-0.004), "0.00");
  // With the default, 12345.678 comes out as 12345.70; with 8 it comes out as 12345.68.
  EXPECT_EQ(FstDecimal(12345.678), "12345.70");
  EXPECT_EQ(FstDecimal(12345.678, 8), "12345.68");
  EXPECT_EQ(FstInteger(-7), "-7");
}

// Letters code page 852 lacks are written as "?" and reported once per
// column of a file, naming the column and the first element, however many
// rows repeat the value.
TEST_F(IshulWriterTest, LettersCodePage852LacksAreReportedOncePerColumn) {
  // Letters outside code page 852 are put into both stands' texts and both stand groups' texts.
  // Only the first element to hit each column is named in a warning.
  test::MalyCelek unit;
  forest::TPorost* por = unit.odd->Dilec()->PorostMN()->GetElement(0)->As<forest::TPorost>();
  ASSERT_NE(por, nullptr);
  por->PridejRadekTextu("森林");
  auto* psk = por->PorostniSkupinaMN()->GetElement(0);
  psk->SetPropertyText("PSK_TEXT", "林 u cesty");
  auto* por2 = test::Pridej<forest::TPorost>(unit.odd->Dilec()->PorostMN(), {{"POR", "2"}});
  por2->PridejRadekTextu("další 森");
  test::Pridej<forest::TPorostniSkupina>(por2->PorostniSkupinaMN(), {{"PSK", "2 a"}, {"PSK_TEXT", "又"}});
  ASSERT_TRUE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok2000), port));
  // A warning names an element by its CeleOznaceni property.
  auto designation = [](framework::TElement* e) { return framework::GetPropertyValueText(e, "CeleOznaceni"); };
  const std::string tail = ": znaky, které kódová stránka 852 nemá, se zapisují jako \"?\" (poprvé u ";
  std::vector<std::string> lost;
  for (const std::string& w : port.warnings())
    if (w.find("kódová stránka 852") != std::string::npos) lost.push_back(w);
  EXPECT_EQ(lost, (std::vector<std::string>{"Soubor PP.FST, sloupec POR_TEXT" + tail + designation(por) + ").",
                                            "Soubor PP.FST, sloupec PSK_TEXT" + tail + designation(psk) + ")."}));
  // The letter is replaced in place, and the rest of the text is kept.
  EXPECT_NE(Obsah(dir / "PP.FST").find("? u cesty"), std::string::npos);
}

// Prvni writes neither LHC.FST nor a year line. Rok1999 writes OST.FST only when `ost` is set, and
// Rok2000 adds the three parcel-part files.
TEST_F(IshulWriterTest, GenerationsWriteTheirFileSets) {
  struct Case {
    GeneraceExportu g;
    bool ost;
    std::vector<std::string> files;
    std::string year;
  };
  const Case cases[] = {
      {GeneraceExportu::Prvni, true, {"BZL.FST", "JP.FST", "MAJ.FST", "PP.FST"}, ""},
      {GeneraceExportu::Rok1999, false, {"BZL.FST", "JP.FST", "LHC.FST", "MAJ.FST", "PP.FST"}, "1999"},
      {GeneraceExportu::Rok1999, true, {"BZL.FST", "JP.FST", "LHC.FST", "MAJ.FST", "OST.FST", "PP.FST"}, "1999"},
      {GeneraceExportu::Rok2000, true,
       {"BZL.FST", "CPB.FST", "CPJ.FST", "CPP.FST", "JP.FST", "LHC.FST", "MAJ.FST", "OST.FST", "PP.FST"},
       "2000"},
  };
  for (const Case& c : cases) {
    // The directory is emptied for each case, because the catalog would also list files left over
    // from an earlier case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::MalyCelek unit;
    ExportStandardu e = Export(unit, c.g);
    e.ost = c.ost;
    ASSERT_TRUE(ExportDoStandardu(e, port));
    std::vector<std::string> names;
    for (const FstFile& f : FstFilesForKatalog(dir)) names.push_back(f.name);
    EXPECT_EQ(names, c.files) << c.year;
    // The catalog holds the optional year, the separator line, the file count and then one row per
    // file, with its size and the time.
    std::string katalog = c.year.empty() ? "" : c.year + "\r\n";
    katalog += ",\r\n" + std::to_string(c.files.size()) + "\r\n";
    for (const std::string& n : c.files)
      katalog += KatalogRow(n, fs::file_size(dir / n), std::time(nullptr)) + "\r\n";
    EXPECT_EQ(Obsah(dir / "KATALOG.FST"), katalog) << c.year;
    // No side file is left behind.
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

// A lower-case pp.fst is overwritten under its old name and listed once. ZZ_STARY.FST is kept,
// listed and warned about, and the .txt file is not listed.
TEST_F(IshulWriterTest, KatalogListsOldFilesAndAnOldNameIsOverwritten) {
  std::ofstream(dir / "pp.fst") << "old";
  std::ofstream(dir / "ZZ_STARY.FST") << "12345";
  std::ofstream(dir / "poznamka.txt") << "x";
  test::MalyCelek unit;
  ExportStandardu e = Export(unit, GeneraceExportu::Rok1999);
  e.maj = false;
  ASSERT_TRUE(ExportDoStandardu(e, port));
  int pp = 0;
  for (const FstFile& f : FstFilesForKatalog(dir)) pp += platform::equalsIgnoreCase(f.name, "PP.FST") ? 1 : 0;
  EXPECT_EQ(pp, 1);
  EXPECT_NE(Obsah(dir / "pp.fst"), "old");
  const std::string katalog = Obsah(dir / "KATALOG.FST");
  const std::string today = KatalogRow("ZZ_STARY.FST", 5, std::time(nullptr));
  // The count of 6 includes ZZ_STARY.FST.
  EXPECT_EQ(katalog.substr(0, 12), "1999\r\n,\r\n6\r\n");
  EXPECT_NE(katalog.find("\r\npp.fst,"), std::string::npos);
  // ZZ_STARY.FST sorts after the written files, so its row is the last line.
  EXPECT_EQ(katalog.substr(katalog.size() - today.size() - 2), today + "\r\n");
  EXPECT_EQ(katalog.find("poznamka"), std::string::npos);
  EXPECT_EQ(port.warnings().back(), "KATALOG.FST uvádí i soubory, které tento export nezapsal: ZZ_STARY.FST.");
}

// A missing master list and an empty one both fail before any file is written, each with one
// error.
TEST_F(IshulWriterTest, EmptyMasterListWritesNothing) {
  test::MalyCelek unit;
  auto empty = Seznam({});
  for (forest::TLesniStringListElement* m : {static_cast<forest::TLesniStringListElement*>(nullptr), empty.get()}) {
    ExportStandardu e = Export(unit, GeneraceExportu::Rok1999);
    e.seznamExport = m;
    EXPECT_FALSE(ExportDoStandardu(e, port));
    EXPECT_TRUE(fs::is_empty(dir));
  }
  EXPECT_EQ(port.errors().size(), 2u);
}

TEST_F(IshulWriterTest, MissingMaximumFellingWritesNothing) {
  test::MalyCelek unit;
  // An ETAT_TO of -1 counts as no maximum felling given, so the export stops before writing
  // anything.
  unit.lhc.SetPropertyText("ETAT_TO", "-1");
  EXPECT_FALSE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok2000), port));
  EXPECT_TRUE(fs::is_empty(dir));
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], "Na datech \"" + tmp.path().string() +
                                    "\" není zadana maximální těžba. Použij program Ploma.");
}

// A directory standing where PP.FST should go makes the write fail. The error names the file, no
// catalog is written and no dot-prefixed file is left behind.
TEST_F(IshulWriterTest, AFileThatCannotBeWrittenFailsTheExportAndNamesIt) {
  fs::create_directories(dir / "PP.FST");  // a directory where the file should go
  test::MalyCelek unit;
  EXPECT_FALSE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok1999), port));
  ASSERT_FALSE(port.errors().empty());
  EXPECT_NE(port.errors().back().find("PP.FST"), std::string::npos) << port.errors().back();
  EXPECT_FALSE(fs::exists(dir / "KATALOG.FST"));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(IshulWriterTest, ARowThatCannotBeMadeLeavesItsFileIncomplete) {
  test::MalyCelek unit;
  auto* group = unit.odd->Dilec()->PorostNa(0)->PorostniSkupina(0)->As<forest::TPorostniSkupina>();
  auto* storey = group->EtazMN()->GetElement(0)->As<forest::TEtaz>();
  // The added species makes reading DR_ZKR throw for its row.
  test::Pridej<TDrevinaChybna>(storey->DrevinaMN(), {{"ZAST", "10"}});
  EXPECT_FALSE(ExportDoStandardu(Export(unit, GeneraceExportu::Rok1999), port));
  // The count line tells the rows written: three species rows and the storey without species.
  const std::string pp = Obsah(dir / "PP.FST");
  // Three header lines, twenty names and the count make 24 lines, followed by the 4 rows written.
  // The failed row is counted as unwritten.
  EXPECT_NE(pp.find("\r\nPOSKOZ_R\r\n4\r\n"), std::string::npos);
  std::size_t lines = 0;
  for (char ch : pp) lines += ch == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 24u + 4u);
  const auto errors = port.errors();
  ASSERT_EQ(errors.size(), 2u);
  // The first error reports the element that could not be loaded. The second names the incomplete
  // file and the number of rows left out.
  EXPECT_EQ(errors[0].rfind("chyba při načítaní elementu \"", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], "Soubor " + (dir / "PP.FST").string() + " je neúplný, počet nezapsaných prvků: 1.");
}

TEST_F(IshulWriterTest, AnUnloadableCompartmentFailsTheExport) {
  std::ofstream(dir / "PP.FST") << "old";
  test::MalyCelek unit;
  ExportStandardu e = Export(unit, GeneraceExportu::Rok1999);
  // The very first request for a compartment throws.
  e.dalsiOddeleni = []() -> forest::TOddeleni* { throw std::runtime_error("Oddělení 7 nelze načíst"); };
  // The exception's message reaches the errors, and because the export fails no catalog is
  // written.
  EXPECT_FALSE(ExportDoStandardu(e, port));
  ASSERT_FALSE(port.errors().empty());
  EXPECT_NE(port.errors().back().find("Oddělení 7 nelze načíst"), std::string::npos);
  EXPECT_EQ(Obsah(dir / "PP.FST"), "old");  // the data file in progress keeps its old bytes
  EXPECT_FALSE(fs::exists(dir / "KATALOG.FST"));
}

}  // namespace
}  // namespace lestra::formats::standard
