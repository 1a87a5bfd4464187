// The exchange files carry no status colours, so the session exports a unit
// without reading them: compartments read with their colours must give the
// same bytes, in every generation and file. A column whose value came to
// depend on a colour would fail here.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/standard/export_standard.h"
#include "formats/standard/export_standard_columns.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "synthetic_unit.h"
#include "unit_tables.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
namespace st = formats::standard;
using unittest::files;

class IshulExportColoursTest : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    forest::RegisterForestClasses();
    synthetic::UnitOptions o;
    o.compartments = 6;
    o.seed = 5;
    source = root.path() / "src" / "data";
    synthetic::writeUnit(source, o);
    platform::IniFile(platform::homeFile("vvg.ini").string())
        .writeString("DATABASE", "DataNacist", "PATH=" + source.string());
    // Every column of every part: the widest files.
    for (std::size_t p = 0; p < st::zapis::kPartCount; ++p)
      for (const st::zapis::Column& c : st::zapis::ColumnsOf(static_cast<st::zapis::Part>(p)))
        if (master.EntryByName(c.name) == nullptr) master.AddEntry(c.name, "ANO");
  }

  std::map<std::string, std::string> exportUnit(const std::string& name, st::GeneraceExportu g, bool withColours) {
    const fs::path out = root.path() / name / "ISHUL";
    fs::create_directories(out);
    TOvr98 from(Ovr98Options{Role::Source, false});
    forest::TLHC header;
    NactiLHC(header, from);
    from.table(DataTable::ODDELENI).first();
    st::ExportStandardu e;
    e.adresar = out;
    e.generace = g;
    e.maj = false;
    e.seznamExport = &master;
    e.seznamLHC = e.seznamPP = e.seznamBZL = e.seznamJP = e.seznamOST = &master;
    e.seznamCPP = e.seznamCPB = e.seznamCPJ = &master;
    e.lhc = &header;
    e.dalsiOddeleni = [&]() -> forest::TOddeleni* {
      forest::TOddeleni* odd = NactiOddeleni(from, !withColours);
      if (odd != nullptr) header.OddeleniMN()->SetNextElement(odd);
      return odd;
    };
    EXPECT_TRUE(st::ExportDoStandardu(e, port)) << ::testing::PrintToString(port.errors());
    auto written = files(out);
    written.erase("KATALOG.FST");  // dates of the files
    return written;
  }

  fs::path source;
  forest::TLesniStringListElement master;
};

TEST_F(IshulExportColoursTest, CompartmentsReadWithColoursGiveTheSameBytes) {
  for (st::GeneraceExportu g : {st::GeneraceExportu::Rok1999, st::GeneraceExportu::Rok2000}) {
    SCOPED_TRACE(static_cast<int>(g));
    const std::string tag = std::to_string(static_cast<int>(g));
    const auto without = exportUnit("without" + tag, g, false);
    ASSERT_GE(without.size(), 5u);
    ASSERT_GT(without.at("PP.FST").size(), 1000u);
    EXPECT_EQ(exportUnit("with" + tag, g, true), without);
  }
}

}  // namespace
}  // namespace lestra::formats::vorg98
