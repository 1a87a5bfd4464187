/*
 * Tests Workbench::run with a single Operation. Switches the operation changes are restored when
 * it ends, also after an exception. An exception becomes an error message and the not-done text, a
 * run started inside another is refused as busy, and no posted message is left queued.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "app/data_directory_dialog.h"
#include "forest/model_file.h"
#include "forest/objemy_bez_kury.h"
#include "framework/message.h"
#include "framework/world.h"

namespace lestra::app::testing {
namespace {

class WorkbenchTest : public AppTest {
 protected:
  // The run function returns true for done. For each outcome, the result's finalText carries
  // doneText or notDoneText; "hotovo" and "nehotovo" make them easy to tell apart.
  Operation op(std::function<bool(Workbench&)> run) {
    Operation o;
    o.name = "test";
    o.caption = "Test";
    o.doneText = "hotovo";
    o.notDoneText = "nehotovo";
    o.run = std::move(run);
    return o;
  }
  Workbench workbench;
};

// Switches an operation sets last only while it runs, also when it fails.
TEST_F(WorkbenchTest, SwitchesAreRestoredAndAnErrorIsShownWithoutTheFinalText) {
  RunResult r = workbench.run(op([](Workbench& w) -> bool {
    forest::SetObjemyBezKury(true);
    w.session().SetDruhDat(6);
    w.session().SetNacitatCeleOddeleni(0);
    // The throw comes after all three switches are changed. The checks below therefore show that
    // run restores them, because the operation never does.
    throw std::runtime_error("Chyba uprostřed");
  }));
  EXPECT_EQ(r.status, RunStatus::NotDone);
  EXPECT_EQ(r.finalText, "nehotovo");
  EXPECT_EQ(port.errors(), std::vector<std::string>{"Chyba uprostřed"});
  EXPECT_FALSE(forest::ObjemyBezKury());
  EXPECT_NE(workbench.session().VlastniDruhDat(), 6);
  // Loading whole compartments is back at 1 and the own data kind is no longer 6.
  EXPECT_EQ(workbench.session().NacitatCeleOddeleni(), 1);
}

TEST_F(WorkbenchTest, ASecondOperationWhileOneRunsIsRefused) {
  RunStatus inner = RunStatus::Done;
  RunResult r = workbench.run(op([&](Workbench& w) {
    // The inner run starts while the outer one is running and returns Busy at once. The outer run
    // still finishes as Done, and running() is false afterwards.
    inner = w.run(op([](Workbench&) { return true; })).status;
    return true;
  }));
  EXPECT_EQ(inner, RunStatus::Busy);
  EXPECT_EQ(r.status, RunStatus::Done);
  EXPECT_EQ(r.finalText, "hotovo");
  EXPECT_FALSE(workbench.running());
}

// Progress that a long save posts is delivered or dropped as it goes; none is
// left queued after the run.
TEST_F(WorkbenchTest, NoMessageIsLeftQueuedAfterALargeModelFileSave) {
  const std::string file = (root.path() / "big.nem").string();
  RunResult r = workbench.run(op([&](Workbench&) {
    TZdrojeMN list;
    // 20000 sources make the save post many progress messages; a count of zero afterwards shows
    // run leaves none queued.
    for (int i = 0; i < 20000; ++i) {
      auto* z = new TZdroje();
      z->SetName(list.PlneJmeno(std::to_string(i)));
      z->ZDROJ_ADR = "/data/" + std::to_string(i);
      list.SetNextElement(z);
    }
    forest::UlozDoBloku(&list, file, 0);
    return true;
  }));
  EXPECT_EQ(r.status, RunStatus::Done);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(framework::PostedMessageCount(), 0u);
}

TEST_F(WorkbenchTest, ResetSessionMakesAFreshSessionInTheObjectModel) {
  TLesniCelek* first = &workbench.session();
  first->SetAdrStandardIniFile("x");
  workbench.ResetSession();
  // The fresh session has an empty ini path, and the world still finds a session registered under
  // the name TLesniCelek.
  EXPECT_EQ(workbench.session().GetAdrStandardIniFile(), "");
  EXPECT_NE(framework::World()->FindSession("TLesniCelek"), nullptr);
}

}  // namespace
}  // namespace lestra::app::testing
