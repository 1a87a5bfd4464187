// The bark-free presentation of volumes and the guard that keeps computations
// on stored volumes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forest/objemy_bez_kury.h"

namespace lestra::forest {
namespace {

// One presentation case: a stored volume, the jehlicnaty flag, and the value expected once the
// bark factor is applied.
struct Case {
  int value;
  bool jehlicnaty;
  int presented;  // 300 × 0.90909 = 272.727; 300 × 0.86956 = 260.868
};

TEST(ObjemyBezKury, PresentsAndStoresThroughTheBarkFactor) {
  SetObjemyBezKury(true);
  // The cases show rounding to the nearest integer, symmetric about zero: 272.727 gives 273,
  // 260.868 gives 261, 0 stays 0 and -300 gives -273.
  for (Case c : {Case{300, true, 273}, Case{300, false, 261}, Case{0, true, 0}, Case{-300, true, -273}})
    EXPECT_EQ(ObjemKPrezentaci(c.value, c.jehlicnaty), c.presented) << c.value;
  // Storing divides by the same factor, so a presented 273 returns to the stored 300 and the round
  // trip holds for these values.
  EXPECT_EQ(ObjemKUlozeni(273, true), 300);  // 300.30
  EXPECT_EQ(ObjemKUlozeni(261, false), 300);  // 300.15
  // With the switch off, both conversions pass values through unchanged.
  SetObjemyBezKury(false);
  EXPECT_EQ(ObjemKPrezentaci(300, true), 300);
  EXPECT_EQ(ObjemKUlozeni(273, true), 273);
}

TEST(ObjemyBezKury, GuardRestoresTheSwitchOnEveryPath) {
  SetObjemyBezKury(true);
  {
    // While the guard lives, the switch reads false even though it was set true just before.
    ObjemySKurou guard;
    EXPECT_FALSE(ObjemyBezKury());
  }
  EXPECT_TRUE(ObjemyBezKury());
  // The guard must restore the switch during exception unwinding as well as at a normal scope
  // exit.
  EXPECT_THROW(
      {
        ObjemySKurou guard;
        throw std::runtime_error("computation failed");
      },
      std::runtime_error);
  EXPECT_TRUE(ObjemyBezKury());
  // Starting from false, the guard must leave it false, so it restores the previous value rather
  // than forcing true.
  SetObjemyBezKury(false);
  {
    ObjemySKurou guard;
  }
  EXPECT_FALSE(ObjemyBezKury());
}

TEST(ObjemyBezKury, HugeValuesNeverOverflowTheInteger) {
  SetObjemyBezKury(true);
  // 2,100,000,000 divided by the 0.86956 factor is about 2.415e9, beyond the int range, and the
  // expected result is 0 rather than a wrapped value.
  EXPECT_EQ(ObjemKUlozeni(2'100'000'000, false), 0);
  // The switch is global, so it is reset to keep later tests starting with it off.
  SetObjemyBezKury(false);
}

}  // namespace
}  // namespace lestra::forest
