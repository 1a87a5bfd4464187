/*
 * Checks that the decimal separator takes only a point or a comma; any other character resets it
 * to a point.
 */
#include <gtest/gtest.h>

#include "platform/decimal.h"

using lestra::platform::decimalSeparator;
using lestra::platform::setDecimalSeparator;

TEST(DecimalSeparator, OnlyPointOrComma) {
  setDecimalSeparator(',');
  EXPECT_EQ(decimalSeparator(), ',');
  setDecimalSeparator('x');
  EXPECT_EQ(decimalSeparator(), '.');
}
