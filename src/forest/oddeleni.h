#pragma once
// The compartment: keyed by its number, holding its sub-compartments.
#include <cstdint>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TDilec;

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

  TDilecMN* DilecMN() { return Potomek<TDilecMN>("DilecMN"); }
  TDilecMN* SmazanyDilecMN() { return Potomek<TDilecMN>("SmazanyDilecMN"); }
  // The current sub-compartment, nullptr when there is none.
  TDilec* Dilec();

 private:
  std::int32_t odd_ = 0;
};

// The name under which model files carry compartments.
class TOddeleniMoje : public TOddeleni {
  LESTRA_CLASS(TOddeleniMoje, TOddeleni)
};

}  // namespace lestra::forest
