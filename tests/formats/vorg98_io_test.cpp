// The Vorg 98 reader and writer on generated units and on small tables made
// here: the source is never written, messages of bad rows, the lossless round
// trip of whole units (as far as the forest classes publish their properties).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forest/lesni_mnozina.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_columns.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/class_registry.h"
#include "framework/property.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "synthetic_unit.h"
#include "unit_tables.h"
#include "vorg98_home_test.h"
#include "vorg98_standin_classes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
using unittest::appendRows;
using unittest::files;
using unittest::Row;
using unittest::rowsOf;

class Vorg98IoTest : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    // The forest classes must be registered before any element is read or written by class name.
    forest::RegisterForestClasses();
    standin::registerMissingStoreyClasses();
    // The bark-free switch is global; it is reset here and in TearDown so a bark-free round trip
    // cannot leak into the next test.
    SetUkladatOdkorneno(false);
  }
  void TearDown() override {
    SetUkladatOdkorneno(false);
    Vorg98HomeTest::TearDown();
  }
  // MANAGER is set to "NE" and the key's PATH points at the directory. Throughout these tests the
  // Source role is paired with DataNacist and the Destination role with DATA.
  void pointAt(const char* key, const fs::path& data) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "MANAGER", "NE");
    ini.writeString("DATABASE", key, "PATH=" + data.string());
  }
  // Reads every compartment of source and writes it into dest.
  void copyUnit(const fs::path& source, const fs::path& dest) {
    pointAt("DataNacist", source);
    pointAt("DATA", dest);
    TOvr98 from(Ovr98Options{Role::Source, false});
    TOvr98 to(Ovr98Options{Role::Destination, false});
    forest::TLHC header;
    NactiLHC(header, from);
    UlozLHC(header, to);
    // The destination is put on its header row and the source on its first compartment before the
    // loop.
    to.table(DataTable::LHC).first();
    from.table(DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(from, false)}) UlozOddeleni(*c, to, false);
  }
  // Missing properties that keep a table from travelling whole.
  static std::set<std::string> unboundFiles() {
    std::set<std::string> out;
    for (const auto& m : UnboundProperties()) {
      // A message such as "TX.P (ETAZ.DB: ...)" yields "ETAZ.DB": the text between its last '('
      // and the next ':'. With no '(', find starts at npos, both positions are npos and the
      // message is skipped.
      auto open = m.rfind('(');
      auto colon = m.find(':', open);
      if (open != std::string::npos && colon != std::string::npos) out.insert(m.substr(open + 1, colon - open - 1));
    }
    // The rows below a table that does not travel whole are compared with it.
    if (out.count("ETAZ.DB")) out.insert({"DREVINA.DB", "NAVRH.DB", "POSKOZ.DB"});
    if (out.count("DREVINA.DB")) out.insert({"NAVRH.DB", "POSKOZ.DB"});
    return out;
  }
};

TEST_F(Vorg98IoTest, ReadingAWholeUnitLeavesTheSourceByteForByte) {
  synthetic::UnitOptions o;
  o.compartments = 6;
  o.seed = 11;
  const fs::path data = root.path() / "src" / "data";
  synthetic::writeUnit(data, o);
  // Snapshots of both directories' files, taken before any TOvr98 opens the unit.
  const auto before = files(data);
  const auto phsBefore = files(data.parent_path() / "PHS");
  {
    // The reader lives in this block so its tables are closed before the files are compared again.
    pointAt("DataNacist", data);
    TOvr98 m(Ovr98Options{Role::Source, false});
    forest::TLHC header;
    NactiLHC(header, m);
    int n = 0;
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)}) ++n;
    EXPECT_EQ(n, 6);
  }
  // Reading, even with the tables opened and closed, must leave every data and PHS file byte for
  // byte as it was.
  EXPECT_EQ(files(data), before);
  EXPECT_EQ(files(data.parent_path() / "PHS"), phsBefore);
}

TEST_F(Vorg98IoTest, UnpublishedPropertiesAreNamedOncePerRun) {
  synthetic::UnitOptions o;
  o.compartments = 2;
  const fs::path data = root.path() / "u" / "data";
  synthetic::writeUnit(data, o);
  pointAt("DataNacist", data);
  TOvr98 m(Ovr98Options{Role::Source, false});
  while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)}) {
  }
  std::size_t notes = 0;
  for (const auto& call : port.calls())
    if (call.text.find("nejsou zveřejněny") != std::string::npos) ++notes;
  // One note per run however many properties are unbound, and none when all are bound.
  EXPECT_EQ(notes, UnboundProperties().empty() ? 0u : 1u);
  // Each unbound name carries a '(' so that unboundFiles can find its table.
  for (const auto& name : UnboundProperties()) EXPECT_NE(name.find('('), std::string::npos) << name;
}

// A small unit made row by row: duplicates and damaged rows.
class Vorg98BadRowsTest : public Vorg98IoTest {
 protected:
  // The hand-made unit has stand 12a1 twice (IDs 1 and 2), category 10 twice in its overlay, and
  // non-forest area 3 twice plus a BZL of 0.
  fs::path unit() {
    const fs::path data = root.path() / "bad" / "data";
    createDataDirectory(data);
    appendRows(data, "LHC.DB", {{{"ID", "1"}, {"LHC_KOD", "1234"}}});
    appendRows(data, "ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "12"}}});
    appendRows(data, "DILEC.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "a"}}});
    appendRows(data, "POROST.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"POR", "1"}},
                                   {{"ID", "2"}, {"VAZBA", "1"}, {"POR", "1"}}});
    appendRows(data, "PREKRYV.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"KTG_STR", "10"}},
                                    {{"ID", "2"}, {"VAZBA", "1"}, {"KTG_STR", "10"}}});
    appendRows(data, "BEZLESI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"BZL", "3"}},
                                    {{"ID", "2"}, {"VAZBA", "1"}, {"BZL", "3"}},
                                    {{"ID", "3"}, {"VAZBA", "1"}, {"BZL", "0"}}});
    return data;
  }
};

TEST_F(Vorg98BadRowsTest, DuplicatesAreReportedWithTheirRowsAndTheRestRead) {
  pointAt("DataNacist", unit());
  TOvr98 m(Ovr98Options{Role::Source, false});
  std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)};
  ASSERT_TRUE(c);
  const auto& msgs = port.messages();
  auto has = [&](const std::string& text) { return std::find(msgs.begin(), msgs.end(), text) != msgs.end(); };
  // The duplicate stand is named with its VAZBA and the ID of the row that loses.
  EXPECT_TRUE(has("ODD 12a1 vyskytuje se duplicitní označení porostu.vazba=1  id=2"));
  // The BZL 0 row is the one reported as a bad non-forest designation.
  EXPECT_TRUE(has("Porost: ODD 12a1 vyskytuje se chybné označení bezlesi."));
  EXPECT_TRUE(has("Porost: ODD 12a110 vyskytuje se duplicitní označení kategorie v překryvu.vazba=1  id=2"));
  // One stand with the first row's identity; two non-forest areas 3 and 3a.
  auto* dil = c->DilecMN()->GetElement(0);
  ASSERT_NE(dil, nullptr);
  auto* stands = framework::GetElementProperty(dil, "PorostMN");
  (void)stands;
  std::vector<std::string> names;
  // Collects "Class:Name:RId" for every element below the compartment, depth first.
  std::function<void(framework::TElement*)> walk = [&](framework::TElement* e) {
    if (auto* ent = e->As<framework::TEntity>())
      for (auto* ch : ent->Elements())
        if (ch) {
          names.push_back(std::string(ch->ClassName()) + ":" + ch->Name() + ":" +
                          framework::GetPropertyValueText(ch, "RId"));
          walk(ch);
        }
  };
  walk(c.get());
  auto count = [&](const std::string& prefix) {
    // rfind with start 0 tests whether n begins with prefix.
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  // Only the first stand row, with RId 1, is kept.
  EXPECT_EQ(count("TPorost:POR 1:1"), 1);
  EXPECT_EQ(count("TPorost:"), 1);
  EXPECT_EQ(count("TBezlesi:BZL 3:1"), 1);
  // The second non-forest area 3 is kept under the name 3a with its own RId 2, and the BZL 0 row
  // is not read.
  EXPECT_EQ(count("TBezlesi:BZL 3a:2"), 1);
  EXPECT_EQ(count("TBezlesi:"), 2);
  // The duplicate overlay category leaves a single category element.
  EXPECT_EQ(count("TKategorie1:"), 1);
}

TEST_F(Vorg98IoTest, HeaderRowIsMadeAndLhoAddedUnderAPathWithAnApostrophe) {
  // The home (where the upgrade copies go) and the unit both under "O'Brien".
  const fs::path base = root.path() / "O'Brien";
  // The home is moved under the apostrophe path and the code lists copied again, since the
  // Vorg98HomeTest setup placed them elsewhere.
  platform::resetHomeForTests();
  platform::setHomeOverride(base / "home");
  fs::create_directories(base / "home");
  fs::copy(codeLists()->path(), platform::homeDirectory() / "CISELNIK", fs::copy_options::recursive);
  const fs::path data = base / "unit" / "data";
  createDataDirectory(data);
  {
    // An older header table without LHO.
    db::Table t(data.string(), "LHC.DB");
    // The header table is built from the current layout minus LHO, standing for an older table
    // that the writer must extend.
    for (const auto& c : storedColumns(*findLayout("LHC.DB")))
      if (c.name != "LHO") t.addDefinition(c.name, fieldTypeOf(c.type), c.size);
    t.createTable();
    t.addIndex("", "ID", true);
  }
  pointAt("DATA", data);
  {
    TOvr98 m(Ovr98Options{Role::Destination, false});
    forest::TLHC header;
    // The header's RId 7 becomes the new row's ID.
    header.SetRId(7);
    UlozLHC(header, m);
  }
  const auto rows = rowsOf(data, "LHC.DB");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("ID"), "7");
  // The row read back has an LHO column, so the column was added despite the quote in the path.
  EXPECT_TRUE(rows[0].count("LHO"));
  // The Czech text is the message for failing to add LHO to the LHC table.
  for (const auto& msg : port.messages()) EXPECT_NE(msg, "Nejde přidat LHO do tabulky LHC");
}

// Rows of a table paired with those of another by their parent (mapped) and
// key columns, then compared column by column; IDs map one to one.
class UnitComparison {
 public:
  UnitComparison(const fs::path& a, const fs::path& b) : a_(a), b_(b) {}

  // Compares table (when compare is set) and records its ID mapping.
  void table(const std::string& file, const std::string& parent, std::vector<std::string> key, bool compare,
             const std::set<std::string>& ignored = {}) {
    // Both sides are read in full; a's rows are the ones looked up in b.
    const auto ra = rowsOf(a_, file), rb = rowsOf(b_, file);
    auto group = [&](const std::vector<Row>& rows, bool mapParent) {
      std::map<std::string, std::vector<const Row*>> g;
      for (const Row& r : rows) {
        std::string vazba = r.count("VAZBA") ? r.at("VAZBA") : "";
        // Side a's VAZBA is translated through the parent's mapping into b's ID, e.g. a DILEC row
        // under a's compartment 3, paired with b's 8, gets the key "8|a". A parent ID never paired
        // becomes "?" plus the ID, which matches no group of b.
        if (mapParent && !parent.empty()) {
          auto it = ids_[parent].find(normId(vazba));
          vazba = it == ids_[parent].end() ? "?" + vazba : it->second;
        }
        std::string k = vazba;
        for (const auto& c : key) k += "|" + (r.count(c) ? r.at(c) : "");
        g[k].push_back(&r);
      }
      return g;
    };
    // Side b's VAZBA is used as it stands, since mappings point into b's IDs.
    const auto ga = group(ra, true), gb = group(rb, false);
    if (compare) {
      EXPECT_EQ(ra.size(), rb.size()) << file;
    }
    for (const auto& [k, rowsA] : ga) {
      auto it = gb.find(k);
      if (it == gb.end()) {
        if (compare) ADD_FAILURE() << file << ": no row for " << k;
        continue;
      }
      // Rows within one group are paired by position; surplus rows on either side are left to the
      // size check.
      for (std::size_t i = 0; i < rowsA.size() && i < it->second.size(); ++i) {
        const Row& x = *rowsA[i];
        const Row& y = *it->second[i];
        if (x.count("ID") && y.count("ID")) {
          // Each pair records a's ID against b's. POR_POZN.DB is spared the twice check because
          // its IDs are line numbers that repeat from stand to stand.
          auto [pos, fresh] = ids_[file].emplace(normId(x.at("ID")), normId(y.at("ID")));
          if (compare && file != "POR_POZN.DB") {
            EXPECT_TRUE(fresh) << file << " ID " << x.at("ID") << " twice";
          }
        }
        // A table not compared is still mapped, so its children can be paired through it.
        if (!compare) continue;
        for (const auto& [col, value] : x) {
          // ID and VAZBA differ between units by design and are matched through the mappings
          // instead.
          if (col == "ID" || col == "VAZBA" || ignored.count(col)) continue;
          EXPECT_EQ(y.count(col) ? y.at(col) : "<none>", value) << file << " " << k << " column " << col;
        }
      }
    }
    if (compare) compared_.push_back(file);
  }
  const std::vector<std::string>& compared() const { return compared_; }

 private:
  // IDs read as decimals are cut at the first '.' or ',', so "12.0" and "12,0" both map as "12".
  static std::string normId(const std::string& s) {
    auto d = s.find_first_of(".,");
    return d == std::string::npos ? s : s.substr(0, d);
  }
  fs::path a_, b_;
  // Per table file, each of a's IDs mapped to the paired ID in b.
  std::map<std::string, std::map<std::string, std::string>> ids_;
  std::vector<std::string> compared_;
};

// Compares two units table by table; tables whose properties are not all
// published are only paired. Answers the files compared.
std::vector<std::string> compareUnits(const fs::path& a, const fs::path& b, const std::set<std::string>& skip,
                                      const std::set<std::string>& ignored = {}) {
  UnitComparison c(a, b);
  // A table in skip is only paired, keeping the ID mapping for its children.
  auto on = [&](const char* f) { return !skip.count(f); };
  // The calls run parents before children; each table's VAZBA maps through the table named as its
  // parent.
  c.table("LHC.DB", "", {}, on("LHC.DB"));
  c.table("ODDELENI.DB", "", {"ODD"}, on("ODDELENI.DB"));
  c.table("DILEC.DB", "ODDELENI.DB", {"DIL"}, on("DILEC.DB"));
  c.table("POROST.DB", "DILEC.DB", {"POR"}, on("POROST.DB"));
  // Note lines are keyed by their own ID, which numbers them within the stand.
  c.table("POR_POZN.DB", "POROST.DB", {"ID"}, on("POR_POZN.DB"));
  c.table("PREKRYV.DB", "POROST.DB", {"KTG_STR"}, on("PREKRYV.DB"));
  c.table("ZvlSt.DB", "POROST.DB", {"ZVL_STATUT"}, on("ZvlSt.DB"));
  c.table("PS.DB", "POROST.DB", {"PSK"}, on("PS.DB"));
  // PS_POZN.DB has no key column, so its rows pair by parent and position alone.
  c.table("PS_POZN.DB", "PS.DB", {}, on("PS_POZN.DB"));
  c.table("ETAZ.DB", "PS.DB", {"ETAZ"}, on("ETAZ.DB"));
  c.table("DREVINA.DB", "ETAZ.DB", {"DR_ZKR"}, on("DREVINA.DB"), ignored);
  c.table("POSKOZ.DB", "DREVINA.DB", {"DRUH_POSKOZENI"}, on("POSKOZ.DB"));
  c.table("NAVRH.DB", "ETAZ.DB", {"N_DRUH_VYKONU", "N_ZKRATKA_DREVINY"}, on("NAVRH.DB"), ignored);
  c.table("BEZLESI.DB", "POROST.DB", {"BZL"}, on("BEZLESI.DB"));
  c.table("JINE_POZ.DB", "POROST.DB", {"JP"}, on("JINE_POZ.DB"));
  c.table("OST_POZ.DB", "POROST.DB", {"OST"}, on("OST_POZ.DB"));
  return c.compared();
}

std::map<std::string, std::map<std::string, std::size_t>> rowsPerCompartment(const fs::path& dir) {
  return unittest::rowsPerCompartment(dir, dataTables());
}

// Killed while writing, the destination opens with every compartment it had
// finished complete, and no ID in a table is given out twice nor above its
// counter; a later run goes on from there.
TEST_F(Vorg98IoTest, KilledWriterLeavesFinishedCompartmentsWholeAndNoIdTwice) {
  synthetic::UnitOptions o;
  o.compartments = 6;
  o.seed = 21;
  const fs::path source = root.path() / "s" / "data";
  synthetic::writeUnit(source, o);
  const fs::path reference = root.path() / "r" / "data";
  createDataDirectory(reference);
  // A complete copy made without interruption gives the row counts each finished compartment
  // should have.
  copyUnit(source, reference);
  const auto expected = rowsPerCompartment(reference);

  // The first run is killed at once after one compartment reports, the others 15 and 40 ms after
  // the third and fourth.
  const std::pair<int, int> moments[] = {{1, 0}, {3, 15}, {4, 40}};  // finished compartments, then ms
  int run = 0;
  for (auto [finished, delayMs] : moments) {
    const fs::path dest = root.path() / ("k" + std::to_string(run++)) / "data";
    createDataDirectory(dest);
    // The child writes each compartment's ODD into the pipe once UlozOddeleni has returned for it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of the fixture, points the ini at source and destination and
    // writes the unit as copyUnit does.
    if (child == 0) {
      close(fds[0]);
      pointAt("DataNacist", source);
      pointAt("DATA", dest);
      TOvr98 from(Ovr98Options{Role::Source, false});
      TOvr98 to(Ovr98Options{Role::Destination, false});
      forest::TLHC header;
      NactiLHC(header, from);
      UlozLHC(header, to);
      while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(from, false)}) {
        UlozOddeleni(*c, to, false);
        const int odd = c->GetODD();
        // A failed report ends the child with status 2 rather than let it run on unseen.
        if (write(fds[1], &odd, sizeof odd) != static_cast<ssize_t>(sizeof odd)) _exit(2);
      }
      // _exit ends the child without running atexit handlers or static destructors, which belong
      // to the parent's test run.
      _exit(0);
    }
    // With the write end closed here, read returns 0 once the child has exited and the loop cannot
    // block forever.
    close(fds[1]);
    int odd = 0, got = 0;
    while (got < finished && read(fds[0], &odd, sizeof odd) == static_cast<ssize_t>(sizeof odd)) ++got;
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    // The killed child is reaped before its output is checked.
    waitpid(child, &status, 0);
    close(fds[0]);
    // Fewer reports than required means the unit ran out of compartments or the child failed
    // before the kill.
    ASSERT_EQ(got, finished);

    const auto rows = rowsPerCompartment(dest);
    // Only the reported compartments are checked; the one being written when the kill came may be
    // partial or absent.
    for (int k = 1; k <= finished; ++k) {
      const std::string key = std::to_string(k);
      const std::map<std::string, std::size_t> none;
      EXPECT_EQ(rows.count(key) ? rows.at(key) : none, expected.at(key)) << "compartment " << k << " after " << finished;
    }
    // IDs: unique in each table and never above the table's counter; a stand's
    // note lines are numbered 0, 1, ... within the stand.
    std::map<std::string, double> counters;
    // ID.DB holds each table's counter, keyed by TABULKA.
    for (const Row& r : rowsOf(dest, "ID.DB")) counters[r.at("TABULKA")] = std::stod(r.at("ID"));
    for (const auto& layout : dataTables()) {
      if (layout.counterName.empty()) continue;
      std::set<std::string> seen;
      for (const Row& r : rowsOf(dest, layout.file)) {
        const std::string id =
            layout.file == "POR_POZN.DB" ? r.at("VAZBA") + "/" + r.at("ID") : r.at("ID");
        EXPECT_TRUE(seen.insert(id).second) << layout.file << " ID " << id;
        if (layout.file != "POR_POZN.DB") {
          // Counters are looked up by the first eight characters of the layout's counter name; a
          // counter that is absent reads as 0, and any positive ID then fails.
          EXPECT_LE(std::stod(r.at("ID")), counters[layout.counterName.substr(0, 8)]) << layout.file;
        }
      }
    }
    // The destination opens and takes further rows.
    pointAt("DATA", dest);
    // Reopening the killed run's destination and asking for a new compartment row must hand out a
    // positive ID.
    TOvr98 again(Ovr98Options{Role::Destination, false});
    again.table(DataTable::LHC).first();
    again.novyRadek(DataTable::ODDELENI);
    EXPECT_GT(again.table(DataTable::ODDELENI).fieldByName("ID").asInteger(), 0);
  }
}

class Vorg98ReplaceTest : public Vorg98IoTest {
 protected:
  // Writes the header and the compartments of source that keep passes into dest.
  void copySome(const fs::path& source, const fs::path& dest, const std::function<bool(int)>& keep) {
    pointAt("DataNacist", source);
    pointAt("DATA", dest);
    TOvr98 from(Ovr98Options{Role::Source, false});
    TOvr98 to(Ovr98Options{Role::Destination, false});
    forest::TLHC header;
    NactiLHC(header, from);
    UlozLHC(header, to);
    from.table(DataTable::ODDELENI).first();
    // Compartments that keep rejects are still read, so the source is walked to its end.
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(from, false)})
      if (keep(c->GetODD())) UlozOddeleni(*c, to, false);
  }
  fs::path unit(const char* name, std::uint64_t seed, int compartments) {
    synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = seed;
    const fs::path data = root.path() / name / "data";
    synthetic::writeUnit(data, o);
    return data;
  }
  fs::path empty(const char* name) {
    const fs::path data = root.path() / name / "data";
    createDataDirectory(data);
    return data;
  }
};

// A unit written twice into one destination holds it once: the header row is
// updated, every compartment's rows replaced.
TEST_F(Vorg98ReplaceTest, AUnitWrittenTwiceIsHeldOnce) {
  const fs::path a = unit("a", 31, 5);
  const fs::path once = empty("once"), twice = empty("twice");
  // once holds a single copy; twice receives the same unit two times.
  copyUnit(a, once);
  copyUnit(a, twice);
  copyUnit(a, twice);
  EXPECT_EQ(rowsPerCompartment(twice), rowsPerCompartment(once));
  // The second write updates the header row instead of adding one.
  EXPECT_EQ(rowsOf(twice, "LHC.DB").size(), 1u);
  // Tables whose properties are not all published are only paired.
  compareUnits(once, twice, unboundFiles());
}

// A compartment written over one of several replaces just its own rows.
TEST_F(Vorg98ReplaceTest, OneCompartmentOfSeveralIsReplacedAndTheOthersStay) {
  const fs::path x = unit("x", 32, 5), y = unit("y", 33, 5);
  const fs::path d = empty("d"), expected = empty("e");
  copyUnit(x, d);
  // d holds x's five compartments and then y's compartment 3 written over x's.
  copySome(y, d, [](int odd) { return odd == 3; });
  // The same content written without a replacement.
  copySome(x, expected, [](int odd) { return odd != 3; });
  copySome(y, expected, [](int odd) { return odd == 3; });
  const auto rows = rowsPerCompartment(d);
  EXPECT_EQ(rows, rowsPerCompartment(expected));
  EXPECT_EQ(rows.count("?"), 0u) << "rows left without their compartment";
  compareUnits(expected, d, unboundFiles());
}

struct RoundTripCase {
  Variant variant;
  std::uint64_t seed;
  bool barkFree;
  int compartments;
};
// Names each case in gtest's output by variant number, seed, bark-free flag and compartment count.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << "variant " << static_cast<int>(c.variant) << ", seed " << c.seed << (c.barkFree ? ", bark-free" : "") << ", "
      << c.compartments << " compartments";
}

class Vorg98RoundTrip : public Vorg98IoTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(Vorg98RoundTrip, GeneratedUnitsComeBackWholeAndASecondTripChangesNothing) {
  const auto& p = GetParam();
  synthetic::UnitOptions o;
  o.compartments = p.compartments;
  // The seed and variant decide the generated unit's content and its columns.
  o.seed = p.seed;
  o.variant = p.variant;
  const fs::path a = root.path() / "a" / "data";
  const fs::path b = root.path() / "b" / "data";
  const fs::path c = root.path() / "c" / "data";
  synthetic::writeUnit(a, o);
  // The destinations carry the variant's columns and switches too.
  o.compartments = 1;
  synthetic::writeUnit(b, o);
  synthetic::writeUnit(c, o);
  for (const fs::path& d : {b, c}) {
    pointAt("DATA", d);
    TOvr98 m(Ovr98Options{Role::Destination, false});
    m.VyprazdniZdroj(false);
  }
  const std::set<std::string> skip = unboundFiles();
  std::vector<std::string> compared;
  // Without bark-free saving, a goes to b and b to c; a against b checks the first trip and b
  // against c shows that a second trip changes nothing.
  if (!p.barkFree) {
    copyUnit(a, b);
    copyUnit(b, c);
    compareUnits(a, b, skip);
    compared = compareUnits(b, c, skip);
  } else {
    // Stored without bark with their corrections, read back with bark: the
    // totals come back exact; the per-hectare volumes have no correction.
    SetUkladatOdkorneno(true);
    // b is written without bark, then read back with bark into c, so a is compared with c,
    // skipping the per-hectare columns that get no correction.
    copyUnit(a, b);
    SetUkladatOdkorneno(false);
    copyUnit(b, c);
    compared = compareUnits(a, c, skip, {"DR_ZAS_HA", "N_OBJEMHA"});
    if (!skip.count("DREVINA.DB")) {
      std::size_t corrected = 0;
      // Rows of b with a STAV_ZPRAC value carry the bark correction; at least one must, or the
      // bark-free path was never taken.
      for (const auto& r : rowsOf(b, "DREVINA.DB")) corrected += !r.at("STAV_ZPRAC").empty();
      EXPECT_GT(corrected, 0u);
    }
  }
  // At least one table must have been compared in full, however many are skipped.
  EXPECT_FALSE(compared.empty());
  // With properties still unbound the test ends as skipped after comparing what it could, naming
  // the missing properties.
  if (!skip.empty()) {
    std::string names;
    for (const auto& m : UnboundProperties()) names += m + "; ";
    GTEST_SKIP() << "compared " << compared.size() << " tables; not yet published: " << names;
  }
}

INSTANTIATE_TEST_SUITE_P(Units, Vorg98RoundTrip,
                         ::testing::Values(RoundTripCase{Variant::Base, 1, false, 50},
                                           RoundTripCase{Variant::Base, 2, false, 10},
                                           RoundTripCase{Variant::NationalPark, 3, false, 10},
                                           RoundTripCase{Variant::CeskeSvycarsko, 4, false, 10},
                                           RoundTripCase{Variant::Base, 5, true, 10}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) {
                           const char* v = i.param.variant == Variant::Base           ? "Base"
                                           : i.param.variant == Variant::NationalPark ? "NationalPark"
                                                                                       : "CeskeSvycarsko";
                           // Names such as "BaseSeed5BarkFree" or "NationalParkSeed3" keep the
                           // cases apart in test filters.
                           return std::string(v) + "Seed" + std::to_string(i.param.seed) +
                                  (i.param.barkFree ? "BarkFree" : "");
                         });

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

// Storeys, species, damage and afforestation rows made row by row. The tests
// need the storey classes and their properties; until those are published
// they are skipped, naming what is missing.
class Vorg98StoreyRowsTest : public Vorg98IoTest {
 protected:
  // The first of "Class.Property" that is not published, empty when all are.
  static std::string missing(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const std::string s(n);
      // "TEtaz.ETAZ" splits at the '.' into the class TEtaz and its property ETAZ.
      const auto dot = s.find('.');
      const framework::ClassInfo* c = framework::NemorClasses().FindClass(s.substr(0, dot));
      // An unregistered class and an unpublished property are both reported by the full
      // "Class.Property" text.
      if (c == nullptr || c->FindProperty(s.substr(dot + 1)) == nullptr) return s;
    }
    return {};
  }
  fs::path unit() {
    const fs::path data = root.path() / "st" / "data";
    createDataDirectory(data);
    appendRows(data, "LHC.DB", {{{"ID", "1"}}});
    appendRows(data, "ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "12"}}});
    appendRows(data, "DILEC.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "a"}}});
    appendRows(data, "POROST.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"POR", "1"}}});
    appendRows(data, "PS.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"PSK", " 1 "}, {"PSK_P", "1"}}});
    // The years 98 and 3 are kept to show that they come back as written.
    appendRows(data, "ETAZ.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ETAZ", " 1 "}, {"Rok_zjisteni_zasoby", "98"}},
                                 {{"ID", "2"}, {"VAZBA", "1"}, {"ETAZ", " 2 "}, {"Rok_zjisteni_zasoby", "3"}}});
    // Each storey holds two rows of one species, with PROC_SOUS 0 and 100; storey 1 lists the 0
    // row first and storey 2 the 100 row.
    appendRows(data, "DREVINA.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"DR_ZKR", "SM"}, {"PROC_SOUS", "0"}},
                                    {{"ID", "2"}, {"VAZBA", "1"}, {"DR_ZKR", "SM"}, {"PROC_SOUS", "100"}},
                                    {{"ID", "3"}, {"VAZBA", "2"}, {"DR_ZKR", "BK"}, {"PROC_SOUS", "100"}},
                                    {{"ID", "4"}, {"VAZBA", "2"}, {"DR_ZKR", "BK"}, {"PROC_SOUS", "0"}}});
    // The damage rows carry no ID; the one of kind and degree 0 is expected not to be read.
    appendRows(data, "POSKOZ.DB", {{{"VAZBA", "1"}, {"Druh_poskozeni", "0"}, {"Stupen_poskozeni", "0"}},
                                   {{"VAZBA", "1"}, {"Druh_poskozeni", "3"}, {"Stupen_poskozeni", "20"}}});
    // Storey 2's proposals are of kinds 6, 2, 0 and 7, the last with the unknown species ZZ and
    // kind 2 with the unknown QQ.
    appendRows(data, "NAVRH.DB",
               {{{"ID", "1"}, {"VAZBA", "2"}, {"N_Druh_vykonu", "6"}, {"N_Zkratka_Dreviny", "SM"}, {"N_Plocha", "0.5"}},
                {{"ID", "2"}, {"VAZBA", "2"}, {"N_Druh_vykonu", "2"}, {"N_Zkratka_Dreviny", "QQ"}, {"N_Plocha", "0.2"}},
                {{"ID", "3"}, {"VAZBA", "2"}, {"N_Druh_vykonu", "0"}, {"N_Zkratka_Dreviny", "BK"}, {"N_Plocha", "0.1"}},
                {{"ID", "4"}, {"VAZBA", "2"}, {"N_Druh_vykonu", "7"}, {"N_Zkratka_Dreviny", "ZZ"}, {"N_Plocha", "0.3"}}});
    return data;
  }
  static std::vector<std::string> names(framework::TElement* root, const char* cls) {
    std::vector<std::string> out;
    std::function<void(framework::TElement*)> walk = [&](framework::TElement* e) {
      if (auto* ent = e->As<framework::TEntity>())
        for (auto* ch : ent->Elements())
          if (ch) {
            // Names are normalised before collecting, so the expectations compare against
            // NormalizovanaHodnota's form.
            if (ch->ClassName() == std::string_view(cls)) out.push_back(forest::NormalizovanaHodnota(ch->Name()));
            walk(ch);
          }
    };
    walk(root);
    return out;
  }
};

TEST_F(Vorg98StoreyRowsTest, SpeciesOfTheSameAbbreviationAreNamedByTheirDeadWoodShare) {
  if (auto m = missing({"TEtaz.ETAZ", "TDrevina.DR_ZKR", "TDrevina.PROC_SOUS"}); !m.empty())
    GTEST_SKIP() << "not yet published: " << m;
  pointAt("DataNacist", unit());
  TOvr98 m(Ovr98Options{Role::Source, false});
  std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)};
  ASSERT_TRUE(c);
  auto n = names(c.get(), "TDrevina");
  std::sort(n.begin(), n.end());
  // Two species of one abbreviation get different names, the row with PROC_SOUS 100 taking the S
  // form, in either row order.
  EXPECT_EQ(n, (std::vector<std::string>{"DREV BK", "DREV BKS DREV", "DREV SM", "DREV SMS"}));
}

TEST_F(Vorg98StoreyRowsTest, DamageOfKindAndDegreeZeroIsNotRead) {
  if (auto m = missing({"TEtaz.ETAZ", "TDrevina.DR_ZKR", "TPoskozeni.POSKOZ_D"}); !m.empty())
    GTEST_SKIP() << "not yet published: " << m;
  pointAt("DataNacist", unit());
  TOvr98 m(Ovr98Options{Role::Source, false});
  std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)};
  ASSERT_TRUE(c);
  // Only damage kind 3 is read; the kind 0 degree 0 row makes no element.
  EXPECT_EQ(names(c.get(), "TPoskozeni"), (std::vector<std::string>{"POSK 3"}));
}

TEST_F(Vorg98StoreyRowsTest, YearsProposalsAndAfforestationOnTheWayBack) {
  if (auto m = missing({"TEtaz.ETAZ", "TEtaz.Rok_zjisteni_zasoby", "TEtaz.TV_P", "TDrevina.DR_ZKR",
                        "TZalesneni.ZAL_DR", "TZalesneni.ZAL_DRUH"});
      !m.empty())
    GTEST_SKIP() << "not yet published: " << m;
  const fs::path dest = root.path() / "d" / "data";
  createDataDirectory(dest);
  copyUnit(unit(), dest);
  std::map<std::string, std::string> years;
  for (const Row& r : rowsOf(dest, "ETAZ.DB")) years[r.at("ETAZ")] = r.at("ROK_ZJISTENI_ZASOBY");
  // The storeys' years come back unchanged, the two-digit 98 and the one-digit 3 alike.
  EXPECT_EQ(years, (std::map<std::string, std::string>{{" 1 ", "98"}, {" 2 ", "3"}}));
  // No proposals: no rows of kinds 10 to 12; afforestation of kinds 0, 6 and
  // 7 is written (an unknown species too), the unknown species of kind 2 refused.
  std::multiset<std::string> kinds;
  for (const Row& r : rowsOf(dest, "NAVRH.DB")) kinds.insert(r.at("N_DRUH_VYKONU") + " " + r.at("N_ZKRATKA_DREVINY"));
  EXPECT_EQ(kinds, (std::multiset<std::string>{"0 BK", "6 SM", "7 ZZ"}));
  const auto& msgs = port.messages();
  // The refusal names the stand, the storey and the quoted species.
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Chybně zales.dřevina 12a1  2  \"QQ\""), msgs.end());
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

TEST_F(Vorg98BadRowsTest, ForestOfficeFromTheCadastreTablesOrAsRead) {
  const fs::path cis = platform::homeDirectory() / "CISELNIK";
  // The cadastre 654321 leads to municipality 5555, whose CISORP is 3101.
  appendRows(cis, "KU.db", {{{"KODKU6", "654321"}, {"KODOB", "5555"}}});
  appendRows(cis, "Obce.db", {{{"KODOB", "5555"}, {"CISORP", "3101"}}});
  const fs::path data = unit();
  // Stand group 1 has that cadastre; group 2 has 654322, which the code lists lack.
  appendRows(data, "PS.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"PSK", " 1 "}, {"LES_URAD", "150000"}, {"KU_KOD", "654321"}},
                             {{"ID", "2"}, {"VAZBA", "1"}, {"PSK", " 2 "}, {"LES_URAD", "150000"}, {"KU_KOD", "654322"}}});
  pointAt("DataNacist", data);
  TOvr98 m(Ovr98Options{Role::Source, false});
  std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m, false)};
  ASSERT_TRUE(c);
  std::map<std::string, std::string> offices;
  std::function<void(framework::TElement*)> walk = [&](framework::TElement* e) {
    if (auto* ent = e->As<framework::TEntity>())
      for (auto* ch : ent->Elements())
        if (ch) {
          if (ch->ClassName() == std::string_view("TPorostniSkupina"))
            offices[framework::GetPropertyValueText(ch, "PSK")] = framework::GetPropertyValueText(ch, "LLES_URAD");
          walk(ch);
        }
  };
  walk(c.get());
  // Group 1's office ends in the CISORP 3101 found through the cadastre, while group 2 keeps its
  // 150000 as read.
  EXPECT_EQ(offices, (std::map<std::string, std::string>{{" 1 ", "203101"}, {" 2 ", "150000"}}));
}

TEST_F(Vorg98IoTest, AValueThatDoesNotFitItsColumnIsNamedAndTheRestWritten) {
  const fs::path dest = root.path() / "fit" / "data";
  createDataDirectory(dest);
  appendRows(dest, "LHC.DB", {{{"ID", "1"}}});
  pointAt("DATA", dest);
  forest::TLHC header;
  // The header gets compartment 5 in memory only; the destination's header row was added by hand.
  header.OddeleniMN()->SetNovyPrvek("5");
  forest::TOddeleni* odd = header.Oddeleni();
  ASSERT_NE(odd, nullptr);
  odd->SetODD(5);
  // The sub-compartment "abcd" is made first so its value is written before "b".
  odd->DilecMN()->SetNovyPrvek("abcd");
  framework::SetPropertyValueText(odd->DilecMN()->GetAktualniPrvek(), "DIL", "abcd");
  odd->DilecMN()->SetNovyPrvek("b");
  framework::SetPropertyValueText(odd->DilecMN()->GetAktualniPrvek(), "DIL", "b");
  {
    TOvr98 m(Ovr98Options{Role::Destination, false});
    UlozOddeleni(*odd, m, false);
  }
  const auto& msgs = port.messages();
  // The Czech message names the compartment, the value, the column and the table that could not
  // take it.
  EXPECT_NE(std::find(msgs.begin(), msgs.end(),
                      "ODD 5abcd: hodnota \"abcd\" se nevejde do sloupce DIL tabulky DILEC.DB."),
            msgs.end());
  const auto dily = rowsOf(dest, "DILEC.DB");
  ASSERT_EQ(dily.size(), 2u);
  std::multiset<std::string> values;
  for (const auto& r : dily) values.insert(r.at("DIL"));
  // The row with the oversized value is still written, with DIL left empty, and the next
  // sub-compartment follows.
  EXPECT_EQ(values, (std::multiset<std::string>{"", "b"}));
  ASSERT_EQ(rowsOf(dest, "ODDELENI.DB").size(), 1u);
  // The new IDs went back into the elements.
  EXPECT_EQ(odd->GetRId(), std::stoi(rowsOf(dest, "ODDELENI.DB")[0].at("ID")));
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

// Storeys whose ecological value is 1 and 2 keep it through a copy; in the
// national-park variant the source's value also fills STR_VRS when that
// column is added, and both travel.
TEST_F(Vorg98IoTest, AStoreysEcologicalValueTravelsWithIt) {
  for (const bool park : {false, true}) {
    SCOPED_TRACE(park ? "national park" : "base");
    const std::string name = park ? "park" : "base";
    const fs::path source = root.path() / (name + "-a") / "data", dest = root.path() / (name + "-b") / "data";
    for (const fs::path& d : {source, dest}) {
      createDataDirectory(d);
      // Both directories get the same national-park switch in their phs.ini, so the copy keeps one
      // variant.
      platform::IniFile(platform::resolveOrSame(d.parent_path() / "PHS" / "phs.ini").string())
          .writeString("ObecneParametry", "VerzeProNarodniPark", park ? "ANO" : "NE");
    }
    appendRows(source, "LHC.DB", {{{"ID", "1"}}});
    appendRows(source, "ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "4"}}});
    appendRows(source, "DILEC.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "A"}}});
    appendRows(source, "POROST.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"POR", "1"}}});
    appendRows(source, "PS.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"PSK", " 1 "}, {"PSK_P", "2"}}});
    // Storey 3 has no EKOL_HOD, and an empty value must come back as empty.
    appendRows(source, "ETAZ.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ETAZ", " 1 "}, {"EKOL_HOD", "1"}},
                                   {{"ID", "2"}, {"VAZBA", "1"}, {"ETAZ", " 2 "}, {"EKOL_HOD", "2"}},
                                   {{"ID", "3"}, {"VAZBA", "1"}, {"ETAZ", " 3 "}}});
    copyUnit(source, dest);
    std::map<std::string, std::string> ekol, strVrs;
    for (const Row& r : rowsOf(dest, "ETAZ.DB")) {
      ekol[r.at("ETAZ")] = r.at("EKOL_HOD");
      if (park) strVrs[r.at("ETAZ")] = r.at("STR_VRS");
    }
    const std::map<std::string, std::string> expected{{" 1 ", "1"}, {" 2 ", "2"}, {" 3 ", ""}};
    EXPECT_EQ(ekol, expected);
    if (park) {
      // In the park variant STR_VRS comes out equal to EKOL_HOD for all three storeys.
      EXPECT_EQ(strVrs, expected);
    }
  }
}

}  // namespace
}  // namespace lestra::formats::vorg98

namespace lestra::formats::vorg98 {
namespace {

// One row in each table of a compartment, every column of it filled with a
// value of its own (written here through the table layer), copied and
// compared column by column: a column that the reader or the writer drops
// shows up by name. The proposal rows (NAVRH.DB), whose columns mean
// something else for each kind, are left to the round trips of generated units.
TEST_F(Vorg98IoTest, EveryColumnOfEveryTableTravels) {
  const fs::path source = root.path() / "full-a" / "data", dest = root.path() / "full-b" / "data";
  createDataDirectory(source);
  createDataDirectory(dest);
  // The keys that hang the rows together and the values whose meaning limits them.
  const std::map<std::string, std::map<std::string, std::string>> fixed = {
      {"LHC.DB", {{"ID", "1"}, {"KU_DATUM", "1.2.2003"}}},
      {"ODDELENI.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "4"}}},
      {"DILEC.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "A"}}},
      {"POROST.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"POR", "1"}, {"ZVL_STATUS", "11"}, {"LES_OBL", "25"}}},
      {"POR_POZN.DB", {{"ID", "0"}, {"VAZBA", "1"}}},
      {"PREKRYV.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"KTG_STR", "32a"}}},
      {"ZvlSt.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"ZVL_STATUT", "11"}}},
      {"PS.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"PSK", " 1 "}, {"TER_TYP", "12"}, {"LT", "5K"}, {"CISLO_TEL", "79"}}},
      {"PS_POZN.DB", {{"ID", "1"}, {"VAZBA", "1"}}},
      {"ETAZ.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"ETAZ", " 1 "}, {"MZD", "25"}}},
      {"DREVINA.DB",
       {{"ID", "1"}, {"VAZBA", "1"}, {"DR_ZKR", "SM"}, {"IMISE", "1"}, {"PROC_SOUS", "40"}, {"GEN_KLAS", "A"}}},
      {"POSKOZ.DB", {{"VAZBA", "1"}, {"Druh_poskozeni", "3"}}},
      {"BEZLESI.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"BZL", "3"}, {"CISLO_TEL", "31"}}},
      {"JINE_POZ.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"JP", "4"}, {"CISLO_TEL", "41"}}},
      {"OST_POZ.DB", {{"ID", "1"}, {"VAZBA", "1"}, {"OST", "5"}, {"CISLO_TEL", "51"}}},
  };
  // Columns that are not stored as read: the stand's categories as a number,
  // the storey's felling percentage recomputed, the bark-free volume mark,
  // and those the README lists as not travelling (among them the colours of
  // properties that carry no status in the forest model).
  const std::map<std::string, std::set<std::string>> notCompared = {
      {"POROST.DB", {"KATEGORIE", "KATEGORIE_BR", "KTG_STR_BR", "OLH_BR"}},
      {"ETAZ.DB", {"PROC_HS", "HOSP_ZP_BR", "EKOL_HOD_BR", "POC_OBNOVY_BR", "PROC_HS_BR"}},
      {"DREVINA.DB", {"STAV_ZPRAC", "BON_R_BR", "PLOCHA_DREVINY_BR", "POC_JEHL_BR", "STAV_ZPRAC_BR", "VI_BR"}},
      {"PS.DB", {"MAJ_KOD_BR", "OLH_BR", "HOSP_TVAR_BR", "PSK_P0_BR"}},
      {"BEZLESI.DB", {"VYUZITI", "DRUH_POZ_BR", "VYUZITI_BR", "BZL_P0_BR"}},
      {"JINE_POZ.DB", {"VYUZITI", "VYUZITI_BR", "JP_P0_BR", "JP_PUPFL_BR"}},
      {"OST_POZ.DB", {"OST_P0_BR"}},
  };
  // n grows with each filled column so that every value differs, e.g. the seventh is 107 or
  // 107.25.
  int n = 0;
  // Colour columns cycle through these four values by n.
  const char* colours[] = {"0", "1", "2", "5"};
  for (const auto& layout : dataTables()) {
    auto f = fixed.find(layout.file);
    if (f == fixed.end()) continue;
    Row row;
    for (const auto& c : layout.columns) {
      // The upper-case name is matched against the upper-case lists in notCompared.
      const std::string up = platform::utf8Upper(c.name);
      // Fixed values are matched in any letter case, so "Druh_poskozeni" fills its column whatever
      // its layout spelling.
      auto given = std::find_if(f->second.begin(), f->second.end(),
                                [&](const auto& kv) { return platform::equalsIgnoreCase(kv.first, c.name); });
      if (given != f->second.end()) {
        row[c.name] = given->second;
        continue;
      }
      // Columns not compared are left unset in the source too.
      if (auto nc = notCompared.find(layout.file); nc != notCompared.end() && nc->second.count(up)) continue;
      ++n;
      // Columns ending in _BR take a colour code rather than a value of their type.
      if (up.size() > 3 && up.substr(up.size() - 3) == "_BR") {
        row[c.name] = colours[n % 4];
        continue;
      }
      switch (c.type) {
        case ColumnType::Integer:
        case ColumnType::SmallInt: row[c.name] = std::to_string(100 + n); break;
        case ColumnType::Float: row[c.name] = std::to_string(100 + n) + ".25"; break;
        case ColumnType::Date: row[c.name] = "3.4.2005"; break;
        case ColumnType::Alpha: {
          const std::string text = "h" + std::to_string(n) + "x";
          // Alpha columns get "h", n and "x", e.g. "h7x", or, when too short, one letter from 'A'
          // by n, e.g. n 7 gives 'H'.
          row[c.name] = c.size >= static_cast<int>(text.size()) ? text : std::string(1, static_cast<char>('A' + n % 26));
        }
      }
    }
    // Each table of fixed gets a single row; layouts not in fixed, such as NAVRH.DB, are skipped
    // above.
    appendRows(source, layout.file, {row});
  }
  copyUnit(source, dest);
  std::vector<std::string> differences;
  for (const auto& [file, keys] : fixed) {
    const auto a = rowsOf(source, file), b = rowsOf(dest, file);
    // A table not copied as one row is reported and not compared further.
    if (a.size() != 1 || b.size() != 1) {
      differences.push_back(file + ": " + std::to_string(a.size()) + " rows copied as " + std::to_string(b.size()));
      continue;
    }
    const auto nc = notCompared.find(file);
    for (const auto& [column, value] : a[0]) {
      // IDs and VAZBA are given anew by the writer, and columns not compared are left out.
      if (column == "ID" || column == "VAZBA" || (nc != notCompared.end() && nc->second.count(column))) continue;
      const std::string copied = b[0].count(column) ? b[0].at(column) : "<none>";
      if (copied != value) differences.push_back(file + " " + column + ": \"" + value + "\" -> \"" + copied + "\"");
    }
  }
  // Each difference names the table, the column and both values; the port's messages are printed
  // alongside.
  EXPECT_EQ(differences, std::vector<std::string>{}) << ::testing::PrintToString(port.messages());
}

}  // namespace
}  // namespace lestra::formats::vorg98
