// The declaration verbs: kinds follow from the declared types, saving follows
// from the verb, and declarations that would lie do not compile.
#include <gtest/gtest.h>

#include <string>

#include "class_table.h"
#include "framework/element.h"
#include "framework/property.h"

namespace lestra::framework {
namespace {

// Ordinals 0 and 1 line up with the names in kShapes.
enum class TShape : std::int32_t { shRound, shSquare };
constexpr std::string_view kShapes[] = {"shRound", "shSquare"};
const EnumInfo kShapeEnum{"TShape", kShapes};

}  // namespace

// Declared outside the anonymous namespace because an explicit specialization must be in its
// primary template's namespace. It lets Field recognise TShape as the enumeration "TShape".
template <>
struct EnumTraits<TShape> {
  static const EnumInfo& Info() { return kShapeEnum; }
};

namespace {

class TDeclared : public TOwnerEntity {
  LESTRA_CLASS(TDeclared, TOwnerEntity)
  std::int32_t count = 0;
  double area = 0;
  std::string note;
  bool flag = false;
  TShape shape = TShape::shRound;
  TEntity* link = nullptr;
  // mask is used only by the static_asserts, where Field refuses it.
  std::uint32_t mask = 0;
  // Twice, SetCount and SetArea back the computed and command properties; HasNote decides whether
  // Poznamka is saved.
  std::int32_t Twice() const { return count * 2; }
  void SetCount(std::int32_t value) { count = value; }
  void SetArea(double value) { area = value; }
  bool HasNote() const { return !note.empty(); }
};

LESTRA_PROPERTIES(TDeclared) {
  using T = TDeclared;
  // Field infers the kind from the member's type and saves by default. SavedWhen saves only while
  // HasNote is true, and Saving::NotSaved never saves.
  c.Field<&T::count>("Pocet");
  c.Field<&T::area>("Plocha");
  c.Field<&T::note>("Poznamka", SavedWhen<&T::HasNote>{});
  c.Field<&T::flag>("Priznak", Saving::NotSaved);
  c.Field<&T::shape>("Tvar");
  c.Field<&T::link>("Odkaz");
  // A getter alone gives a read-only, unsaved property. With a setter, Saving must be stated, as a
  // static_assert below requires.
  c.Computed<&T::Twice>("Dvakrat");
  c.Computed<&T::Twice, &T::SetCount>("DvakratNebo", Saving::Saved);
  // A setter alone gives a write-only, unsaved property whose kind follows the setter's parameter.
  c.Command<&T::SetArea>("NovaPlocha");
  // Aliases reach the same member or getter under another name and are not saved.
  c.Alias<&T::area>("VYMERA");
  c.Alias<&T::Twice>("DVAKRAT2");
}

// Each concept holds only when that declaration compiles, so the static_asserts below prove which
// declarations are refused.
template <auto M>
concept FieldDeclares = requires(ClassBuilder<TDeclared>& c) { c.template Field<M>("x"); };
template <auto G, auto S>
concept ComputedDeclares =
    requires(ClassBuilder<TDeclared>& c) { c.template Computed<G, S>("x", Saving::Saved); };
template <auto G, auto S>
concept ComputedWithoutSavingDeclares =
    requires(ClassBuilder<TDeclared>& c) { c.template Computed<G, S>("x"); };
template <auto G, auto S>
concept IntegerDeclares = requires(ClassBuilder<TDeclared>& c) { c.template Integer<G, S>("x"); };

static_assert(FieldDeclares<&TDeclared::count>);
// Field refuses the uint32_t member and a member function.
static_assert(!FieldDeclares<&TDeclared::mask>);
static_assert(!FieldDeclares<&TDeclared::Twice>);
static_assert(ComputedDeclares<&TDeclared::Twice, &TDeclared::SetCount>);
// Twice returns int32 but SetArea takes double, so the pair is refused.
static_assert(!ComputedDeclares<&TDeclared::Twice, &TDeclared::SetArea>);
static_assert(!ComputedWithoutSavingDeclares<&TDeclared::Twice, &TDeclared::SetCount>);
// Integer accepts one data member as both getter and setter, but refuses a double member, a getter
// in the setter place and a bool member.
static_assert(IntegerDeclares<&TDeclared::count, &TDeclared::count>);
static_assert(!IntegerDeclares<&TDeclared::area, &TDeclared::area>);
static_assert(!IntegerDeclares<&TDeclared::count, &TDeclared::Twice>);
static_assert(!IntegerDeclares<&TDeclared::count, &TDeclared::flag>);

TEST(PropertyDeclaration, KindsAndSavingFollowFromTheDeclaration) {
  using namespace test::table;
  // Rows follow declaration order: name, kind, access and saving, each as derived from the
  // declarations above.
  test::ExpectRecordMatches(TDeclared::StaticClass(),
                            {"TDeclared",
                             {{"Pocet", kInteger, kRW, kYes},
                              {"Plocha", kFloat, kRW, kYes},
                              {"Poznamka", kString, kRW, kWhenSet},
                              {"Priznak", kBoolean, kRW, kNo},
                              {"Tvar", Enum("TShape"), kRW, kYes},
                              {"Odkaz", Ref("TEntity"), kRW, kYes},
                              {"Dvakrat", kInteger, kR, kNo},
                              {"DvakratNebo", kInteger, kRW, kYes},
                              {"NovaPlocha", kFloat, kW, kNo},
                              {"VYMERA", kFloat, kRW, kNo},
                              {"DVAKRAT2", kInteger, kR, kNo}}});
}

TEST(PropertyDeclaration, DeclaredPropertiesReadAndWriteTheirMembers) {
  TDeclared d;
  // Enum text matches names regardless of case and reads back in the declared spelling.
  EXPECT_TRUE(SetPropertyValueText(&d, "Tvar", "SHSQUARE"));
  EXPECT_EQ(d.shape, TShape::shSquare);
  EXPECT_EQ(GetPropertyValueText(&d, "Tvar"), "shSquare");
  SetPropertyValueText(&d, "Pocet", "21");
  // 21 goes into count and reads through Twice as 42.
  EXPECT_EQ(GetPropertyValueText(&d, "Dvakrat"), "42");
  // Writing DvakratNebo calls SetCount, so count becomes 5 itself.
  SetPropertyValueText(&d, "DvakratNebo", "5");
  EXPECT_EQ(d.count, 5);
  // The command stores through SetArea; the alias VYMERA reads the same member as Plocha.
  SetPropertyValueText(&d, "NovaPlocha", "2.5");
  EXPECT_EQ(GetPropertyValueText(&d, "VYMERA"), GetPropertyValueText(&d, "Plocha"));
  EXPECT_EQ(d.area, 2.5);
  SetPropertyValueText(&d, "Priznak", "True");
  EXPECT_TRUE(d.flag);

  const PropertyInfo& note = *d.ClassType().FindProperty("Poznamka");
  // Poznamka counts as stored only once note is non-empty, following HasNote.
  EXPECT_FALSE(note.IsStoredOn(d));
  SetPropertyValueText(&d, "Poznamka", "x");
  EXPECT_TRUE(note.IsStoredOn(d));

  // A reference keeps to its class: an element that is not an entity is refused.
  TOwnerElement leaf;
  TOwnerEntity entity;
  const PropertyInfo& link = *d.ClassType().FindProperty("Odkaz");
  // leaf is an element but not an entity, so the TEntity reference leaves link null.
  link.set.object(d, &leaf);
  EXPECT_EQ(d.link, nullptr);
  link.set.object(d, &entity);
  EXPECT_EQ(d.link, &entity);
  // entity is destroyed before d, so link is cleared first so that d never keeps a pointer to it.
  d.link = nullptr;
}

}  // namespace
}  // namespace lestra::framework
