#pragma once
// The compartment: keyed by its number, holding its sub-compartments.
#include <cstdint>
#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TDilec;
class TOwPopisTextMN;

class TOddeleni : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TOddeleni, TLesniSlozenyPrvek)
  // A compartment never counts as created in this run.
  TOddeleni();

  std::int32_t GetODD() const { return odd_; }
  // Renames the compartment in its set.
  void SetODD(std::int32_t value);
  // The compartment's identifier in the source database is its RId.
  std::int32_t GetODD_ID() const { return GetRId(); }
  void SetODD_ID(std::int32_t value) { SetRId(value); }
  // LHC_KOD and LHC_NAZ of the owning unit; 0 and empty without one.
  std::int32_t GetOwnerLHC_KOD();
  std::string GetOwnerLHC_NAZ();

  // The live sub-compartment set, created on first use; nullptr (reported)
  // when it cannot be made.
  TDilecMN* DilecMN();
  TDilecMN* SmazanyDilecMN() { return Potomek<TDilecMN>("SmazanyDilecMN"); }
  // The current sub-compartment, nullptr when there is none.
  TDilec* Dilec();
  // The i-th sub-compartment (from 0), nullptr outside the set.
  TDilec* DilecNa(int i);
  // Selects the sub-compartment of that short name and answers it, then makes
  // the one current before current again.
  TDilec* DilecJmenem(const std::string& name);

  bool GetUlozeno() const { return ulozeno_; }
  void SetUlozeno(bool value) { ulozeno_ = value; }

  // The compartment identifier made of the organisational levels of the first
  // stand of the first sub-compartment: level 1 * 1 000 000 + level 2 * 1000 +
  // level 3; the first level alone for data read from LHP 160 records.
  std::int32_t Id_z_Orgur();
  // Gives a compartment read without sub-compartments the sub-compartment "-"
  // with the stand "-", a sub-compartment without stands the stand "-", and
  // makes the first members current.
  void DoplnStrukturu();
  // Appends to every stand the lines 2 to 9 of the description record of its
  // sub-compartment, each behind its caption.
  void NaplnPopisyPorostu(TOwPopisTextMN& zaznamy);

 private:
  std::int32_t odd_ = 0;
  bool ulozeno_ = false;
};

// The name under which model files carry compartments.
class TOddeleniMoje : public TOddeleni {
  LESTRA_CLASS(TOddeleniMoje, TOddeleni)
};

}  // namespace lestra::forest
