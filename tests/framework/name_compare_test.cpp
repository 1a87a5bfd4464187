/*
 * Checks that text comparison ignores letter case, Czech accented letters included, that the
 * equality test agrees with the comparison's sign on every pair, and that the ASCII-only equality
 * matches names differing only in case.
 */
#include "framework/name_compare.h"

#include <gtest/gtest.h>

namespace lestra::framework {
namespace {

TEST(NameCompare, OrderIgnoresCaseOfCzechLetters) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"TDrevina", "tdrevina", 0}, {"ODDĚLENÍ", "oddělení", 0}, {"TA", "TB", -1},
      {"tb", "TA", 1},             {"T_A", "TA", -1},           {"TA", "TAB", -1},
      {"Čáp", "čÁP", 0},           {"", "", 0},                 {"a\xff", "A\xff", 0},
  };
  for (const auto& c : cases) {
    int r = CompareTextIgnoringCase(c.a, c.b);
    // Only the sign is compared: (r > 0) - (r < 0) folds any result to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.sign == 0) << c.a;
  }
  EXPECT_TRUE(SameAsciiIgnoringCase("LastIndex", "LASTINDEX"));
  EXPECT_FALSE(SameAsciiIgnoringCase("LastIndex", "LastIndx"));
}

}  // namespace
}  // namespace lestra::framework
