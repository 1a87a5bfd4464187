#pragma once
// An afforestation row of a storey (TZalesneni): kind, area, species, share.
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TEtaz;

class TZalesneni : public TLesniPrvek {
  LESTRA_CLASS(TZalesneni, TLesniPrvek)

  const std::string& GetZAL_DRUH() const { return zalDruh_; }
  void SetZAL_DRUH(const std::string& v) { zalDruh_ = v; }
  double GetZAL_P() const { return zalP_; }
  void SetZAL_P(double v) { zalP_ = v; }
  // The species key, trimmed.
  std::string GetZAL_DR() const;
  // Upper case, blanks removed, padded to three; renames the row.
  void SetZAL_DR(const std::string& v);
  const std::string& UlozenaZAL_DR() const { return zalDr_; }
  std::int32_t GetZAL_DR_P() const { return zalDrP_; }
  void SetZAL_DR_P(std::int32_t v) { zalDrP_ = v; }
  std::int32_t GetZpZadZal() const { return zpZadZal_; }
  void SetZpZadZal(std::int32_t v) { zpZadZal_ = v; }
  // The area six wide with two decimals and the user's decimal separator.
  std::string GetZAL_P_st() const;
  void SetZAL_P_st(const std::string& v);
  bool GetJehlicnaty() const { return jehlicnaty_; }
  bool GetZAL_DRvPoradku();
  // The species counts as soil-improving for the storey's forest type and
  // management set.
  bool GetZAL_DRjeMelioracni();
  std::string GetZAL_DR_zkratka_nebo_nazev_nemecky();
  // The storey's designation, " Zal: " and ZAL_DR.
  std::string CeleOznaceni();
  TEtaz* OwnerEtaz();

  void VytvorVlastnosti() override;

 private:
  std::string zalDruh_;
  double zalP_ = 0;
  std::string zalDr_;
  bool jehlicnaty_ = false;  // follows zalDr_
  std::int32_t zalDrP_ = 0;
  std::int32_t zpZadZal_ = 0;
};

}  // namespace lestra::forest
