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
//     double Plocha10() const;
//     void SetNovyDilec(std::string_view name);
//     TLHC* LHC() const;
//     bool IsPoznStored() const;
//    private:
//     double plocha_ = 0;
//     std::string pozn_;
//   };
//
//   LESTRA_PROPERTIES(TOddeleni) {
//     using T = TOddeleni;
//     c.Field<&T::plocha_>("PLOCHA");                         // read/write, saved
//     c.Field<&T::pozn_>("POZN", SavedWhen<&T::IsPoznStored>{});
//     c.Computed<&T::GetODD, &T::SetODD>("ODD", Saving::Saved);  // saving stated
//     c.Computed<&T::Plocha10>("PLOCHA10");                   // read-only, never saved
//     c.Command<&T::SetNovyDilec>("NovyDilec");               // write-only, never saved
//     c.Alias<&T::plocha_>("VYMERA");                         // second name, never saved
//     c.Computed<&T::LHC>("LHC");                             // a reference to a TLHC
//   }
//
// The kind follows from the value type of the member or accessor: std::int32_t is
// an integer, double floating, std::string (or std::string_view) a long string,
// bool a Boolean enumeration, an enumeration with EnumTraits that enumeration,
// char32_t a character, std::int64_t, MethodValue, and a pointer to an element
// class a reference to that class. Any other type, a getter and setter of
// different kinds, or a Field that is not a data member does not compile. A
// getter or setter is a member function, a data member or a capture-free lambda
// taking the object (and the value). DeclareProperties is a static member, so
// private members may be named. Each accessor becomes one plain function pointer,
// so a property read is one indirect call.
//
// The explicit-kind verbs (Integer, Char, WideChar, Boolean, Enumeration, Set,
// Floating, String, ShortString, WideString, Variant, Int64, Method, Object<Class>)
// remain for kinds no C++ type stands for (short and wide strings, variants, sets)
// and for ordinals kept in integers; they are saved unless Stored(false) or
// StoredIf<predicate>() says otherwise, their accessors must still suit the kind,
// and a getter and setter that are both data members must be the same member.
//
// Declaring a name again (any letter case) replaces the inherited entry in place,
// keeping the ancestor's position in the table.
//
// Classes that are not abstract and have a default constructor get a factory
// (the virtual constructor). The record is built on first use; a creatable class
// is also added to its layer's registration function (for the framework,
// RegisterFrameworkClasses in class_registration.cpp) so that the class registry
// finds it by name:  registry.AddClass(TOddeleni::StaticClass());
#include <array>
#include <concepts>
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

// Property type kinds. Their ordinals are fixed: model files and the TypeKind
// property of TNemorClassProperty (which shows these identifiers) depend on them.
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

// The identifiers of an enumeration type that properties may hold:
//   template <> struct EnumTraits<TType> { static const EnumInfo& Info() { return TTypeEnum(); } };
template <class E>
struct EnumTraits;
template <>
struct EnumTraits<TypeKind> {
  static const EnumInfo& Info() { return TypeKindEnum(); }
};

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
  // Written to model files even when zero or empty: the reading of a new
  // element depends on other values, so a left-out entry would not restore it.
  bool savedWhenEmpty = false;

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
  bool InheritsFrom(const ClassInfo& other) const {
    if (&other == this) return true;
    if (other.depth_ >= depth_) return false;
    if (other.depth_ < kAncestors) return ancestors_[static_cast<std::size_t>(other.depth_)] == &other;
    return InheritsFromFar(other);
  }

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
  bool InheritsFromFar(const ClassInfo& other) const;

  // The ancestors by depth (the root class at 0), for the nearest ones.
  static constexpr int kAncestors = 16;
  std::array<const ClassInfo*, kAncestors> ancestors_{};
  int depth_ = 0;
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

// The value type an accessor reads or writes.
template <class T, auto G>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<decltype(G), T&>>;
template <class T, auto S>
struct SetterValueOf {};
template <class T, auto S>
  requires requires { typename SetterArg<decltype(S)>::type; }
struct SetterValueOf<T, S> {
  using type = std::remove_cvref_t<typename SetterArg<decltype(S)>::type>;
};
template <class T, auto S>
  requires std::is_member_object_pointer_v<decltype(S)>
struct SetterValueOf<T, S> {
  using type = std::remove_cvref_t<decltype(std::declval<T&>().*S)>;
};
template <class T, auto S>
using SetterValue = typename SetterValueOf<T, S>::type;

template <class V>
concept ElementPointer = std::is_pointer_v<V> && requires {
  { std::remove_cv_t<std::remove_pointer_t<V>>::StaticClass() } -> std::same_as<const ClassInfo&>;
};
template <class V>
concept EnumWithTraits = std::is_enum_v<V> && requires {
  { EnumTraits<V>::Info() } -> std::same_as<const EnumInfo&>;
};

// The kind a value type stands for; tkUnknown for types no property may hold.
template <class V>
consteval TypeKind KindOf() {
  if constexpr (std::is_same_v<V, std::int32_t>) return TypeKind::tkInteger;
  else if constexpr (std::is_same_v<V, bool> || EnumWithTraits<V>) return TypeKind::tkEnumeration;
  else if constexpr (std::is_same_v<V, double>) return TypeKind::tkFloat;
  else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>)
    return TypeKind::tkLString;
  else if constexpr (std::is_same_v<V, char32_t>) return TypeKind::tkChar;
  else if constexpr (std::is_same_v<V, std::int64_t>) return TypeKind::tkInt64;
  else if constexpr (std::is_same_v<V, MethodValue>) return TypeKind::tkMethod;
  else if constexpr (ElementPointer<V>) return TypeKind::tkClass;
  else return TypeKind::tkUnknown;
}

template <class V>
concept PropertyValue = KindOf<V>() != TypeKind::tkUnknown;

template <class T, auto M>
concept DataMember = std::is_member_object_pointer_v<decltype(M)> && requires(T& object) {
  object.*M;
} && PropertyValue<std::remove_cvref_t<decltype(std::declval<T&>().*M)>>;

template <class T, auto G>
concept PropertyGetter =
    requires { typename GetterValue<T, G>; } && PropertyValue<GetterValue<T, G>>;

template <class T, auto S>
concept PropertySetter =
    requires { typename SetterValue<T, S>; } && PropertyValue<SetterValue<T, S>>;

// A getter and a setter of one property: the same kind, the same enumeration,
// and a reference the getter returns is one the setter takes.
template <class G, class S>
concept SameKindValues = KindOf<G>() == KindOf<S>() &&
                         (!std::is_enum_v<G> || std::is_same_v<G, S>) &&
                         (!ElementPointer<G> || std::is_convertible_v<G, S>);

template <class T, auto G, auto S>
concept MatchingAccessors = PropertyGetter<T, G> && PropertySetter<T, S> &&
                            SameKindValues<GetterValue<T, G>, SetterValue<T, S>>;

// A second name given by accessors: a getter alone or a matching pair.
template <class T, auto G, auto S>
concept AliasAccessors =
    !std::is_member_object_pointer_v<decltype(G)> &&
    ((!kHasAccessor<S> && PropertyGetter<T, G>) || MatchingAccessors<T, G, S>);

// Explicit-kind verbs: the accessors' types must suit the kind they name, and two
// data members must be one member.
template <auto G, auto S>
concept OneMember = !std::is_member_object_pointer_v<decltype(G)> ||
                    !std::is_member_object_pointer_v<decltype(S)> ||
                    (std::is_same_v<decltype(G), decltype(S)> && G == S);

template <class V>
concept OrdinalType = (std::is_integral_v<V> || std::is_enum_v<V>) && !std::is_same_v<V, bool>;
template <class V>
concept BooleanType = std::is_same_v<V, bool> || std::is_integral_v<V>;
template <class V>
concept FloatingType = std::is_arithmetic_v<V> && !std::is_same_v<V, bool>;
template <class V>
concept TextType = std::is_convertible_v<const V&, std::string_view>;

template <class T, auto A, template <class> class Suits, bool kSetter>
struct AccessorSuits {
  static constexpr bool value = [] {
    if constexpr (!kHasAccessor<A>) return true;
    else if constexpr (std::is_member_object_pointer_v<decltype(A)>)
      return Suits<std::remove_cvref_t<decltype(std::declval<T&>().*A)>>::value;
    else if constexpr (!kSetter && requires { typename GetterValue<T, A>; })
      return Suits<GetterValue<T, A>>::value;
    else if constexpr (kSetter && requires { typename SetterValue<T, A>; })
      return Suits<SetterValue<T, A>>::value;
    else
      return false;
  }();
};
template <class V> struct IsOrdinal : std::bool_constant<OrdinalType<V>> {};
template <class V> struct IsBooleanLike : std::bool_constant<BooleanType<V>> {};
template <class V> struct IsFloating : std::bool_constant<FloatingType<V>> {};
template <class V> struct IsText : std::bool_constant<TextType<V>> {};
template <class V>
struct IsInt64 : std::bool_constant<std::is_integral_v<V> && !std::is_same_v<V, bool>> {};
template <class V> struct IsMethod : std::bool_constant<std::is_same_v<V, MethodValue>> {};

template <class T, auto G, auto S, template <class> class Suits>
concept ExplicitAccessors =
    OneMember<G, S> && AccessorSuits<T, G, Suits, false>::value &&
    AccessorSuits<T, S, Suits, true>::value;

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

// Whether a read/write property is written to model files.
enum class Saving : std::uint8_t { Saved, NotSaved };
// Saved when the predicate (member function, data member or lambda) is true.
template <auto P>
struct SavedWhen {};

// Chained options of a property declared with an explicit-kind verb.
template <class T>
class PropertyDecl {
 public:
  explicit PropertyDecl(PropertyInfo& p) : p_(p) {}
  PropertyDecl& Stored(bool stored) {
    p_.stored = stored ? StoredMode::Always : StoredMode::Never;
    return *this;
  }
  // Written even when zero or empty (PropertyInfo::savedWhenEmpty).
  PropertyDecl& SavedWhenEmpty() {
    p_.savedWhenEmpty = true;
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

  // A data member, read and written as it is.
  template <auto M>
    requires detail::DataMember<T, M>
  void Field(std::string_view name, Saving saving = Saving::Saved) {
    Deduced<MemberValue<M>, M, M>(name, Mode(saving), nullptr);
  }
  template <auto M, auto P>
    requires detail::DataMember<T, M>
  void Field(std::string_view name, SavedWhen<P>) {
    Deduced<MemberValue<M>, M, M>(name, StoredMode::Predicate, &detail::Stored<T, P>);
  }
  // Read-only: computed by the getter, never saved.
  template <auto G>
    requires detail::PropertyGetter<T, G>
  void Computed(std::string_view name) {
    Deduced<detail::GetterValue<T, G>, G, nullptr>(name, StoredMode::Never, nullptr);
  }
  // Read/write through accessors; whether it is saved is stated with it.
  template <auto G, auto S>
    requires detail::MatchingAccessors<T, G, S>
  void Computed(std::string_view name, Saving saving) {
    Deduced<detail::GetterValue<T, G>, G, S>(name, Mode(saving), nullptr);
  }
  template <auto G, auto S, auto P>
    requires detail::MatchingAccessors<T, G, S>
  void Computed(std::string_view name, SavedWhen<P>) {
    Deduced<detail::GetterValue<T, G>, G, S>(name, StoredMode::Predicate, &detail::Stored<T, P>);
  }
  // Write-only: writing it is a command to the object; never saved.
  template <auto S>
    requires detail::PropertySetter<T, S>
  void Command(std::string_view name) {
    Deduced<detail::SetterValue<T, S>, nullptr, S>(name, StoredMode::Never, nullptr);
  }
  // A second name of a data member or of accessors; never saved (the first name is).
  template <auto M>
    requires detail::DataMember<T, M>
  void Alias(std::string_view name) {
    Deduced<MemberValue<M>, M, M>(name, StoredMode::Never, nullptr);
  }
  template <auto G, auto S = nullptr>
    requires detail::AliasAccessors<T, G, S>
  void Alias(std::string_view name) {
    Deduced<detail::GetterValue<T, G>, G, S>(name, StoredMode::Never, nullptr);
  }

  // Explicit-kind verbs.
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsOrdinal>
  PropertyDecl<T> Integer(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkInteger); }
  // The value is the character's code.
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsOrdinal>
  PropertyDecl<T> Char(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkChar); }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsOrdinal>
  PropertyDecl<T> WideChar(std::string_view name) { return Ordinal<G, S>(name, TypeKind::tkWChar); }
  // A Boolean held as bool or as its raw ordinal.
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsBooleanLike>
  PropertyDecl<T> Boolean(std::string_view name) {
    PropertyDecl<T> d = Ordinal<G, S>(name, TypeKind::tkEnumeration);
    last_->enumType = &BooleanEnum();
    return d;
  }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsOrdinal>
  PropertyDecl<T> Enumeration(std::string_view name, const EnumInfo& type) {
    PropertyDecl<T> d = Ordinal<G, S>(name, TypeKind::tkEnumeration);
    last_->enumType = &type;
    return d;
  }
  // The value is the bit mask of the set.
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsOrdinal>
  PropertyDecl<T> Set(std::string_view name, const EnumInfo& elements) {
    PropertyDecl<T> d = Ordinal<G, S>(name, TypeKind::tkSet);
    last_->enumType = &elements;
    return d;
  }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsFloating>
  PropertyDecl<T> Floating(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkFloat);
    BindFloat<G, S>(p);
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsText>
  PropertyDecl<T> String(std::string_view name) { return Text<G, S>(name, TypeKind::tkLString); }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsText>
  PropertyDecl<T> ShortString(std::string_view name) { return Text<G, S>(name, TypeKind::tkString); }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsText>
  PropertyDecl<T> WideString(std::string_view name) { return Text<G, S>(name, TypeKind::tkWString); }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsText>
  PropertyDecl<T> Variant(std::string_view name) { return Text<G, S>(name, TypeKind::tkVariant); }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsInt64>
  PropertyDecl<T> Int64(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkInt64);
    BindInt64<G, S>(p);
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S = nullptr>
    requires detail::ExplicitAccessors<T, G, S, detail::IsMethod>
  PropertyDecl<T> Method(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkMethod);
    BindMethod<G, S>(p);
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  // A reference to an element of class C (or a descendant).
  template <class C, auto G, auto S = nullptr>
    requires detail::OneMember<G, S>
  PropertyDecl<T> Object(std::string_view name) {
    PropertyInfo p = Start(name, TypeKind::tkClass);
    BindObject<C, G, S>(p);
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }

 private:
  template <auto M>
  using MemberValue = std::remove_cvref_t<decltype(std::declval<T&>().*M)>;

  static StoredMode Mode(Saving saving) {
    return saving == Saving::Saved ? StoredMode::Always : StoredMode::Never;
  }

  // One property whose kind follows from the value type V.
  template <class V, auto G, auto S>
  void Deduced(std::string_view name, StoredMode stored, StoredPredicate predicate) {
    constexpr TypeKind kind = detail::KindOf<V>();
    PropertyInfo p = Start(name, kind);
    if constexpr (std::is_same_v<V, bool>)
      p.enumType = &BooleanEnum();
    else if constexpr (detail::EnumWithTraits<V>)
      p.enumType = &EnumTraits<V>::Info();
    if constexpr (kind == TypeKind::tkFloat)
      BindFloat<G, S>(p);
    else if constexpr (kind == TypeKind::tkLString)
      BindText<G, S>(p);
    else if constexpr (kind == TypeKind::tkInt64)
      BindInt64<G, S>(p);
    else if constexpr (kind == TypeKind::tkMethod)
      BindMethod<G, S>(p);
    else if constexpr (kind == TypeKind::tkClass)
      BindObject<std::remove_cv_t<std::remove_pointer_t<V>>, G, S>(p);
    else
      BindOrdinal<G, S>(p);
    p.stored = stored;
    p.storedPredicate = predicate;
    Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }

  template <auto G, auto S>
  static void BindOrdinal(PropertyInfo& p) {
    if constexpr (detail::kHasAccessor<G>) p.get.ordinal = &detail::GetOrdinal<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.ordinal = &detail::SetOrdinal<T, S>;
  }
  template <auto G, auto S>
  static void BindFloat(PropertyInfo& p) {
    if constexpr (detail::kHasAccessor<G>) p.get.floating = &detail::GetFloat<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.floating = &detail::SetFloat<T, S>;
  }
  template <auto G, auto S>
  static void BindText(PropertyInfo& p) {
    if constexpr (detail::kHasAccessor<G>) p.get.string = &detail::GetString<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.string = &detail::SetString<T, S>;
  }
  template <auto G, auto S>
  static void BindInt64(PropertyInfo& p) {
    if constexpr (detail::kHasAccessor<G>) p.get.int64 = &detail::GetInt64<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.int64 = &detail::SetInt64<T, S>;
  }
  template <auto G, auto S>
  static void BindMethod(PropertyInfo& p) {
    if constexpr (detail::kHasAccessor<G>) p.get.method = &detail::GetMethod<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.method = &detail::SetMethod<T, S>;
  }
  template <class C, auto G, auto S>
  static void BindObject(PropertyInfo& p) {
    p.classType = &C::StaticClass;
    if constexpr (detail::kHasAccessor<G>) p.get.object = &detail::GetObject<T, G>;
    if constexpr (detail::kHasAccessor<S>) p.set.object = &detail::SetObject<T, C, S>;
  }

  template <auto G, auto S>
  PropertyDecl<T> Ordinal(std::string_view name, TypeKind kind) {
    PropertyInfo p = Start(name, kind);
    BindOrdinal<G, S>(p);
    return Add(std::move(p), detail::kHasAccessor<G>, detail::kHasAccessor<S>);
  }
  template <auto G, auto S>
  PropertyDecl<T> Text(std::string_view name, TypeKind kind) {
    PropertyInfo p = Start(name, kind);
    BindText<G, S>(p);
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
