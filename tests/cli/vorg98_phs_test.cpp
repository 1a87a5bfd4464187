// lestra vorg98 phs: a PHS directory made by "vorg98 create" and filled here is
// loaded with its decision tables, saved, asked, written into a second
// directory and read back with the same counts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/model_file.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/table_rows.h"
#include "run_lestra.h"

namespace {

namespace fs = std::filesystem;
using namespace lestra;
using namespace lestra::forest;

using dbtest::addRows;
using dbtest::rowsOf;
using dbtest::Row;

// Decision tables: forest type 3B in column 0; SM in category 10 is row 1;
// row 1 holds management set 21 (rotation 100, regeneration period 30).
void saveDecisionTables(const fs::path& dir) {
  // The forest classes are registered before any code-list holder is built.
  RegisterForestClasses();
  TCiselNemor h;
  // Each SetNovyPrvek is followed by GetAktualniPrvek, which returns the element just added so
  // that its fields can be filled.
  h.Mnozina<TLesTypPhsMN>()->SetNovyPrvek("1");
  h.Mnozina<TLesTypPhsMN>()->GetAktualniPrvek()->As<TLesTypPhs>()->SlLesTyp[0] = "3B";
  h.Mnozina<TDrKtgPhsMN>()->SetNovyPrvek("1");
  auto* row = h.Mnozina<TDrKtgPhsMN>()->GetAktualniPrvek()->As<TDrKtgPhs>();
  row->CisRadku = 1;
  row->Ktg_ZvlSt = "10";
  row->ZkrDrev = "SM";
  h.Mnozina<THospSoubPhsMN>()->SetNovyPrvek("1");
  auto* matrix = h.Mnozina<THospSoubPhsMN>()->GetAktualniPrvek()->As<THospSoubPhs>();
  matrix->CisRad1 = 1;
  matrix->SlHospSoub[0] = "21";
  h.Mnozina<TCisHsMN>()->SetNovyPrvek("21");
  auto* hs = h.Mnozina<TCisHsMN>()->GetAktualniPrvek()->As<TCisHs>();
  hs->CISLO_HS = "21";
  hs->NAZEV_HS = "exponovaná";
  hs->OBMYTI = 100;
  hs->OBN_DOBA = 30;
  hs->POC_PROB = 30;
  // Each set is saved into its own .Nem file in the PHS folder; the special-conditions set is
  // saved although nothing is added to it.
  UlozDoBloku(h.Mnozina<THospSoubPhsMN>(), (dir / "HsPhs.Nem").string(), 0);
  UlozDoBloku(h.Mnozina<TLesTypPhsMN>(), (dir / "LTPhs.Nem").string(), 0);
  UlozDoBloku(h.Mnozina<TDrKtgPhsMN>(), (dir / "DrKtgPhs.Nem").string(), 0);
  UlozDoBloku(h.Mnozina<TSpecPodHSPhsMN>(), (dir / "SpecPPhs.Nem").string(), 0);
  UlozDoBloku(h.Mnozina<TCisHsMN>(), (dir / "CisHsPhs.Nem").string(), 0);
}

class Vorg98Phs : public LestraScratch {};

TEST_F(Vorg98Phs, LoadSaveAskWriteAndReadBack) {
  // Two units, a and b, each with their own PHS folder; a is filled and read, and b receives the
  // write.
  for (const char* unit : {"a", "b"})
    ASSERT_EQ(Lestra(home() + "vorg98 create " + (root / unit / "data").string()).status, 0);
  const fs::path a = root / "a" / "PHS", b = root / "b" / "PHS";
  addRows(a, "TAB_HS.DB", {{{"CISLO_HS", "23"}, {"NAZEV_HS", "kyselá"}, {"OBMYTI", "110"}}});
  addRows(a, "OLH.DB", {{{"KOD", "5"}, {"POPIS", "Ing. Novák"}, {"CIS_LIC", "L-17"}}});
  addRows(a, "MEL_DREV.DB",
          {{{"Cislo_HS", "21"}, {"MZD", "25"}, {"Mel_dr1", "SM"}, {"Mel_dr2", "BK"}, {"LT", "3B 3D X"}}});
  addRows(a, "ORGUR1.DB", {{{"KOD", "1"}, {"POPIS", "Správa Jih"}}, {{"KOD", "2"}, {"POPIS", ""}}});
  addRows(a, "KATASTRY.DB", {{{"Kod", "600001"}, {"POPIS", "Lhota"}}});
  addRows(b, "KATASTRY.DB", {{{"Kod", "600002"}, {"POPIS", "Lhotka"}}});
  saveDecisionTables(a);

  const fs::path saved = root / "holder.nem";
  // The --hs lookup goes through the decision tables: 3b matches forest type 3B in column 0, SM in
  // category 10 is row 1, and matrix row 1 holds management set 21, so "HS: 21" is printed.
  auto r = Lestra(home() + "--source " + (root / "a" / "data").string() + " vorg98 phs --save " +
                  saved.string() + " --hs 3b 10 SM --zasah 21 95");
  ASSERT_EQ(r.status, 0) << r.out;
  // The counts show what was loaded: two rows from ORGUR1, one management set and one forest
  // officer.
  for (const char* line : {"HS: 21\n", "Zasah: t50\n", "OrgUr1MN: 2\n", "TCisHsMN: 1\n",
                           "TOLHMN: 1\n", "TMZDHospSoubMN: 4\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  EXPECT_TRUE(fs::exists(saved));

  // Writing the saved holder into b replaces b's PHS tables with what a's holder contains.
  r = Lestra(home() + "--dest " + (root / "b" / "data").string() + " vorg98 phs --write " + saved.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(rowsOf(b, "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA"}),
            std::vector<std::string>{"21|exponovaná|100|30"})
      << "the management sets of the decision tables take the place of TAB_HS.DB's";
  // An empty description comes back as "-".
  EXPECT_EQ(rowsOf(b, "ORGUR1.DB", {"KOD", "POPIS"}), (std::vector<std::string>{"1|Správa Jih", "2|-"}));
  EXPECT_EQ(rowsOf(b, "KATASTRY.DB", {"Kod", "POPIS"}), std::vector<std::string>{"600002|Lhotka"})
      << "cadastres are not read from the PHS tables: a holder without any keeps the destination's";
  // The officer's KOD 5 from a comes back in ICO_RC, with KOD 0.
  EXPECT_EQ(rowsOf(b, "OLH.DB", {"KOD", "POPIS", "ICO_RC", "CIS_LIC"}),
            std::vector<std::string>{"0|Ing. Novák|5|L-17"});

  const std::string counts = r.out;
  auto again = Lestra(home() + "--source " + (root / "b" / "data").string() + " vorg98 phs --zarvin " +
                      a.string());
  ASSERT_EQ(again.status, 0) << again.out;
  // The cadastre count is 0 here.
  for (const char* line : {"OrgUr1MN: 2\n", "TCisHsMN: 1\n", "TOLHMN: 1\n", "katastryMN: 0\n"})
    EXPECT_NE(again.out.find(line), std::string::npos) << line << " in\n" << again.out;
}

TEST_F(Vorg98Phs, WrongInputIsRefused) {
  fs::create_directories(root / "home");
  // "old" is not a valid argument for --zasah, so the run is wrong usage, status 2.
  auto r = Lestra(home() + "vorg98 phs --zasah 21 old");
  EXPECT_EQ(r.status, 2) << r.out;
  const fs::path bad = root / "bad.nem";
  Shell("echo garbage > " + bad.string());
  // A file that is not a saved holder fails with status 1 and a message naming it.
  r = Lestra(home() + "--dest " + (root / "x").string() + " vorg98 phs --write " + bad.string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("bad.nem"), std::string::npos) << r.out;
}

// kill -9 at several moments of "vorg98 phs --write": each table is its former
// self or wholly the new one, and the next write succeeds.
TEST_F(Vorg98Phs, AKilledWriteLeavesEachTableWholeAndARetrySucceeds) {
  ASSERT_EQ(Lestra(home() + "vorg98 create " + (root / "b" / "data").string()).status, 0);
  const fs::path b = root / "b" / "PHS";
  addRows(b, "ORGUR1.DB", {{{"KOD", "1"}, {"POPIS", "dřívější"}}, {{"KOD", "2"}, {"POPIS", "druhá"}}});
  // 1500 rows each for ORGUR1 and OLH, so that the write can be killed at different moments.
  constexpr int kRows = 1500;
  const fs::path saved = root / "big.nem";
  {
    RegisterForestClasses();
    TCiselNemor h;
    // Each organizational unit and each forest officer is created and appended in turn, named by
    // its number.
    for (int i = 1; i <= kRows; ++i) {
      auto* org = new TOrgUr();
      org->SetName(std::to_string(i));
      org->Kod = std::to_string(i);
      org->Popis = "revír " + std::to_string(i);
      h.OrgUrMN(1)->SetNextElement(org);
      auto* olh = new TOLH();
      olh->SetName(std::to_string(i));
      olh->JMENO = "hajný " + std::to_string(i);
      h.MnozinaVzdy<TOLHMN>()->SetNextElement(olh);
    }
    UlozDoBloku(&h, saved.string(), 0);
  }
  // exec makes the shell replace itself with lestra, so SIGKILL sent to the forked pid hits lestra
  // itself.
  const std::string command = "exec " + std::string(LESTRA_EXE) + " " + home() + "--dest " +
                              (root / "b" / "data").string() + " vorg98 phs --write " + saved.string() +
                              " >/dev/null 2>&1 </dev/null";
  for (int delay : {0, 50, 100, 150, 200, 250, 300, 600}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (const char* file : {"ORGUR1.DB", "OLH.DB"}) {
      const std::size_t rows = rowsOf(b, file, {"KOD"}).size();
      // The only allowed row counts are the old ones, 2 for ORGUR1 and 0 for OLH, or all 1500; the
      // two characters after 'O' tell ORGUR1 from OLH.
      EXPECT_TRUE(rows == kRows || rows == (file[0] == 'O' && file[1] == 'R' ? 2U : 0U))
          << file << " after " << delay << " ms: " << rows << " rows";
    }
  }
  // A full write after all the killed ones must succeed and leave all 1500 rows in ORGUR1.
  auto r = Lestra(home() + "--dest " + (root / "b" / "data").string() + " vorg98 phs --write " + saved.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(rowsOf(b, "ORGUR1.DB", {"KOD"}).size(), static_cast<std::size_t>(kRows));
  // No entry whose name starts with a dot may remain in the PHS folder after the retry.
  for (const auto& e : fs::directory_iterator(b))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

}  // namespace
