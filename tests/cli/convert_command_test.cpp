/*
 * Runs the operations and convert commands against synthetic Vorg 98 units that the fixture
 * writes. It checks that the listing follows the catalogue's order and that each dialog shown
 * without a terminal names an option that help lists. It also checks that destinations holding no
 * unit are refused without writes, and that exit status 0 means done, 1 failed and 2 wrong usage
 * or an unknown operation.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/catalogue.h"
#include "formats/unit_tables.h"
#include "formats/vorg98/vorg98_layout.h"
#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
using lestra::formats::unittest::files;
using lestra::formats::unittest::rowsPerCompartment;

class ConvertCommandTest : public LestraScratch {
 protected:
  // Writes a unit with a fixed seed into root/name/data and returns that data directory. The tests
  // also use or replace the PHS directory beside it.
  fs::path unit(const std::string& name, int compartments) {
    lestra::synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = 3;
    const fs::path dir = root / name / "data";
    lestra::synthetic::writeUnit(dir, o);
    return dir;
  }
};

TEST_F(ConvertCommandTest, OperationsListTheCatalogueInItsOrder) {
  CommandRun run = Lestra(home() + "operations --all --json");
  ASSERT_EQ(run.status, 0) << run.out;
  // Each search starts where the previous entry's name ended, so an entry listed out of order is
  // not found and fails.
  std::size_t at = 0;
  for (const auto& o : lestra::app::catalogue()) {
    const std::string object = "{\"name\": \"" + o.name + "\"";
    std::size_t found = run.out.find(object, at);
    ASSERT_NE(found, std::string::npos) << o.name << " missing or out of order";
    at = found + object.size();
    // The menu is looked for only after this entry's name.
    if (!o.popupParent.empty()) {
      EXPECT_NE(run.out.find("\"menu\": \"" + o.popupParent + "\"", at), std::string::npos) << o.name;
    }
  }
  CommandRun visible = Lestra(home() + "operations");
  // vorg98-vorg98 is hidden without --all; a visible row is the name, a tab and the caption.
  EXPECT_EQ(visible.out.find("vorg98-vorg98"), std::string::npos) << "hidden rows need --all";
  EXPECT_NE(visible.out.find("vorg98-vorg97\tZ VORGU 98 do VORGU 97"), std::string::npos) << visible.out;
}

// Every dialog an operation shows without a terminal names the option that
// answers it, and that option exists.
TEST_F(ConvertCommandTest, EveryDialogNamesAnOptionThatAnswersIt) {
  const std::string help = Lestra("--help").out;
  auto check = [&](const std::string& arguments) {
    const CommandRun run = Lestra(home() + arguments);
    EXPECT_EQ(run.out.find("(--generic)"), std::string::npos) << arguments << "\n" << run.out;
    for (const char* given : {"no directory given (--", "no file given (--"}) {
      for (std::size_t at = run.out.find(given); at != std::string::npos; at = run.out.find(given, at + 1)) {
        // The given text ends in "(--" and start steps back two, so the option begins at "--" and
        // ends at a space or ")". For example, "no directory given (--phs DIR)" yields "--phs",
        // and help must then contain "--phs ".
        const std::size_t start = at + std::string(given).size() - 2;
        const std::string option = run.out.substr(start, run.out.find_first_of(" )", start) - start);
        EXPECT_NE(help.find(option + " "), std::string::npos) << arguments << ": " << option << "\n" << run.out;
      }
    }
    return run;
  };
  for (const auto& o : lestra::app::catalogue())
    if (!o.opensPopup()) check("convert " + o.name);

  // A new destination without PHS beside it: the empty template serves, and
  // the message says so and names the option that chooses another.
  const fs::path source = unit("src", 1);
  // The parent "copy" has no PHS directory beside zdroj, so the run has to create one.
  const fs::path dest = root / "copy" / "zdroj";
  const CommandRun run = check("convert vorg98-vorg98 --source " + source.string() + " --dest " + dest.string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Vyhledej PHS: no directory given (--phs DIR)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Adresář PHS " + (root / "copy" / "PHS").string() + " byl založen z prázdné šablony "),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::is_directory(root / "copy" / "PHS"));

  // --phs names another template.
  const fs::path other = root / "other" / "zdroj";
  const CommandRun chosen = check("convert vorg98-vorg98 --source " + source.string() + " --dest " + other.string() +
                                  " --phs " + (source.parent_path() / "PHS").string());
  EXPECT_EQ(chosen.status, 0) << chosen.out;
  EXPECT_EQ(chosen.out.find("Vyhledej PHS"), std::string::npos) << chosen.out;
  EXPECT_EQ(chosen.out.find("prázdné šablony"), std::string::npos) << chosen.out;
}

// An existing directory that holds no unit is no destination: the run says
// what it lacks and how a unit directory is made, and writes nothing there.
TEST_F(ConvertCommandTest, ADestinationThatIsNoUnitIsRefusedSayingHowToMakeOne) {
  const fs::path source = unit("src", 1);
  const fs::path empty = root / "empty" / "zdroj";
  fs::create_directories(empty);
  // This unit's PHS directory is replaced by a regular file, so the unit lacks a PHS directory.
  const fs::path phsFile = unit("phsfile", 1);
  fs::remove_all(phsFile.parent_path() / "PHS");
  std::ofstream(phsFile.parent_path() / "PHS") << "x";
  struct Case {
    fs::path dest;
    std::string lacks;
  } cases[] = {
      {empty, "chybí v něm tabulka ODDELENI.DB"},
      {phsFile, "vedle něj chybí adresář PHS " + (phsFile.parent_path() / "PHS").string()},
  };
  for (const Case& c : cases) {
    // Snapshot of the destination's files, compared after the run to show nothing was written
    // there.
    const auto before = files(c.dest);
    const CommandRun run = Lestra(home() + "convert vorg98-vorg98 --source " + source.string() + " --dest " +
                                  c.dest.string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("adresář " + c.dest.string() + " není adresář dat Vorgu 98: " + c.lacks + "."),
              std::string::npos)
        << run.out;
    // The message points to lestra vorg98 create, and the generic missing-directory text must not
    // appear.
    EXPECT_NE(run.out.find("lestra vorg98 create"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Directory does not exist"), std::string::npos) << run.out;
    EXPECT_EQ(files(c.dest), before) << c.dest;
  }
  EXPECT_TRUE(fs::is_regular_file(phsFile.parent_path() / "PHS"));

  // An empty path is no directory at all.
  for (const char* option : {"--dest", "--source", "--home", "--phs"}) {
    // An empty value for any path option is a usage error with status 2.
    const CommandRun run = Lestra(std::string(option) + " '' convert vorg98-vorg98");
    EXPECT_EQ(run.status, 2) << option << "\n" << run.out;
    EXPECT_NE(run.out.find("an empty path"), std::string::npos) << run.out;
  }
}

TEST_F(ConvertCommandTest, ExitStatusTellsDoneFailedAndUnknown) {
  const fs::path source = unit("src", 2);
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"convert no-such-operation", 2, "unknown operation: no-such-operation"},
      {"convert compare", 1, "čeká na"},
      // No answer and no terminal: the dialog is refused, nothing written.
      {"convert vorg98-vorg98", 1, "Neúspěšné otevření souboru s údaji."},
      {"convert vorg98-vorg98 --source " + source.string() + " --dest " + source.string(), 1,
       "Zdrojový adresář musí být různý od adresáře do kterého se bude ukládat."},
      {"run \"Z VORGU 98 do VORGU 98\" --source " + source.string() + " --dest " + (root / "out" / "zdroj").string(),
       0, "Operace provedena"},
  };
  for (const Case& c : cases) {
    CommandRun run = Lestra(home() + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
  }
  // A module opened without a dialog takes --source as its stored directory.
  const fs::path v97 = root / "v97" / "data";
  ASSERT_EQ(Lestra(home() + "vorg97 create " + v97.string()).status, 0);
  CommandRun to97 = Lestra(home() + "convert vorg98-vorg97 --source " + source.string() + " --dest " + v97.string());
  EXPECT_EQ(to97.status, 0) << to97.out;
  EXPECT_NE(to97.out.find("Z vorgu 98 načteno oddělení 2"), std::string::npos) << to97.out;

  CommandRun done = Lestra(home() + "convert vorg98-vorg98 --source " + source.string() + " --dest " +
                           (root / "out2" / "zdroj").string());
  ASSERT_EQ(done.status, 0) << done.out;
  // The final text comes last.
  EXPECT_EQ(done.out.substr(done.out.size() - std::string("Operace provedena\n").size()), "Operace provedena\n");
  // Every data table holds the same number of rows per compartment in the copy as in the source.
  EXPECT_EQ(rowsPerCompartment(root / "out2" / "zdroj", lestra::formats::vorg98::dataTables()),
            rowsPerCompartment(source, lestra::formats::vorg98::dataTables()));
}

}  // namespace
