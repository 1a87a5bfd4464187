#pragma once
// A damage record of a species row (TPoskozeni): kind and extent of damage.
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TDrevina;

class TPoskozeni : public TLesniPrvek {
  LESTRA_CLASS(TPoskozeni, TLesniPrvek)

  std::int32_t GetPOSKOZ_D() const { return poskozD_; }
  // Renames the record.
  void SetPOSKOZ_D(std::int32_t v);
  std::int32_t GetPOSKOZ_R() const { return poskozR_; }
  void SetPOSKOZ_R(std::int32_t v) { poskozR_ = v; }
  std::int32_t GetPOSKOZ_ST() const { return poskozSt_; }
  void SetPOSKOZ_ST(std::int32_t v) { poskozSt_ = v; }
  // The extent in tens of percent, at least 1.
  std::int32_t GetPOSKOZ_R10() const;
  void SetPOSKOZ_R10(std::int32_t v) { poskozR_ = v * 10; }
  std::string GetPOSKOZ_D_nazev();
  std::string GetPOSKOZ_Slovne();
  std::string GetPOSKOZ_ciselne() const;
  std::string GetPOSKOZ_D_xml() const;
  void SetPOSKOZ_D_xml(const std::string& v);
  std::string GetPOSKOZ_R_xml() const;
  void SetPOSKOZ_R_xml(const std::string& v);
  // The species row's designation, " Posk: " and POSKOZ_D.
  std::string CeleOznaceni();
  TDrevina* OwnerDrevina();

  void VytvorVlastnosti() override;

 private:
  std::int32_t poskozD_ = 0;
  std::int32_t poskozR_ = 0;
  std::int32_t poskozSt_ = 0;
};

}  // namespace lestra::forest
