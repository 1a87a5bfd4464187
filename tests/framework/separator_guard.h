#pragma once
// Sets the process-wide decimal separator for one test and restores it after.
#include "platform/decimal.h"

namespace lestra::test {

class SeparatorGuard {
 public:
  explicit SeparatorGuard(char separator) : saved_(platform::decimalSeparator()) {
    platform::setDecimalSeparator(separator);
  }
  ~SeparatorGuard() { platform::setDecimalSeparator(saved_); }
  SeparatorGuard(const SeparatorGuard&) = delete;
  SeparatorGuard& operator=(const SeparatorGuard&) = delete;

 private:
  char saved_;
};

}  // namespace lestra::test
