/*
 * Implements the shared base of forest elements. It covers context lookups that climb the
 * ownership graph, a cached inherited data kind, subtree walks that free, sum or rename, the
 * property-status set with its colours, and change-state text. Climbs go through Climb, a static
 * stack of elements in progress, so an ownership cycle ends a lookup instead of recursing forever.
 * A lookup checks the element's own children first, then asks its forest owners, which repeat the
 * same steps. The data-kind cache is keyed by a global generation that SetDruhDat and every owner
 * change bump, so any such change invalidates all cached kinds at once.
 */
#include "forest/obecny_lesni_prvek.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/lesni_string_list.h"
#include "forest/vlastnosti.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

// Bumped by every assignment of a data kind and every change of a forest
// element's owners, so cached answers never outlive them.
std::uint64_t g_druhDatGeneration = 1;
// The fallback code-list holder, returned when no child or owner supplies one. It is not owned
// here, so whoever sets it must keep it alive.
tciselnik* g_defaultCiselnik = nullptr;

// Guards the lookups that climb through owners against ownership cycles.
// The climbs in progress nest, so they are a stack as deep as the tree.
class Climb {
 public:
  // Refuses the climb when e is already on the stack, meaning the lookup came back to an element
  // whose own lookup is still running. Only an accepted climb is pushed.
  explicit Climb(const TElement* e) {
    auto& active = Active();
    ok_ = std::find(active.begin(), active.end(), e) == active.end();
    if (ok_)
      active.push_back(e);
    else
      ++Refused();
  }
  // Pops only what the constructor pushed; Climb objects are locals that end in reverse order, so
  // the top is this climb's element.
  ~Climb() {
    if (ok_) Active().pop_back();
  }
  // Copying is deleted because a copy would pop the same entry twice.
  Climb(const Climb&) = delete;
  Climb& operator=(const Climb&) = delete;
  bool ok() const { return ok_; }
  // How many climbs met an element already climbing: an answer found while
  // one did may be cut short by the cycle and is not kept.
  static std::uint64_t& Refused() {
    static std::uint64_t refused = 0;
    return refused;
  }

 private:
  // A function-local static, shared by every Climb in the program and built on first use.
  static std::vector<const TElement*>& Active() {
    static std::vector<const TElement*> active;
    return active;
  }
  bool ok_;
};

}  // namespace

tciselnik* DefaultCiselnik() { return g_defaultCiselnik; }
void SetDefaultCiselnik(tciselnik* holder) { g_defaultCiselnik = holder; }

// Every assignment bumps the global generation, so each cached kind, including those of elements
// below this one, is recomputed on its next read.
void TObecnyLesniPrvek::SetDruhDat(std::uint8_t value) {
  druhDat_ = value;
  ++g_druhDatGeneration;
}

std::uint8_t TObecnyLesniPrvek::DruhDat() {
  // An element's own kind wins and is never cached.
  if (druhDat_ != kDruhDatNeurcen) return druhDat_;
  // Cache hit: no kind assignment or owner change has happened since the answer was stored. The
  // member starts at 0 and the global at 1, so the first call always resolves.
  if (druhDatGeneration_ == g_druhDatGeneration) return druhDatCache_;
  Climb climb(this);
  // A cycle led back here, so the answer is 7 and it is not cached.
  if (!climb.ok()) return kDruhDatNeurcen;
  // A snapshot of the refusal count, so that refusals met during this climb can be detected
  // afterwards.
  const std::uint64_t refusedBefore = Climb::Refused();
  std::uint8_t result = kDruhDatNeurcen;
  // Takes the first code other than 7 and stops the owner walk. With owners A (own 7) and B (own
  // 3), the first pass skips A and takes 3.
  const auto vezmi = [&result](std::uint8_t code) {
    if (code == kDruhDatNeurcen) return false;
    result = code;
    return true;
  };
  // An owner's own kind first, then what the owners take from theirs.
  if (!ProLesniVlastniky([&](TObecnyLesniPrvek& owner) { return vezmi(owner.VlastniDruhDat()); }))
    ProLesniVlastniky([&](TObecnyLesniPrvek& owner) { return vezmi(owner.DruhDat()); });
  // Cached when a kind was found, or when 7 came out with no refusal along the way; a 7 that a
  // cycle may have cut short is not kept.
  if (result != kDruhDatNeurcen || Climb::Refused() == refusedBefore) {
    druhDatCache_ = result;
    druhDatGeneration_ = g_druhDatGeneration;
  }
  return result;
}

// Each owner change bumps the generation after the base class has updated the owner list.
void TObecnyLesniPrvek::AddOwner(TElement* owner) {
  TOwnerEntity::AddOwner(owner);
  ++g_druhDatGeneration;
}

void TObecnyLesniPrvek::InsertOwner(int index, TElement* owner) {
  TOwnerEntity::InsertOwner(index, owner);
  ++g_druhDatGeneration;
}

void TObecnyLesniPrvek::RemoveOwner(TElement* owner) {
  TOwnerEntity::RemoveOwner(owner);
  ++g_druhDatGeneration;
}

// A cycle back to an element already being asked answers false for that branch.
bool TObecnyLesniPrvek::GetBylEditovanNeboNoveVytvorenRekurz() {
  Climb climb(this);
  if (!climb.ok()) return false;
  // The own edit flag or the new-element marker is checked first, then each forest child
  // depth-first, stopping at the first true.
  if (bylEditovan_ || GetBylNoveVytvoren()) return true;
  for (TElement* child : Elements())
    if (auto* forest = child ? child->As<TObecnyLesniPrvek>() : nullptr)
      if (forest->GetBylEditovanNeboNoveVytvorenRekurz()) return true;
  return false;
}

bool TObecnyLesniPrvek::MaSmazanyRekurz() {
  // A newly created element answers false at once, without checking its own MaSmazany or its
  // children.
  if (GetBylNoveVytvoren()) return false;
  Climb climb(this);
  if (!climb.ok()) return false;
  // The virtual own check comes first (false in this base class), then the forest children.
  if (MaSmazany()) return true;
  for (TElement* child : Elements())
    if (auto* forest = child ? child->As<TObecnyLesniPrvek>() : nullptr)
      if (forest->MaSmazanyRekurz()) return true;
  return false;
}

// Order: a holder among the children, then the owners, then the default.
tciselnik* TObecnyLesniPrvek::Ciselnik() {
  // With no holder in existence there is none to find.
  if (tciselnik::Zijici() == 0) return g_defaultCiselnik;
  // Children are read last to first, so the last holder among them wins.
  auto children = Elements();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (*it != nullptr)
      if (auto* holder = (*it)->As<tciselnik>()) return holder;
  // The owners are asked in order. An owner's own Ciselnik also falls back to the default, so a
  // non-null default ends the search at the first forest owner.
  Climb climb(this);
  if (climb.ok())
    for (int i = 0, n = OwnersCount(); i < n; ++i)
      if (TElement* owner = GetOwner(i))
        if (auto* forest = owner->As<TObecnyLesniPrvek>())
          if (tciselnik* holder = forest->Ciselnik()) return holder;
  // A refused climb or no holder found gives the default, which may be nullptr.
  return g_defaultCiselnik;
}

namespace {
// Matches names case-insensitively, last to first. A matching child that is not an owner entity is
// passed over, so an earlier match can still be returned.
TOwnerEntity* LastChildNamed(std::span<TElement* const> children, std::string_view name) {
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (*it != nullptr && framework::SameTextIgnoringCase((*it)->Name(), name))
      if (auto* entity = (*it)->As<TOwnerEntity>()) return entity;
  return nullptr;
}
}  // namespace

// A child named CiselNemor comes first; otherwise the first forest owner whose own lookup finds
// one ends the search.
TOwnerEntity* TObecnyLesniPrvek::ciselNemorOwnEnt() {
  TOwnerEntity* own = LastChildNamed(Elements(), "CiselNemor");
  if (own != nullptr) return own;
  Climb climb(this);
  if (climb.ok())
    ProLesniVlastniky([&own](TObecnyLesniPrvek& owner) { return (own = owner.ciselNemorOwnEnt()) != nullptr; });
  return own;
}

// An element held by several forest containers takes the answer of the last
// one that knows a unit header; one that knows none does not erase it.
TOwnerEntity* TObecnyLesniPrvek::LHCOwnEnt() {
  if (TOwnerEntity* own = LastChildNamed(Elements(), "TLHC")) return own;
  TOwnerEntity* result = nullptr;
  Climb climb(this);
  if (climb.ok())
    ProLesniVlastniky([&result](TObecnyLesniPrvek& owner) {
      if (TOwnerEntity* found = owner.LHCOwnEnt()) result = found;
      // Returning false keeps the walk going through every owner, so a later find replaces an
      // earlier one.
      return false;
    });
  return result;
}

TLesniStringListElement* TObecnyLesniPrvek::SeznamExportStandard() {
  // Searched through FindElementByName. A child of that name that is not a string list is ignored,
  // and the owners are asked instead.
  if (TElement* own = FindElementByName("SeznamExportStandard"))
    if (auto* list = own->As<TLesniStringListElement>()) return list;
  TLesniStringListElement* result = nullptr;
  Climb climb(this);
  if (climb.ok())
    ProLesniVlastniky([&result](TObecnyLesniPrvek& owner) {
      // Same last-found-wins rule as LHCOwnEnt.
      if (TLesniStringListElement* found = owner.SeznamExportStandard()) result = found;
      return false;
    });
  return result;
}

std::int32_t TObecnyLesniPrvek::LHC_KODOwnEnt() {
  TOwnerEntity* lhc = LHCOwnEnt();
  // -1 only when no header is found; a header's own LHC_KOD is returned as read.
  return lhc ? lhc->GetPropertyInteger("LHC_KOD") : -1;
}

bool TObecnyLesniPrvek::ZapsanVSeznamuExportu(std::string_view fieldName) {
  TLesniStringListElement* list = SeznamExportStandard();
  if (list == nullptr) return false;
  // The list is positioned on the upper-cased field name, so "bzl_p" and "BZL_P" ask the same
  // entry. The list stays positioned there after the call.
  list->SetAktualniPolozka(framework::upperCaseText(fieldName));
  return list->GetAktualniJeVSeznamuAMaAno();
}

TElement* TObecnyLesniPrvek::VlastnikTridy(const ClassInfo& c) {
  // The direct owners first: most lookups end there. The owner lists are
  // read in place; an empty place is left to GetOwner to report. A single
  // owner is the first step of the chain below.
  if (owners_.size() != 1)
    for (std::size_t i = 0, n = owners_.size(); i < n; ++i)
      if (TElement* owner = owners_[i] != nullptr ? owners_[i] : GetOwner(static_cast<int>(i)))
        if (owner->InheritsFrom(c)) return owner;
  // A chain of single owners is climbed without bookkeeping; a short one
  // cannot hold a cycle that the full search would have to notice.
  TObecnyLesniPrvek* cur = this;
  // Follows single owners for at most 32 steps. For a chain A→B→C with C of class c, C is returned
  // on the second step. Coming back to this element ends with nullptr.
  for (int depth = 0; depth < 32 && cur->owners_.size() == 1; ++depth) {
    TElement* owner = cur->owners_[0];
    if (owner == nullptr) owner = cur->GetOwner(0);
    // A missing owner or a non-forest owner ends the chain with no answer.
    if (owner == nullptr) return nullptr;
    if (owner->InheritsFrom(c)) return owner;
    auto* forest = owner->As<TObecnyLesniPrvek>();
    if (forest == nullptr) return nullptr;
    if (forest == this) return nullptr;
    cur = forest;
  }
  // The chain stopped at an element with no owners, so there is nothing above. Otherwise, with
  // several owners or 32 steps taken, the full search restarts from this element.
  if (cur->OwnersCount() == 0) return nullptr;
  std::vector<const TElement*> visited;
  return VlastnikTridy(c, visited);
}

TElement* TObecnyLesniPrvek::VlastnikTridy(const ClassInfo& c,
                                          std::vector<const TElement*>& visited) {
  // Each element is expanded once per search, which also ends cycles.
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return nullptr;
  visited.push_back(this);
  // All direct owners are tested before any is climbed, so a match one level up beats a deeper one
  // through an earlier owner.
  for (int i = 0, n = OwnersCount(); i < n; ++i)
    if (TElement* owner = GetOwner(i))
      if (owner->InheritsFrom(c)) return owner;
  for (int i = 0, n = OwnersCount(); i < n; ++i)
    if (TElement* owner = GetOwner(i))
      if (auto* forest = owner->As<TObecnyLesniPrvek>())
        if (TElement* found = forest->VlastnikTridy(c, visited)) return found;
  return nullptr;
}

void TObecnyLesniPrvek::UvolniPrvkyTridy(const ClassInfo& c) {
  // Runs backwards so that freeing a child does not shift the children not yet visited.
  for (int i = Count() - 1; i >= 0; --i) {
    // If freeing removed more than one child, i is pulled back to the new last index; an emptied
    // list ends the loop.
    if (i >= Count()) i = Count() - 1;
    if (i < 0) break;
    TElement* child = GetElement(i);
    if (child != nullptr && child->InheritsFrom(c)) FreeElement(child);
  }
}

void TObecnyLesniPrvek::UvolniStrom() {
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) i = Count() - 1;
    if (i < 0) break;
    TElement* child = GetElement(i);
    if (child == nullptr) continue;
    // The child's own subtree is freed first, then the child itself.
    if (auto* forest = child->As<TObecnyLesniPrvek>()) forest->UvolniStrom();
    FreeElement(child);
  }
}

std::int32_t TObecnyLesniPrvek::SoucetVPodstromu(std::string_view propertyName) {
  double total = 0;
  // Each element counts once, even when shared or cyclic ownership makes it reachable twice.
  std::unordered_set<const TElement*> visited;
  std::vector<TElement*> stack{this};
  while (!stack.empty()) {
    TElement* e = stack.back();
    stack.pop_back();
    if (e == nullptr || !visited.insert(e).second) continue;
    // Elements without the property add nothing; the property's text is parsed as a float.
    if (e->HasProperty(propertyName))
      total += framework::ParseFloatText(e->GetPropertyText(propertyName));
    if (auto* entity = e->As<framework::TEntity>()) {
      auto children = entity->Elements();
      // Children are pushed in reverse so that they are popped in list order.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
  double rounded = std::nearbyint(total);  // ties to even
  // A NaN total fails the >= test and yields the minimum. A total of 3e9 gives 2147483647, and 2.5
  // rounds to 2 while 3.5 rounds to 4.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

TVlastnostiMN* TObecnyLesniPrvek::Vlastnosti() {
  if (vlastnosti_ == nullptr) return nullptr;
  // The set is ours while it is among the children: a set that left or was
  // freed is no longer there (the address is only compared, never followed).
  for (TElement* child : Elements())
    if (child == vlastnosti_) return child->Is<TVlastnostiMN>() ? static_cast<TVlastnostiMN*>(child) : nullptr;
  // The set is forgotten once it is gone from the children, so later calls return nullptr without
  // scanning.
  vlastnosti_ = nullptr;
  return nullptr;
}

std::vector<std::string> TObecnyLesniPrvek::SledovaneVlastnosti() {
  const ClassInfo& c = ClassType();
  // Properties declared after the class's "LastIndex" entry are the tracked ones. With LastIndex
  // at 5 in a class of 8 properties, those at 6 and 7 are returned.
  int boundary = c.PropertyIndex("LastIndex");
  std::vector<std::string> result;
  for (int i = boundary + 1; i < c.PropertyCount(); ++i) result.push_back(c.Property(i).name);
  return result;
}

void TObecnyLesniPrvek::VytvorVlastnostiPro(std::span<const std::string_view> properties, bool trvaleNazvy) {
  // An existing set only draws a warning. A second set is still created, and vlastnosti_ then
  // points at it.
  if (Vlastnosti() != nullptr) platform::ui().message("Pozor, Vlastnosti už jsou vytvořené");
  auto* set = new TVlastnostiMN();
  // The plain add: a set would refuse a child that is not one of its members.
  TEntity::SetNextElement(set);
  // The address is recorded so that Vlastnosti can find the set among the children.
  vlastnosti_ = set;
  set->PridejStatusy(properties, trvaleNazvy);
}

void TObecnyLesniPrvek::VytvorVlastnosti() {
  const std::vector<std::string> names = SledovaneVlastnosti();
  // names lives through the call but not beyond the set, hence trvaleNazvy is false.
  const std::vector<std::string_view> views(names.begin(), names.end());
  VytvorVlastnostiPro(views, false);
}

TObecnyLesniPrvek* TObecnyLesniPrvek::KopieJakoNovy() {
  // The clone is built from the published properties. A result that is not a forest element is
  // deleted and nullptr is returned.
  TElement* clone = framework::CloneByProperties(this);
  auto* copy = clone ? clone->As<TObecnyLesniPrvek>() : nullptr;
  if (copy == nullptr) {
    delete clone;
    return nullptr;
  }
  if (TVlastnostiMN* statuses = Vlastnosti()) {
    // The copy gets a fresh set from its own class; colours are then carried over by name.
    copy->VytvorVlastnosti();
    // Status names may start with the set's prefix and a space, which is stripped to get the
    // property name; with prefix "P", "P KOD" becomes "KOD".
    std::string prefix = statuses->GetPredponaName() + " ";
    for (TElement* member : statuses->Elements()) {
      auto* status = member ? member->As<TVlastnosti>() : nullptr;
      if (status == nullptr) continue;
      std::string name = status->Name();
      if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
      // Properties the copy does not track are skipped by NastavBarvuVlastnosti.
      NastavBarvuVlastnosti(copy, name, status->Barva());
    }
  }
  // Identity reset: no source row, no link, and the new-element marker, so GetBylNoveVytvoren is
  // true for the copy.
  copy->SetRId(-1);
  copy->SetVazba(-1);
  copy->SetPuvodni_oznaceni(std::string(kNovePuvodniOznaceni));
  return copy;
}

LESTRA_PROPERTIES(TObecnyLesniPrvek) {
  using T = TObecnyLesniPrvek;
  // Puvodni_oznaceni is NotSaved; the getter-only entries below are read-only.
  c.Field<&T::puvodniOznaceni_>("Puvodni_oznaceni", framework::Saving::NotSaved);
  c.Field<&T::rid_>("RId");
  c.Field<&T::vazba_>("Vazba");
  c.Computed<&T::GetBylNoveVytvoren>("BylNoveVytvoren");
  c.Field<&T::bylEditovan_>("BylEditovan");
  c.Computed<&T::GetBylEditovanNeboNoveVytvorenRekurz>("BylEditovanNeboNoveVytvorenRekurz");
  c.Computed<&T::MaSmazany>("MaSmazany");
  c.Computed<&T::MaSmazanyRekurz>("MaSmazanyRekurz");
  c.Computed<&T::Ciselnik>("Ciselnik");
  c.Computed<&T::ciselNemorOwnEnt>("ciselNemorOwnEnt");
  c.Computed<&T::LHCOwnEnt>("LHCOwnEnt");
  c.Computed<&T::LHC_KODOwnEnt>("LHC_KODOwnEnt");
  c.Computed<&T::SeznamExportStandard>("SeznamExportStandard");
}

// ---------------------------------------------------------------- colours

std::int32_t BarvaNaKod(std::int32_t barva) {
  // Inverse of KodNaBarvu for the four listed colours; COLOR_3DLIGHT and any other colour give -1.
  switch (barva) {
    case kBarvaInfoBk: return 0;
    case kBarvaBila: return 1;
    case kBarvaZluta: return 2;
    case kBarvaModra: return 5;
    default: return -1;
  }
}

std::int32_t KodNaBarvu(std::int32_t kod) {
  switch (kod) {
    case 0: return kBarvaInfoBk;
    case 1: return kBarvaBila;
    case 2: return kBarvaZluta;
    case 5: return kBarvaModra;
    // Codes outside the table pass through unchanged, so KodNaBarvu(7) is 7 while BarvaNaKod(7) is
    // -1.
    case -1: return kBarva3DLight;
    default: return kod;
  }
}

namespace {
// nullptr when the element, its status set or the status is missing.
TVlastnosti* StatusOf(TObecnyLesniPrvek* element, std::string_view property) {
  TVlastnostiMN* set = element ? element->Vlastnosti() : nullptr;
  return set ? set->Status(property) : nullptr;
}
}  // namespace

void ReportOddColour() { platform::ui().message("To je ale divná barva políčka."); }

std::int32_t BarvaVlastnosti(TObecnyLesniPrvek* element, std::string_view property) {
  TVlastnosti* status = StatusOf(element, property);
  return status ? status->Barva() : kBarva3DLight;
}

void NastavBarvuVlastnosti(TObecnyLesniPrvek* element, std::string_view property,
                           std::int32_t barva) {
  if (TVlastnosti* status = StatusOf(element, property)) status->SetBarva(barva);
}

// hint is handed to Status as is, which reads and updates it.
std::int32_t BarvaVlastnosti(TObecnyLesniPrvek* element, std::string_view property, std::size_t& hint) {
  TVlastnostiMN* set = element ? element->Vlastnosti() : nullptr;
  TVlastnosti* status = set ? set->Status(property, hint) : nullptr;
  return status ? status->Barva() : kBarva3DLight;
}

void NastavBarvuVlastnosti(TObecnyLesniPrvek* element, std::string_view property, std::int32_t barva,
                           std::size_t& hint) {
  TVlastnostiMN* set = element ? element->Vlastnosti() : nullptr;
  if (TVlastnosti* status = set ? set->Status(property, hint) : nullptr) status->SetBarva(barva);
}

bool MaModrePolicko(TObecnyLesniPrvek* element) {
  TVlastnostiMN* set = element ? element->Vlastnosti() : nullptr;
  if (set == nullptr) return false;
  // Stops at the first blue status; JeModra reports each unknown colour it meets before that.
  for (TElement* member : set->Elements())
    if (auto* status = member ? member->As<TVlastnosti>() : nullptr)
      if (JeModra(status->Barva())) return true;
  return false;
}

// The root keeps its name; only the elements below it are upper-cased.
void JmenaPodstromuNaVelka(TElement* root) {
  std::unordered_set<const TElement*> visited;
  std::vector<TElement*> stack{root};
  while (!stack.empty()) {
    TElement* e = stack.back();
    stack.pop_back();
    auto* entity = e ? e->As<framework::TEntity>() : nullptr;
    // Non-entities and elements already visited are skipped, so a shared subtree is renamed once
    // and cycles end.
    if (entity == nullptr || !visited.insert(e).second) continue;
    auto children = entity->Elements();
    // Each child is renamed when its owner is expanded, before the child itself is pushed.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (*it == nullptr) continue;
      (*it)->SetName(framework::upperCaseText((*it)->Name()));
      stack.push_back(*it);
    }
  }
}

// ----------------------------------------------------------- change states

std::string TypZmenyNaText(std::uint8_t kod) {
  switch (kod) {
    case 0: return "nezmenilse";
    case 1: return "bylNoveZaveden";
    case 2: return "BudeSmazan";
    default: return {};
  }
}

// Tries codes 0 to 2 against their texts; for example, "budesmazan" gives 2.
std::uint8_t TextNaTypZmeny(std::string_view text) {
  for (std::uint8_t kod = 0; kod <= 2; ++kod)
    if (framework::SameTextIgnoringCase(text, TypZmenyNaText(kod))) return kod;
  // An unknown text, including the empty one, is reported and read as 0, the unchanged state.
  platform::ui().message("Neznám typZmeny =\"" + std::string(text) + "\"");
  return 0;
}

}  // namespace lestra::forest
