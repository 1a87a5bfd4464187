#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/catalogue.h"
#include "formats/unit_tables.h"
#include "formats/vorg98/vorg98_layout.h"
#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
using lestra::formats::unittest::rowsPerCompartment;

class ConvertCommandTest : public LestraScratch {
 protected:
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
  std::size_t at = 0;
  for (const auto& o : lestra::app::catalogue()) {
    const std::string object = "{\"name\": \"" + o.name + "\"";
    std::size_t found = run.out.find(object, at);
    ASSERT_NE(found, std::string::npos) << o.name << " missing or out of order";
    at = found + object.size();
    if (!o.popupParent.empty()) {
      EXPECT_NE(run.out.find("\"menu\": \"" + o.popupParent + "\"", at), std::string::npos) << o.name;
    }
  }
  CommandRun visible = Lestra(home() + "operations");
  EXPECT_EQ(visible.out.find("vorg98-vorg98"), std::string::npos) << "hidden rows need --all";
  EXPECT_NE(visible.out.find("vorg98-vorg97\tZ VORGU 98 do VORGU 97"), std::string::npos) << visible.out;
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
  EXPECT_EQ(rowsPerCompartment(root / "out2" / "zdroj", lestra::formats::vorg98::dataTables()),
            rowsPerCompartment(source, lestra::formats::vorg98::dataTables()));
}

}  // namespace
