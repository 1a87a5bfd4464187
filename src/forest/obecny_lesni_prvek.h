#pragma once
// The base of every forest object: its identity in the source database, change
// tracking, the context it inherits from its owners (code lists, management-set
// holder, unit header, export column list, data kind) and the status colours of
// its properties.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/element.h"
#include "framework/identity.h"

namespace lestra::forest {

using framework::ClassInfo;
using framework::TElement;
using framework::TOwnerEntity;

class tciselnik;
class TLesniStringListElement;
class TVlastnostiMN;

// Marks an element created in this run (no designation in any source).
inline constexpr std::string_view kNovePuvodniOznaceni = "+-=+-=";
// The data kind of an element that leaves it to its owners.
inline constexpr std::uint8_t kDruhDatNeurcen = 7;

class TObecnyLesniPrvek : public TOwnerEntity {
  LESTRA_CLASS(TObecnyLesniPrvek, TOwnerEntity)
  TObecnyLesniPrvek() = default;

  // Fields.
  const std::string& GetPuvodni_oznaceni() const { return puvodniOznaceni_; }
  void SetPuvodni_oznaceni(const std::string& value) { puvodniOznaceni_ = value; }
  std::int32_t GetRId() const { return rid_; }
  void SetRId(std::int32_t value) { rid_ = value; }
  std::int32_t GetVazba() const { return vazba_; }
  void SetVazba(std::int32_t value) { vazba_ = value; }
  bool GetBylEditovan() const { return bylEditovan_; }
  void SetBylEditovan(bool value) { bylEditovan_ = value; }
  std::uint8_t GridFlag() const { return gridFlag_; }
  void SetGridFlag(std::uint8_t value) { gridFlag_ = value; }
  const std::string& Historie() const { return historie_; }
  void SetHistorie(std::string value) { historie_ = std::move(value); }
  // The code set on this element itself (7: ask the owners).
  std::uint8_t VlastniDruhDat() const { return druhDat_; }
  void SetDruhDat(std::uint8_t value);

  bool GetBylNoveVytvoren() const { return puvodniOznaceni_ == kNovePuvodniOznaceni; }
  bool GetBylEditovanNeboNoveVytvorenRekurz();

  // Virtual operations, in their slot order.
  virtual bool MaSmazany() { return false; }
  virtual bool MaSmazanyRekurz();
  virtual tciselnik* Ciselnik();
  virtual TOwnerEntity* ciselNemorOwnEnt();
  virtual TOwnerEntity* LHCOwnEnt();
  virtual TLesniStringListElement* SeznamExportStandard();
  // The code of this element, else of the owners; 7 when nobody knows.
  virtual std::uint8_t DruhDat();
  // A change of owners may change the data kind below: each one also ends
  // the answers kept so far.
  void AddOwner(TElement* owner) override;
  void InsertOwner(int index, TElement* owner) override;
  void RemoveOwner(TElement* owner) override;
  virtual void VytvorVlastnosti();
  // A new element of the same class with the published properties (and status
  // colours) copied, marked as new and without source identity; no children.
  virtual TObecnyLesniPrvek* KopieJakoNovy();

  // "LHC_KOD" of the unit header in force, -1 without one.
  std::int32_t LHC_KODOwnEnt();
  // Whether the export column list holds the field with the value "ANO".
  bool ZapsanVSeznamuExportu(std::string_view fieldName);

  // The nearest owner of class c, searched first among the direct owners, then
  // up through the forest-element owners in order.
  TElement* VlastnikTridy(const ClassInfo& c);
  template <class C>
  C* VlastnikTridy() {
    TElement* e = VlastnikTridy(C::StaticClass());
    return e ? static_cast<C*>(e) : nullptr;
  }
  // Frees every child of the class, last to first.
  void UvolniPrvkyTridy(const ClassInfo& c);
  // Frees the whole subtree, children before their owners.
  void UvolniStrom();
  // The property summed over the element and its subtree, rounded to an integer.
  std::int32_t SoucetVPodstromu(std::string_view propertyName);

  // The property-status set, nullptr when there is none (or it has left us).
  TVlastnostiMN* Vlastnosti();

 protected:
  // Calls visit(owner) for the forest-element owners, in owner order, until
  // it answers true (then true). Nothing is gathered: these climbs run for
  // every row written.
  template <class Visit>
  bool ProLesniVlastniky(Visit visit) {
    for (int i = 0; i < OwnersCount(); ++i)
      if (TElement* owner = GetOwner(i))
        if (auto* forest = owner->As<TObecnyLesniPrvek>())
          if (visit(*forest)) return true;
    return false;
  }
  // Tracked properties of the base version of VytvorVlastnosti.
  std::vector<std::string> SledovaneVlastnosti();
  // Creates the property-status set with one member per property (each
  // property named once). `trvaleNazvy`: the names outlive the set (a static
  // list), so that the set may keep its statuses by place.
  void VytvorVlastnostiPro(std::span<const std::string_view> properties, bool trvaleNazvy);
  // The same for a list of literals.
  void VytvorVlastnostiPro(std::initializer_list<std::string_view> literals) {
    VytvorVlastnostiPro(std::span<const std::string_view>(literals.begin(), literals.size()), true);
  }

 private:
  TElement* VlastnikTridy(const ClassInfo& c, std::vector<const TElement*>& visited);

  TElement* vlastnosti_ = nullptr;  // the property-status set, valid while among the children
  std::uint8_t druhDat_ = kDruhDatNeurcen;
  std::uint8_t gridFlag_ = 1;
  bool bylEditovan_ = false;
  std::string puvodniOznaceni_;
  std::int32_t rid_ = -1;
  std::int32_t vazba_ = -1;
  std::string historie_;
  // The resolved data kind (7 included) and the generation of data-kind
  // assignments and owner changes it was resolved in: any later one anywhere
  // invalidates it.
  std::uint8_t druhDatCache_ = kDruhDatNeurcen;
  std::uint64_t druhDatGeneration_ = 0;
};

// The program-wide default code-list holder (not owned); nullptr until set.
tciselnik* DefaultCiselnik();
void SetDefaultCiselnik(tciselnik* holder);

// ---- Status colours of properties ----

// Windows colour values (0x00BBGGRR; the high bit marks a system colour index).
inline constexpr std::int32_t kBarvaInfoBk = static_cast<std::int32_t>(0x80000018u);   // COLOR_INFOBK
inline constexpr std::int32_t kBarva3DLight = static_cast<std::int32_t>(0x80000016u);  // COLOR_3DLIGHT
inline constexpr std::int32_t kBarvaBila = 0x00FFFFFF;   // RGB 255,255,255
inline constexpr std::int32_t kBarvaZluta = 0x0000FFFF;  // RGB 255,255,0
inline constexpr std::int32_t kBarvaModra = 0x00FFFF00;  // RGB 0,255,255 (aqua)

// Colour -> status code: 0 COLOR_INFOBK, 1 white, 2 yellow, 5 blue, -1 any other.
std::int32_t BarvaNaKod(std::int32_t barva);
// Status code -> colour: 0, 1, 2, 5 as above, -1 COLOR_3DLIGHT, others as they are.
std::int32_t KodNaBarvu(std::int32_t kod);

// The colour of a tracked property; COLOR_3DLIGHT when it is not tracked.
std::int32_t BarvaVlastnosti(TObecnyLesniPrvek* element, std::string_view property);
// Sets it when the property is tracked; nothing otherwise.
void NastavBarvuVlastnosti(TObecnyLesniPrvek* element, std::string_view property,
                           std::int32_t barva);
// The same two, looking first where `hint` says the status stands (and
// leaving there where it was found): for callers that go over the same
// properties of many elements.
std::int32_t BarvaVlastnosti(TObecnyLesniPrvek* element, std::string_view property, std::size_t& hint);
void NastavBarvuVlastnosti(TObecnyLesniPrvek* element, std::string_view property, std::int32_t barva,
                           std::size_t& hint);
// Blue: a value entered by hand. A colour outside the known ones is reported.
void ReportOddColour();
inline bool JeModra(std::int32_t barva) {
  switch (barva) {
    case kBarvaModra: return true;
    case kBarvaZluta:
    case kBarvaBila:
    case kBarva3DLight:
    case kBarvaInfoBk: return false;
    default: ReportOddColour(); return false;
  }
}
inline bool NeniModra(std::int32_t barva) {
  switch (barva) {
    case kBarvaZluta:
    case kBarvaBila:
    case kBarvaInfoBk: return true;
    case kBarvaModra:
    case kBarva3DLight: return false;
    default: ReportOddColour(); return false;
  }
}
// Whether any tracked property of the element is blue.
bool MaModrePolicko(TObecnyLesniPrvek* element);

// Renames every element below root (depth-first) to its upper-cased name, so
// that status lookups by upper-cased property name find them.
void JmenaPodstromuNaVelka(TElement* root);

// ---- Change states of records with an explicit one ----

enum class TTypZmeny : std::uint8_t { nezmenilse = 0, bylNoveZaveden = 1, BudeSmazan = 2 };
// "nezmenilse", "bylNoveZaveden", "BudeSmazan"; empty for other codes.
std::string TypZmenyNaText(std::uint8_t kod);
// Case-insensitive; an unknown text is reported and gives 0.
std::uint8_t TextNaTypZmeny(std::string_view text);

}  // namespace lestra::forest
