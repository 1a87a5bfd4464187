#pragma once
// A name=value list with a current item: the column lists of the exchange-file
// export ("ODD=ANO") ask whether a column is listed, and listed with "ANO".
#include <string>

#include "framework/string_list.h"

namespace lestra::forest {

class TLesniStringListElement : public framework::TStringListElement {
  LESTRA_CLASS(TLesniStringListElement, framework::TStringListElement)
  using TStringListElement::TStringListElement;

  const std::string& GetAktualniPolozka() const { return aktualniPolozka_; }
  void SetAktualniPolozka(const std::string& name) { aktualniPolozka_ = name; }
  // An entry named as the current item exists.
  bool GetAktualniJeVSeznamu() const;
  // ... and its value is exactly "ANO".
  bool GetAktualniJeVSeznamuAMaAno() const;

 private:
  std::string aktualniPolozka_;
};

}  // namespace lestra::forest
