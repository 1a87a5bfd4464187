#pragma once
// The non-stand areas of a stand: non-forest land (TBezlesi), other land
// (TJinyPozemek) and other areas (TOstatni), each keyed by its number. Each
// publishes the storage of the area element under names of its own, one per
// stored form.
#include <cstdint>
#include <string>

#include "forest/plosny_prvek.h"

namespace lestra::forest {

class TBezlesi : public TLesniPlosnyNeporostniPrvek {
  LESTRA_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek)

  std::int32_t GetBZL() const { return bzl_; }
  // Renames the element in its set.
  void SetBZL(std::int32_t value);
  const std::string& GetBZL_VYUZ() const { return bzlVyuz_; }
  void SetBZL_VYUZ(const std::string& value) { bzlVyuz_ = value; }
  // Reads the use text; writing it stores nothing.
  void SetBZL_VYUZ1(const std::string&) {}
  std::string GetBZL_DRUH_nazev() { return NazevDruhu("TB_Cis_Bezl"); }
  // " Bezlesí: " and the key after the stand's short designation.
  std::string GetCeleOznaceni() { return Oznaceni(" Bezlesí: ", bzl_); }
  void VytvorVlastnosti() override;

 private:
  std::int32_t bzl_ = 0;
  std::string bzlVyuz_;
};

class TJinyPozemek : public TLesniPlosnyNeporostniPrvek {
  LESTRA_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek)

  std::int32_t GetJP() const { return jp_; }
  // Renames the element in its set.
  void SetJP(std::int32_t value);
  const std::string& GetJP_VYUZ() const { return jpVyuz_; }
  void SetJP_VYUZ(const std::string& value) { jpVyuz_ = value; }
  const std::string& GetJP_PUPFL() const { return jpPupfl_; }
  void SetJP_PUPFL(const std::string& value) { jpPupfl_ = value; }
  const std::string& GetDRUH_POZ() const { return druhPoz_; }
  void SetDRUH_POZ(const std::string& value) { druhPoz_ = value; }
  std::string GetJP_DRUH_nazev() { return NazevDruhu("TB_Cis_Jine"); }
  std::string GetDRUH_POZ_JP_nazev();
  std::string GetCeleOznaceni() { return Oznaceni(" JinPoz: ", jp_); }
  void VytvorVlastnosti() override;

 private:
  std::int32_t jp_ = 0;
  std::string jpVyuz_;
  std::string jpPupfl_;
  std::string druhPoz_;
};

class TOstatni : public TLesniPlosnyNeporostniPrvek {
  LESTRA_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek)

  std::int32_t GetOST() const { return ost_; }
  // Renames the element in its set.
  void SetOST(std::int32_t value);
  const std::string& GetOST_VYUZ() const { return ostVyuz_; }
  void SetOST_VYUZ(const std::string& value) { ostVyuz_ = value; }
  const std::string& GetDRUH_POZ() const { return druhPoz_; }
  void SetDRUH_POZ(const std::string& value) { druhPoz_ = value; }
  std::string GetOP_DRUH_nazev() { return NazevDruhu("TB_Cis_Ost"); }
  std::string GetCeleOznaceni() { return Oznaceni(" Ostatni: ", ost_); }
  void VytvorVlastnosti() override;

 private:
  std::int32_t ost_ = 0;
  std::string ostVyuz_;
  std::string druhPoz_;
};

}  // namespace lestra::forest
