// The Vorg 97 reader and writer on generated units and on small directories
// made here through the table layer: the header rules, the edge cases of the
// older layout (3/3a, "-", 100 % dead wood beside a second row, other land on
// the compartment) and the round trip of whole units.
#include <gtest/gtest.h>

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
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_io.h"
#include "formats/vorg97/vorg97_layout.h"
#include "framework/class_info.h"
#include "framework/property.h"
#include "framework/string_list.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "synthetic_unit.h"
#include "unit_tables.h"
#include "vorg98_home_test.h"
#include "vorg98_standin_classes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lestra::formats::vorg97 {
namespace {

namespace fs = std::filesystem;
namespace fw = framework;
using unittest::appendRows;
using unittest::files;
using unittest::Row;
using unittest::rowsOf;

// An element tree as text: class, name and every property but the row
// identity, which a destination gives out anew, and the sizes in memory.
void dump(fw::TElement* e, int depth, std::string& out) {
  // Two blanks per level of depth.
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + std::string(e->ClassName()) + " \"" + e->Name() + "\"\n";
  const fw::ClassInfo& c = e->ClassType();
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const fw::PropertyInfo& p = c.Property(i);
    // Left out are properties without a getter, object-valued ones (the children are walked below
    // instead), the row identity and links a destination gives out anew, and the sizes in memory,
    // so trees read from two directories can compare equal.
    if (!p.hasGetter || p.kind == fw::TypeKind::tkClass || p.name == "RId" || p.name == "Vazba" ||
        p.name == "ID" || p.name == "Size" || p.name == "WholeSize") continue;
    // A property whose text cannot be made throws; it is left out of the dump instead of failing
    // the comparison.
    try {
      out += indent + "  " + p.name + "=" + fw::PropertyText(*e, p) + "\n";
    } catch (const std::exception&) {
    }
  }
  // Only entities have children, and empty slots in their element list are skipped.
  if (auto* entity = e->As<fw::TEntity>())
    for (fw::TElement* child : entity->Elements())
      if (child != nullptr) dump(child, depth + 1, out);
}

// The first line where two dumps part, with a few lines of context.
std::string firstDifference(const std::string& a, const std::string& b) {
  // i stops at the first differing byte, or at the end of the shorter dump.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Equal dumps give the empty string, which the tests compare against.
  if (i == a.size() && i == b.size()) return {};
  std::size_t from = a.rfind('\n', i);
  for (int k = 0; k < 3 && from != std::string::npos && from > 0; ++k) from = a.rfind('\n', from - 1);
  // With no earlier break the excerpt starts at the top.
  from = from == std::string::npos ? 0 : from;
  // Both excerpts take the same offset and 300 bytes; the last part runs from the differing byte
  // to the end of the line holding the next CeleOznaceni, and is empty when none follows.
  return "before:\n" + a.substr(from, 300) + "\nafter:\n" + b.substr(from, 300) + "\nwhere:\n" +
         a.substr(i, a.find("CeleOznaceni", i) == std::string::npos ? 0 : a.find("\n", a.find("CeleOznaceni", i)) - i);
}

std::string dumpOf(fw::TElement* e) {
  std::string out;
  dump(e, 0, out);
  return out;
}

// Each test runs in its own home directory with the element classes the reader builds registered
// before any module opens.
class Vorg97IoTest : public vorg98::Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    forest::RegisterForestClasses();
    vorg98::standin::registerMissingStoreyClasses();
  }
  // Writes MANAGER=NE and the given key as PATH=<data> into the home vvg.ini; copyUnit shows a
  // source reading DataNacist and a destination reading DATA.
  void pointAt(const char* key, const fs::path& data) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "MANAGER", "NE");
    ini.writeString("DATABASE", key, "PATH=" + data.string());
  }
  // Every compartment of a unit as text, by number.
  std::map<int, std::string> readUnit(const fs::path& data, std::string* header = nullptr) {
    // The source module reads the DataNacist path just written.
    pointAt("DataNacist", data);
    TOvr m(OvrOptions{Role::Source, false});
    if (header) {
      forest::TLHC h;
      // The header is read only when asked for, before any compartment.
      NactiLHC(h, m);
      *header = dumpOf(&h);
    }
    std::map<int, std::string> out;
    // Compartments are read from the first row until NactiOddeleni returns null; results are keyed
    // by GetODD, so a later compartment with the same number replaces the earlier one.
    m.table(DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(m)}) out[c->GetODD()] = dumpOf(c.get());
    return out;
  }
  // Source and destination are open at once on different paths.
  void copyUnit(const fs::path& source, const fs::path& dest) {
    pointAt("DataNacist", source);
    pointAt("DATA", dest);
    TOvr from(OvrOptions{Role::Source, false});
    TOvr to(OvrOptions{Role::Destination, false});
    forest::TLHC header;
    NactiLHC(header, from);
    // The header is written before any compartment; each compartment is written as soon as it is
    // read, so only one tree is held at a time.
    UlozLHC(header, to);
    from.table(DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(from)}) UlozOddeleni(*c, to);
  }
  // A generated unit in the Vorg 97 layout with the given number of compartments and seed, under
  // root/name/data.
  fs::path unit(int compartments, std::uint64_t seed, const std::string& name) {
    synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = seed;
    o.layout = synthetic::Layout::Vorg97;
    const fs::path data = root.path() / name / "data";
    synthetic::writeUnit(data, o);
    return data;
  }
};

// files compares the name and bytes of every regular file before and after the read.
TEST_F(Vorg97IoTest, ReadingAWholeUnitLeavesTheSourceByteForByte) {
  const fs::path data = unit(5, 11, "src");
  const auto before = files(data);
  const auto units = readUnit(data);
  EXPECT_EQ(units.size(), 5u);
  EXPECT_EQ(files(data), before);
}

// Saved and loaded again, every compartment comes back the same (the
// generated unit keeps other land on the compartment already).
TEST_F(Vorg97IoTest, SaveThenLoadGivesTheSameTree) {
  const fs::path source = unit(6, 7, "s");
  const fs::path dest = root.path() / "d" / "data";
  // createDataDirectory makes the empty tables of the layout, which copyUnit then fills.
  createDataDirectory(dest);
  copyUnit(source, dest);
  std::string headerBefore, headerAfter;
  const auto before = readUnit(source, &headerBefore);
  const auto after = readUnit(dest, &headerAfter);
  // An empty result means equal dumps; otherwise the failure shows where they part.
  EXPECT_EQ(firstDifference(headerBefore, headerAfter), "");
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [odd, text] : before) EXPECT_EQ(firstDifference(text, after.at(odd)), "") << "compartment " << odd;
  // The tree carries what the layout holds.
  const std::string& first = before.begin()->second;
  // The first compartment must hold elements of these classes and a DR_ZKR property, so the
  // comparison is not between trees that are empty.
  for (const char* what : {"TDrevina", "TEtaz", "TBezlesi", "TPorostniSkupina", "DR_ZKR="})
    EXPECT_NE(first.find(what), std::string::npos) << what;
  // The writer's form: note rows for every stand, other land on the compartment.
  std::set<std::string> stands, compartments;
  for (const Row& r : rowsOf(dest, "POROST.DB")) stands.insert(r.at("ID"));
  for (const Row& r : rowsOf(dest, "ODDELENI.DB")) compartments.insert(r.at("ID"));
  std::set<std::string> noted;
  for (const Row& r : rowsOf(dest, "POR_POZN.DB")) noted.insert(r.at("VAZBA"));
  // Each stand has at least one note row and every note row hangs on a stand, even for stands
  // without a note.
  EXPECT_EQ(noted, stands);
  // Other land rows must link to a compartment ID, not to a stand.
  for (const char* f : {"JINE_POZ.DB", "OST_POZ.DB"})
    for (const Row& r : rowsOf(dest, f)) EXPECT_EQ(compartments.count(r.at("VAZBA")), 1u) << f;
}

// Other land hangs on the compartment.
std::map<std::string, std::map<std::string, std::size_t>> rowsPerCompartment(const fs::path& dir) {
  // Counts by the Vorg 97 data layout, where other land hangs directly on the compartment.
  return unittest::rowsPerCompartment(dir, dataTables());
}

// Killed while writing, the destination holds every compartment it had
// finished complete, no ID twice nor above its counter, and takes more rows.
TEST_F(Vorg97IoTest, KilledWriterLeavesFinishedCompartmentsWhole) {
  const fs::path source = unit(4, 21, "s");
  const fs::path reference = root.path() / "r" / "data";
  // The reference copy, written without a break, gives the expected row counts per compartment and
  // table.
  createDataDirectory(reference);
  copyUnit(source, reference);
  const auto expected = rowsPerCompartment(reference);
  const fs::path dest = root.path() / "k" / "data";
  createDataDirectory(dest);
  // The child sends each compartment number after UlozOddeleni returns; once two have arrived the
  // parent kills it.
  const int finished = 2;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child does what copyUnit does, reporting each finished compartment down the pipe; _exit
  // ends it without running destructors or the test framework's teardown, with status 2 if a
  // report cannot be written.
  if (child == 0) {
    close(fds[0]);
    pointAt("DataNacist", source);
    pointAt("DATA", dest);
    TOvr from(OvrOptions{Role::Source, false});
    TOvr to(OvrOptions{Role::Destination, false});
    forest::TLHC header;
    NactiLHC(header, from);
    UlozLHC(header, to);
    from.table(DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{NactiOddeleni(from)}) {
      UlozOddeleni(*c, to);
      const int odd = c->GetODD();
      if (write(fds[1], &odd, sizeof odd) != static_cast<ssize_t>(sizeof odd)) _exit(2);
    }
    _exit(0);
  }
  // With the parent's write end closed, read returns end of file when the child ends early instead
  // of blocking.
  close(fds[1]);
  int odd = 0, got = 0;
  while (got < finished && read(fds[0], &odd, sizeof odd) == static_cast<ssize_t>(sizeof odd)) ++got;
  // A short pause lets the child go on writing, so the kill usually falls inside a later
  // compartment rather than on its boundary.
  usleep(10 * 1000);
  kill(child, SIGKILL);
  int status = 0;
  // Reaps the killed child before the directory is read.
  waitpid(child, &status, 0);
  close(fds[0]);
  // Fewer than two numbers means the child ended before finishing two compartments.
  ASSERT_EQ(got, finished);
  const auto rows = rowsPerCompartment(dest);
  // Compartments 1 and 2 must match the reference in every table's row count; at throws if either
  // is missing.
  for (int k = 1; k <= finished; ++k) EXPECT_EQ(rows.at(std::to_string(k)), expected.at(std::to_string(k))) << k;
  std::map<std::string, double> counters;
  // One counter per table name; should a name repeat, the last row read wins.
  for (const Row& r : rowsOf(dest, "ID.DB")) counters[r.at("TABULKA")] = std::stod(r.at("ID"));
  for (const auto& layout : dataTables()) {
    // Only tables with a counter are checked: every ID unique and not above its counter, looked up
    // by the first 8 characters of the counter name, the width of the Tabulka column.
    if (layout.counterName.empty()) continue;
    std::set<std::string> seen;
    for (const Row& r : rowsOf(dest, layout.file)) {
      EXPECT_TRUE(seen.insert(r.at("ID")).second) << layout.file << " ID " << r.at("ID");
      EXPECT_LE(std::stod(r.at("ID")), counters[layout.counterName.substr(0, 8)]) << layout.file;
    }
  }
  // The killed directory must still open as a destination and give a new compartment row a
  // positive ID; novyRadek takes the link from the parent table's current row, so the header row
  // is made current first.
  pointAt("DATA", dest);
  TOvr again(OvrOptions{Role::Destination, false});
  again.table(DataTable::LHC).first();
  again.novyRadek(DataTable::ODDELENI);
  EXPECT_GT(again.table(DataTable::ODDELENI).fieldByName("ID").asInteger(), 0);
}

// Each test starts from the empty layout plus one header row with LHC_KOD 1234 and Puv_Dat 0, and
// adds only the rows it needs.
class Vorg97EdgeTest : public Vorg97IoTest {
 protected:
  void SetUp() override {
    Vorg97IoTest::SetUp();
    createDataDirectory(data);
    appendRows(data, "LHC.DB", {{{"ID", "1"}, {"LHC_KOD", "1234"}, {"LHC_NAZ", "Úsek"}, {"Puv_Dat", "0"}}});
  }
  // Reads the optional header and every compartment; the vector owns each tree.
  std::vector<std::unique_ptr<forest::TOddeleni>> readAll(forest::TLHC* header = nullptr) {
    pointAt("DataNacist", data);
    TOvr m(OvrOptions{Role::Source, false});
    if (header) NactiLHC(*header, m);
    std::vector<std::unique_ptr<forest::TOddeleni>> out;
    m.table(DataTable::ODDELENI).first();
    while (forest::TOddeleni* c = NactiOddeleni(m)) out.emplace_back(c);
    return out;
  }
  // Names of the members of every child set with this name, in order; e must be an entity, and so
  // must each set found.
  static std::vector<std::string> names(fw::TElement* e, const char* set) {
    std::vector<std::string> out;
    auto* entity = e->As<fw::TEntity>();
    for (fw::TElement* child : entity->Elements())
      if (child && child->Name() == set)
        for (fw::TElement* m : child->As<fw::TEntity>()->Elements()) out.push_back(m->Name());
    return out;
  }
  // The i-th member of the first child set with this name, or null when no set has it or i is past
  // its end.
  static fw::TElement* member(fw::TElement* e, const char* set, std::size_t i) {
    for (fw::TElement* child : e->As<fw::TEntity>()->Elements())
      if (child && child->Name() == set) {
        auto members = child->As<fw::TEntity>()->Elements();
        return i < members.size() ? members[i] : nullptr;
      }
    return nullptr;
  }
  fs::path data = root.path() / "e" / "data";
};

// Puv_Dat of 0 or empty reads as Vorg 97, and any other text is kept as it stands.
TEST_F(Vorg97EdgeTest, HeaderTakesItsOriginAndMissingEtatAsMinusOne) {
  const std::pair<std::string, std::string> origins[] = {{"0", "Vorg 97"}, {"", "Vorg 97"}, {"LHP 1995", "LHP 1995"}};
  for (const auto& [stored, expected] : origins) {
    {
      db::Table t(data.string(), "LHC.DB");
      t.open();
      t.first();
      t.edit();
      t.fieldByName("Puv_Dat").setAsString(stored);
      t.fieldByName("ETAT_TO").setAsString("120");
      t.fieldByName("ETAT").setAsString("1350");
      t.post();
    }
    forest::TLHC h;
    readAll(&h);
    EXPECT_EQ(h.GetPUVOD_DAT(), expected) << stored;
    EXPECT_EQ(fw::GetPropertyValueText(&h, "ETAT_TO"), "120");
    EXPECT_EQ(fw::GetPropertyValueText(&h, "ETAT"), "1350");  // read as well as written
    EXPECT_EQ(fw::GetPropertyValueText(&h, "LHC_NAZ"), "Úsek");
  }
  // A table without the ETAT columns: -1.
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().stem() == "LHC") fs::remove(e.path());
  {
    // A header table made with only ID and LHC_KOD, so neither ETAT column nor Puv_Dat exists.
    db::Table t(data.string(), "LHC.DB");
    t.addDefinition("ID", db::FieldType::Integer);
    t.addDefinition("LHC_KOD", db::FieldType::Integer);
    t.createTable();
  }
  appendRows(data, "LHC.DB", {{{"ID", "1"}, {"LHC_KOD", "77"}}});
  forest::TLHC h;
  readAll(&h);
  // Missing ETAT columns read as -1, and the missing Puv_Dat as Vorg 97.
  EXPECT_EQ(fw::GetPropertyValueText(&h, "ETAT_TO"), "-1");
  EXPECT_EQ(fw::GetPropertyValueText(&h, "ETAT_TV"), "-1");
  EXPECT_EQ(h.GetPUVOD_DAT(), "Vorg 97");
}

// A compartment whose only rows are other land: the reader makes one sub-compartment "DIL -" with
// one stand "POR -" to carry them.
TEST_F(Vorg97EdgeTest, OtherLandWithoutSubCompartmentsGoesToDashDash) {
  appendRows(data, "ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "5"}}});
  appendRows(data, "JINE_POZ.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"JP", "2"}, {"JP_P", "1.5"}}});
  appendRows(data, "OST_POZ.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"OST", "4"}}});
  auto all = readAll();
  ASSERT_EQ(all.size(), 1u);
  fw::TElement* odd = all[0].get();
  EXPECT_EQ(names(odd, "DilecMN"), std::vector<std::string>{"DIL -"});
  fw::TElement* stand = member(member(odd, "DilecMN", 0), "PorostMN", 0);
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(stand->Name(), "POR -");
  EXPECT_EQ(names(stand, "JinyPozemekMN").size(), 1u);
  EXPECT_EQ(names(stand, "OstatniMN").size(), 1u);
  // The status lines must include these exact texts, the first with its trailing blank and the
  // second with the ODD of 5.
  const auto status = port.statusLines();
  for (const char* s : {"V NactiOddeleni_db ", "Za NactiPolozkyOddeleni_db 5", "Pred ostatni "})
    EXPECT_NE(std::find(status.begin(), status.end(), s), status.end()) << s;
}

TEST_F(Vorg97EdgeTest, LandThreeThreeAStandDashAndDeadWoodBesideASecondRow) {
  appendRows(data, "ODDELENI.DB", {{{"ID", "2"}, {"VAZBA", "1"}, {"ODD", "6"}}});
  // Two sub-compartments, a and b, of which only a gets a stand.
  appendRows(data, "DILEC.DB", {{{"ID", "10"}, {"VAZBA", "2"}, {"DIL", "a"}}, {{"ID", "11"}, {"VAZBA", "2"}, {"DIL", "b"}}});
  appendRows(data, "POROST.DB", {{{"ID", "20"}, {"VAZBA", "10"}, {"POR", "1"}}});
  appendRows(data, "POR_POZN.DB", {{{"ID", "1"}, {"VAZBA", "20"}}});  // the empty row of no text
  // Two land rows with the same BZL 3 and one with BZL 0.
  appendRows(data, "BEZLESI.DB", {{{"ID", "30"}, {"VAZBA", "20"}, {"BZL", "3"}},
                                  {{"ID", "31"}, {"VAZBA", "20"}, {"BZL", "3"}},
                                  {{"ID", "32"}, {"VAZBA", "20"}, {"BZL", "0"}}});
  appendRows(data, "PS.DB", {{{"ID", "40"}, {"VAZBA", "20"}, {"PSK", "1"}}});
  appendRows(data, "ETAZ.DB", {{{"ID", "50"}, {"VAZBA", "40"}, {"ETAZ", "1"}}});
  // Two SM rows, one with PROC_SOUS 100 beside one with ZAST 40, and two BK rows alike in every
  // column.
  appendRows(data, "DREVINA.DB", {{{"ID", "60"}, {"VAZBA", "50"}, {"DR_ZKR", "SM"}, {"PROC_SOUS", "100"}},
                                  {{"ID", "61"}, {"VAZBA", "50"}, {"DR_ZKR", "SM"}, {"ZAST", "40"}},
                                  {{"ID", "62"}, {"VAZBA", "50"}, {"DR_ZKR", "BK"}},
                                  {{"ID", "63"}, {"VAZBA", "50"}, {"DR_ZKR", "BK"}}});
  // This other land row links to compartment ID 2, not to a stand.
  appendRows(data, "JINE_POZ.DB", {{{"ID", "1"}, {"VAZBA", "2"}, {"JP", "1"}}});
  auto all = readAll();
  ASSERT_EQ(all.size(), 1u);
  fw::TElement* odd = all[0].get();
  EXPECT_EQ(names(odd, "DilecMN"), (std::vector<std::string>{"DIL a", "DIL b"}));
  fw::TElement* stand = member(member(odd, "DilecMN", 0), "PorostMN", 0);
  // Sub-compartment b has no stand rows and still reads with one stand "POR -".
  EXPECT_EQ(names(member(odd, "DilecMN", 1), "PorostMN"), std::vector<std::string>{"POR -"});
  const auto land = names(stand, "BezlesiMN");
  ASSERT_EQ(land.size(), 2u);
  // Of three land rows two are kept: the repeated 3 comes back as 3a, and the 0 row is left out
  // with the message checked below.
  EXPECT_NE(land[1].find("3a"), std::string::npos) << land[1];
  fw::TElement* text = fw::GetElementProperty(stand, "POR_TEXT");
  ASSERT_NE(text, nullptr);
  // An empty note row gives a string list with no lines, not a missing property.
  EXPECT_EQ(text->As<fw::TStringListElement>()->Count(), 0);
  EXPECT_EQ(names(stand, "JinyPozemekMN").size(), 1u);
  fw::TElement* storey = member(member(stand, "PorostniSkupinaMN", 0), "EtazMN", 0);
  const auto species = names(storey, "DrevinaMN");
  // Four species rows give three: the two SM rows both stay, while the repeated BK is dropped with
  // its message.
  EXPECT_EQ(species.size(), 3u) << testing::PrintToString(species);
  const auto messages = port.messages();
  auto said = [&](const std::string& part) {
    for (const auto& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said(" vyskytuje se chybné označení bezlesi.")) << testing::PrintToString(messages);
  EXPECT_TRUE(said("BK vyskytuje se duplicitní drevina.")) << testing::PrintToString(messages);
}

}  // namespace
}  // namespace lestra::formats::vorg97
