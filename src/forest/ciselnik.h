#pragma once
// The code-list holder of a session. Forest elements find the one in force
// through their owners (TObecnyLesniPrvek::Ciselnik); the code-list tables it
// publishes are added with the code lists themselves.
#include "framework/element.h"

namespace lestra::forest {

class tciselnik : public framework::TOwnerEntity {
  LESTRA_CLASS(tciselnik, framework::TOwnerEntity)
};

}  // namespace lestra::forest
