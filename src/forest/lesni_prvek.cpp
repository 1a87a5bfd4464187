#include "forest/lesni_prvek.h"

#include "forest/lesni_mnozina.h"
#include "framework/name_compare.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest {

bool PrejmenujVMnozine(TElement* element, std::string_view key) {
  if (element == nullptr) return false;
  for (int i = 0, n = element->OwnersCount(); i < n; ++i) {
    TElement* owner = element->GetOwner(i);
    auto* set = owner ? owner->As<TLesniMnozina>() : nullptr;
    if (set != nullptr && set->IndexOfElement(element) >= 0) {
      element->SetName(set->PlneJmeno(key));
      return true;
    }
  }
  return false;
}

TLesniPrvek::TLesniPrvek() {
  SetRId(-1);
  SetPuvodni_oznaceni(std::string(kNovePuvodniOznaceni));
}

bool TLesniPrvek::MaSmazany() {
  constexpr std::string_view kSmazany = "Smazany";
  for (TElement* child : Elements()) {
    auto* set = child ? child->As<TLesniMnozina>() : nullptr;
    if (set == nullptr || set->Name().size() < kSmazany.size()) continue;
    if (framework::SameTextIgnoringCase(std::string_view(set->Name()).substr(0, kSmazany.size()),
                                        kSmazany) &&
        set->Count() > 0)
      return true;
  }
  return false;
}

LESTRA_PROPERTIES(TLesniPrvek) {
  using T = TLesniPrvek;
  c.Field<&T::kontrolaP0110_>("KontrolaP0110");
  c.Field<&T::jeNactenCely_>("JeNactenCely", framework::Saving::NotSaved);
}

void TRadekPole::SetKlasifikator(const std::string& value) {
  if (platform::utf8Length(value) > kDelkaKlasifikatoru) {
    platform::ui().message("Pozor uřezávám Klasifikátor");
    klasifikator_ = platform::utf8Left(value, kDelkaKlasifikatoru);
    return;
  }
  klasifikator_ = value;
}

LESTRA_PROPERTIES(TRadekPole) {
  using T = TRadekPole;
  c.Computed<&T::GetKlasifikator, &T::SetKlasifikator>("Klasifikator", framework::Saving::Saved);
  c.Field<&T::proPlocha_>("ProPlocha");
  c.Field<&T::soucet_>("Soucet");
}

TFPole::TFPole() {
  for (auto& radek : radky_) radek = std::make_unique<TRadekPole>();
}

TRadekPole* TFPole::Radek(int i) {
  if (i < 1 || i > kPocetRadku) return nullptr;
  return radky_[static_cast<std::size_t>(i - 1)].get();
}

LESTRA_PROPERTIES(TFPole) {}

LESTRA_PROPERTIES(TLesniSlozenyPrvek) {}

}  // namespace lestra::forest
