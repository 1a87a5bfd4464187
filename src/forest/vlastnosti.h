#pragma once
// Property statuses (the colour of one tracked property of a forest element)
// and grid columns, with their sets.
#include <cstdint>
#include <string>

#include "forest/lesni_mnozina.h"

namespace lestra::forest {

// The status of one property; named "VLAS " + property name.
class TVlastnosti : public TOwnerEntity {
  LESTRA_CLASS(TVlastnosti, TOwnerEntity)
  std::int32_t Barva() const { return barva_; }
  void SetBarva(std::int32_t value) { barva_ = value; }
  std::int32_t Doplnek() const { return doplnek_; }
  void SetDoplnek(std::int32_t value) { doplnek_ = value; }
  // The colour as a status code (BarvaNaKod).
  std::int32_t GetBarva_cis() const { return BarvaNaKod(barva_); }

 private:
  std::int32_t barva_ = kBarvaInfoBk;
  std::int32_t doplnek_ = 0;  // used by the grids
};

class TVlastnostiMN : public TLesniMnozina {
  LESTRA_CLASS(TVlastnostiMN, TLesniMnozina)
  TVlastnostiMN();
};

// One column of a presentation grid.
class TVlastnostiSloupcu : public TOwnerEntity {
  LESTRA_CLASS(TVlastnostiSloupcu, TOwnerEntity)
  std::string popis;          // caption
  std::string jmenoPolozky;   // field name
  std::int32_t pozice = -1;   // display position, -1 hidden
  std::int32_t indexVlastnosti = 0;
  std::int32_t sirka = 80;
  bool viditelny = true;
  bool doplnek = false;
};

class TVlastnostiSloupcuMN : public TLesniMnozina {
  LESTRA_CLASS(TVlastnostiSloupcuMN, TLesniMnozina)
  TVlastnostiSloupcuMN();
};

}  // namespace lestra::forest
