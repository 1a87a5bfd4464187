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
using lestra::formats::unittest::files;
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
  CommandRun done = Lestra(home() + "convert vorg98-vorg98 --source " + source.string() + " --dest " +
                           (root / "out2" / "zdroj").string());
  ASSERT_EQ(done.status, 0) << done.out;
  // The final text comes last.
  EXPECT_EQ(done.out.substr(done.out.size() - std::string("Operace provedena\n").size()), "Operace provedena\n");
  EXPECT_EQ(rowsPerCompartment(root / "out2" / "zdroj", lestra::formats::vorg98::dataTables()),
            rowsPerCompartment(source, lestra::formats::vorg98::dataTables()));
}

// Killed at several moments of a long conversion: the source and its PHS
// directory (shared with the destination here) stay byte for byte, and the
// destination holds every compartment whose save had returned.
TEST_F(ConvertCommandTest, KilledConversionKeepsTheSourceAndEverySavedCompartment) {
  const fs::path source = unit("unit", std::getenv("KILLN") ? 12 : 200);
  const fs::path phs = source.parent_path() / "PHS";
  const auto sourceBytes = files(source);
  const auto phsBytes = files(phs);
  const auto expected = rowsPerCompartment(source, lestra::formats::vorg98::dataTables());
  int run = 0;
  for (int saved : {0, 2, 7}) {
    SCOPED_TRACE("killed after " + std::to_string(saved) + " saves");
    const fs::path dest = source.parent_path() / ("copy" + std::to_string(run++));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      const std::string h = (root / "home").string();
      execl(LESTRA_EXE, LESTRA_EXE, "--home", h.c_str(), "convert", "vorg98-vorg98", "--source", source.c_str(),
            "--dest", dest.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Compartment n's save has returned once the next compartment is read.
    const std::string mark = "Z vorgu 98 načteno oddělení " + std::to_string(saved + 1) + "\n";
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while (seen.find(mark) == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0)
      seen.append(buffer, static_cast<std::size_t>(n));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_NE(seen.find(mark), std::string::npos)
        << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ": " << seen;

    EXPECT_EQ(files(source), sourceBytes);
    EXPECT_EQ(files(phs), phsBytes);
    const auto rows = rowsPerCompartment(dest, lestra::formats::vorg98::dataTables());
    for (int k = 1; k <= saved; ++k) {
      const std::string key = std::to_string(k);
      ASSERT_TRUE(rows.count(key)) << "compartment " << k;
      EXPECT_EQ(rows.at(key), expected.at(key)) << "compartment " << k;
    }
    CommandRun shown = Lestra(home() + "--source " + dest.string() + " vorg98 show --odd 1");
    EXPECT_EQ(shown.status, 0) << shown.out;
  }
}

}  // namespace
