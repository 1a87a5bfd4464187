#pragma once
// The common bases of the forest hierarchy: TLesniPrvek (every level, with the
// category, special-status and organisational-level sets) and
// TLesniSlozenyPrvek (a level made of lower levels, with its cadastre table),
// and the fixed per-cadastre area table TFPole of TRadekPole rows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forest/forest_sets.h"
#include "forest/obecny_lesni_prvek.h"
#include "framework/name_compare.h"

namespace lestra::forest {

// Renames a member of a set to the set's prefix, a blank and the key; false
// (nothing renamed) when the element is in no forest set.
bool PrejmenujVMnozine(TElement* element, std::string_view key);

// Whether the element is of the class of that name or descends from it. Lower
// levels are reached by class name, so a level does not depend on the classes
// below it.
bool JeTridy(const TElement* element, std::string_view className);
// A numeric property read as a number (an integer or a float; a text property
// converted, unreadable text giving 0); 0 when the element has no such property.
double CiselnaVlastnost(TElement* element, std::string_view property);

class TCiselNemor;
class TLHC;
class TOddeleni;
class TDilec;
class TPorost;

class TLesniPrvek : public TObecnyLesniPrvek {
  LESTRA_CLASS(TLesniPrvek, TObecnyLesniPrvek)
  // A new element: no source identity, marked as created in this run.
  TLesniPrvek();

  std::int32_t GetKontrolaP0110() const { return kontrolaP0110_; }
  void SetKontrolaP0110(std::int32_t value) { kontrolaP0110_ = value; }
  bool GetJeNactenCely() const { return jeNactenCely_; }
  void SetJeNactenCely(bool value) { jeNactenCely_ = value; }

  // Felling and stock totals of the storeys below.
  std::int32_t GetTezbyCelkem() { return SoucetVPodstromu("Etaz_TO") + SoucetVPodstromu("Etaz_TV"); }
  std::int32_t GetTezbyVychovne() { return SoucetVPodstromu("Etaz_TV"); }
  std::int32_t GetZasobaCelkem() { return SoucetVPodstromu("Etaz_ZAS_CELK"); }
  std::int32_t GetHektarovaZasobaCelkem() { return SoucetVPodstromu("Etaz_ZAS_HA"); }
  std::int32_t GetSouseCelkem() { return SoucetVPodstromu("Etaz_OBJ_SOUS"); }
  // The management-set holder in force, nullptr when there is none.
  TCiselNemor* GetciselNemor();

  // The owning levels (VlastnikTridy), nullptr when there is none.
  TPorost* OwnerPorost();
  TDilec* OwnerDilec();
  TOddeleni* OwnerOddeleni();
  TLHC* OwnerLHC();

  // Sets used on stands; each is created on first use and owned as a child.
  TKategorie1MN* Kategorie1MN() { return Potomek<TKategorie1MN>("Kategorie1MN"); }
  TZvlStMN* ZvlStMN() { return Potomek<TZvlStMN>("ZvlStMN"); }
  TOrg_UrovenMN* Org_UrovenMN() { return Potomek<TOrg_UrovenMN>("Org_UrovenMN"); }
  TKategorie1MN* SmazanyKategorie1MN() { return Potomek<TKategorie1MN>("SmazanyKategorie1MN"); }
  TZvlStMN* SmazanyZvlStMN() { return Potomek<TZvlStMN>("SmazanyZvlStMN"); }
  TOrg_UrovenMN* SmazanyOrg_UrovenMN() { return Potomek<TOrg_UrovenMN>("SmazanyOrg_UrovenMN"); }
  // The i-th member (from 0) of a set, nullptr outside it.
  TElement* Kategorie1(int i);
  TElement* ZvlSt(int i);
  TElement* Org_Uroven(int i);

  // Whether a deleted set among the children holds a member. Deleted sets are
  // named "Smazany" + the name of their live set.
  bool MaSmazany() override;

  // A set added under the name and class of a set already among the children
  // takes its place: a set read from a model file replaces the one that the
  // constructor or a property written before it had made, so the children
  // come back once and in the file's order.
  void SetNextElement(TElement* element) override;

 protected:
  // The child of this name and class, created (empty, owned) when there is
  // none: a child read back from a model file is found by its name, and one of
  // another class under that name (an unknown class read from a file) is passed
  // over rather than answered with a new set on every call.
  template <class Set>
  Set* Potomek(std::string_view name) {
    // The class first (one comparison), then the name as it is stored:
    // spelt as asked, else letter case aside.
    for (TElement* child : Elements())
      if (auto* set = child != nullptr ? child->As<Set>() : nullptr) {
        const std::string_view stored =
            set->IsNameStored() ? std::string_view(set->StoredName()) : set->ClassName();
        if (stored == name || framework::SameTextIgnoringCase(stored, name)) return set;
      }
    auto* set = new Set();
    set->SetName(std::string(name));
    // The plain add: the element's own add may be a set's.
    TEntity::SetNextElement(set);
    return set;
  }

 private:
  std::int32_t kontrolaP0110_ = 0;
  bool jeNactenCely_ = true;
};

class TRadekPole : public TElement {
  LESTRA_CLASS(TRadekPole, TElement)
  static constexpr std::size_t kDelkaKlasifikatoru = 30;

  const std::string& GetKlasifikator() const { return klasifikator_; }
  // A longer text is reported and cut to 30 characters.
  void SetKlasifikator(const std::string& value);
  double GetProPlocha() const { return proPlocha_; }
  void SetProPlocha(double value) { proPlocha_ = value; }
  std::int32_t GetSoucet() const { return soucet_; }
  void SetSoucet(std::int32_t value) { soucet_ = value; }

 private:
  std::string klasifikator_;
  double proPlocha_ = 0;
  std::int32_t soucet_ = 0;
};

// The per-cadastre area table: 40 rows at first, addressed from 1. The rows are
// working values rebuilt from the stand groups, so they are held here rather
// than as children: a table read back from a model file has its 40 rows again.
// A stand with more cadastres grows the table instead of losing any.
class TFPole : public TOwnerEntity {
  LESTRA_CLASS(TFPole, TOwnerEntity)
  static constexpr int kPocetRadku = 40;
  TFPole();

  int PocetRadku() const { return static_cast<int>(radky_.size()); }
  // nullptr outside 1..PocetRadku().
  TRadekPole* Radek(int i);
  // Row i (from 1), the table grown to hold it; nullptr below 1.
  TRadekPole* RadekVzdy(int i);

 private:
  std::vector<std::unique_ptr<TRadekPole>> radky_;
};

class TLesniSlozenyPrvek : public TLesniPrvek {
  LESTRA_CLASS(TLesniSlozenyPrvek, TLesniPrvek)

  std::int32_t PocetKatastru() const { return pocetKatastru_; }
  void SetPocetKatastru(std::int32_t value) { pocetKatastru_ = value; }
  std::int32_t GetPoradiAktualnihoKatastruZeSkupin() const { return poradiKatastru_; }
  void SetPoradiAktualnihoKatastruZeSkupin(std::int32_t value) { poradiKatastru_ = value; }
  // Created on first use and owned as a child.
  TFPole* Pole() { return Potomek<TFPole>("FPole"); }

  // Area of land for forest functions: stand groups, non-forest land and other
  // land, through every composite level below.
  double GetPlochaPUPFL() { return SoucetPUPFL(false); }
  double GetVymeraPUPFL() { return SoucetPUPFL(true); }
  // Area of the stand groups below (Vymera with vymera), the running sum rounded
  // to two decimals before each term.
  double PlochaSkupin(bool vymera);
  // Rebuilds the cadastre table from the stand groups; the number of distinct
  // cadastres.
  std::int32_t PocetKatastruZeSkupin();

 private:
  double SoucetPUPFL(bool vymera);

  std::int32_t pocetKatastru_ = 0;
  std::int32_t poradiKatastru_ = 0;
};

}  // namespace lestra::forest
