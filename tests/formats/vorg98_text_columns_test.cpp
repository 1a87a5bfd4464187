// Text written into the text columns of Vorg 98 and Vorg 97 tables: a note
// goes over as many rows as it needs, a value longer than its column is
// reported with its element and column instead of being cut, and characters a
// table's code page lacks are reported once per column and run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forest/dilec.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/registration.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg98/text_columns.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "unit_tables.h"
#include "vorg98_home_test.h"
#include "vorg98_standin_classes.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
namespace fw = framework;
using unittest::appendRows;
using unittest::Row;
using unittest::rowsOf;

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// Words of Czech text up to `length` characters.
std::string czechText(std::size_t length) {
  const std::string words = "Hranice upřesněna v terénu, porost prořezán a oplocenka obnovena. ";
  std::string out;
  while (platform::utf8Length(out) < length) out += words;
  return platform::utf8Left(out, length);
}

TEST(NoteRows, EachRowFitsAndTheRowsGiveTheLineAgain) {
  struct Case {
    std::string line;
    std::size_t width;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"", 80, {""}},
      {"krátká poznámka", 80, {"krátká poznámka"}},
      {"aaaa bbbb cccc", 10, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbbbb", 5, {"aaaa ", "bbbbb", "b"}},       // a word longer than a row is broken
      {"žžžžž ččččč řřř", 6, {"žžžžž ", "ččččč ", "řřř"}},  // characters, not bytes
      {"abc", 0, {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(noteRows(c.line, c.width), c.rows) << c.line;

  const std::string longNote = czechText(3003);
  const std::vector<std::string> rows = noteRows(longNote, 80);
  EXPECT_EQ(joined(rows), longNote);
  EXPECT_GE(rows.size(), 38u);
  for (const std::string& r : rows) EXPECT_LE(platform::utf8Length(r), 80u) << r;
}

class TextColumnsTest : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    forest::RegisterForestClasses();
    standin::registerMissingStoreyClasses();
  }
  void pointAt(const fs::path& data) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "MANAGER", "NE");
    ini.writeString("DATABASE", "DATA", "PATH=" + data.string());
  }
  // Compartment odd of header with sub-compartment dil holding stand "1"
  // with the note lines given.
  forest::TPorost* stand(forest::TLHC& header, int odd, const std::string& dil,
                         const std::vector<std::string>& lines) {
    header.OddeleniMN()->SetNovyPrvek(std::to_string(odd));
    forest::TOddeleni* c = header.Oddeleni();
    c->SetODD(odd);
    c->DilecMN()->SetNovyPrvek(dil);
    auto* d = c->DilecMN()->GetAktualniPrvek()->As<forest::TDilec>();
    fw::SetPropertyValueText(d, "DIL", dil);
    d->PorostMN()->SetNovyPrvek("1");
    auto* p = d->PorostMN()->GetAktualniPrvek()->As<forest::TPorost>();
    fw::SetPropertyValueText(p, "POR", "1");
    for (const std::string& l : lines) p->PridejRadekTextu(l);
    return p;
  }
  static std::string designation(fw::TElement* e) { return fw::GetPropertyValueText(e, "CeleOznaceni"); }

  dbtest::TempDir work;
};

// A note line longer than POZNAMKA (80 characters in Vorg 98, 255 in Vorg 97)
// is written over several rows; read back through the table layer, the rows
// give the lines again, nothing cut and nothing reported.
TEST_F(TextColumnsTest, LongNoteLinesGoOverAsManyRowsAsTheyNeed) {
  const std::vector<std::string> lines = {"Krátký řádek.", czechText(3003), std::string(300, 'x'), czechText(81)};
  struct Form {
    const char* name;
    std::size_t width;
  };
  for (const Form form : {Form{"98", 80}, Form{"97", 255}}) {
    SCOPED_TRACE(form.name);
    port.clearCalls();
    const fs::path dest = work.path() / form.name / "data";
    forest::TLHC header;
    stand(header, 5, "a", lines);
    pointAt(dest);
    if (form.width == 80) {
      createDataDirectory(dest);
      appendRows(dest, "LHC.DB", {{{"ID", "1"}}});
      TOvr98 m(Ovr98Options{Role::Destination, false});
      UlozOddeleni(*header.Oddeleni(), m, false);
    } else {
      vorg97::createDataDirectory(dest);
      appendRows(dest, "LHC.DB", {{{"ID", "1"}}});
      vorg97::TOvr m(vorg97::OvrOptions{Role::Destination, false});
      vorg97::UlozOddeleni(*header.Oddeleni(), m);
    }
    std::vector<std::string> rows;
    for (const Row& r : rowsOf(dest, "POR_POZN.DB")) rows.push_back(r.at("POZNAMKA"));
    EXPECT_EQ(joined(rows), joined(lines));
    EXPECT_GT(rows.size(), 3003 / form.width + 3);
    for (const std::string& r : rows) EXPECT_LE(platform::utf8Length(r), form.width) << r;
    EXPECT_TRUE(port.messages().empty()) << ::testing::PrintToString(port.messages());
    EXPECT_TRUE(port.warnings().empty()) << ::testing::PrintToString(port.warnings());
  }
}

// Characters that Windows-1250 lacks are stored as "?": reported once per
// column in a run, naming the column and the first element, through the
// whole run of two compartments; a new run reports again.
TEST_F(TextColumnsTest, LettersTheCodePageLacksAreReportedOncePerColumnAndRun) {
  const fs::path dest = work.path() / "cjk" / "data";
  createDataDirectory(dest);
  appendRows(dest, "LHC.DB", {{{"ID", "1"}}});
  pointAt(dest);
  forest::TLHC first, second;
  forest::TPorost* p1 = stand(first, 5, "森", {"Les 森林 u potoka", "řádek bez nich"});
  stand(second, 6, "林", {"další 林"});
  const auto dil1 = designation(first.Oddeleni()->DilecMN()->GetAktualniPrvek());
  const std::vector<std::string> expected = {
      "Tabulka DILEC.DB, sloupec DIL: znaky, které kódová stránka tabulky nemá, se zapisují jako \"?\" (poprvé u " +
          dil1 + ").",
      "Tabulka POR_POZN.DB, sloupec POZNAMKA: znaky, které kódová stránka tabulky nemá, se zapisují jako \"?\" "
      "(poprvé u " + designation(p1) + ").",
  };
  {
    TOvr98 m(Ovr98Options{Role::Destination, false});
    UlozOddeleni(*first.Oddeleni(), m, false);
    UlozOddeleni(*second.Oddeleni(), m, false);
  }
  EXPECT_EQ(port.warnings(), expected);
  std::vector<std::string> notes;
  for (const Row& r : rowsOf(dest, "POR_POZN.DB")) notes.push_back(r.at("POZNAMKA"));
  EXPECT_EQ(notes, (std::vector<std::string>{"Les ?? u potoka", "řádek bez nich", "další ?"}));

  port.clearCalls();
  {
    TOvr98 m(Ovr98Options{Role::Destination, false});
    UlozOddeleni(*first.Oddeleni(), m, false);
  }
  EXPECT_EQ(port.warnings(), expected);
}

// The Vorg 97 unit header: a name longer than LHC_NAZ (40 characters) is
// reported with the element and the column and left out, not cut.
TEST_F(TextColumnsTest, Vorg97HeaderNameThatDoesNotFitIsReportedNotCut) {
  const fs::path dest = work.path() / "h97" / "data";
  vorg97::createDataDirectory(dest);
  pointAt(dest);
  forest::TLHC header;
  const std::string name = czechText(41);
  fw::SetPropertyValueText(&header, "LHC_KOD", "123");
  fw::SetPropertyValueText(&header, "LHC_NAZ", name);
  std::string element = designation(&header);
  if (element.empty()) element = header.Name();
  {
    vorg97::TOvr m(vorg97::OvrOptions{Role::Destination, false});
    vorg97::UlozLHC(header, m);
  }
  EXPECT_EQ(port.messages(), (std::vector<std::string>{doesNotFitText(element, name, "LHC_NAZ", "LHC.DB")}));
  const auto rows = rowsOf(dest, "LHC.DB");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("LHC_NAZ"), "");
  EXPECT_EQ(rows[0].at("LHC_KOD"), "123");
}

}  // namespace
}  // namespace lestra::formats::vorg98
