// A set refuses elements of a foreign class; one made for it by name must not
// be left behind, and an interpreter line that asked for it reports the refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forest_test_support.h"
#include "framework/command_line.h"

namespace lestra::forest {
namespace {

TEST(SetCreateElement, ARefusedNewElementIsFreedAndTheLineFails) {
  platform::ScriptedPort port;
  platform::ScopedUi scoped{port};
  test::TTestPrvekMN set;
  EXPECT_EQ(set.CreateElement("TOwnerEntity", "X"), nullptr);  // the leak check sees the rest
  EXPECT_EQ(set.Count(), 0);

  framework::TCommandLine line;
  line.SetByDDE(true);
  line.SetInput(&set);
  line.SetLine("CREATEELEMENT(OwnerEntity, Y)");
  line.DoIt();
  ASSERT_EQ(line.Results().size(), 1u);
  EXPECT_NE(line.Results()[0].find("Objekt na pozici 14 nepřijal element TOwnerEntity"),
            std::string::npos)
      << line.Results()[0];
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(port.messages(), (std::vector<std::string>{
                                 "Prvek \"X\" neni typem pro mnozinu \"TTestPrvekMN\"",
                                 "Prvek \"Y\" neni typem pro mnozinu \"TTestPrvekMN\""}));
}

}  // namespace
}  // namespace lestra::forest
