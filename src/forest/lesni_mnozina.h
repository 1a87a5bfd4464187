#pragma once
// The forest set: an owning collection of elements of one member class, with a
// current member, a name prefix ("ODD 12" is compartment 12 of a compartment
// set), lookups and sums over the members' published properties, sorting, and
// the sharing lock on the model file the set belongs to.
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/obecny_lesni_prvek.h"
#include "framework/identity.h"

namespace lestra::forest {

// The short name of "no current member".
inline constexpr std::string_view kPrvekNeni = "PrvekNeni";
// The holder of a free sharing lock.
inline constexpr std::string_view kNikdo = "nikdo";

class TLesniMnozina : public TObecnyLesniPrvek {
  LESTRA_CLASS(TLesniMnozina, TObecnyLesniPrvek)
  // A set with no member class accepts nothing.
  TLesniMnozina();
  // Sets of classes that are registered later name their member class; it is
  // looked up in the class registry on first use.
  TLesniMnozina(std::string_view memberClassName, std::string_view prefix);
  TLesniMnozina(const ClassInfo& memberClass, std::string_view prefix);

  // nullptr while the member class is not registered.
  const ClassInfo* TridaPrvku();
  const std::string& JmenoTridyPrvku() const { return memberClassName_; }

  // The current member (a plain reference: a member removed from the set may
  // still be current; a destroyed one reads as nullptr).
  TElement* GetAktualniPrvek() const { return aktualni_.get(); }
  // Records the short name of the previous current member first.
  void SetAktualniPrvek(TElement* element);
  TElement* GetAktualniPrvekVzdy();
  TElement* GetAktualniPrvekVzdyN();
  TElement* GetAktualniPrvekKdyzJe();
  bool AktualniJePrvkem() const;
  std::int32_t GetPoradiAktualnihoPrvku() const;
  std::int32_t GetPocetPrvku();

  std::string GetJmenoAktualnihoPrvku() const;
  const std::string& GetJmenoStarehoPrvku() const { return jmenoStarehoPrvku_; }
  void SetJmenoStarehoPrvku(const std::string& value) { jmenoStarehoPrvku_ = value; }
  const std::string& GetPredponaName() const { return predponaName_; }
  void SetPredponaName(const std::string& value) { predponaName_ = value; }
  const std::string& GetAdresaNemu() const { return adresaNemu_; }
  void SetAdresaNemu(const std::string& value) { adresaNemu_ = value; }
  bool GetKontrolovatSdileni() const { return kontrolovatSdileni_; }
  void SetKontrolovatSdileni(bool value) { kontrolovatSdileni_ = value; }
  bool GetNechavatJenJedenPrvek() const { return nechavatJenJedenPrvek_; }
  void SetNechavatJenJedenPrvek(bool value) { nechavatJenJedenPrvek_ = value; }
  bool GetPouzeCteni() const { return pouzeCteni_; }
  // true: releases the lock; false: takes it, asking the user when another
  // computer holds it.
  void SetPouzeCteni(bool value);

  // Virtual setters, in their slot order.
  virtual void SetNovyPrvek(const std::string& shortName);
  virtual void SetNovyPrvekVzdy(const std::string& name);
  virtual void SetJmenoAktualnihoPrvku(const std::string& shortName);
  virtual void SetNovyNeboAktualniPrvek(const std::string& shortName);
  // Adding a member: refused with a message for another class; renamed to
  // prefix + " " + name when it lacks the prefix; made current.
  void SetNextElement(TElement* element) override;

  // The full name of the member with this short name.
  std::string PlneJmeno(std::string_view shortName) const;
  // The successor of the current member becomes current (nothing at the end).
  void DalsiPrvek();

  // Lookups and sums over the members (properties read and written as text).
  TElement* PrvekSNejvetsiHodnotou(std::string_view property);
  double SoucetProperty(std::string_view property);
  std::string SpojeneHodnotyProperty(std::string_view property, std::string_view separator);
  void NastavPropertyVsem(std::string_view property, std::string_view value);
  void RozepisDoPrvku(std::string_view property, std::string_view text,
                      std::string_view separator);
  TElement* PrvekPodleHodnotyProperty(std::string_view property, std::string_view value);
  bool ExistujePrvekSHodnotou(std::string_view property, std::string_view value);
  std::int32_t PocetPrvkuSHodnotou(std::string_view property, std::string_view value);
  std::string HodnotaPodleKlice(std::string_view keyProperty, std::string_view keyValue,
                                std::string_view resultProperty);

  // Equal keys end up in the reverse of their former order when ascending.
  void SetridPodleProperty(std::string_view property, bool ascending);
  void SetridPodleCiselneProperty(std::string_view property, bool ascending);

  // Frees the members, last first.
  void Vyprazdni();

  // The lock file: AdresaNemu with its extension replaced by ".UZI".
  std::string SouborSdileni() const;
  // Gives the lock back when this computer holds it.
  void UvolniSdileni();

 private:
  // A new instance of the member class; nullptr (reported) when unknown.
  TElement* NovyClen();
  template <class Key>
  void Setrid(std::string_view property, bool ascending, Key key);

  framework::ElementRef aktualni_;
  std::string adresaNemu_;
  bool kontrolovatSdileni_ = false;
  bool pouzeCteni_ = false;
  std::string predponaName_;
  std::string jmenoStarehoPrvku_;
  bool nechavatJenJedenPrvek_ = false;
  std::string memberClassName_;
  const ClassInfo* memberClass_ = nullptr;
};

// Upper-cased and trimmed of blanks and control characters: how set lookups
// compare values.
std::string NormalizovanaHodnota(std::string_view text);

}  // namespace lestra::forest
