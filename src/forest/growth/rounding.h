#pragma once
// Rounding shared by the growth computations: ties to even, and never a
// non-finite or out-of-range number converted into an integer.
#include <cmath>
#include <limits>

namespace lestra::forest::growth {

// round(x) ties to even; 0 for NaN, infinities and values outside int.
inline int roundToInt(double x) {
  if (!std::isfinite(x)) return 0;
  const double r = std::nearbyint(x);
  if (r < static_cast<double>(std::numeric_limits<int>::min()) ||
      r > static_cast<double>(std::numeric_limits<int>::max()))
    return 0;
  return static_cast<int>(r);
}

// round2(x) = round(100 x) / 100, ties to even; 0 for non-finite input.
inline double round2(double x) {
  if (!std::isfinite(x)) return 0.0;
  const double r = std::nearbyint(100.0 * x) / 100.0;
  return std::isfinite(r) ? r : 0.0;
}

}  // namespace lestra::forest::growth
