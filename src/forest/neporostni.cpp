#include "forest/neporostni.h"

#include <string>

namespace lestra::forest {

void TBezlesi::SetBZL(std::int32_t value) {
  bzl_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

void TJinyPozemek::SetJP(std::int32_t value) {
  jp_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

void TOstatni::SetOST(std::int32_t value) {
  ost_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

LESTRA_PROPERTIES(TBezlesi) {
  using T = TBezlesi;
  c.Computed<&T::GetBZL, &T::SetBZL>("BZL", framework::Saving::Saved);
}

LESTRA_PROPERTIES(TJinyPozemek) {
  using T = TJinyPozemek;
  c.Computed<&T::GetJP, &T::SetJP>("JP", framework::Saving::Saved);
}

LESTRA_PROPERTIES(TOstatni) {
  using T = TOstatni;
  c.Computed<&T::GetOST, &T::SetOST>("OP", framework::Saving::Saved);
}

}  // namespace lestra::forest
