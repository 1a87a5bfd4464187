/*
 * Builds the class records and the enumeration tables behind published properties. The constructor
 * copies the parent's property table and ancestor array, so inherited entries come first.
 * AddProperty then appends new entries or replaces same-named ones in place. BuildIndex must run
 * after the last AddProperty, as MakeClassInfo does: it builds an open-addressing hash table over
 * the names, and PropertyIndex probes that table. Before BuildIndex, every lookup returns -1.
 */
#include "framework/class_info.h"

#include <array>

#include "framework/name_compare.h"

namespace lestra::framework {
namespace {

// Case is folded before hashing, so names that differ only in letter case start on the same probe
// slot, which PropertyIndex relies on.
std::uint32_t HashName(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a over the ASCII-folded name
  for (char ch : name) {
    h ^= static_cast<unsigned char>(FoldAscii(ch));
    h *= 16777619u;
  }
  return h;
}

// The order must follow the TypeKind ordinals, because TypeKindName and TypeKindEnum index this
// array by ordinal.
constexpr std::array<std::string_view, 18> kTypeKindNames = {
    "tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",  "tkString",
    "tkSet",     "tkClass",   "tkMethod",  "tkWChar",       "tkLString", "tkWString",
    "tkVariant", "tkArray",   "tkRecord",  "tkInterface",   "tkInt64",  "tkDynArray"};

constexpr std::string_view kBooleanIdentifiers[] = {"False", "True"};

}  // namespace

std::string_view TypeKindName(TypeKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kTypeKindNames.size() ? kTypeKindNames[i] : std::string_view();
}

const EnumInfo& TypeKindEnum() {
  static const EnumInfo info{"TTypeKind", kTypeKindNames};
  return info;
}

// tkUnknown, tkArray, tkRecord, tkInterface and tkDynArray fall to None, meaning no accessor pair.
// tkVariant uses the string accessors.
ValueClass ValueClassOf(TypeKind kind) {
  switch (kind) {
    case TypeKind::tkInteger:
    case TypeKind::tkChar:
    case TypeKind::tkEnumeration:
    case TypeKind::tkSet:
    case TypeKind::tkWChar:
      return ValueClass::Ordinal;
    case TypeKind::tkFloat:
      return ValueClass::Float;
    case TypeKind::tkString:
    case TypeKind::tkLString:
    case TypeKind::tkWString:
    case TypeKind::tkVariant:
      return ValueClass::String;
    case TypeKind::tkClass:
      return ValueClass::Object;
    case TypeKind::tkInt64:
      return ValueClass::Int64;
    case TypeKind::tkMethod:
      return ValueClass::Method;
    default:
      return ValueClass::None;
  }
}

// A linear scan in ordinal order; the first identifier that matches wins.
std::int32_t EnumInfo::OrdinalOf(std::string_view text) const {
  for (std::size_t i = 0; i < identifiers.size(); ++i)
    if (SameAsciiIgnoringCase(identifiers[i], text)) return static_cast<std::int32_t>(i);
  return -1;
}

std::string_view EnumInfo::IdentifierOf(std::int32_t ordinal) const {
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= identifiers.size()) return {};
  return identifiers[ordinal];
}

const EnumInfo& BooleanEnum() {
  static const EnumInfo info{"Boolean", kBooleanIdentifiers};
  return info;
}

bool PropertyInfo::IsStoredOn(TElement& object) const {
  switch (stored) {
    case StoredMode::Always:
      return true;
    case StoredMode::Never:
      return false;
    case StoredMode::Predicate:
      return storedPredicate(object);
  }
  // Reached only for a StoredMode value outside the three cases.
  return true;
}

// ancestors_[d] holds the ancestor at depth d. For example, a grandchild of the root has depth 2,
// with the root at [0] and its parent at [1]. Ancestors at depth 16 or more are not recorded, so
// InheritsFrom walks the chain for them.
ClassInfo::ClassInfo(std::string_view name, const ClassInfo* parent, Factory factory,
                     std::size_t instanceSize)
    : name_(name), parent_(parent), factory_(factory), instanceSize_(instanceSize) {
  if (parent_ != nullptr) {
    properties_ = parent_->properties_;
    ancestors_ = parent_->ancestors_;
    depth_ = parent_->depth_ + 1;
    if (parent_->depth_ < kAncestors) ancestors_[static_cast<std::size_t>(parent_->depth_)] = parent_;
  }
}

bool ClassInfo::InheritsFromFar(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_)
    if (c == &other) return true;
  return false;
}

// The returned reference points into properties_ and holds only until the next AddProperty, since
// push_back may reallocate.
PropertyInfo& ClassInfo::AddProperty(PropertyInfo property) {
  for (auto& existing : properties_) {
    if (SameAsciiIgnoringCase(existing.name, property.name)) {
      existing = std::move(property);  // redeclared: keeps the ancestor's position
      return existing;
    }
  }
  properties_.push_back(std::move(property));
  return properties_.back();
}

void ClassInfo::BuildIndex() {
  // The size is the smallest power of two that is at least 8 and at least twice the property
  // count. Five properties give 16 slots and mask 15, and since the table is at most half full,
  // every probe meets an empty slot.
  std::size_t size = 8;
  while (size < properties_.size() * 2) size *= 2;
  slots_.assign(size, 0);
  mask_ = static_cast<std::uint32_t>(size - 1);
  for (std::size_t i = 0; i < properties_.size(); ++i) {
    std::uint32_t slot = HashName(properties_[i].name) & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    // The index is stored plus one, so that 0 can mark an empty slot.
    slots_[slot] = static_cast<std::int32_t>(i) + 1;
  }
}

int ClassInfo::PropertyIndex(std::string_view name) const {
  if (slots_.empty()) return -1;
  std::uint32_t slot = HashName(name) & mask_;
  // Names equal ignoring case hash alike, so the first match on the probe path is
  // the first property of that name in table order (entries are inserted in order).
  while (std::int32_t entry = slots_[slot]) {
    if (SameAsciiIgnoringCase(properties_[entry - 1].name, name)) return entry - 1;
    slot = (slot + 1) & mask_;
  }
  return -1;
}

}  // namespace lestra::framework
