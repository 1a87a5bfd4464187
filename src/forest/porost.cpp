#include "forest/porost.h"

#include "forest/dilec.h"
#include "framework/text_helpers.h"

namespace lestra::forest {

void TPorost::SetPOR(const std::string& value) {
  // Blanks and control characters both count as blank.
  if (NormalizovanaHodnota(value).empty()) return;
  por_ = value;
  if (!PrejmenujVMnozine(this, value)) SetName("POR " + value);
}

TDilec* TPorost::OwnerDilec() { return VlastnikTridy<TDilec>(); }

std::string TPorost::CeleOznaceni() {
  TDilec* dilec = OwnerDilec();
  return "Porost: " + (dilec ? dilec->CeleOznaceni() : std::string()) + por_;
}

std::string TPorost::CeleOznaceniKratce() {
  TDilec* dilec = OwnerDilec();
  return (dilec ? dilec->CeleOznaceniKratce() : std::string()) + por_;
}

std::string OddDilPorPskEtMinus(std::int32_t odd, std::string_view dil, std::string_view por,
                                std::string_view psk, std::string_view etaz) {
  std::string key = framework::PadLeft(std::to_string(odd), 4, '-');
  key.append(dil).append(por).append(psk).append(etaz);
  return key;
}

LESTRA_PROPERTIES(TPorost) {
  using T = TPorost;
  c.Computed<&T::GetPOR, &T::SetPOR>("POR", framework::Saving::Saved);
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::CeleOznaceniKratce>("CeleOznaceniKratce");
}

LESTRA_PROPERTIES(TPorostMoje) {}

}  // namespace lestra::forest
