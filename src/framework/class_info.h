#pragma once
// Class records and published-property tables.
//
// Every element class has one record (ClassInfo): name, parent, factory, instance
// size and the ordered table of its published properties, inherited ones first. A
// class declares itself with LESTRA_CLASS in its body and lists its own properties
// with LESTRA_PROPERTIES in its .cpp (inside the class's namespace):
//
//   class TOddeleni : public TOwnerEntity {
//     LESTRA_CLASS(TOddeleni, TOwnerEntity)   // leaves the access at public
//    public:
//     std::int32_t GetODD() const;
//     void SetODD(std::int32_t value);
//     bool IsPoznStored() const;
//    private:
//     double plocha_ = 0;
//     std::string pozn_;
//   };
//
//   LESTRA_PROPERTIES(TOddeleni) {
//     c.Integer<&TOddeleni::GetODD, &TOddeleni::SetODD>("ODD").Default(0);
//     c.Floating<&TOddeleni::plocha_, &TOddeleni::plocha_>("PLOCHA");  // field, read/write
//     c.String<&TOddeleni::pozn_, &TOddeleni::pozn_>("POZN").StoredIf<&TOddeleni::IsPoznStored>();
//     c.Integer<[](TOddeleni& o) { return o.GetODD() * 10; }>("ODD10").Stored(false);  // read-only
//     c.Object<TLHC, &TOddeleni::GetLHC, &TOddeleni::SetLHC>("LHC");
//   }
//
// A getter or setter is a member function, a data member or a capture-free lambda
// taking the object (and the value); nullptr (the default for the setter) means
// none. DeclareProperties is a static member, so private members may be named.
// Each accessor becomes one plain function pointer, so a property read is one
// indirect call. Kinds: Integer, Char, WideChar, Boolean, Enumeration(name, enum),
// Set(name, enum), Floating, String, ShortString, WideString, Variant, Int64,
// Method, Object<Class>. Options: Stored(bool), StoredIf<predicate>(), Default(n)
// (default ordinal). Declaring a name again (any letter case) replaces the
// inherited entry in place, keeping the ancestor's position in the table.
//
// Classes that are not abstract and have a default constructor get a factory
// (the virtual constructor). The record is built on first use; a creatable class
// is also added to its layer's registration function (for the framework,
// RegisterFrameworkClasses in class_registration.cpp) so that the class registry
// finds it by name:  registry.AddClass(TOddeleni::StaticClass());
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lestra::framework {

class TElement;
class ClassInfo;

// Property type kinds, in their traditional ordinal order (the TypeKind property of
// TNemorClassProperty shows these identifiers).
enum class TypeKind : std::int32_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass,
  tkMethod, tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface,
  tkInt64, tkDynArray
};
std::string_view TypeKindName(TypeKind kind);

// Identifiers of an enumeration in ordinal order.
struct EnumInfo {
  std::string_view name;
  std::span<const std::string_view> identifiers;
  // Ordinal of the identifier equal to text ignoring ASCII case, -1 when none.
  std::int32_t OrdinalOf(std::string_view text) const;
  // Identifier of an ordinal, empty when out of range.
  std::string_view IdentifierOf(std::int32_t ordinal) const;
};
const EnumInfo& BooleanEnum();  // False, True
const EnumInfo& TypeKindEnum();  // tkUnknown ... tkDynArray

// Handler code and data of a method (event) property.
struct MethodValue {
  std::int64_t code = 0;
  std::int64_t data = 0;
  bool operator==(const MethodValue&) const = default;
};

using OrdinalGetter = std::int32_t (*)(TElement&);
using OrdinalSetter = void (*)(TElement&, std::int32_t);
using FloatGetter = double (*)(TElement&);
using FloatSetter = void (*)(TElement&, double);
using StringGetter = std::string (*)(TElement&);
using StringSetter = void (*)(TElement&, const std::string&);
using ObjectGetter = TElement* (*)(TElement&);
using ObjectSetter = void (*)(TElement&, TElement*);
using Int64Getter = std::int64_t (*)(TElement&);
using Int64Setter = void (*)(TElement&, std::int64_t);
using MethodGetter = MethodValue (*)(TElement&);
using MethodSetter = void (*)(TElement&, MethodValue);
using StoredPredicate = bool (*)(TElement&);

// Which accessor pair a kind uses.
enum class ValueClass : std::uint8_t { None, Ordinal, Float, String, Object, Int64, Method };
ValueClass ValueClassOf(TypeKind kind);

enum class StoredMode : std::uint8_t { Always, Never, Predicate };

struct PropertyInfo {
  std::string name;
  TypeKind kind = TypeKind::tkUnknown;
  ValueClass value = ValueClass::None;
  const EnumInfo* enumType = nullptr;              // enumeration and set kinds
  const ClassInfo& (*classType)() = nullptr;       // class kind; resolved lazily
  union {
    OrdinalGetter ordinal;
    FloatGetter floating;
    StringGetter string;
    ObjectGetter object;
    Int64Getter int64;
    MethodGetter method;
  } get{nullptr};
  union {
    OrdinalSetter ordinal;
    FloatSetter floating;
    StringSetter string;
    ObjectSetter object;
    Int64Setter int64;
    MethodSetter method;
  } set{nullptr};
  bool hasGetter = false;
  bool hasSetter = false;
  StoredMode stored = StoredMode::Always;
  StoredPredicate storedPredicate = nullptr;
  bool hasDefault = false;
  std::int32_t defaultValue = 0;

  const ClassInfo* PropertyClass() const { return classType ? &classType() : nullptr; }
  // The stored specifier evaluated on an object of the class.
  bool IsStoredOn(TElement& object) const;
};

class ClassInfo {
 public:
  using Factory = TElement* (*)();
  ClassInfo(std::string_view name, const ClassInfo* parent, Factory factory,
            std::size_t instanceSize);

  std::string_view Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  bool IsCreatable() const { return factory_ != nullptr; }
  // A new instance with default field values, nullptr for abstract classes.
  TElement* Create() const { return factory_ ? factory_() : nullptr; }
  std::size_t InstanceSize() const { return instanceSize_; }
  // This class is `other` or descends from it.
  bool InheritsFrom(const ClassInfo& other) const;

  int PropertyCount() const { return static_cast<int>(properties_.size()); }
  const PropertyInfo& Property(int index) const { return properties_[index]; }
  std::span<const PropertyInfo> Properties() const { return properties_; }
  // Index of the property whose name equals `name` ignoring ASCII case, -1 if none.
  int PropertyIndex(std::string_view name) const;
  const PropertyInfo* FindProperty(std::string_view name) const {
    int i = PropertyIndex(name);
    return i < 0 ? nullptr : &properties_[i];
  }

  // Building (MakeClassInfo only).
  PropertyInfo& AddProperty(PropertyInfo property);
  void BuildIndex();

 private:
  std::string name_;
  const ClassInfo* parent_;
  Factory factory_;
  std::size_t instanceSize_;
  std::vector<PropertyInfo> properties_;
  std::vector<std::int32_t> slots_;  // open addressing: property index + 1, 0 = empty
  std::uint32_t mask_ = 0;
};

namespace detail {

bool ElementInherits(const TElement& e, const ClassInfo& c);

template <auto A>
inline constexpr bool kHasAccessor = !std::is_same_v<decltype(A), std::nullptr_t>;

template <class F>
struct SetterArg;
template <class C, class R, class A>
struct SetterArg<R (C::*)(A)> { using type = A; };
template <class C, class R, class A>
struct SetterArg<R (C::*)(A) noexcept> { using type = A; };
template <class R, class O, class A>
struct SetterArg<R (*)(O&, A)> { using type = A; };
template <class L, class R, class O, class A>
struct SetterArg<R (L::*)(O&, A) const> { using type = A; };
template <class L>
  requires requires { &L::operator(); }
struct SetterArg<L> : SetterArg<decltype(&L::operator())> {};

template <class T, auto G>
decltype(auto) Read(TElement& e) {
  T& object = static_cast<T&>(e);
  if constexpr (std::is_member_object_pointer_v<decltype(G)>)
    return (object.*G);
  else
    return std::invoke(G, object);
}

template <class T, auto S, class V>
void Write(TElement& e, V&& value) {
  T& object = static_cast<T&>(e);
  if constexpr (std::is_member_object_pointer_v<decltype(S)>) {
    using Field = std::remove_cvref_t<decltype(object.*S)>;
    object.*S = static_cast<Field>(std::forward<V>(value));
  } else {
    using Arg = std::remove_cvref_t<typename SetterArg<decltype(S)>::type>;
    std::invoke(S, object, static_cast<Arg>(std::forward<V>(value)));
  }
}

template <class T, auto G> std::int32_t GetOrdinal(TElement& e) { return static_cast<std::int32_t>(Read<T, G>(e)); }
template <class T, auto S> void SetOrdinal(TElement& e, std::int32_t v) { Write<T, S>(e, v); }
template <class T, auto G> double GetFloat(TElement& e) { return static_cast<double>(Read<T, G>(e)); }
template <class T, auto S> void SetFloat(TElement& e, double v) { Write<T, S>(e, v); }
template <class T, auto G> std::string GetString(TElement& e) { return std::string(Read<T, G>(e)); }
template <class T, auto S> void SetString(TElement& e, const std::string& v) { Write<T, S>(e, v); }
template <class T, auto G> std::int64_t GetInt64(TElement& e) { return static_cast<std::int64_t>(Read<T, G>(e)); }
template <class T, auto S> void SetInt64(TElement& e, std::int64_t v) { Write<T, S>(e, v); }
template <class T, auto G> MethodValue GetMethod(TElement& e) { return Read<T, G>(e); }
template <class T, auto S> void SetMethod(TElement& e, MethodValue v) { Write<T, S>(e, v); }
template <class T, auto G> TElement* GetObject(TElement& e) { return Read<T, G>(e); }
template <class T, class C, auto S>
void SetObject(TElement& e, TElement* v) {
  // A reference of another class is ignored rather than stored under a false type.
  if (v != nullptr && !ElementInherits(*v, C::StaticClass())) return;
  Write<T, S>(e, static_cast<C*>(v));
}
template <class T, auto P> bool Stored(TElement& e) { return static_cast<bool>(Read<T, P>(e)); }

}  // namespace detail

// Chained options of a declared property.
template <class T>
class PropertyDecl {
 public:
  explicit PropertyDecl(PropertyInfo& p) : p_(p) {}
  PropertyDecl& Stored(bool stored) {
    p_.stored = stored ? StoredMode::Always : StoredMode::Never;
    return *this;
  }
  PropertyDecl& Default(std::int32_t value) {
    p_.hasDefault = true;
    p_.defaultValue = value;
    return *this;
  }
  // Stored when the predicate (member function, data member or lambda) is true.
  template <auto P>
  PropertyDecl& StoredIf() {
    p_.stored = StoredMode::Predicate;
    p_.storedPredicate = &detail::Stored<T, P>;
    return *this;
  }

 private:
  PropertyInfo& p_;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <auto G, auto S = nullptr>
  PropertyDecl<T> Integer(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkInteger); }
  // The value is the character's code.
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Char(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkChar); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> WideChar(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkWChar); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Boolean(std::string_view name) { return Enumeration<G, S>(name, BooleanEnum()); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Enumeration(std::string_view name, const EnumInfo& type) {
    PropertyDecl<T> d = Ordinal<G, S>(name, TypeKind::tkEnumeration);
    last_->enumType = &type;
    return d;
  }
  // The value is the bit mask of the set.
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Set(std::string_view name, const EnumInfo& elements) {
    PropertyDecl<T> d = Ordinal<G, S>(name, TypeKind::tkSet);
    last_->enumType = &elements;
    return d;
  }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Floating(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkFloat);
    if constexpr (detail::kHasAccessor<G>) p.get.floating = &detail::GetFloat<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.floating = &detail::SetFloat<T, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> String(std::string_view name) { return Text<G, S>(name, TypeKind::tkLString); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> ShortString(std::string_view name) { return Text<G, S>(name, TypeKind::tkString); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> WideString(std::string_view name) { return Text<G, S>(name, TypeKind::tkWString); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Variant(std::string_view name) { return Text<G, S>(name, TypeKind::tkVariant); }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Int64(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkInt64);
    if constexpr (detail::kHasAccessor<G>) p.get.int64 = &detail::GetInt64<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.int64 = &detail::SetInt64<T, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S = nullptr>
  PropertyDecl<T> Method(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkMethod);
    if constexpr (detail::kHasAccessor<G>) p.get.method = &detail::GetMethod<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.method = &detail::SetMethod<T, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  // A reference to an element of class C (or a descendant).
  template <class C, auto G, auto S = nullptr>
  PropertyDecl<T> Object(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkClass);
    p.classType = &C::StaticClass;
    if constexpr (detail::kHasAccessor<G>) p.get.object = &detail::GetObject<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.object = &detail::SetObject<T, C, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
 private:
  template <auto G, auto S>
  PropertyDecl<T> Ordinal(std::string_view name, TypeKind kind) {
    PropertyInfo p = Start(name, kind);
    if constexpr (detail::kHasAccessor<G>) p.get.ordinal = &detail::GetOrdinal<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.ordinal = &detail::SetOrdinal<T, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S>
  PropertyDecl<T> Text(std::string_view name, TypeKind kind) {
    PropertyInfo p = Start(name, kind);
    if constexpr (detail::kHasAccessor<G>) p.get.string = &detail::GetString<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.string = &detail::SetString<T, S>;
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  static PropertyInfo Start(std::string_view name, TypeKind kind) {
    PropertyInfo p;
    p.name = std::string(name);
    p.kind = kind;
    p.value = ValueClassOf(kind);
    return p;
  }
  PropertyDecl<T> Add(PropertyInfo p, bool hasGetter, bool hasSetter) {
    p.hasGetter = hasGetter;
    p.hasSetter = hasSetter;
    last_ = &info_.AddProperty(std::move(p));
    return PropertyDecl<T>(*last_);
  }

  ClassInfo& info_;
  PropertyInfo* last_ = nullptr;
};

template <class T>
ClassInfo MakeClassInfo(std::string_view name, const ClassInfo* parent,
                        void (*declare)(ClassBuilder<T>&)) {
  ClassInfo::Factory factory = nullptr;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    factory = []() -> TElement* { return new T(); };
  ClassInfo info(name, parent, factory, sizeof(T));
  ClassBuilder<T> builder(info);
  declare(builder);
  info.BuildIndex();
  return info;
}

}  // namespace lestra::framework

#define LESTRA_CLASS(T, Base)                                                  \
 public:                                                                       \
  using Inherited = Base;                                                      \
  static const ::lestra::framework::ClassInfo& StaticClass();                  \
  const ::lestra::framework::ClassInfo& ClassType() const override {           \
    return StaticClass();                                                      \
  }                                                                            \
  static void DeclareProperties(::lestra::framework::ClassBuilder<T>& c);

#define LESTRA_PROPERTIES(T)                                                   \
  const ::lestra::framework::ClassInfo& T::StaticClass() {                     \
    static const ::lestra::framework::ClassInfo info =                         \
        ::lestra::framework::MakeClassInfo<T>(#T, &Inherited::StaticClass(),   \
                                              &T::DeclareProperties);          \
    return info;                                                               \
  }                                                                            \
  void T::DeclareProperties([[maybe_unused]] ::lestra::framework::ClassBuilder<T>& c)
