/*
 * Compares names ignoring case. Full text uses the platform's case rules, while
 * SameAsciiIgnoringCase compares lengths first and then folds only A to Z byte by byte.
 */
#include "framework/name_compare.h"

#include "platform/codepage.h"

namespace lestra::framework {

int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
  return platform::compareIgnoreCase(a, b);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return platform::equalsIgnoreCase(a, b);
}

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace lestra::framework
