/*
 * Decodes the old description records: the compartment number is read from a fixed position in the
 * header, and each stored line is cut by its leading length byte.
 */
#include "forest/ow_popis_text.h"

#include <algorithm>

#include "framework/number_text.h"
#include "framework/text_helpers.h"

namespace lestra::forest {

std::int32_t TOwPopisText::GetODD() const {
  // A header of fewer than 9 characters has no compartment field and gives 0.
  if (hlavicka_.size() < 9) return 0;
  std::string digits = framework::TrimSpacesAndNuls(std::string_view(hlavicka_).substr(8, 3));
  return framework::IntegerTextOrZero(digits);
}

void TOwPopisText::PridejUlozenyRadek(std::string_view bytes) {
  if (bytes.empty()) {
    radky_.emplace_back();
    return;
  }
  // A length byte of 200 is cut to 88; a byte of 5 followed by 10 characters keeps 5 of them.
  std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]), kDelkaRadku);
  radky_.emplace_back(bytes.substr(1, std::min(length, bytes.size() - 1)));
}

LESTRA_PROPERTIES(TOwPopisText) {
  using T = TOwPopisText;
  c.Computed<&T::GetODD>("ODD");
  c.Computed<&T::GetPORDIL>("PORDIL");
}

TOwPopisTextMN::TOwPopisTextMN() : TLesniMnozina(TOwPopisText::StaticClass(), "PopTx") {}

LESTRA_PROPERTIES(TOwPopisTextMN) {}

}  // namespace lestra::forest
