/*
 * Both answers look up the entry named by the current item; when no entry has that name, both are
 * false.
 */
#include "forest/lesni_string_list.h"

#include "framework/value_elements.h"

namespace lestra::forest {

bool TLesniStringListElement::GetAktualniJeVSeznamu() const {
  return EntryByName(aktualniPolozka_) != nullptr;
}

bool TLesniStringListElement::GetAktualniJeVSeznamuAMaAno() const {
  const framework::TStringElement* entry = EntryByName(aktualniPolozka_);
  // The comparison is exact, so "ano" or " ANO" reads as false.
  return entry != nullptr && entry->Value() == "ANO";
}

LESTRA_PROPERTIES(TLesniStringListElement) {
  using T = TLesniStringListElement;
  c.Computed<&T::GetAktualniPolozka, &T::SetAktualniPolozka>(
      "AktualniPolozka", framework::Saving::NotSaved);
  c.Computed<&T::GetAktualniJeVSeznamu>("AktualniJeVSeznamu");
  c.Computed<&T::GetAktualniJeVSeznamuAMaAno>("AktualniJeVSeznamuAMaAno");
}

}  // namespace lestra::forest
