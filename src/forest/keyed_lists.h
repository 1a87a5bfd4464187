#pragma once
// The small keyed lists of a stand: categories (TKategorie1), special statuses
// (TZvlSt) and organisational levels (TOrg_Uroven). Each member is named by its
// set's prefix, a blank and its value.
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TPorost;

// The numeric form of a category: upper-cased, its first two characters read
// as a number times 10, plus the letter's place in the alphabet (A = 1) for a
// three-character category ("32a" gives 321). An unreadable number counts as 0.
std::int32_t CiselnaKategorie(std::string_view kategorie);

class TKategorie1 : public TLesniPrvek {
  LESTRA_CLASS(TKategorie1, TLesniPrvek)

  const std::string& GetKATEGORIE() const { return kategorie_; }
  // Renames the element in its set.
  void SetKATEGORIE(const std::string& value);
  // KAT_SPEC of the owning stand (0 without one).
  std::int32_t GetKAT_SPEC();
  // The stand's short designation, " Ktg: " and the category.
  std::string GetCeleOznaceni();
  void VytvorVlastnosti() override;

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

  std::string GetZVL_STATUT_nazev();
  std::string GetZVL_STATUT_nazevZkr();
  // The code, but "29" reads "53" unless the unit exports for LČR.
  std::string GetZVL_STATUT_P();
  // ZVL_STATUT_P, empty when a member before this one in its set has the same.
  std::string GetZVL_STATUT_XML();
  // The code as a number; 2, 6, 10 and 11 give that number less 50.
  std::int32_t GetCisloZvlStInduktDopredu() const;
  // The stand's short designation, " zvl.st.: " and the code.
  std::string GetCeleOznaceni();
  void VytvorVlastnosti() override;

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
  // The stand's short designation, " Org_U: " and the value.
  std::string GetCeleOznaceni();

  TPorost* OwnerPorost();

 private:
  std::int32_t orgUroven_ = 0;
};

}  // namespace lestra::forest
