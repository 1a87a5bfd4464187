#pragma once
// Property statuses (the colour of one tracked property of a forest element)
// and grid columns, with their sets.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
  // Appends a status per property, in order, named prefix + " " + property;
  // a property that already has one is passed over. The last one added is
  // current, as if each had been added by SetNovyPrvek.
  void PridejStatusy(std::span<const std::string_view> properties);
  // The status of a property (letter case aside); nullptr when the property
  // is not tracked. The current member stays as it is.
  TVlastnosti* Status(std::string_view property);
  // The same, looking first at the member in place `hint` (where the status
  // stands in the list the set was made from); a status found elsewhere
  // leaves its place in `hint` for the next lookup.
  TVlastnosti* Status(std::string_view property, std::size_t& hint);

 private:
  bool JeStatusem(const TElement* member, std::string_view property) const;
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
