/*
 * Implements the shared forest-level behaviour: helpers that rename a set member, test class
 * ancestry by name and read any property as a number; the replacement of a same-named set when
 * children are added; the cadastre table rows; and the area sums of composite levels. Every sum
 * walks the direct children together with the members of live child sets, skips sets whose name
 * begins "Smazany", and lets a composite child sum its own subtree. PocetKatastruZeSkupin rebuilds
 * the TFPole rows in place, using pocetKatastru_ as the count of rows in use while it walks.
 */
#include "forest/lesni_prvek.h"

#include <cmath>

#include "forest/ciselnemor.h"
#include "forest/dilec.h"
#include "forest/lesni_mnozina.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest {

bool PrejmenujVMnozine(TElement* element, std::string_view key) {
  if (element == nullptr) return false;
  // Owners are tried in order; an owner that is a forest set but does not list the element is
  // passed over, and the first set that does list it supplies the prefix.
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

bool JeTridy(const TElement* element, std::string_view className) {
  if (element == nullptr) return false;
  // Climbs from the element's own class through Parent() until nullptr, so asking for
  // "TPorostniSkupina" also accepts any class derived from it.
  for (const ClassInfo* c = &element->ClassType(); c != nullptr; c = c->Parent())
    if (framework::SameTextIgnoringCase(c->Name(), className)) return true;
  return false;
}

double CiselnaVlastnost(TElement* element, std::string_view property) {
  if (element == nullptr) return 0;
  const framework::PropertyInfo* p = element->ClassType().FindProperty(property);
  // Typed getters are tried first so numbers avoid a text round trip; an Ordinal or Int64 value
  // comes back widened to double, and any other value class falls through to the text path below.
  if (p != nullptr && p->hasGetter) {
    if (p->value == framework::ValueClass::Float) return p->get.floating(*element);
    if (p->value == framework::ValueClass::Ordinal) return p->get.ordinal(*element);
    if (p->value == framework::ValueClass::Int64) return static_cast<double>(p->get.int64(*element));
  }
  if (!element->HasProperty(property)) return 0;
  return framework::ParseFloatText(element->GetPropertyText(property));
}

namespace {

// Removed children are kept in sets named "Smazany" + the live set's name; they
// take no part in sums over the living tree.
bool JeSmazanaMnozina(const TElement* set) {
  constexpr std::string_view kSmazany = "Smazany";
  const std::string name = set->Name();
  // The prefix is compared ignoring case, so "smazanyZvlStMN" is also a deleted set.
  return name.size() >= kSmazany.size() &&
         framework::SameTextIgnoringCase(std::string_view(name).substr(0, kSmazany.size()), kSmazany);
}

// The direct children and the members of the live child sets, in order.
template <class Visit>
void ProjdiClenyAPotomky(framework::TEntity& owner, Visit visit) {
  for (TElement* child : owner.Elements()) {
    if (child == nullptr) continue;
    if (auto* set = child->As<TLesniMnozina>()) {
      if (JeSmazanaMnozina(set)) continue;
      for (TElement* member : set->Elements())
        if (member != nullptr) visit(member);
    } else {
      visit(child);
    }
  }
}

// Valid indices run 0..Count()-1; a null set or any index outside that range gives nullptr instead
// of reaching GetElement.
TElement* ClenMnoziny(TLesniMnozina* set, int i) {
  if (set == nullptr || i < 0 || i >= set->Count()) return nullptr;
  return set->GetElement(i);
}

// Round half to even at two decimals.
double ZaokrouhliNaSetiny(double x) { return std::nearbyint(x * 100) / 100; }

}  // namespace

TLesniPrvek::TLesniPrvek() {
  SetRId(-1);
  SetPuvodni_oznaceni(std::string(kNovePuvodniOznaceni));
}

void TLesniPrvek::SetNextElement(TElement* element) {
  if (element != nullptr && element->As<TLesniMnozina>() != nullptr) {
    // Only an exact class match counts, not a subclass, and only the first old set found is freed;
    // the new set is then appended at the end by the base add.
    for (int i = 0; i < Count(); ++i) {
      TElement* old = GetElement(i);
      if (old == nullptr || old == element || &old->ClassType() != &element->ClassType() ||
          !framework::SameTextIgnoringCase(old->Name(), element->Name()))
        continue;
      FreeElement(old);
      break;
    }
  }
  TObecnyLesniPrvek::SetNextElement(element);
}

bool TLesniPrvek::MaSmazany() {
  constexpr std::string_view kSmazany = "Smazany";
  for (TElement* child : Elements()) {
    auto* set = child ? child->As<TLesniMnozina>() : nullptr;
    // A deleted set counts only while it holds at least one member, so an empty "Smazany" set
    // leaves the answer false.
    if (set == nullptr || set->Name().size() < kSmazany.size()) continue;
    if (framework::SameTextIgnoringCase(std::string_view(set->Name()).substr(0, kSmazany.size()),
                                        kSmazany) &&
        set->Count() > 0)
      return true;
  }
  return false;
}

TCiselNemor* TLesniPrvek::GetciselNemor() {
  TOwnerEntity* holder = ciselNemorOwnEnt();
  // nullptr both when there is no holder and when the holder is of another class.
  return holder ? holder->As<TCiselNemor>() : nullptr;
}

TPorost* TLesniPrvek::OwnerPorost() { return VlastnikTridy<TPorost>(); }
TDilec* TLesniPrvek::OwnerDilec() { return VlastnikTridy<TDilec>(); }
TOddeleni* TLesniPrvek::OwnerOddeleni() { return VlastnikTridy<TOddeleni>(); }
TLHC* TLesniPrvek::OwnerLHC() { return VlastnikTridy<TLHC>(); }

TElement* TLesniPrvek::Kategorie1(int i) { return ClenMnoziny(Kategorie1MN(), i); }
TElement* TLesniPrvek::ZvlSt(int i) { return ClenMnoziny(ZvlStMN(), i); }
TElement* TLesniPrvek::Org_Uroven(int i) { return ClenMnoziny(Org_UrovenMN(), i); }

LESTRA_PROPERTIES(TLesniPrvek) {
  using T = TLesniPrvek;
  c.Field<&T::kontrolaP0110_>("KontrolaP0110");
  c.Computed<&T::GetTezbyCelkem>("TezbyCelkem");
  c.Computed<&T::GetTezbyVychovne>("TezbyVychovne");
  c.Computed<&T::GetZasobaCelkem>("ZasobaCelkem");
  c.Computed<&T::GetHektarovaZasobaCelkem>("HektarovaZasobaCelkem");
  c.Computed<&T::GetSouseCelkem>("SouseCelkem");
  c.Computed<&T::GetciselNemor>("ciselNemor");
  c.Field<&T::jeNactenCely_>("JeNactenCely", framework::Saving::NotSaved);
}

void TRadekPole::SetKlasifikator(const std::string& value) {
  // Length is counted in UTF-8 characters, not bytes, so the cut never splits a character; a
  // 35-character text raises the message and keeps its first 30.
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

// The rows are made up front, so Radek(1) to Radek(40) are valid straight after construction.
TFPole::TFPole() { RadekVzdy(kPocetRadku); }

TRadekPole* TFPole::Radek(int i) {
  if (i < 1 || i > PocetRadku()) return nullptr;
  return radky_[static_cast<std::size_t>(i - 1)].get();
}

TRadekPole* TFPole::RadekVzdy(int i) {
  if (i < 1) return nullptr;
  while (PocetRadku() < i) radky_.push_back(std::make_unique<TRadekPole>());
  return Radek(i);
}

LESTRA_PROPERTIES(TFPole) {}

double TLesniSlozenyPrvek::SoucetPUPFL(bool vymera) {
  double sum = 0;
  ProjdiClenyAPotomky(*this, [&](TElement* e) {
    // A composite child is checked first and summed through its own subtree; a stand group,
    // non-forest land or other land adds its Vymera or Plocha; any other element adds nothing.
    if (auto* composite = e->As<TLesniSlozenyPrvek>())
      sum += composite->SoucetPUPFL(vymera);
    else if (JeTridy(e, "TPorostniSkupina") || JeTridy(e, "TBezlesi") || JeTridy(e, "TJinyPozemek"))
      sum += CiselnaVlastnost(e, vymera ? "Vymera" : "Plocha");
  });
  return sum;
}

double TLesniSlozenyPrvek::PlochaSkupin(bool vymera) {
  double sum = 0;
  ProjdiClenyAPotomky(*this, [&](TElement* e) {
    if (auto* composite = e->As<TLesniSlozenyPrvek>())
      sum = ZaokrouhliNaSetiny(sum) + composite->PlochaSkupin(vymera);
    else if (JeTridy(e, "TPorostniSkupina"))
      sum = ZaokrouhliNaSetiny(sum) + CiselnaVlastnost(e, vymera ? "Vymera" : "Plocha");
  });
  return sum;
}

std::int32_t TLesniSlozenyPrvek::PocetKatastruZeSkupin() {
  // Only rows 1..pocetKatastru_ are searched, so rows left from an earlier run are ignored until a
  // new cadastre reuses them and overwrites their code and area.
  pocetKatastru_ = 0;
  TFPole* pole = Pole();
  ProjdiClenyAPotomky(*this, [&](TElement* e) {
    // Only stand groups met directly or in live child sets are counted; composite children are not
    // descended into here.
    if (!JeTridy(e, "TPorostniSkupina")) return;
    const std::string kod =
        std::to_string(static_cast<std::int64_t>(CiselnaVlastnost(e, "KU_KOD")));
    const double plocha = CiselnaVlastnost(e, "Plocha");
    for (int i = 1; i <= pocetKatastru_; ++i) {
      TRadekPole* radek = pole->Radek(i);
      if (radek->GetKlasifikator() == kod) {
        radek->SetProPlocha(radek->GetProPlocha() + plocha);
        return;
      }
    }
    // The pre-increment gives the next free row, and RadekVzdy grows the table once a 41st
    // cadastre appears.
    TRadekPole* radek = pole->RadekVzdy(++pocetKatastru_);
    radek->SetKlasifikator(kod);
    radek->SetProPlocha(plocha);
  });
  return pocetKatastru_;
}

LESTRA_PROPERTIES(TLesniSlozenyPrvek) {
  using T = TLesniSlozenyPrvek;
  c.Computed<&T::GetPlochaPUPFL>("PlochaPUPFL");
  c.Computed<&T::GetVymeraPUPFL>("VymeraPUPFL");
}

}  // namespace lestra::forest
