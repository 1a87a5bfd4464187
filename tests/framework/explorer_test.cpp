/*
 * Tests the explorer tool through a window factory hook that logs each window creation and each
 * setting to g_log, so the tests can check the order in which DoIt creates and configures the
 * window. Without an input DoIt does nothing. Without a factory it keeps its properties and leaves
 * Form null.
 */
#include "framework/explorer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lestra::framework {
namespace {

// Global, so the factory function, which gets no context, can log; the test clears it before use.
std::vector<std::string> g_log;

class FakeWindow : public ExplorerWindow {
 public:
  void SetBrowseOwners(bool owners) override { g_log.push_back(owners ? "owners" : "children"); }
  void SetListVisible(bool visible) override { g_log.push_back(visible ? "list" : "no list"); }
  void AddRoot(TElement* element) override { g_log.push_back(element->Name()); }
  void Show(bool modal) override { g_log.push_back(modal ? "modal" : "modeless"); }
};

std::unique_ptr<ExplorerWindow> MakeFake(TExplorer&) {
  g_log.push_back("created");
  return std::make_unique<FakeWindow>();
}

TEST(Explorer, ShowsItsInputAsANewRootOfOneWindow) {
  g_log.clear();
  SetExplorerWindowFactory(&MakeFake);
  TExplorer explorer;
  explorer.DoIt();
  EXPECT_TRUE(g_log.empty()) << "nothing without an input";
  TOwnerEntity session;
  session.SetName("TLesniCelek");
  explorer.SetInput(&session);
  explorer.SetPropertyText("ShowOwners", "True");
  explorer.SetPropertyText("DontShowList", "True");
  explorer.DoIt();
  explorer.SetPropertyText("Modal", "True");
  // The second DoIt reuses the window: no second created entry appears, only the settings, the
  // root and a modal show.
  explorer.DoIt();
  // Clearing the factory keeps later tests from getting fake windows.
  SetExplorerWindowFactory(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"created", "owners", "no list", "TLesniCelek",
                                             "modeless", "owners", "no list", "TLesniCelek",
                                             "modal"}));
}

TEST(Explorer, WithoutAWindowTheToolKeepsItsSettings) {
  TExplorer explorer;
  TOwnerEntity session;
  explorer.SetInput(&session);
  explorer.SetPropertyText("Width", "640");
  EXPECT_NO_THROW(explorer.DoIt());
  EXPECT_EQ(explorer.Form(), nullptr);
  EXPECT_EQ(explorer.GetPropertyText("Width"), "640");
  EXPECT_EQ(explorer.GetPropertyText("Caption"), "Prohlížeč modelu");
  EXPECT_EQ(explorer.GetPropertyText("Modal"), "False");
}

}  // namespace
}  // namespace lestra::framework
