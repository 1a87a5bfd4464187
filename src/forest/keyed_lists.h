#pragma once
// The small keyed lists of a stand: categories (TKategorie1), special statuses
// (TZvlSt) and organisational levels (TOrg_Uroven). Each member is named by its
// set's prefix, a blank and its value.
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TPorost;

class TKategorie1 : public TLesniPrvek {
  LESTRA_CLASS(TKategorie1, TLesniPrvek)

  const std::string& GetKATEGORIE() const { return kategorie_; }
  // Renames the element in its set.
  void SetKATEGORIE(const std::string& value);

  TPorost* OwnerPorost();

 private:
  std::string kategorie_;
};

class TZvlSt : public TLesniPrvek {
  LESTRA_CLASS(TZvlSt, TLesniPrvek)

  const std::string& GetZVL_STATUT() const { return zvlStatut_; }
  // Renames the element in its set.
  void SetZVL_STATUT(const std::string& value);
  bool GetZ_Porostu() const { return zPorostu_; }
  void SetZ_Porostu(bool value) { zPorostu_ = value; }

  TPorost* OwnerPorost();

 private:
  std::string zvlStatut_;
  bool zPorostu_ = false;
};

class TOrg_Uroven : public TLesniPrvek {
  LESTRA_CLASS(TOrg_Uroven, TLesniPrvek)

  std::int32_t GetORG_UROVEN() const { return orgUroven_; }
  // Renames the element in its set.
  void SetORG_UROVEN(std::int32_t value);

  TPorost* OwnerPorost();

 private:
  std::int32_t orgUroven_ = 0;
};

}  // namespace lestra::forest
