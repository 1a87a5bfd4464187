// The Vorg 98 data module on directories made here: fresh templates, old
// layouts, damaged tables, the ID counter and emptying a destination.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

#include "db_test_util.h"
#include "formats/db/query.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "formats/vorg98/forest_types.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/operation_aborted.h"
#include "platform/scripted_port.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
using platform::UiCall;

// Maps each regular file's name to its full contents and skips subdirectories. Two equal snapshots
// show that no file in the directory was created, removed or changed.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = platform::readFile(e.path());
  return files;
}

using Row = std::map<std::string, std::string>;

// A table of the given columns ("NAME:type" as in the layouts, key columns put
// first as the file needs them) with rows given by column name.
void makeTable(const fs::path& dir, const std::string& file, const std::string& columns, const std::string& key,
               const std::vector<Row>& rows = {}) {
  // Removes the old table and every file matching the stem plus ".PX", so the new table is not
  // paired with an index left over from before.
  if (auto old = platform::findInDirectory(dir, file)) fs::remove(*old);
  for (const auto& e : fs::directory_iterator(dir))
    if (platform::wildcardMatch(fs::path(file).stem().string() + ".PX", e.path().filename().string()))
      fs::remove(e.path());
  // Only the file name and columns are filled in; the key order is added below and the remaining
  // layout fields stay empty.
  TableLayout layout{file, parseColumns(columns), {}, {}, {}};
  // Splits the ';'-separated key into `keyOrder`, e.g. "ID;VAZBA" gives "ID" then "VAZBA". When no
  // ';' is left, the rest is taken and `p` jumps to the end. An empty key adds nothing.
  for (std::size_t p = 0; p < key.size();) {
    auto semi = key.find(';', p);
    layout.keyOrder.push_back(key.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
    p = semi == std::string::npos ? key.size() : semi + 1;
  }
  db::Table t(dir.string(), file);
  // Definitions come from `storedColumns` of a layout whose `keyOrder` is already filled, not
  // straight from the column text.
  for (const auto& c : storedColumns(layout)) {
    t.addDefinition(c.name, fieldTypeOf(c.type), c.size);
  }
  t.createTable();
  // The key text goes to a unique index in its ';' form. Keyless tables such as MelDRVyhl.DB get
  // no index.
  if (!key.empty()) t.addIndex("", key, true);
  t.open();
  for (const auto& row : rows) {
    t.append();
    // Every value is set as text by field name, so numbers are written as strings such as "7".
    for (const auto& [name, value] : row) t.fieldByName(name).setAsString(value);
    t.post();
  }
}

// The layout's columns without those named (the layout of an older version).
std::string columnsWithout(const std::string& file, const std::set<std::string>& dropped, bool dropColours) {
  std::string out;
  for (const auto& c : findLayout(file)->columns) {
    // The length check keeps `substr` in range and leaves a name that is just "_br" in place.
    bool colour = c.name.size() > 3 && (c.name.substr(c.name.size() - 3) == "_br" ||
                                        c.name.substr(c.name.size() - 3) == "_BR");
    if (dropped.count(c.name) || (dropColours && colour)) continue;
    out += (out.empty() ? "" : ",") + c.name + ":";
    switch (c.type) {
      case ColumnType::Integer: out += "I"; break;
      case ColumnType::SmallInt: out += "S"; break;
      case ColumnType::Float: out += "F"; break;
      case ColumnType::Date: out += "D"; break;
      case ColumnType::Alpha: out += "A" + std::to_string(c.size); break;
    }
  }
  return out;
}

// Joins the layout's key columns with ';', the form `makeTable` splits.
std::string keyOf(const std::string& file) {
  std::string k;
  for (const auto& f : findLayout(file)->keyOrder) k += (k.empty() ? "" : ";") + f;
  return k;
}

// Each test starts from a freshly created template unit: tables in `root/lhc/data`, management-set
// (PHS) tables in `root/lhc/PHS` beside it.
class Vorg98Module : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(data);
  }

  // Queues the data directory as the answer to the directory dialog, then builds the module for
  // the given role.
  std::unique_ptr<TOvr98> open(Role role = Role::Destination) {
    port.queueDirectory(data.string());
    return std::make_unique<TOvr98>(Ovr98Options{role, true});
  }

  // Writes the switch under "ObecneParametry" in the PHS directory's phs.ini, the file
  // `readPhsIni` reads.
  void setPhs(const std::string& key, const std::string& value) {
    platform::IniFile((phs / "phs.ini").string()).writeString("ObecneParametry", key, value);
  }

  // Opens the file anew and answers its field names in stored order.
  std::vector<std::string> columns(const std::string& file) {
    db::Table t(data.string(), file);
    t.open();
    std::vector<std::string> out;
    for (const auto& d : t.fieldDefs()) out.push_back(d.name);
    return out;
  }

  // Reads the table from disk rather than through the module, so it shows what an upgrade actually
  // wrote.
  bool hasColumn(const std::string& file, const std::string& column) {
    db::Table t(data.string(), file);
    t.open();
    return t.findField(column) != nullptr;
  }

  fs::path data = root.path() / "lhc" / "data";
  fs::path phs = root.path() / "lhc" / "PHS";
};

// Fields and rows of every table of a directory, as text.
std::map<std::string, std::string> tableTexts(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : platform::listFiles(dir, "*.db")) {
    db::Table t(dir.string(), e.name);
    t.setReadOnly(true);
    t.open();
    std::string text;
    for (const auto& d : t.fieldDefs()) text += d.name + ":" + std::to_string(d.size) + ",";
    for (t.first(); !t.eof(); t.next()) {
      text += "\n";
      for (std::size_t i = 0; i < t.fieldCount(); ++i) text += t.field(i).asString() + ",";
    }
    out[e.name] = text;
  }
  return out;
}

// data/CISELNIK is generated from data/ciselnik-src and committed: both must agree.
TEST_F(Vorg98Module, BundledCodeListsMatchTheirSources) {
  // The code lists the module uses must equal, field by field and row by row, those in the source
  // tree's data/CISELNIK.
  EXPECT_EQ(tableTexts(codeLists()->path()), tableTexts(fs::path(LESTRA_SOURCE_DIR) / "data" / "CISELNIK"))
      << "rebuild with: lestra vorg98 ciselnik data/CISELNIK";
}

// Snapshots of both directories, taken before and after, show that opening as source writes no
// table. Source-role connections end in "P"; destination ones, as later tests check, end in "V".
TEST_F(Vorg98Module, FreshTemplateOpensWithoutTouchingAFile) {
  auto before = snapshot(data);
  auto phsBefore = snapshot(phs);
  {
    auto m = open(Role::Source);
    EXPECT_EQ(m->dataDirectory(), data.string());
    EXPECT_EQ(fs::path(m->phsDirectory()), phs);
    EXPECT_EQ(m->dataConnection().databaseName(), "Bp_vgP");
    EXPECT_EQ(m->codeListConnection().databaseName(), "Bp_CisP");
    EXPECT_EQ(m->phsConnection().databaseName(), "Bp_PHSP");
    EXPECT_TRUE(m->table(DataTable::ETAZ).active());
    ASSERT_NE(m->codeList("CIS_DREV.DB"), nullptr);
    EXPECT_EQ(m->codeList("CIS_DREV.DB")->recordCount(), 84u);
    EXPECT_FALSE(m->switches().narodniPark);
    EXPECT_EQ(m->switches().katastr, "DLEDAT");
  }
  // Only the directory dialog may reach the port: no message, warning or error.
  ASSERT_EQ(port.calls().size(), 1u);  // the dialog, nothing else
  EXPECT_EQ(port.calls()[0].kind, UiCall::Kind::ChooseDirectory);
  EXPECT_EQ(port.calls()[0].purpose, platform::DialogPurpose::SourceDataDirectory);
  EXPECT_EQ(port.calls()[0].caption, "Vyhledej adresář dat vorgu ze kterého budeš načítat.");
  EXPECT_EQ(before, snapshot(data));
  EXPECT_EQ(phsBefore, snapshot(phs));
  // The chosen source directory is stored under DataNacist with an upper-case "PATH=" prefix.
  EXPECT_EQ(platform::IniFile(platform::homeFile("vvg.ini").string()).readString("DATABASE", "DataNacist"),
            "PATH=" + data.string());
  // Without MelDRVyhl.DB the read copy carries the marker.
  EXPECT_FALSE(forest::growth::ForestTypeReadCopyLoaded());
  // With no MelDRVyhl.DB loaded, entry 0 holds "PRAZDNY" as the empty marker.
  EXPECT_EQ(forest::growth::ForestTypeReadCopy()[0].LT, "PRAZDNY");
}

TEST_F(Vorg98Module, CancelledDialogEndsTheOperation) {
  // Both a dialog with no answer and an answer of `kNothingChosen` count as cancelling. Each must
  // throw `OperationAborted`, report the one error and leave no `Bp_vgV` connection registered.
  for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>(kNothingChosen)}) {
    // Clears the port so `errors()` holds only this round's message.
    port.clearCalls();
    port.queueDirectory(answer);
    EXPECT_THROW(TOvr98(Ovr98Options{Role::Destination, true}), platform::OperationAborted);
    EXPECT_EQ(port.errors(), std::vector<std::string>{"Neúspěšné otevření souboru s údaji."});
    EXPECT_EQ(db::findConnection("Bp_vgV"), nullptr);
  }
}

// A path stored under DATA, here with a lower-case "path=" prefix, together with MANAGER "ne",
// lets the destination open without any dialog.
TEST_F(Vorg98Module, StoredDirectoryServesWithoutDialog) {
  platform::IniFile ini(platform::homeFile("vvg.ini").string());
  ini.writeString("DATABASE", "DATA", "path=" + data.string());
  ini.writeString("DATABASE", "MANAGER", "ne");
  TOvr98 m(Ovr98Options{Role::Destination, true});
  EXPECT_EQ(m.dataDirectory(), data.string());
  EXPECT_TRUE(port.calls().empty());
}

// Removes DREVINA, ZvlSt and ORGUR1. Only DREVINA.DB is reported as missing, since the other two
// are tables opening would create. Because opening fails, none of them may appear, and both
// connections must be gone.
TEST_F(Vorg98Module, MissingOrDamagedTableIsNamedAndNothingStaysOpen) {
  for (const char* f : {"DREVINA.DB", "DREVINA.PX", "ZvlSt.DB", "ZvlSt.PX"})
    fs::remove(*platform::findInDirectory(data, f));
  fs::remove(*platform::findInDirectory(phs, "ORGUR1.DB"));
  auto dataBefore = snapshot(data);
  auto phsBefore = snapshot(phs);
  EXPECT_THROW(open(), platform::OperationAborted);
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find("DREVINA.DB"), std::string::npos) << port.errors()[0];
  EXPECT_EQ(db::findConnection("Bp_vgV"), nullptr);
  EXPECT_EQ(db::findConnection("Bp_PHSV"), nullptr);
  // Nothing was created or changed on the way (no ZvlSt.DB, no ORGUR1.DB).
  EXPECT_EQ(dataBefore, snapshot(data));
  EXPECT_EQ(phsBefore, snapshot(phs));

  port.clearCalls();
  // Second phase: DREVINA is restored from a freshly made unit, then POROST.DB is overwritten with
  // 300 filler bytes, and that is the file the error must name.
  createDataDirectory(root.path() / "other" / "data");
  for (const auto& e : fs::directory_iterator(root.path() / "other" / "data"))
    if (e.path().stem() == "DREVINA") fs::copy_file(e.path(), data / e.path().filename());
  platform::writeFile(*platform::findInDirectory(data, "POROST.DB"), std::string(300, '\x7f'));
  EXPECT_THROW(open(), platform::OperationAborted);
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find("POROST.DB"), std::string::npos) << port.errors()[0];

  // Without the management-set directory beside the data nothing opens either.
  port.clearCalls();
  // Third phase: with the whole PHS directory gone, the error names Bp_PHSV and PHS, and the
  // directory is not created again.
  fs::remove_all(phs);
  EXPECT_THROW(open(), platform::OperationAborted);
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find("Nelze otevřít databázi Bp_PHSV"), std::string::npos) << port.errors()[0];
  EXPECT_NE(port.errors()[0].find("PHS"), std::string::npos) << port.errors()[0];
  EXPECT_FALSE(fs::exists(phs));
}

TEST_F(Vorg98Module, OldLayoutIsUpgraded) {
  // ETAZ lacks PROC_HS, KVAL_HS and all colour columns, and keeps one row whose values must
  // survive the upgrade.
  makeTable(data, "ETAZ.DB", columnsWithout("ETAZ.DB", {"PROC_HS", "KVAL_HS"}, true), keyOf("ETAZ.DB"),
            {{{"ID", "7"}, {"VAZBA", "3"}, {"ETAZ", "01"}, {"HS", "12"}}});
  makeTable(data, "POROST.DB", columnsWithout("POROST.DB", {"LES_PODOBL"}, true), keyOf("POROST.DB"),
            {{{"ID", "3"}, {"VAZBA", "2"}, {"POR", "1"}, {"KATEGORIE", "10"}}});
  // LHC keeps its colour columns and lacks only the four named ones.
  makeTable(data, "LHC.DB", columnsWithout("LHC.DB", {"LHC_KOD_ID", "KU_DATUM", "LHC_IND_TV", "LHC_IND_TO"}, false),
            keyOf("LHC.DB"), {{{"ID", "1"}, {"LHC_KOD", "123456"}}});
  makeTable(data, "PS.DB", columnsWithout("PS.DB", {"CISLO_TEL"}, true), keyOf("PS.DB"));
  // BEZLESI of an old layout: a short BZL_VYUZ holding a value, no Vyuziti.
  makeTable(data, "BEZLESI.DB", "ID:I,VAZBA:I,BZL:I,BZL_VYUZ:A20", keyOf("BEZLESI.DB"),
            {{{"ID", "4"}, {"VAZBA", "3"}, {"BZL", "1"}, {"BZL_VYUZ", "pastvina u lesa"}}});
  // JINE_POZ without Vyuziti leads to the second message, asking that the column be filled in.
  makeTable(data, "JINE_POZ.DB", columnsWithout("JINE_POZ.DB", {"Vyuziti"}, false), keyOf("JINE_POZ.DB"));
  // With ZvlSt.DB and ORGUR1.DB removed, opening must create both.
  fs::remove(*platform::findInDirectory(data, "ZvlSt.DB"));
  fs::remove(*platform::findInDirectory(phs, "ORGUR1.DB"));
  {
    auto m = open();
    // The module's own open table already shows the added columns.
    EXPECT_NE(m->table(DataTable::ETAZ).findField("KVAL_HS_BR"), nullptr);
    EXPECT_NE(m->table(DataTable::ETAZ).findField("ETAZ_br"), nullptr);
    EXPECT_TRUE(m->table(DataTable::ZvlSt).active());
  }
  // These checks run after the module is destroyed and read the files from disk.
  for (const auto& col : {"PROC_HS", "KVAL_HS", "KVAL_HS_BR", "ETAZ_br", "ZAL_P_VORG_br"})
    EXPECT_TRUE(hasColumn("ETAZ.DB", col)) << col;
  for (const auto& col : {"LES_PODOBL", "LES_PODOBL_br", "POR_br", "DRUH_POZ_br"})
    EXPECT_TRUE(hasColumn("POROST.DB", col)) << col;
  for (const auto& col : {"LHC_KOD_ID", "KU_DATUM", "LHC_IND_TV", "LHC_IND_TO"})
    EXPECT_TRUE(hasColumn("LHC.DB", col)) << col;
  EXPECT_TRUE(hasColumn("PS.DB", "CISLO_TEL"));
  EXPECT_TRUE(hasColumn("PS.DB", "PSK_br"));
  for (const auto& col : {"CISLO_TEL", "Vyuziti", "INV_CIS", "INV_CIS_br", "BZL_br"})
    EXPECT_TRUE(hasColumn("BEZLESI.DB", col)) << col;

  // Values and keys survive; BZL_VYUZ is widened.
  db::Table bzl(data.string(), "BEZLESI.DB");
  bzl.open();
  ASSERT_EQ(bzl.recordCount(), 1u);
  bzl.first();
  EXPECT_EQ(bzl.fieldByName("BZL_VYUZ").asString(), "pastvina u lesa");
  // BZL_VYUZ goes from 20 to 70 characters and keeps its value.
  EXPECT_EQ(bzl.fieldByName("BZL_VYUZ").size(), 70);
  EXPECT_EQ(bzl.fieldByName("ID").asInteger(), 4);
  db::Table etaz(data.string(), "ETAZ.DB");
  etaz.open();
  etaz.first();
  EXPECT_EQ(etaz.fieldByName("ETAZ").asString(), "01");
  EXPECT_EQ(etaz.fieldByName("HS").asInteger(), 12);
  db::Table lhc(data.string(), "LHC.DB");
  lhc.open();
  lhc.first();
  EXPECT_EQ(lhc.fieldByName("LHC_KOD").asInteger(), 123456);

  // The new helper tables: ZvlSt with its key, ORGUR1 with the request to fill it.
  EXPECT_EQ(columns("ZvlSt.DB"), (std::vector<std::string>{"VAZBA", "ID", "ZVL_STATUT", "ZVL_STATUT_BR"}));
  {
    db::Table z(data.string(), "ZvlSt.DB");
    z.open();
    // VAZBA is stored as a float, which is why `counter` and similar readers go through `asFloat`.
    EXPECT_EQ(z.fieldByName("VAZBA").type(), db::FieldType::Float);
  }
  EXPECT_TRUE(platform::findInDirectory(phs, "ORGUR1.DB").has_value());
  EXPECT_EQ(port.messages(), (std::vector<std::string>{"Zapiš čiselník správ( lesních závodů ).",
                                                      "V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy."}));

  // A second opening finds nothing to do and changes no file.
  auto before = snapshot(data);
  port.clearCalls();
  open();
  EXPECT_EQ(before, snapshot(data));
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(Vorg98Module, FailingUpgradeNeverTouchesTheTable) {
  // National-park variant: STR_VRS is filled from EKOL_HOD, whose old values
  // are too long for it, so the update fails on the copy.
  setPhs("VerzeProNarodniPark", " a n o ");
  // EKOL_HOD becomes a 10-character alpha column appended after the others.
  makeTable(data, "ETAZ.DB", columnsWithout("ETAZ.DB", {"EKOL_HOD"}, false) + ",EKOL_HOD:A10", keyOf("ETAZ.DB"),
            {{{"ID", "7"}, {"VAZBA", "3"}, {"ETAZ", "01"}}});
  {
    db::Table e(data.string(), "ETAZ.DB");
    e.open();
    e.first();
    e.edit();
    e.fieldByName("EKOL_HOD").setAsString("dlouhytext");
    e.post();
  }
  // Raw bytes of ETAZ.DB before opening, to prove the failed step leaves the original untouched.
  const std::string etazBefore = platform::readFile(*platform::findInDirectory(data, "ETAZ.DB"));
  {
    auto m = open();
    EXPECT_TRUE(m->switches().narodniPark);
    // The failed ETAZ step leaves STR_VRS absent, while the POROST steps of the same variant still
    // add ZONACE and CISLO_ZONY.
    EXPECT_EQ(m->table(DataTable::ETAZ).findField("STR_VRS"), nullptr);
    EXPECT_NE(m->table(DataTable::POROST).findField("ZONACE"), nullptr);
    EXPECT_NE(m->table(DataTable::POROST).findField("CISLO_ZONY"), nullptr);
  }
  EXPECT_EQ(etazBefore, platform::readFile(*platform::findInDirectory(data, "ETAZ.DB")));
  // No work copies are left in the home.
  for (const auto& e : fs::directory_iterator(platform::homeDirectory()))
    EXPECT_EQ(e.path().filename().string().rfind(".upgrade", 0), std::string::npos) << e.path();

  // With a value that fits, the same step goes through and copies the values.
  {
    db::Table e(data.string(), "ETAZ.DB");
    e.open();
    e.first();
    e.edit();
    e.fieldByName("EKOL_HOD").setAsString("ab");
    e.post();
  }
  // "ab" fits, so this opening adds STR_VRS and copies the value across.
  open();
  db::Table e(data.string(), "ETAZ.DB");
  e.open();
  e.first();
  EXPECT_EQ(e.fieldByName("STR_VRS").asString(), "ab");
}

TEST(Vorg98Switches, AnoIsReadTolerantly) {
  const std::pair<const char*, bool> cases[] = {
      {"ANO", true}, {"ano", true}, {"a n o", true}, {" A no ", true}, {"\tano", true},
      {"NE", false}, {"", false},   {"CHYB", false}, {"ANOO", false}, {"an", false},
  };
  // Case, spaces and tabs are ignored, but the remaining letters must be exactly "ano": "ANOO" and
  // "an" are false.
  for (auto [text, expected] : cases) EXPECT_EQ(isAno(text), expected) << '"' << text << '"';
}

TEST_F(Vorg98Module, PhsIniSwitches) {
  setPhs("VerzeProSLPVururu", "a n o");
  setPhs("VerzeProCeskeSvycarsko", "Ano");
  setPhs("VerzeProDIZIR", "ne");
  setPhs("Katastr6mist9Mist", "ku 6 mist");
  PhsSwitches s = readPhsIni(phs);
  EXPECT_TRUE(s.slpvUrUru);
  EXPECT_TRUE(s.ceskeSvycarsko);
  EXPECT_FALSE(s.dizir);
  EXPECT_FALSE(s.narodniPark);
  // "ku 6 mist" is read with spaces dropped and letters upper-cased, giving "KU6MIST".
  EXPECT_EQ(s.katastr, "KU6MIST");
  // The variants at opening: TechnTyp.db serves as the forest-type list, PS gets TYPMANAG.
  auto m = open();
  // With these variants, TechnTyp.db is opened in place of CIS_TETY.DB and PS carries TYPMANAG.
  EXPECT_NE(m->codeList("TechnTyp.db"), nullptr);
  EXPECT_EQ(m->codeList("CIS_TETY.DB"), nullptr);
  EXPECT_NE(m->table(DataTable::PS).findField("TYPMANAG"), nullptr);
}

TEST_F(Vorg98Module, ForestTypesAreReadFromThePhsDirectory) {
  using forest::growth::ForestTypeReadCopy;
  using forest::growth::ForestTypeReadCopyLoaded;
  const char* columns = "oHS:I,LT:A80,hDR:A3,p:I,DR:A80";
  // MelDRVyhl.DB has no key. The second row leaves hDR unset, and the rows are read into the copy
  // in file order.
  makeTable(phs, "MelDRVyhl.DB", columns, "",
            {{{"oHS", "1"}, {"LT", "5K1,6S,"}, {"hDR", "BK"}, {"p", "20"}, {"DR", ",JD,BK,"}},
             {{"oHS", "2"}, {"LT", "3B,"}, {"p", "10"}, {"DR", ",LP,"}}});
  open();
  ASSERT_TRUE(ForestTypeReadCopyLoaded());
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "5K1,6S,");
  EXPECT_EQ(ForestTypeReadCopy()[0].hDR, "BK");
  EXPECT_EQ(ForestTypeReadCopy()[1].p, 10);
  EXPECT_EQ(ForestTypeReadCopy()[1].DR, ",LP,");
  // A shorter file replaces the whole copy: no row of the former file stays.
  fs::remove(*platform::findInDirectory(phs, "MelDRVyhl.DB"));
  makeTable(phs, "MelDRVyhl.DB", columns, "", {{{"oHS", "3"}, {"LT", "1M,"}, {"p", "15"}}});
  open();
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "1M,");
  // Entry 1 of the former file is reset to empty text and zero, not kept.
  EXPECT_EQ(ForestTypeReadCopy()[1].LT, "");
  EXPECT_EQ(ForestTypeReadCopy()[1].DR, "");
  EXPECT_EQ(ForestTypeReadCopy()[1].p, 0);
  // An empty file counts as missing.
  fs::remove(*platform::findInDirectory(phs, "MelDRVyhl.DB"));
  // A table with no rows leaves `ForestTypeReadCopyLoaded` false and the marker in entry 0.
  makeTable(phs, "MelDRVyhl.DB", columns, "", {});
  open();
  EXPECT_FALSE(ForestTypeReadCopyLoaded());
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "PRAZDNY");
  // A missing file leaves the marker and nothing of the files read before.
  fs::remove(*platform::findInDirectory(phs, "MelDRVyhl.DB"));
  makeTable(phs, "MelDRVyhl.DB", columns, "", {{{"LT", "3B,"}}, {{"LT", "4B,"}}});
  open();
  EXPECT_EQ(ForestTypeReadCopy()[1].LT, "4B,");
  fs::remove(*platform::findInDirectory(phs, "MelDRVyhl.DB"));
  // After a two-row file, a missing file restores the marker in entry 0 and clears entry 1.
  open();
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "PRAZDNY");
  EXPECT_EQ(ForestTypeReadCopy()[1].LT, "");
}

// Writes a small unit: LHC 77, compartments as given, one stand group per
// compartment; answers the IDs drawn for ODDELENI.
std::vector<std::int64_t> writeUnit(TOvr98& m, const std::vector<int>& compartments) {
  db::Table& lhc = m.table(DataTable::LHC);
  if (lhc.isEmpty()) {
    m.novyRadek(DataTable::LHC);
    lhc.fieldByName("ID").setAsInteger(77);
    lhc.post();
  }
  std::vector<std::int64_t> ids;
  for (int odd : compartments) {
    m.novyRadek(DataTable::ODDELENI);
    db::Table& o = m.table(DataTable::ODDELENI);
    o.fieldByName("ODD").setAsInteger(odd);
    o.post();
    // The ID is read after `post`; it comes from the counter in ID.DB, so a fresh unit gives 1, 2,
    // ….
    ids.push_back(o.fieldByName("ID").asInteger());
    m.novyRadek(DataTable::DILEC);
    m.table(DataTable::DILEC).fieldByName("DIL").setAsString("a");
    m.table(DataTable::DILEC).post();
    m.novyRadek(DataTable::POROST);
    m.table(DataTable::POROST).fieldByName("POR").setAsString("1");
    m.table(DataTable::POROST).post();
    m.novyRadek(DataTable::PS);
    m.table(DataTable::PS).fieldByName("PSK").setAsString("1a");
    m.table(DataTable::PS).post();
  }
  return ids;
}

// Scans ID.DB for the row whose TABULKA equals `name`. The counter is stored as a float and is
// cast back; it answers -1 when there is no row.
std::int64_t counter(const fs::path& dir, const std::string& name) {
  db::Table ids(dir.string(), "ID.DB");
  ids.open();
  for (ids.first(); !ids.eof(); ids.next())
    if (ids.fieldByName("TABULKA").asString() == name) return static_cast<std::int64_t>(ids.fieldByName("ID").asFloat());
  return -1;
}

TEST_F(Vorg98Module, IdCounterContinuesIntoAnEmptiedDestination) {
  {
    auto m = open();
    EXPECT_EQ(writeUnit(*m, {1, 2}), (std::vector<std::int64_t>{1, 2}));
    // Two ZvlSt rows give ID 2 as the latest, and VAZBA ties the row to the current POROST row.
    m->novyRadek(DataTable::ZvlSt);
    m->novyRadek(DataTable::ZvlSt);
    EXPECT_EQ(m->table(DataTable::ZvlSt).fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(m->table(DataTable::ZvlSt).fieldByName("VAZBA").asInteger(),
              m->table(DataTable::POROST).fieldByName("ID").asInteger());
  }
  EXPECT_EQ(counter(data, "ODDELENI"), 2);
  EXPECT_EQ(counter(data, "ZVL_STAT"), 2);  // the 8-character counter field keeps the name cut
  {
    auto m = open();
    // `false` empties without a question. The next ODDELENI gets ID 3, so emptying does not reset
    // the counter.
    EXPECT_TRUE(m->VyprazdniZdroj(false));
    EXPECT_TRUE(m->table(DataTable::ODDELENI).isEmpty());
    EXPECT_EQ(writeUnit(*m, {5}), (std::vector<std::int64_t>{3}));
    m->novyRadek(DataTable::ZvlSt);
    EXPECT_EQ(m->table(DataTable::ZvlSt).fieldByName("ID").asInteger(), 3);
  }
  db::Table odd(data.string(), "ODDELENI.DB");
  odd.open();
  ASSERT_EQ(odd.recordCount(), 1u);
  odd.first();
  EXPECT_EQ(odd.fieldByName("ODD").asInteger(), 5);
  // LHC was emptied as well, so `writeUnit` wrote row 77 again and the compartment links to it.
  EXPECT_EQ(odd.fieldByName("VAZBA").asInteger(), 77);
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(Vorg98Module, EmptyingAsksFirst) {
  { writeUnit(*open(), {1, 2}); }
  // The question counts distinct compartments (here 2) and ends with the data directory.
  const std::string question = "Vymazat všechna data ze zdroje ?\nData obsahují 2 různých oddělení.\n" + data.string();
  auto m = open();
  port.clearCalls();
  port.queueAnswer(platform::Answer::No);
  EXPECT_FALSE(m->VyprazdniZdroj(true));
  ASSERT_EQ(port.calls().size(), 1u);
  EXPECT_EQ(port.calls()[0].caption, "Dotaz na úplné vymazání zdroje");
  EXPECT_EQ(port.calls()[0].text, question);
  // Answering No returns false and changes neither the rows nor the counter.
  EXPECT_EQ(counter(data, "ODDELENI"), 2);
  {
    db::Table odd(data.string(), "ODDELENI.DB");
    odd.open();
    EXPECT_EQ(odd.recordCount(), 2u);
  }
  // "ukončit" (no answer queued: a cancel) ends the operation and keeps the data.
  EXPECT_THROW(m->VyprazdniZdroj(true), platform::OperationAborted);
  port.queueAnswer(platform::Answer::Yes);
  EXPECT_TRUE(m->VyprazdniZdroj(true));
  for (DataTable t : {DataTable::LHC, DataTable::ODDELENI, DataTable::DILEC, DataTable::POROST, DataTable::PS}) {
    db::Table tb(data.string(), tableFile(t));
    tb.open();
    EXPECT_TRUE(tb.isEmpty()) << tableFile(t);
  }
  // After a Yes, all five unit tables are empty while the ODDELENI counter stays at 2.
  EXPECT_EQ(counter(data, "ODDELENI"), 2);  // IDs go on rising
}

// A unit holding only compartment 0 is emptied with no dialog at all.
TEST_F(Vorg98Module, SingleCompartmentZeroIsEmptiedWithoutAsking) {
  { writeUnit(*open(), {0}); }
  auto m = open();
  port.clearCalls();
  EXPECT_TRUE(m->VyprazdniZdroj(true));
  EXPECT_TRUE(port.calls().empty());
  EXPECT_TRUE(m->table(DataTable::ODDELENI).isEmpty());
}

TEST_F(Vorg98Module, RowFindersMatchParentDesignationAndId) {
  auto m = open();
  writeUnit(*m, {4});
  const std::int64_t porost = m->table(DataTable::POROST).fieldByName("ID").asInteger();
  const std::int64_t ps = m->table(DataTable::PS).fieldByName("ID").asInteger();
  m->novyRadek(DataTable::BEZLESI);
  m->table(DataTable::BEZLESI).fieldByName("BZL").setAsInteger(3);
  m->table(DataTable::BEZLESI).post();
  const std::int64_t bzl = m->table(DataTable::BEZLESI).fieldByName("ID").asInteger();

  struct Case {
    DataTable table;
    std::int64_t vazba;
    const char* oznaceni;
    std::int64_t id;
    bool found;
  };
  // PS rows match on VAZBA, the trimmed PSK and the ID, and a change in any one of them misses.
  // BEZLESI compares BZL with the designation's digits, so "x3" finds BZL 3 and "4" does not.
  // ODDELENI matches LHC 77, ODD "4" and ID 1, the first ID a fresh unit draws.
  const Case cases[] = {
      {DataTable::PS, porost, " 1a ", ps, true},   // PSK compared trimmed
      {DataTable::PS, porost, "1b", ps, false},
      {DataTable::PS, porost, "1a", ps + 1, false},
      {DataTable::PS, porost + 1, "1a", ps, false},
      {DataTable::BEZLESI, porost, "x3", bzl, true},  // BZL by the digits of the designation
      {DataTable::BEZLESI, porost, "4", bzl, false},
      {DataTable::ODDELENI, 77, "4", 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m->najdiRadek(c.table, c.vazba, c.oznaceni, c.id), c.found)
        << tableFile(c.table) << " " << c.oznaceni << " " << c.id;
}

TEST_F(Vorg98Module, ProposalViewsKeepTheirKinds) {
  auto m = open();
  writeUnit(*m, {1});
  m->novyRadek(DataTable::ETAZ);
  m->table(DataTable::ETAZ).fieldByName("ETAZ").setAsString("01");
  m->table(DataTable::ETAZ).post();
  const std::int64_t etaz = m->table(DataTable::ETAZ).fieldByName("ID").asInteger();
  // Each view sets its kind on a new row: Probirka gives N_Druh_vykonu 11. The Vse view shows all
  // three rows, linked to the current ETAZ.
  m->novyNavrh(NavrhView::Probirka);
  m->navrh(NavrhView::Probirka).post();
  m->novyNavrh(NavrhView::Tezba);
  m->navrh(NavrhView::Tezba).post();
  m->novyNavrh(NavrhView::Tezba);
  m->navrh(NavrhView::Tezba).post();
  EXPECT_EQ(m->navrh(NavrhView::Probirka).recordCount(), 1u);
  EXPECT_EQ(m->navrh(NavrhView::Probirka).fieldByName("N_Druh_vykonu").asInteger(), 11);
  EXPECT_EQ(m->navrh(NavrhView::Tezba).recordCount(), 2u);
  EXPECT_EQ(m->navrh(NavrhView::Vychova).recordCount(), 0u);
  EXPECT_EQ(m->navrh(NavrhView::Vse).recordCount(), 3u);
  EXPECT_EQ(m->navrh(NavrhView::Vse).fieldByName("VAZBA").asInteger(), etaz);
  // All three proposals draw from the single NAVRH counter.
  EXPECT_EQ(counter(data, "NAVRH"), 3);
}

TEST_F(Vorg98Module, RenamedDatabaseKeepsItsTables) {
  auto m = open();
  writeUnit(*m, {2});
  // PREKRYV is closed before the rename, yet it must still move to the new database name.
  m->table(DataTable::PREKRYV).close();
  PrejmenujDatabazi(*m, m->dataConnection(), "DB_VG98");
  EXPECT_EQ(m->table(DataTable::PREKRYV).databaseName(), "DB_VG98");
  EXPECT_EQ(m->dataConnection().databaseName(), "DB_VG98");
  EXPECT_EQ(m->table(DataTable::ODDELENI).databaseName(), "DB_VG98");
  EXPECT_TRUE(m->table(DataTable::ODDELENI).active());
  EXPECT_TRUE(m->navrh(NavrhView::Vse).active());
  EXPECT_TRUE(m->table(DataTable::PS).active());
  EXPECT_EQ(m->table(DataTable::PS).recordCount(), 1u);
  // After the rename the module keeps writing and emptying through the renamed connection.
  writeUnit(*m, {3});
  EXPECT_TRUE(m->VyprazdniZdroj(false));
  EXPECT_TRUE(m->table(DataTable::ODDELENI).isEmpty());
}

TEST_F(Vorg98Module, TemplateRefusesADirectoryWithTables) {
  // The fixture's directory already holds tables, so making a template there throws.
  EXPECT_THROW(createDataDirectory(data), std::runtime_error);
  // A second unit beside the first shares its PHS directory, which is kept.
  makeTable(phs, "MAJETKY.DB", "MAJ_KOD:I,MAJ_NAZ:A60", "MAJ_KOD", {{{"MAJ_KOD", "5"}, {"MAJ_NAZ", "obec"}}});
  // A second unit in the same parent reuses the existing PHS directory, and MAJETKY's row shows it
  // was not overwritten.
  createDataDirectory(root.path() / "lhc" / "data2");
  db::Table maj(phs.string(), "MAJETKY.DB");
  maj.open();
  EXPECT_EQ(maj.recordCount(), 1u);
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

TEST_F(Vorg98Module, SourceAndDestinationOpenTogether) {
  const fs::path dest = root.path() / "lhc" / "data2";
  createDataDirectory(dest);
  { writeUnit(*open(Role::Destination), {8}); }
  auto source = open(Role::Source);
  // The destination's dialog is answered with the other directory, so source and destination stay
  // open together.
  port.queueDirectory(dest.string());
  TOvr98 destination(Ovr98Options{Role::Destination, true});
  EXPECT_EQ(destination.dataConnection().databaseName(), "Bp_vgV");
  writeUnit(destination, {1, 2});
  EXPECT_EQ(source->table(DataTable::ODDELENI).recordCount(), 1u);
  EXPECT_EQ(destination.table(DataTable::ODDELENI).recordCount(), 2u);
  // Each directory keeps its own ID.DB, so the counters advance separately.
  EXPECT_EQ(counter(data, "ODDELENI"), 1);
  EXPECT_EQ(counter(dest, "ODDELENI"), 2);
  // The destination path is stored under DATA with an upper-case "PATH=" prefix.
  EXPECT_EQ(platform::IniFile(platform::homeFile("vvg.ini").string()).readString("DATABASE", "DATA"),
            "PATH=" + dest.string());
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

// The writer's late check: PROC_HS is added to ETAZ.DB and the current storey stays current.
TEST_F(Vorg98Module, ProcHsIsAddedWhenAStoreyIsWritten) {
  auto m = open();
  writeUnit(*m, {1});
  db::Table& etaz = m->table(DataTable::ETAZ);
  for (const char* name : {"01", "02", "03"}) {
    m->novyRadek(DataTable::ETAZ);
    etaz.fieldByName("ETAZ").setAsString(name);
    etaz.post();
  }
  // ETAZ.DB loses PROC_HS behind the module's back (rebuilt with the same rows).
  std::vector<Row> rows;
  for (etaz.first(); !etaz.eof(); etaz.next())
    rows.push_back({{"ID", etaz.fieldByName("ID").asString()},
                    {"VAZBA", etaz.fieldByName("VAZBA").asString()},
                    {"ETAZ", etaz.fieldByName("ETAZ").asString()}});
  // Closed before `makeTable` replaces ETAZ.DB and its index on disk.
  etaz.close();
  makeTable(data, "ETAZ.DB", columnsWithout("ETAZ.DB", {"PROC_HS"}, false), keyOf("ETAZ.DB"), rows);
  // The PS link is dropped while reopening and restored on PS's ID, so ETAZ again shows the three
  // storeys of the current PS row.
  etaz.setMasterSource(nullptr, "");
  etaz.open();
  etaz.setMasterSource(&m->table(DataTable::PS), "ID");
  ASSERT_EQ(etaz.findField("PROC_HS"), nullptr);
  etaz.first();
  // The cursor is on the second storey, "02", which must stay current once the column is added.
  etaz.next();
  const std::int64_t current = etaz.fieldByName("ID").asInteger();
  // Adds PROC_HS to the open table and answers true; no message is shown.
  EXPECT_TRUE(m->ensureProcHs());
  EXPECT_NE(etaz.findField("PROC_HS"), nullptr);
  EXPECT_EQ(etaz.fieldByName("ID").asInteger(), current);
  EXPECT_EQ(etaz.fieldByName("ETAZ").asString(), "02");
  EXPECT_EQ(etaz.recordCount(), 3u);
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

std::size_t rowCount(const fs::path& dir, const std::string& file) {
  db::Table t(dir.string(), file);
  t.setReadOnly(true);
  t.open();
  return t.recordCount();
}

// Rows with `key` = 1..count and POPIS "řádek i"; 50 rows make the count check below meaningful.
std::vector<Row> numberedRows(const std::string& key, int count) {
  std::vector<Row> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({{key, std::to_string(i)}, {"POPIS", "řádek " + std::to_string(i)}});
  return rows;
}

// A management-set table is never replaced under a process that has it open:
// the upgrade is refused, named with its cause, and done at the next opening.
TEST_F(Vorg98Module, PhsUpgradeWaitsForTheTableToBeFree) {
  makeTable(phs, "KATASTRY.DB", "Kod:I,POPIS:A40", "Kod", numberedRows("Kod", 50));
  const fs::path file = *platform::findInDirectory(phs, "KATASTRY.DB");
  const std::string before = platform::readFile(file);
  // A separate descriptor holding a shared `flock` stands for another program that has the table
  // open.
  const int holder = ::open(file.c_str(), O_RDONLY);  // another program's shared lock
  // `LOCK_NB` makes a failure to lock fail the test at once instead of blocking.
  ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);
  {
    auto m = open();
    // Exactly one failure naming the table and the cause "jiným programem", also shown through the
    // port. The old table still serves with all 50 rows.
    ASSERT_EQ(m->upgradeFailures().size(), 1u);
    EXPECT_NE(m->upgradeFailures()[0].find("KATASTRY.DB"), std::string::npos) << m->upgradeFailures()[0];
    EXPECT_NE(m->upgradeFailures()[0].find("jiným programem"), std::string::npos) << m->upgradeFailures()[0];
    EXPECT_EQ(port.errors(), m->upgradeFailures());
    EXPECT_EQ(m->codeList("KATASTRY.DB")->recordCount(), 50u);
  }
  // The held file must be byte-for-byte unchanged.
  EXPECT_EQ(before, platform::readFile(file));
  ::close(holder);
  port.clearCalls();
  {
    // Once the lock is released, the next opening upgrades the table (ORP appears) with all 50
    // rows kept.
    auto m = open();
    EXPECT_TRUE(m->upgradeFailures().empty());
    EXPECT_NE(m->codeList("KATASTRY.DB")->findField("ORP"), nullptr);
  }
  EXPECT_EQ(rowCount(phs, "KATASTRY.DB"), 50u);
  EXPECT_TRUE(port.errors().empty());
}

TEST_F(Vorg98Module, NationalParkStepNamesTheRowsThatDoNotFit) {
  setPhs("VerzeProNarodniPark", "ano");
  makeTable(data, "ETAZ.DB", columnsWithout("ETAZ.DB", {"EKOL_HOD"}, false) + ",EKOL_HOD:A10", keyOf("ETAZ.DB"),
            {{{"ID", "7"}, {"VAZBA", "3"}, {"ETAZ", "01"}, {"EKOL_HOD", "dlouhytext"}},
             {{"ID", "8"}, {"VAZBA", "3"}, {"ETAZ", "02"}, {"EKOL_HOD", "ok"}},
             {{"ID", "9"}, {"VAZBA", "3"}, {"ETAZ", "03"}, {"EKOL_HOD", "čtyři"}}});
  auto m = open();
  ASSERT_EQ(m->upgradeFailures().size(), 1u) << testing::PrintToString(m->upgradeFailures());
  const std::string& text = m->upgradeFailures()[0];
  // A single failure names the file, the column and each ID whose value is rejected, with that
  // value quoted.
  for (const char* part : {"ETAZ.DB", "STR_VRS", "ID 7 (\"dlouhytext\")", "ID 9 (\"čtyři\")"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  // The row holding "ok" is not named.
  EXPECT_EQ(text.find("ID 8"), std::string::npos) << text;
}

TEST_F(Vorg98Module, StaleUpgradeFoldersAreClearedWhenOpening) {
  // The child exits at once and is reaped by `waitpid`, so no process with its PID remains.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  int status = 0;
  ::waitpid(dead, &status, 0);
  const fs::path home = platform::homeDirectory();
  const fs::path stale = home / (".upgrade-" + std::to_string(dead));
  // The parent of the test process is alive, so its folder must stay.
  const fs::path live = home / (".upgrade-" + std::to_string(::getppid()));
  fs::create_directories(stale);
  fs::create_directories(live);
  platform::writeFile(stale / "ETAZ.DB", "half a copy");
  open();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));  // its process may still be upgrading
}

// Opening a source tells which of its tables change and how; a source that
// cannot be written would be read as it is.
TEST_F(Vorg98Module, OpeningASourceNamesItsChanges) {
  makeTable(data, "PS.DB", columnsWithout("PS.DB", {"CISLO_TEL"}, false), keyOf("PS.DB"));
  fs::remove(*platform::findInDirectory(data, "ZvlSt.DB"));
  fs::remove(*platform::findInDirectory(phs, "ORGUR1.DB"));
  { open(Role::Source); }
  // A source is told each change in turn: ORGUR1 first, then ZvlSt, then the PS column added as
  // CHAR(80). The change is still made, as `hasColumn` shows next.
  EXPECT_EQ(port.warnings(), (std::vector<std::string>{
                                 "Zdroj se mění: tabulka ORGUR1.DB: vytváří se prázdná tabulka",
                                 "Zdroj se mění: tabulka ZvlSt.DB: vytváří se prázdná tabulka",
                                 "Zdroj se mění: tabulka PS.DB: ALTER TABLE ADD CISLO_TEL CHAR(80)",
                             }));
  EXPECT_TRUE(hasColumn("PS.DB", "CISLO_TEL"));
  // A destination is changed without a word.
  makeTable(data, "PS.DB", columnsWithout("PS.DB", {"CISLO_TEL"}, false), keyOf("PS.DB"));
  port.clearCalls();
  { open(Role::Destination); }
  EXPECT_TRUE(port.warnings().empty());
}

TEST_F(Vorg98Module, PhsThatCannotBeMadeLeavesNoDataDirectory) {
  const fs::path unit = root.path() / "unit2";
  fs::create_directories(unit);
  // A plain file where the PHS directory must go makes creation fail.
  platform::writeFile(unit / "PHS", "a file where the directory belongs");
  EXPECT_THROW(createDataDirectory(unit / "data"), std::runtime_error);
  // The failure leaves no data directory, and the unit holds only the blocking file.
  EXPECT_FALSE(fs::exists(unit / "data"));
  for (const auto& e : fs::directory_iterator(unit)) EXPECT_EQ(e.path().filename(), "PHS") << e.path();
  fs::remove(unit / "PHS");
  createDataDirectory(unit / "data");
  // After the file is removed, creation succeeds and makes one table for each data layout.
  EXPECT_EQ(platform::listFiles(unit / "data", "*.DB").size(), dataTables().size());
}

TEST_F(Vorg98Module, HalfMadeUnitIsCompletedAndAUnitWithDataRefused) {
  const fs::path other = root.path() / "unit3" / "data";
  createDataDirectory(other);
  // What a run stopped half-way leaves: some empty tables.
  for (const char* f : {"NAVRH.DB", "NAVRH.PX", "ID.DB", "ID.PX"}) fs::remove(*platform::findInDirectory(other, f));
  createDataDirectory(other);
  EXPECT_EQ(platform::listFiles(other, "*.DB").size(), dataTables().size());
  EXPECT_THROW(createDataDirectory(other), std::runtime_error);  // complete now
  // A directory whose tables hold data is never touched.
  { writeUnit(*open(), {1}); }
  // Even with NAVRH missing, a unit whose tables hold data is refused and left byte-for-byte
  // unchanged.
  for (const char* f : {"NAVRH.DB", "NAVRH.PX"}) fs::remove(*platform::findInDirectory(data, f));
  auto before = snapshot(data);
  EXPECT_THROW(createDataDirectory(data), std::runtime_error);
  EXPECT_EQ(before, snapshot(data));
}

}  // namespace
}  // namespace lestra::formats::vorg98
