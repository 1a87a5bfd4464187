/*
 * Implements the element graph: plain and named elements, entities that hold ordered child lists,
 * and owner-tracking variants in which each child also lists its owners. Adding a child through an
 * entity records the entity among the child's owners, and removing or freeing drops both links; a
 * dying element walks its owner list asking each owner to drop it. OwnerList keeps a single
 * pointer inline and spills to a heap vector once a second entry or a null arrives. A global mark
 * written into element IDs lets whole-graph walks visit each element once, and property access,
 * messaging and saving by class name and ID are routed through the same classes.
 */
#include "framework/element.h"

#include <algorithm>
#include <exception>
#include <random>

#include "framework/class_registry.h"
#include "framework/errors.h"
#include "framework/identity.h"
#include "framework/message.h"
#include "framework/name_compare.h"
#include "framework/persistence.h"
#include "framework/property.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {

// The most recent mark; marks are written into elements' id_ fields, so any walk compares against
// this value.
std::int32_t g_mark = 0;

// Only the first occurrence goes, so an element listed twice keeps one entry.
void RemoveFirst(std::vector<TElement*>& list, const TElement* element) {
  auto it = std::find(list.begin(), list.end(), element);
  if (it != list.end()) list.erase(it);
}

}  // namespace

void OwnerList::push_back(TElement* element) {
  // The first non-null element fills the inline slot; a null or a second element forces a spill,
  // which moves the inline element into the vector first, so pushing a then b gives the vector {a,
  // b}.
  if (one_ == nullptr && element != nullptr) {
    one_ = element;
    return;
  }
  spill().push_back(element);
}

void OwnerList::insert(std::size_t index, TElement* element) {
  // An index at or past the end appends; any other index spills even a single-element list before
  // inserting.
  if (index >= size()) return push_back(element);
  auto& v = spill();
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(index), element);
}

void OwnerList::pop_back() {
  // A spilled list stays a vector even when emptied; only the inline form returns to the empty
  // state.
  if (auto* v = list()) {
    if (!v->empty()) v->pop_back();
  } else {
    one_ = nullptr;
  }
}

void OwnerList::removeFirst(const TElement* element) {
  if (auto* v = list()) return RemoveFirst(*v, element);
  // In the inline form the element is removed only if it is the one held.
  if (one_ != nullptr && one_ == element) one_ = nullptr;
}

std::span<TElement* const> OwnerList::items() const {
  if (auto* v = list()) return std::span<TElement* const>(*v);
  if (one_ == nullptr) return {};
  // A one-element view over the inline slot; it stays valid only until the list changes.
  return std::span<TElement* const>(&one_, 1);
}

void OwnerList::reset() {
  // Frees the spilled vector when there is one and returns the list to the empty inline form.
  delete list();
  one_ = nullptr;
}

std::vector<TElement*>& OwnerList::spill() {
  if (auto* v = list()) return *v;
  auto* v = new std::vector<TElement*>();
  if (one_ != nullptr) v->push_back(one_);
  // From here the inline slot holds the vector's address with kList set, not an element.
  one_ = reinterpret_cast<TElement*>(reinterpret_cast<std::uintptr_t>(v) | kList);
  return *v;
}

namespace {

void InsertAt(OwnerList& list, int index, TElement* element) {
  // An index of 0 or below appends rather than prepending; for a list of three, index 1 inserts
  // before the second entry and index 3 appends.
  if (index <= 0 || static_cast<std::size_t>(index) >= list.size())
    list.push_back(element);
  else
    list.insert(static_cast<std::size_t>(index), element);
}

}  // namespace

std::int32_t NewMark() {
  static std::minstd_rand random(20261212);  // fixed seed: reproducible runs
  std::int32_t mark;
  do {
    // Marks fall in -31999..0; for example a draw of 32005 gives -5. The loop guarantees the new
    // mark differs from the previous one, so elements marked by the last walk count as unvisited.
    mark = -static_cast<std::int32_t>(random() % 32000);
  } while (mark == g_mark);
  g_mark = mark;
  return mark;
}

std::int32_t CurrentMark() { return g_mark; }

// ---------------------------------------------------------------- TElement

TElement::~TElement() {
  // Drops this element's entry from the identity table on destruction when it was registered
  // there.
  if (flags_ & kHasIdentity) ForgetIdentity(this);
}

// The base class neither stores nor changes a name; only the named subclasses keep what SetName is
// given.
std::string TElement::Name() const { return std::string(ClassName()); }
void TElement::SetName(std::string_view) {}
std::int32_t TElement::Size() const { return static_cast<std::int32_t>(ClassType().InstanceSize()); }

std::int32_t TElement::WholeSize() {
  // Starts a fresh mark so nothing counts as visited; the entity override of MarkedSize then sums
  // every element reachable from here once.
  NewMark();
  return MarkedSize();
}

std::int32_t TElement::MarkedSize() {
  // The mark overwrites id_, so after a size walk the ID property shows the mark, not the saved
  // ID.
  id_ = CurrentMark();
  return Size();
}

// A plain element has no owners, so all owner queries and edits are no-ops here.
TElement* TElement::GetOwner(int) { return nullptr; }
void TElement::InsertOwner(int, TElement*) {}
void TElement::AddOwner(TElement*) {}
void TElement::RemoveOwner(TElement*) {}
bool TElement::HasOwner(const TElement*) const { return false; }
TElement* TElement::FindOwnerByClass(const ClassInfo&) { return nullptr; }
TElement* TElement::FindOwnerByName(std::string_view) { return nullptr; }

TElement* TElement::FindUpByClass(const ClassInfo& c) {
  // Each search gets its own visited list, so marks from other walks do not interfere.
  std::vector<const TElement*> visited;
  return FindUp(c, visited);
}

TElement* TElement::FindUp(const ClassInfo& c, std::vector<const TElement*>& visited) {
  // The class test comes before the visited test, so an element reached twice still matches;
  // visited only stops re-walking the owners of an owner cycle, and the depth-first search returns
  // the first match in owner order.
  if (InheritsFrom(c)) return this;
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return nullptr;
  visited.push_back(this);
  for (int i = 0, n = OwnersCount(); i < n; ++i)
    if (TElement* owner = GetOwner(i))
      if (TElement* found = owner->FindUp(c, visited)) return found;
  return nullptr;
}

bool TElement::CanBeFreed() {
  if (IsFreeingChildren() || IsPinned()) return false;
  int count = OwnersCount();
  // With zero or one owner the element may go; with several, every owner must allow it, and both
  // the base and TEntity refuse, so a shared element is only unlinked unless a subclass's
  // AllowsFree agrees.
  if (count <= 1) return true;
  for (int i = 0; i < count; ++i) {
    TElement* owner = GetOwner(i);
    if (owner == nullptr || !owner->AllowsFree(this)) return false;
  }
  return true;
}

bool TElement::AllowsFree(TElement*) { return false; }

TElement* TElement::MakeEnvelope() {
  // The envelope is a new instance of the same class under a prefixed name; the element's own data
  // is not copied here.
  TElement* envelope = ClassType().Create();
  if (envelope != nullptr) envelope->SetName("Obálka: " + Name());
  return envelope;
}

void TElement::HandleMessage(TNemorMessage&, bool&) {}

void TElement::PassToOwners(TNemorMessage& message, bool& handled) {
  // Stops at the first owner that sets handled; an exception from one owner is reported by message
  // code and the next owner is still tried.
  for (int i = 0; i < OwnersCount() && !handled; ++i) {
    try {
      if (TElement* owner = GetOwner(i)) owner->HandleMessage(message, handled);
    } catch (...) {
      platform::ui().error(std::to_string(message.Message()));
    }
  }
  // Set even when no owner handled the message, so the caller stops passing it on.
  handled = true;
}

namespace {
TNemorMessage* NewMessage(TElement* sender, std::int32_t code, TElement* receiver,
                          TElement* data) {
  // The message is handed on to SendNemorMessage or PostNemorMessage by the callers below, which
  // take it from here.
  auto* m = new TNemorMessage();
  m->SetMessage(code);
  m->SetSender(sender);
  m->SetReceiver(receiver);
  m->SetData(data);
  return m;
}
}  // namespace

void TElement::SendMessageTo(std::int32_t code, TElement* receiver, TElement* data) {
  SendNemorMessage(NewMessage(this, code, receiver, data));
}
void TElement::PostMessageTo(std::int32_t code, TElement* receiver, TElement* data) {
  PostNemorMessage(NewMessage(this, code, receiver, data));
}
void TElement::SendToOwners(std::int32_t code, TElement* data) {
  // One message per owner; TOwnerEntity::GetOwner can return nullptr for a bad owner, which then
  // becomes the receiver.
  for (int i = 0; i < OwnersCount(); ++i) SendMessageTo(code, GetOwner(i), data);
}
void TElement::PostToOwners(std::int32_t code, TElement* data) {
  for (int i = 0; i < OwnersCount(); ++i) PostMessageTo(code, GetOwner(i), data);
}
void TElement::PostText(std::int32_t code, std::string text, TElement* receiver) {
  auto* m = new TNemorTextMessage();
  m->SetMessage(code);
  m->SetSender(this);
  m->SetReceiver(receiver);
  m->SetText(std::move(text));
  PostNemorMessage(m);
}

void TElement::MarkAll() {
  NewMark();
  Mark();
}
void TElement::Mark() { id_ = CurrentMark(); }

// Only statically declared properties count here; property bags override this to look at their
// children.
bool TElement::HasProperty(std::string_view name) { return ClassType().PropertyIndex(name) >= 0; }
std::string TElement::GetPropertyText(std::string_view name) {
  return GetPropertyValueText(this, name);
}
void TElement::SetPropertyText(std::string_view name, std::string_view text) {
  SetPropertyValueText(this, name, text);
}
std::int32_t TElement::GetPropertyInteger(std::string_view name) {
  // Integers travel through the text form, so a value that does not start with digits reads as
  // whatever LeadingInteger makes of it.
  return LeadingInteger(GetPropertyText(name));
}
void TElement::SetPropertyInteger(std::string_view name, std::int32_t value) {
  SetPropertyText(name, std::to_string(value));
}
bool TElement::GetPropertyBoolean(std::string_view name) {
  std::string text = GetPropertyText(name);
  // Only the first letter matters: "TRUE", "true" and "T" are true, while "False" and empty text
  // are false.
  return !text.empty() && (text[0] == 'T' || text[0] == 't');
}
void TElement::SetPropertyBoolean(std::string_view name, bool value) {
  SetPropertyText(name, value ? "TRUE" : "FALSE");
}

void TElement::WriteData(ElementWriter& writer) {
  // Subclasses write after these two values, so their ReadData must read back in the same order.
  writer.WriteString(ClassName());
  writer.WriteInteger(id_);
}
void TElement::ReadData(ElementReader& reader, ElementTable&) { id_ = reader.ReadInteger(); }

const ClassInfo& TElement::StaticClass() {
  static const ClassInfo info =
      MakeClassInfo<TElement>("TElement", nullptr, &TElement::DeclareProperties);
  return info;
}

void TElement::DeclareProperties(ClassBuilder<TElement>& c) {
  // ID is never saved, and Name is saved only when IsNameStored says so.
  c.Computed<&TElement::ID, &TElement::SetID>("ID", Saving::NotSaved);
  c.Computed<&TElement::Name, &TElement::SetName>("Name", SavedWhen<&TElement::IsNameStored>{});
  c.Computed<&TElement::OwnersCount>("OwnersCount");
  c.Computed<&TElement::Size>("Size");
  c.Computed<&TElement::WholeSize>("WholeSize");
}

// ------------------------------------------------------------ TNameElement

std::string TNameElement::Name() const {
  // An unnamed element reports its class name.
  return name_.empty() ? std::string(ClassName()) : name_;
}
void TNameElement::SetName(std::string_view name) { name_.assign(name.data(), name.size()); }

std::int32_t TNameElement::Size() const {
  // A name adds its length plus one; for example "Road" adds 5 bytes, and an empty name adds
  // nothing.
  return TElement::Size() + (name_.empty() ? 0 : static_cast<std::int32_t>(name_.size()) + 1);
}
void TNameElement::WriteData(ElementWriter& writer) {
  TElement::WriteData(writer);
  // Name() falls back to the class name, so an unnamed element is saved with its class name and
  // reloads with that as its explicit name.
  writer.WriteString(Name());
}
void TNameElement::ReadData(ElementReader& reader, ElementTable& table) {
  TElement::ReadData(reader, table);
  SetName(reader.ReadString());
}

LESTRA_PROPERTIES(TNameElement) {}

// ----------------------------------------------------------- TOwnerElement

TOwnerElement::~TOwnerElement() {
  // Each pass removes at least the last entry; the owner's removal may take a
  // different (first) occurrence of itself, which is equivalent.
  while (!owners_.empty()) {
    // The size before the call detects whether the owner actually removed this element.
    std::size_t before = owners_.size();
    TElement* owner = owners_.back();
    // Only owners that are entities are asked to drop this element; any other owner entry is
    // simply popped below.
    if (owner != nullptr)
      if (auto* entity = owner->As<TEntity>()) entity->SetElementToRemove(this);
    // Guarantees progress even when the owner held no entry for this element, so the loop ends.
    if (owners_.size() == before) owners_.pop_back();
  }
  owners_.reset();
}

TElement* TOwnerElement::GetOwner(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= owners_.size()) return nullptr;
  return owners_[static_cast<std::size_t>(index)];
}
void TOwnerElement::InsertOwner(int index, TElement* owner) { InsertAt(owners_, index, owner); }
// No duplicate check: adding the same owner twice records it twice, and RemoveOwner takes one
// entry out per call.
void TOwnerElement::AddOwner(TElement* owner) { owners_.push_back(owner); }
void TOwnerElement::RemoveOwner(TElement* owner) { owners_.removeFirst(owner); }
bool TOwnerElement::HasOwner(const TElement* element) const {
  auto items = owners_.items();
  return std::find(items.begin(), items.end(), element) != items.end();
}
TElement* TOwnerElement::FindOwnerByClass(const ClassInfo& c) {
  for (TElement* owner : owners_.items())
    if (owner != nullptr && owner->InheritsFrom(c)) return owner;
  return nullptr;
}
// Unlike FindElementByName, this compares names exactly, with case.
TElement* TOwnerElement::FindOwnerByName(std::string_view name) {
  for (TElement* owner : owners_.items())
    if (owner != nullptr && owner->Name() == name) return owner;
  return nullptr;
}

LESTRA_PROPERTIES(TOwnerElement) {}

// ----------------------------------------------------------------- TEntity

TEntity::~TEntity() {
  // Children are freed before the list storage itself is released.
  FreeAll();
  children_.reset();
}

TElement* TEntity::GetElement(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) return nullptr;
  // Out-of-range indices give nullptr rather than failing.
  return (*children_.get())[index];
}

void TEntity::PutElement(int index, TElement* element) {
  // On an empty entity only index 0 stores; otherwise an in-range index overwrites its slot
  // without touching either element's owner list, and any other index is ignored.
  if (children_.empty() && index == 0) {
    children_.ensure().push_back(element);
    return;
  }
  if (index >= 0 && static_cast<std::size_t>(index) < children_.size())
    (*children_.get())[index] = element;
}

int TEntity::IndexOfElement(const TElement* element) const {
  auto items = children_.items();
  auto it = std::find(items.begin(), items.end(), element);
  // Gives the first occurrence, or -1 when the element is not a child.
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TEntity::FreeAll() {
  if (children_.empty()) return;
  auto& ui = platform::ui();
  // With more than 200 children the user interface gets a chance to process events before the long
  // loop.
  if (Count() > 200) ui.processEvents();
  // The list is taken out while it is worked through, so that children leaving
  // during their destruction find nothing of it to edit under the loop.
  auto list = children_.release();
  // While the flag is set, CanBeFreed on this entity refuses, so a child's destruction cannot free
  // this entity in the middle of the loop.
  bool wasFreeing = SetFreeingChildren(true);
  // Children are processed from last to first.
  int i = static_cast<int>(list->size()) - 1;
  try {
    for (; i >= 0; --i) {
      TElement* child = (*list)[i];
      if (child == nullptr) continue;
      // A child this entity may free is deleted; a shared child only loses this entity as an owner
      // and lives on.
      if (child->CanBeFreed())
        delete child;
      else
        child->RemoveOwner(this);
    }
  } catch (const std::exception& e) {
    ui.error(std::string("TEntity.FreeAll\r\n") + e.what());
    // Keeps the entries not yet processed, including the one that threw, then appends whatever was
    // added during the loop; with ten children and a failure at index 6, entries 0 to 6 return to
    // the list.
    list->resize(static_cast<std::size_t>(i) + 1);
    for (TElement* added : children_.items()) list->push_back(added);
    children_.adopt(std::move(list));
  }
  // The previous flag is restored rather than cleared, which keeps nested calls correct.
  SetFreeingChildren(wasFreeing);
}

TElement* TEntity::CreateElement(std::string_view className, std::string_view name) {
  // An unknown class name or a failed Create gives nullptr and nothing is added.
  const ClassInfo* c = NemorClasses().FindClass(className);
  if (c == nullptr) return nullptr;
  TElement* element = c->Create();
  if (element == nullptr) return nullptr;
  element->SetName(name);
  return AdoptNew(element) ? element : nullptr;
}

void TEntity::SetElementToFree(TElement* element) {
  if (element == nullptr) return;
  // Freeing by command is refused with an error when the element is not a child, is pinned, or
  // this entity is the class registry itself.
  if (IndexOfElement(element) < 0)
    throw NemorError("Nelze uvolnit " + element->Name() + ": není prvkem " + Name());
  if (element->IsPinned() || this == &NemorClasses())
    throw NemorError("Nelze uvolnit " + element->Name() + ": program ho potřebuje");
  FreeElement(element);
}

bool TEntity::AdoptNew(TElement* element) {
  SetNextElement(element);
  // Containers such as forest sets refuse elements of a foreign class; nobody
  // else knows the new element, so it goes.
  if (GetElement(LastIndex()) == element || IndexOfElement(element) >= 0) return true;
  // A refused element is deleted only when it has no owners left; otherwise its remaining owners
  // keep it.
  if (element->HasNoOwners()) delete element;
  return false;
}

void TEntity::SetNextElement(TElement* element) {
  if (element == nullptr) return;
  // The owner link is made before the child entry; nothing checks for duplicates, so adding twice
  // lists the child twice.
  element->AddOwner(this);
  children_.ensure().push_back(element);
}

void TEntity::InsertElement(int index, TElement* element) {
  if (element == nullptr) return;
  if (auto* list = children_.get()) {
    // An index equal to the size appends, a larger or negative index is ignored, and an entity
    // with no list accepts only index 0.
    if (index < 0 || static_cast<std::size_t>(index) > list->size()) return;
    list->insert(list->begin() + index, element);
    element->AddOwner(this);
  } else if (index == 0) {
    children_.ensure().push_back(element);
    element->AddOwner(this);
  }
}

void TEntity::SetElementToRemove(TElement* element) {
  auto* list = children_.get();
  if (element == nullptr || list == nullptr) return;
  try {
    // A failing RemoveOwner only beeps, and the child entry is still removed so the list holds no
    // stale element.
    element->RemoveOwner(this);
  } catch (const std::exception&) {
    platform::ui().beep();
  }
  // The element is unlinked, not freed; it survives if someone else owns it.
  RemoveFirst(*list, element);
}

void TEntity::FreeElement(TElement* element) {
  auto* list = children_.get();
  // What this entity does not hold is not its to free.
  if (element == nullptr || list == nullptr || IndexOfElement(element) < 0) return;
  try {
    // The entry goes before any deletion, so the child's destructor, which asks its owners to drop
    // it, finds nothing left here to remove.
    RemoveFirst(*list, element);
    if (element->CanBeFreed())
      delete element;
    else
      element->RemoveOwner(this);
  } catch (const std::exception& e) {
    platform::ui().error(std::string("TEntity.FreeElement\r\n") + e.what());
  }
}

TElement* TEntity::FindElementByClass(const ClassInfo& c) const {
  for (TElement* child : children_.items())
    if (child != nullptr && child->InheritsFrom(c)) return child;
  return nullptr;
}

// Names are compared ignoring case, and the first matching child wins.
TElement* TEntity::FindElementByName(std::string_view name) const {
  for (TElement* child : children_.items())
    if (child != nullptr && SameTextIgnoringCase(child->Name(), name)) return child;
  return nullptr;
}

bool TEntity::AllowsFree(TElement*) { return false; }

// Visits this entity and every element below it not yet carrying the current
// mark, marking each; with an explicit stack, so that deep trees cannot exhaust
// the machine stack.
template <class Visit>
void TEntity::WalkUnmarked(Visit visit) {
  // The root is marked before the walk and each child is marked when it is queued, so an element
  // reached through two parents is visited once; if A holds B and C and both hold D, D is queued
  // once.
  const std::int32_t mark = CurrentMark();
  SetID(mark);
  std::vector<TElement*> pending{this};
  while (!pending.empty()) {
    TElement* e = pending.back();
    pending.pop_back();
    visit(e);
    if (auto* entity = e->As<TEntity>())
      for (TElement* child : entity->children_.items())
        if (child != nullptr && child->ID() != mark) {
          child->SetID(mark);
          pending.push_back(child);
        }
  }
}

std::int32_t TEntity::MarkedSize() {
  std::int32_t size = 0;
  // Sums Size over everything visited; elements marked by an earlier walk with the same mark are
  // skipped.
  WalkUnmarked([&](TElement* e) { size += e->Size(); });
  return size;
}

void TEntity::Mark() {
  WalkUnmarked([](TElement*) {});
}

TElement* TEntity::MakeEnvelope() {
  TElement* envelope = TElement::MakeEnvelope();
  auto* entity = envelope ? envelope->As<TEntity>() : nullptr;
  if (entity == nullptr) return envelope;
  // Entities being enveloped: a cycle of unowned entities is closed by the
  // element itself instead of enveloping forever.
  static std::vector<const TEntity*> inProgress;
  struct Entry {
    explicit Entry(const TEntity* e) { inProgress.push_back(e); }
    ~Entry() { inProgress.pop_back(); }
  } entry(this);
  // The children are copied so that enveloping nested elements cannot change the list being read.
  std::vector<TElement*> children(children_.items().begin(), children_.items().end());
  for (TElement* child : children) {
    if (child == nullptr) continue;
    bool open = std::find(inProgress.begin(), inProgress.end(), child) != inProgress.end();
    // A child reporting no owners gets its own envelope unless it is an entity currently being
    // enveloped; every other child is added to the envelope as it is, gaining the envelope as an
    // owner.
    entity->SetNextElement(child->HasNoOwners() && !open ? child->MakeEnvelope() : child);
  }
  return envelope;
}

int TEntity::CountOfClass(const ClassInfo& c) const {
  int n = 0;
  for (TElement* child : children_.items())
    if (child != nullptr && child->InheritsFrom(c)) ++n;
  return n;
}

TElement* TEntity::FindOrCreateElement(const ClassInfo& c, std::string_view name) {
  // The match is by name alone; an existing child of another class is returned as found.
  if (TElement* found = FindElementByName(name)) return found;
  TElement* element = c.Create();
  if (element == nullptr) return nullptr;
  element->SetName(name);
  return AdoptNew(element) ? element : nullptr;
}

void TEntity::SetAddAllFrom(TElement* element) {
  auto* source = element ? element->As<TEntity>() : nullptr;
  if (source == nullptr) return;
  // The children are copied first because the source may be this entity, whose list would grow
  // while being read.
  std::vector<TElement*> children(source->Elements().begin(), source->Elements().end());
  for (TElement* child : children) SetNextElement(child);
}

std::int32_t TEntity::WholeCount() {
  NewMark();
  // Counts the children of every entity reachable from here, each entity counted once per fresh
  // mark.
  return CountedLinks();
}

std::int32_t TEntity::CountedLinks() {
  std::int32_t n = 0;
  WalkUnmarked([&](TElement* e) {
    if (auto* entity = e->As<TEntity>()) n += entity->Count();
  });
  return n;
}

void TEntity::SetAliased(std::string_view name, TElement* element) {
  // The alias table is created as a child on first use.
  auto* aliases = static_cast<TAliases*>(FindElementByClass(TAliases::StaticClass()));
  if (aliases == nullptr) {
    aliases = new TAliases();
    SetNextElement(aliases);
  }
  TElement* found = aliases->FindElementByName(name);
  auto* alias = found ? found->As<TAliasElement>() : nullptr;
  if (alias != nullptr) {
    TElement* old = alias->Target();
    if (old == element) return;  // freeing it would leave the alias dangling
    // The replaced target goes through FreeElement, which does nothing unless this entity holds
    // it.
    if (old != nullptr) FreeElement(old);
  } else {
    alias = new TAliasElement();
    alias->SetName(name);
    aliases->SetNextElement(alias);
  }
  alias->SetTarget(element);
  // The target also becomes a child of this entity, both for a new alias and for a replaced one.
  SetNextElement(element);
}

TElement* TEntity::FindAliased(std::string_view name) {
  if (auto* aliases = FindElementByClass(TAliases::StaticClass())) {
    TElement* found = static_cast<TAliases*>(aliases)->FindElementByName(name);
    if (auto* alias = found ? found->As<TAliasElement>() : nullptr)
      if (TElement* target = alias->Target()) return target;
  }
  // A name with no alias, or whose alias target no longer resolves, falls back to a plain child
  // lookup.
  return FindElementByName(name);
}

void TEntity::WriteData(ElementWriter& writer) {
  TElement::WriteData(writer);
  writer.WriteListBegin();
  // A null child is saved as -1.
  for (TElement* child : children_.items()) writer.WriteInteger(child ? child->ID() : -1);
  writer.WriteListEnd();
}

void TEntity::ReadData(ElementReader& reader, ElementTable& table) {
  TElement::ReadData(reader, table);
  // Each saved ID is resolved through the element table and appended in the saved order.
  reader.ReadListBegin();
  while (!reader.EndOfList()) SetNextElement(table.ElementAt(reader.ReadInteger()));
  reader.ReadListEnd();
}

LESTRA_PROPERTIES(TEntity) {
  c.Command<&TEntity::SetNextElement>("NextElement");
  c.Command<&TEntity::SetElementToFree>("ElementToFree");
  c.Command<&TEntity::SetElementToRemove>("ElementToRemove");
  c.Command<&TEntity::SetAddAllFrom>("AddAllFrom");
  c.Computed<&TEntity::WholeCount>("WholeCount");
  c.Computed<&TEntity::Count>("Count");
  c.Computed<&TEntity::LastIndex>("LastIndex");
}

// ------------------------------------------------------------- TNameEntity

std::string TNameEntity::Name() const {
  return name_.empty() ? std::string(ClassName()) : name_;
}
void TNameEntity::SetName(std::string_view name) { name_.assign(name.data(), name.size()); }

std::int32_t TNameEntity::Size() const {
  return TElement::Size() + (name_.empty() ? 0 : static_cast<std::int32_t>(name_.size()) + 1);
}
void TNameEntity::WriteData(ElementWriter& writer) {
  TEntity::WriteData(writer);
  writer.WriteString(Name());
}
void TNameEntity::ReadData(ElementReader& reader, ElementTable& table) {
  TEntity::ReadData(reader, table);
  SetName(reader.ReadString());
}

LESTRA_PROPERTIES(TNameEntity) {}

// ------------------------------------------------------------ TOwnerEntity

TOwnerEntity::~TOwnerEntity() {
  auto& ui = platform::ui();
  TElement* owner = nullptr;
  try {
    // Same removal loop as TOwnerElement, but every bad or failing owner is reported to the user
    // before the entry is dropped.
    while (!owners_.empty()) {
      std::size_t before = owners_.size();
      owner = owners_.back();
      try {
        if (owner == nullptr || !owner->Is<TEntity>()) {
          ui.error("TOwnerEntity.Destroy: Špatný vlastník");
        } else {
          auto* entity = static_cast<TEntity*>(owner);
          // Only entities that still have children are asked to remove this one; the entry is then
          // popped below if they did not.
          if (entity->Count() > 0) entity->SetElementToRemove(this);
        }
      } catch (const std::exception&) {
        ui.error("TOwnerEntity.Destroy: chybný vlastník objektu " + Name() + " č." +
                 std::to_string(before - 1));
      }
      if (owners_.size() == before) owners_.pop_back();
    }
  } catch (const std::exception&) {
    ui.error("TOwnerEntity.Destroy: chyba cyklu uvolňování , " +
             (owner ? std::string(owner->ClassName()) + " : " + owner->Name() : std::string(" : ")));
  }
  owners_.reset();
}

TElement* TOwnerEntity::GetOwner(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= owners_.size()) return nullptr;
  TElement* owner = owners_[static_cast<std::size_t>(index)];
  // A null or non-entity owner is reported on every read and given back as nullptr, so callers
  // looping over OwnersCount must allow for it.
  if (owner == nullptr) {
    platform::ui().error("TOwnerEntity(" + Name() + ").GetOwner: Objekt vlastníka je prázdný");
    return nullptr;
  }
  if (!owner->Is<TEntity>()) {
    platform::ui().error("TOwnerEntity(" + Name() + ").GetOwner: Objekt vlastníka není TEntity");
    return nullptr;
  }
  return owner;
}

void TOwnerEntity::InsertOwner(int index, TElement* owner) { InsertAt(owners_, index, owner); }
void TOwnerEntity::AddOwner(TElement* owner) { owners_.push_back(owner); }
void TOwnerEntity::RemoveOwner(TElement* owner) { owners_.removeFirst(owner); }
bool TOwnerEntity::HasOwner(const TElement* element) const {
  auto items = owners_.items();
  return std::find(items.begin(), items.end(), element) != items.end();
}

namespace {
// An envelope stands for the element it wraps.
TElement* Unwrapped(TElement* owner) {
  // An envelope is looked through to the element it was made for, so owner searches find the real
  // owner.
  if (auto* envelope = owner->As<TEnvelopeEntity>()) return envelope->Owner();
  return owner;
}
}  // namespace

TElement* TOwnerEntity::FindOwnerByClass(const ClassInfo& c) {
  for (TElement* owner : owners_.items()) {
    if (owner == nullptr) continue;
    TElement* o = Unwrapped(owner);
    if (o != nullptr && o->InheritsFrom(c)) return o;
  }
  return nullptr;
}

TElement* TOwnerEntity::FindOwnerByName(std::string_view name) {
  for (TElement* owner : owners_.items()) {
    if (owner == nullptr) continue;
    TElement* o = Unwrapped(owner);
    if (o != nullptr && o->Name() == name) return o;
  }
  return nullptr;
}

LESTRA_PROPERTIES(TOwnerEntity) {}

// ------------------------------------------------------------ TQuickEntity

void TQuickEntity::SetNextElement(TElement* element) {
  // A quick entity adds children without recording itself among their owners, so the children
  // never see it as an owner.
  if (element != nullptr) children_.ensure().push_back(element);
}

void TQuickEntity::InsertElement(int index, TElement* element) {
  if (element == nullptr) return;
  if (auto* list = children_.get()) {
    if (index >= 0 && static_cast<std::size_t>(index) <= list->size())
      list->insert(list->begin() + index, element);
  } else if (index == 0) {
    children_.ensure().push_back(element);
  }
}

LESTRA_PROPERTIES(TQuickEntity) {}

// --------------------------------------------------------- TEnvelopeEntity

void TEnvelopeEntity::AddOwner(TElement* owner) { owner_ = ElementIdentity(owner); }
// Resolves the owner recorded by AddOwner, which keeps only the most recent owner and stores it by
// identity rather than as a pointer.
TElement* TEnvelopeEntity::Owner() const { return ElementByIdentity(owner_); }

void TEnvelopeEntity::HandleMessage(TNemorMessage& message, bool& handled) {
  if (TElement* owner = Owner()) {
    // The receiver is rewritten so the owner handles the message as if it were addressed to it.
    message.SetReceiver(owner);
    owner->HandleMessage(message, handled);
  }
}

TElement* TEnvelopeEntity::FindOwnerByClass(const ClassInfo& c) {
  // The envelope itself matches first; otherwise only the immediate owner is checked, with no
  // further climb.
  if (InheritsFrom(c)) return this;
  TElement* owner = Owner();
  return owner != nullptr && owner->InheritsFrom(c) ? owner : nullptr;
}

TElement* TEnvelopeEntity::FindUp(const ClassInfo& c, std::vector<const TElement*>& visited) {
  // Unlike FindOwnerByClass, this continues up through the owner's own owners.
  if (InheritsFrom(c)) return this;
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return nullptr;
  visited.push_back(this);
  TElement* owner = Owner();
  return owner ? owner->FindUp(c, visited) : nullptr;
}

LESTRA_PROPERTIES(TEnvelopeEntity) {}

// ------------------------------------------------------------------ aliases

LESTRA_PROPERTIES(TAliases) {}

// The target is kept by identity, so Target can yield nullptr when the identity no longer
// resolves.
TElement* TAliasElement::Target() const { return ElementByIdentity(target_); }
void TAliasElement::SetTarget(TElement* element) { target_ = ElementIdentity(element); }

LESTRA_PROPERTIES(TAliasElement) {}

namespace detail {
bool ElementInherits(const TElement& e, const ClassInfo& c) { return e.InheritsFrom(c); }
}  // namespace detail

}  // namespace lestra::framework
