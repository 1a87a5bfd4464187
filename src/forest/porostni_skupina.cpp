#include "forest/porostni_skupina.h"

#include "forest/porost.h"
#include "forest/stand_group_key.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// The set this element is a member of, nullptr when none.
TLesniMnozina* MnozinaPrvku(TElement* element) {
  for (int i = 0, n = element->OwnersCount(); i < n; ++i) {
    auto* set = element->GetOwner(i) ? element->GetOwner(i)->As<TLesniMnozina>() : nullptr;
    if (set != nullptr && set->IndexOfElement(element) >= 0) return set;
  }
  return nullptr;
}

}  // namespace

void TPorostniSkupina::SetPSK(const std::string& value) {
  std::string key = NormalizovanyKlicSkupiny(value);
  TLesniMnozina* set = MnozinaPrvku(this);
  if (set != nullptr && key != psk_ && set->ExistujePrvekSHodnotou("PSK", key)) {
    for (int i = 0; i < 32; ++i) platform::ui().beep();
    platform::ui().message(std::string("Porostní skupina \"")
                               .append(key)
                               .append("\" už existuje. Stávající skupina nebude přejmenována."));
    return;
  }
  psk_ = key;
  if (set != nullptr)
    SetName(set->PlneJmeno(key));
  else
    SetName("SKUP " + key);
}

void TPorostniSkupina::SetLT(const std::string& value) { lt_ = framework::upperCaseText(value); }

void TPorostniSkupina::SetDAN(const std::string& value) { dan_ = framework::upperCaseText(value); }

double TPorostniSkupina::PlochaZasahuP0135(int slot) const {
  if (slot < 1 || slot > kPocetPlochZasahuP0135) return 0;
  return plochyZasahuP0135_[static_cast<std::size_t>(slot - 1)];
}

void TPorostniSkupina::SetPlochaZasahuP0135(int slot, double value) {
  if (slot < 1 || slot > kPocetPlochZasahuP0135) return;
  plochyZasahuP0135_[static_cast<std::size_t>(slot - 1)] = value;
}

std::string TPorostniSkupina::CeleOznaceni() {
  TPorost* porost = OwnerPorost();
  return (porost ? porost->CeleOznaceni() : std::string()).append(" Skup: ").append(psk_);
}

std::string TPorostniSkupina::CeleOznaceniKratce() {
  TPorost* porost = OwnerPorost();
  std::string text = porost ? porost->CeleOznaceniKratce() : std::string();
  for (char ch : psk_)
    if (ch != ' ') text.push_back(ch);
  return text;
}

LESTRA_PROPERTIES(TPorostniSkupina) {
  using T = TPorostniSkupina;
  c.Computed<&T::GetPSK, &T::SetPSK>("PSK", framework::Saving::Saved);
}

LESTRA_PROPERTIES(TPorostniSkupinaMoje) {}

}  // namespace lestra::forest
