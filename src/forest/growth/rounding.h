#pragma once
// Rounding shared by the growth computations: ties to even, and never a
// non-finite or out-of-range number converted into an integer.
#include <cmath>
#include <limits>

namespace lestra::forest::growth {

// The nearest integer of x, ties to even, for |x| < 2^51: adding 1.5 * 2^52
// leaves no fraction bits, so the addition itself rounds (in the default
// rounding mode, as nearbyint does) and the subtraction is exact.
// A zero result keeps the sign of x, as with nearbyint.
inline double nearestIntegral(double x) {
  constexpr double kShift = 0x1.8p52;
  return std::copysign((x + kShift) - kShift, x);
}

// round(x) ties to even; 0 for NaN, infinities and values outside int.
inline int roundToInt(double x) {
  // NaN fails the comparison; whatever is this large is outside int anyway.
  if (!(std::fabs(x) < 0x1p51)) return 0;
  const double r = nearestIntegral(x);
  if (r < static_cast<double>(std::numeric_limits<int>::min()) ||
      r > static_cast<double>(std::numeric_limits<int>::max()))
    return 0;
  return static_cast<int>(r);
}

// round2(x) = round(100 x) / 100, ties to even; 0 for non-finite input.
inline double round2(double x) {
  if (!std::isfinite(x)) return 0.0;
  const double y = 100.0 * x;
  const double r = (std::fabs(y) < 0x1p51 ? nearestIntegral(y) : std::nearbyint(y)) / 100.0;
  return std::isfinite(r) ? r : 0.0;
}

}  // namespace lestra::forest::growth
