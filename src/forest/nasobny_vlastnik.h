#pragma once
// One of several owner record numbers of an area.
#include <cstdint>

#include "forest/obecny_lesni_prvek.h"

namespace lestra::forest {

class TNasobny_Vlastnik : public TObecnyLesniPrvek {
  LESTRA_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek)

  std::int32_t GetCISLO_TEL() const { return cisloTel_; }
  // Renames the element in its set.
  void SetCISLO_TEL(std::int32_t value);

 private:
  std::int32_t cisloTel_ = 0;
};

}  // namespace lestra::forest
