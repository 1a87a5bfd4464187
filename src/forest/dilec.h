#pragma once
// The sub-compartment: keyed by its letter, holding its stands.
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TOddeleni;
class TPorost;

class TDilec : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TDilec, TLesniSlozenyPrvek)

  const std::string& GetDIL() const { return dil_; }
  // Renames the sub-compartment: in its set, else "DIL " + key.
  void SetDIL(const std::string& value);

  TPorostMN* PorostMN() { return Potomek<TPorostMN>("PorostMN"); }
  TPorostMN* SmazanyPorostMN() { return Potomek<TPorostMN>("SmazanyPorostMN"); }
  // The i-th stand (from 0), nullptr outside the set.
  TPorost* PorostNa(int i);
  // Adds the stand "-" (short name and POR) and makes it current.
  TPorost* PridejPorostPomlcka();

  // Tracks DIL.
  void VytvorVlastnosti() override;

  // The owning compartment, nullptr when there is none.
  TOddeleni* OwnerOddeleni();
  // "ODD 12a": the compartment's name and DIL; DIL alone without a compartment.
  std::string CeleOznaceni();
  // "12a": ODD and DIL; DIL alone without a compartment.
  std::string CeleOznaceniKratce();

 private:
  std::string dil_;
};

// The name under which model files carry sub-compartments.
class TDilecMoje : public TDilec {
  LESTRA_CLASS(TDilecMoje, TDilec)
};

}  // namespace lestra::forest
