/*
 * Implements the class registry. A TNemorClass wraps one ClassInfo and answers property queries by
 * index, falling back to empty values when it is unbound or the index is out of range.
 * TNemorInstance adds one object so that stored checks can be evaluated on it. TNemorClasses keeps
 * its records as child elements in case-insensitive name order and uses one binary search for both
 * lookup and insertion. NemorClasses builds the single registry on first use, and
 * CreateElementByClassName resolves a name, or "T" plus the name, through it and constructs the
 * element.
 */
#include "framework/class_registry.h"

#include "framework/errors.h"
#include "framework/name_compare.h"
#include "platform/ui_port.h"

namespace lestra::framework {

// ------------------------------------------------------ TNemorClassProperty

LESTRA_PROPERTIES(TNemorClassProperty) {
  c.Computed<&TNemorClassProperty::PropIndex, &TNemorClassProperty::SetPropIndex>(
      "PropIndex", Saving::Saved);
  c.Computed<&TNemorClassProperty::Kind, &TNemorClassProperty::SetKind>("TypeKind", Saving::Saved);
  c.Computed<&TNemorClassProperty::LostProperty, &TNemorClassProperty::SetLostProperty>(
      "LostProperty", Saving::Saved);
}

// -------------------------------------------------------------- TNemorClass

void TNemorClass::Bind(const ClassInfo* c) {
  class_ = c;
  SetName(c ? c->Name() : std::string_view());
}

std::string TNemorClass::ElementClassName() const {
  return class_ ? std::string(class_->Name()) : std::string();
}

std::string TNemorClass::AncestorClassName() const {
  return class_ && class_->Parent() ? std::string(class_->Parent()->Name()) : std::string();
}

bool TNemorClass::IsPropertyStored(int index) {
  const PropertyInfo* p = PropertyAt(index);
  // An unbound record reports every index as stored. A bound one reports false for an out-of-range
  // index and otherwise true unless the property is marked Never, without looking at any object.
  return class_ == nullptr || (p != nullptr && p->stored != StoredMode::Never);
}

void TNemorClass::RebuildPropertyElements() {
  // Drops the old property children first, so calling this twice does not duplicate them; with no
  // bound class PropCount is 0 and nothing is added.
  FreeAll();
  for (int i = 0; i < PropCount(); ++i) {
    auto* element = new TNemorClassProperty();
    element->SetName(class_->Property(i).name);
    element->SetKind(class_->Property(i).kind);
    SetNextElement(element);
  }
}

int TNemorClass::PropertyIndexByName(std::string_view name) const {
  return class_ ? class_->PropertyIndex(name) : -1;
}

const PropertyInfo* TNemorClass::PropertyAt(int index) const {
  // This is the single bounds check that the index accessors below rely on; they turn its nullptr
  // into an empty name, tkUnknown, true or nullptr.
  if (class_ == nullptr || index < 0 || index >= class_->PropertyCount()) return nullptr;
  return &class_->Property(index);
}

std::string TNemorClass::PropertyNameAt(int index) const {
  const PropertyInfo* p = PropertyAt(index);
  return p ? p->name : std::string();
}

TypeKind TNemorClass::PropertyKindAt(int index) const {
  const PropertyInfo* p = PropertyAt(index);
  return p ? p->kind : TypeKind::tkUnknown;
}

bool TNemorClass::LacksAccessor(int index) const {
  const PropertyInfo* p = PropertyAt(index);
  return p == nullptr || !p->hasGetter || !p->hasSetter;
}

const ClassInfo* TNemorClass::PropertyClassAt(int index) const {
  const PropertyInfo* p = PropertyAt(index);
  return p && p->kind == TypeKind::tkClass ? p->PropertyClass() : nullptr;
}

LESTRA_PROPERTIES(TNemorClass) {
  c.Computed<&TNemorClass::ElementClassName>("ElementClassName");
  c.Computed<&TNemorClass::AncestorClassName>("AncestorClassName");
  c.Computed<&TNemorClass::PropCount>("PropCount");
}

// ----------------------------------------------------------- TNemorInstance

void TNemorInstance::BindObject(TElement* object) {
  object_ = object;
  Bind(object ? &object->ClassType() : nullptr);
}

bool TNemorInstance::IsPropertyStored(int index) {
  const PropertyInfo* p = PropertyAt(index);
  // Unlike the class-level check, having no bound object means nothing is stored.
  return object_ != nullptr && p != nullptr && p->IsStoredOn(*object_);
}

LESTRA_PROPERTIES(TNemorInstance) {}

// ------------------------------------------------------------ TNemorClasses

void TNemorClasses::SearchByName(std::string_view name, int& found, int& insert) const {
  found = -1;
  insert = -1;
  // Checks the ends before bisecting. Example with children A, C, E and name D: D sorts before E
  // and after A, so low=0 and high=2; mid=1 gives D after C, so low=1, the gap closes, and
  // insert=2. A name after E leaves insert at -1, which means append.
  int last = LastIndex();
  if (last < 0) return;
  auto compare = [&](int index) { return CompareTextIgnoringCase(name, GetElement(index)->Name()); };
  int c = compare(last);
  if (c > 0) return;
  if (c == 0) {
    found = last;
    return;
  }
  if (last == 0) {
    insert = 0;
    return;
  }
  c = compare(0);
  if (c < 0) {
    insert = 0;
    return;
  }
  if (c == 0) {
    found = 0;
    insert = 1;
    return;
  }
  // From here the name sorts after element low and before element high, so the loop narrows that
  // gap to one and the name belongs at high.
  int low = 0, high = last;
  while (high - low > 1) {
    int mid = low + (high - low) / 2;
    c = compare(mid);
    if (c < 0) {
      high = mid;
    } else if (c == 0) {
      found = mid;
      insert = mid + 1;
      return;
    } else {
      low = mid;
    }
  }
  insert = high;
}

void TNemorClasses::Insert(TNemorClass* record) {
  int found, insert;
  SearchByName(record->Name(), found, insert);
  if (insert < 0)
    SetNextElement(record);
  else
    InsertElement(insert, record);
  // Actual() then reports the record most recently inserted or found.
  actual_ = record;
}

void TNemorClasses::AddClassRecord(TNemorClass* record) {
  if (record == nullptr) return;
  Insert(record);
  // The record takes its ID after insertion; a null record consumes no sequence number.
  record->SetID(nextSequence_++);
}

TNemorClass* TNemorClasses::AddClass(const ClassInfo& c) {
  auto* record = new TNemorClass();
  record->Bind(&c);
  record->SetID(nextSequence_++);
  // Property children are built before insertion and only when ShowProperties is on; NemorClasses
  // turns it on before the framework classes are added.
  if (showProperties_) record->RebuildPropertyElements();
  Insert(record);
  return record;
}

TNemorClass* TNemorClasses::FindClassRecord(std::string_view name) {
  int found, insert;
  SearchByName(name, found, insert);
  if (found < 0) return nullptr;
  actual_ = static_cast<TNemorClass*>(GetElement(found));
  return actual_;
}

const ClassInfo* TNemorClasses::FindClass(std::string_view name) {
  TNemorClass* record = FindClassRecord(name);
  return record ? record->BoundClass() : nullptr;
}

const ClassInfo& TNemorClasses::GetClass(std::string_view name) {
  const ClassInfo* c = FindClass(name);
  if (c == nullptr) throw EClassNotFound("Nemor nenašel třídu " + std::string(name));
  return *c;
}

LESTRA_PROPERTIES(TNemorClasses) {
  c.Computed<&TNemorClasses::ShowProperties, &TNemorClasses::SetShowProperties>(
      "ShowProperties", Saving::Saved);
  // The getter always reports true and the setter discards its value, since records are always
  // kept in name order.
  c.Computed<&TNemorClasses::SortByName, &TNemorClasses::SetSortByName>(
      "SortByName", Saving::Saved);
}

// ------------------------------------------------------------------ globals

TNemorClasses& NemorClasses() {
  // Initialised once through a function-local static, so the registry is created and filled with
  // framework classes on the first call only; it is never deleted.
  static TNemorClasses* registry = [] {
    auto* r = new TNemorClasses();
    r->SetShowProperties(true);
    // A holder that is never destroyed keeps the registry alive when the world
    // that shows it as a child goes away.
    static TEntity* holder = new TEntity();
    holder->SetNextElement(r);
    RegisterFrameworkClasses(*r);
    return r;
  }();
  return *registry;
}

void RegisterNemorClass(const ClassInfo& c) { NemorClasses().AddClass(c); }

// Tries the exact name first, then "T" plus the name. For example, "World" fails and "TWorld" is
// found. The error names the prefixed form even if the caller already gave a full name. An
// exception from construction yields nullptr without any message.
TElement* CreateElementByClassName(std::string_view name) {
  TNemorClasses& registry = NemorClasses();
  const ClassInfo* c = registry.FindClass(name);
  std::string prefixed = "T";
  prefixed.append(name);
  if (c == nullptr) c = registry.FindClass(prefixed);
  if (c == nullptr) {
    platform::ui().error("Neregistrovaný element: " + prefixed);
    return nullptr;
  }
  try {
    return c->Create();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace lestra::framework
