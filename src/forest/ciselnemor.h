#pragma once
// The management-set holder of a session ("CiselNemor"): the decision tables
// that choose management sets, the management sets themselves, soil-improving
// shares, organisation levels, forest managers, cadastres, owners and document
// types, each as one forest set among the holder's children.
//
// Finding a set: by class, Mnozina<S>() (the last child of class S; nullptr
// when there is none) or MnozinaVzdy<S>() (created and added when missing);
// the three organisation levels by OrgUrMN(1..3), i.e. by the names "OrgUr1MN",
// "OrgUr2MN", "OrgUr3MN"; the cadastres by KatastryMN(), i.e. "katastryMN";
// any set by its name with MnozinaPodleJmena(). The constructor creates, in
// this order: THospSoubPhsMN, TLesTypPhsMN, TDrKtgPhsMN, TSpecPodHSPhsMN,
// TProbirkaPhsMN, TCisHsMN, TMZDHospSoubMN, TOrgUrMN "OrgUr1MN", "OrgUr2MN",
// "OrgUr3MN", TOLHMN, TKodPopisMN "katastryMN", TmajetkyMN, TTypRozhodnutiMN.
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/lcr_link.h"
#include "forest/majetky.h"
#include "forest/phs_records.h"

namespace lestra::forest {

class TCiselNemor : public TObecnyLesniPrvek {
  LESTRA_CLASS(TCiselNemor, TObecnyLesniPrvek)
  TCiselNemor();

  template <class S>
  S* Mnozina() const {
    for (auto it = Elements().rbegin(); it != Elements().rend(); ++it)
      if (*it != nullptr && &(*it)->ClassType() == &S::StaticClass()) return static_cast<S*>(*it);
    return nullptr;
  }
  template <class S>
  S* MnozinaVzdy() {
    if (S* set = Mnozina<S>()) return set;
    auto* set = new S();
    SetNextElement(set);
    return set;
  }
  // The last child set of this name (ignoring case); nullptr when none.
  TLesniMnozina* MnozinaPodleJmena(std::string_view name) const;
  // Organisation level 1, 2 or 3.
  TOrgUrMN* OrgUrMN(int uroven) const;
  TKodPopisMN* KatastryMN() const;

  // The LČR link (not owned); nullptr after construction.
  LcrNazvy* Lcr() const { return lcr_; }
  void SetLcr(LcrNazvy* link) { lcr_ = link; }

  // The management set for forest type, category and species (with podpurne
  // the supporting species); 0 with chyba set when the tables have none, 9999
  // when the set read is out of range. Missing tables are shown as messages.
  std::int32_t HSDleZarvin(std::string_view lesTyp, std::string_view kategorie,
                           std::string_view drevina, bool podpurne, std::string& chyba);
  // The intervention code of management set cisloHs at the age.
  std::string ZasahDleHS(std::int32_t cisloHs, std::int32_t vek);
  // Replaces the five decision-table sets with the directory's model files
  // ("HsPhs.Nem", "LTPhs.Nem", "DrKtgPhs.Nem", "SpecPPhs.Nem", "CisHsPhs.Nem").
  void NactiTabulkyZarvin(const std::string& adresar, bool hlasitChybejici);
  // Adds one document type per row of the table file.
  void NactiTypyDokumentu(const std::string& path);
  // Expands every soil-improving row into one row per species and forest type.
  void RozlozMZD();

  // The last owner of the kind and code (compared trimmed); nullptr when none.
  Tmajetky* NajdiMajitele(std::string_view majDruh, std::string_view majKod) const;
  // The manager code of a stand: the owner's OLH_C, or OLHn_C when manager n's
  // list holds the stand (the last such n wins); empty without an owner.
  std::string OLHPorostu(std::string_view majDruh, std::string_view majKod, std::int32_t odd,
                         std::string_view dil, std::string_view por, std::string_view psk) const;

  // A set read from a model file takes the place of the set the constructor
  // made for it (same class and name, or the same class when the holder has one
  // set of that class), so a holder loads back with its sets once each.
  void SetNextElement(TElement* element) override;

 private:
  LcrNazvy* lcr_ = nullptr;
};

// The felling share (percent) of age class c (0..7) and regeneration-period
// class d (1..6); 0 outside the table.
std::int32_t PodilTezby(std::int32_t c, std::int32_t d);

}  // namespace lestra::forest
