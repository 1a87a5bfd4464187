#pragma once
// Property statuses (the colour of one tracked property of a forest element)
// and grid columns, with their sets.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forest/lesni_mnozina.h"

namespace lestra::forest {

// The status of one property; named "VLAS " + property name.
class TVlastnosti : public TOwnerEntity {
  LESTRA_CLASS(TVlastnosti, TOwnerEntity)
  TVlastnosti() = default;
  ~TVlastnosti() override;
  // Statuses come and go by the thousand with every compartment read: their
  // memory is reused from a list per thread.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  std::int32_t Barva() const { return barva_; }
  void SetBarva(std::int32_t value) {
    barva_ = value;
    if (zrcadlo_ != nullptr) *zrcadlo_ = value;
  }
  std::int32_t Doplnek() const { return doplnek_; }
  void SetDoplnek(std::int32_t value) { doplnek_ = value; }
  // The colour as a status code (BarvaNaKod).
  std::int32_t GetBarva_cis() const { return BarvaNaKod(barva_); }
  // A renamed status is no longer the one its set made for a property.
  void SetName(std::string_view name) override;

 private:
  friend class TVlastnostiMN;
  // Tells the sets keeping this status by place to forget the places.
  void OpustMista();

  std::int32_t barva_ = kBarvaInfoBk;
  std::int32_t doplnek_ = 0;  // used by the grids
  // The copy of the colour its set keeps by place, while it keeps one.
  std::int32_t* zrcadlo_ = nullptr;
};

class TVlastnostiMN : public TLesniMnozina {
  LESTRA_CLASS(TVlastnostiMN, TLesniMnozina)
  TVlastnostiMN();
  ~TVlastnostiMN() override;
  // Appends a status per property, in order, named prefix + " " + property;
  // a property that already has one is passed over. The last one added is
  // current, as if each had been added by SetNovyPrvek. With `trvaleNazvy`
  // the property names outlive the set (literals, static lists): the set then
  // keeps each status by its place in the list, and a copy of its colour,
  // and answers from there without reading members, until a member leaves,
  // is renamed or is put in front of others.
  void PridejStatusy(std::span<const std::string_view> properties, bool trvaleNazvy = false);
  // The status of a property (letter case aside); nullptr when the property
  // is not tracked. The current member stays as it is.
  TVlastnosti* Status(std::string_view property);
  // The same, trying first place `hint` of the list the set was made from;
  // the place where the status was found is left in `hint` for the next
  // lookup.
  TVlastnosti* Status(std::string_view property, std::size_t& hint);
  // The colours of the statuses made for the places of the lasting list the
  // set was made from, one per place of `seznam`, read from the set's own
  // copy; nullptr when the set does not know that list's places (then ask
  // by name). Valid until the set changes.
  const std::int32_t* BarvyZeSeznamu(std::span<const std::string_view> seznam) const {
    if (seznam.data() != seznamMist_ || seznam.size() != barvyMist_.size() || !PredponaBezZmeny()) return nullptr;
    return barvyMist_.data();
  }

  // Every way of taking a member out or putting one in front forgets the
  // places of the statuses; appending keeps them (the first of a name counts).
  void InsertElement(int index, TElement* element) override;
  void PutElement(int index, TElement* element) override;
  void SetElementToRemove(TElement* element) override;
  void FreeElement(TElement* element) override;
  void FreeAll() override;
  void ZapomenMista();

 private:
  bool JeStatusem(const TElement* member, std::string_view property) const;
  // Whether the prefix is still the one the statuses were named with (a
  // short text, compared in place).
  bool PredponaBezZmeny() const {
    const std::string& now = GetPredponaName();
    if (now.size() != predponaMist_.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] != predponaMist_[i]) return false;
    return true;
  }
  // The status made for a property, by its place; nullptr when the places
  // are forgotten or say nothing of it (then the members are searched).
  TVlastnosti* ZMista(std::string_view property, std::size_t& hint) const;
  // Whether the places hold every member (then they answer for all).
  bool MistaJsouVsechnyClenove() const;

  struct Misto {
    std::string_view vlastnost;  // lasting storage, never a member's name
    TVlastnosti* status;         // nullptr: passed over, the property had one
  };
  std::vector<Misto> mista_;
  std::size_t statusuNaMistech_ = 0;  // the places holding a status of their own
  // The colours of the statuses of the first list, by place; kept only when
  // that list made a status for every place (each status writes its own).
  std::vector<std::int32_t> barvyMist_;
  const std::string_view* seznamMist_ = nullptr;  // that list
  std::string predponaMist_;                      // the prefix the statuses were named with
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
