#include "platform/decimal.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>

namespace lestra::platform {
namespace {
std::atomic<char> separator{'.'};

// The separator that the environment's LC_NUMERIC (or LC_ALL / LANG) locale uses,
// looked up without changing the process's C locale.
char separatorOfEnvironment() {
  const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  for (const char* var : names) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    try {
      std::locale loc(value);
      char c = std::use_facet<std::numpunct<char>>(loc).decimal_point();
      return c == ',' ? ',' : '.';
    } catch (const std::exception&) {
      return '.';  // an unknown locale behaves like "C"
    }
  }
  return '.';
}
}  // namespace

char decimalSeparator() { return separator.load(std::memory_order_relaxed); }

void setDecimalSeparator(char c) { separator.store(c == ',' ? ',' : '.', std::memory_order_relaxed); }

void resetDecimalSeparatorFromLocale() { setDecimalSeparator(separatorOfEnvironment()); }

}  // namespace lestra::platform
