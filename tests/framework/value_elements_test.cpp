/*
 * Exercises the value elements for boolean, char, byte, float, string, path, integer, pointer and
 * the plain type element. It covers how each reads as every As... kind and how each kind of write
 * converts or is ignored. It also covers which properties are published and stored, cloning,
 * name=value text, identities, and how dynamic property bags build on these elements. The
 * conversion tests run once for each decimal separator through a guard in the fixture, so expected
 * texts mark that separator with '#'. Reads and writes are table-driven: each row builds a fresh
 * element through a factory and is checked under a scoped trace carrying its label.
 */
#include "framework/value_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "framework/class_registry.h"
#include "framework/dynamic_properties.h"
#include "framework/property.h"
#include "separator_guard.h"

namespace lestra::framework {
namespace {

using Make = std::function<TTypeElement*()>;

// "#" in an expected text stands for the user's decimal separator.
std::string WithSeparator(std::string text, char separator) {
  // Replaces every '#', so WithSeparator("1#5", ',') gives "1,5"; any other character, including a
  // literal '.' or ',', passes through unchanged.
  for (char& c : text)
    if (c == '#') c = separator;
  return text;
}

// The guard is a fixture member, so it exists for the whole of each test body and every TEST_P in
// the suite runs with the separator given by the parameter.
class ValueConversions : public ::testing::TestWithParam<char> {
 protected:
  test::SeparatorGuard guard_{GetParam()};
};

// Runs each ValueConversions test twice, once with '.' and once with ','; the name generator
// labels the instances Point and Comma instead of numeric indices.
INSTANTIATE_TEST_SUITE_P(Separators, ValueConversions, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

// One row for Reading: the factory builds the element and the six fields are what the matching
// As... getters must return.
struct ReadCase {
  const char* label;
  Make make;
  bool asBoolean;
  char32_t asChar;
  int asByte;
  std::int32_t asInteger;
  double asFloat;
  std::string asString;
};

TEST_P(ValueConversions, Reading) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows pin the conversion rules. An integer wraps into a byte modulo 256 (300 gives 44, -1
  // gives 255). A float outside the int32 range reads as integer 0 (3e10), otherwise it truncates
  // toward zero (-2147483648.9 gives int32 min). A float's AsString is a sign or blank, one digit,
  // 14 decimals and a signed four-digit exponent, with '.' under either separator. A string reads
  // as a number with '.' or ','; "ano", "True", "-7" and "1,5" read true, while "ne", "0.0" and
  // "12abc" read false. A byte and a char share codes, so 0x9A is š.
  const ReadCase cases[] = {
      {"type element", [] { return new TTypeElement(); }, false, 0, 0, 0, 0, ""},
      {"boolean true", [] { return new TBooleanElement(true); }, true, 0, 1, 0, 0, "true"},
      {"boolean false", [] { return new TBooleanElement(false); }, false, 0, 0, 0, 0, "false"},
      {"char A", [] { return new TCharElement(U'A'); }, false, U'A', 65, 65, 0, "A"},
      {"char š", [] { return new TCharElement(U'š'); }, false, U'š', 0x9A, 0x9A, 0, "š"},
      {"byte 65", [] { return new TByteElement(65); }, true, U'A', 65, 65, 65, "65"},
      {"byte 0x9A", [] { return new TByteElement(0x9A); }, true, U'š', 0x9A, 0x9A, 0x9A, "154"},
      {"byte 0", [] { return new TByteElement(0); }, false, 0, 0, 0, 0, "0"},
      {"float 1.5", [] { return new TFloatElement(1.5); }, false, 0, 0, 1, 1.5,
       " 1.50000000000000E+0000"},
      {"float -2.75", [] { return new TFloatElement(-2.75); }, false, 0, 0, -2, -2.75,
       "-2.75000000000000E+0000"},
      {"float 0", [] { return new TFloatElement(0); }, false, 0, 0, 0, 0, " 0.00000000000000E+0000"},
      {"float 1e-5", [] { return new TFloatElement(1e-5); }, false, 0, 0, 0, 1e-5,
       " 1.00000000000000E-0005"},
      {"float 3e10 (integer out of range)", [] { return new TFloatElement(3e10); }, false, 0, 0, 0,
       3e10, " 3.00000000000000E+0010"},
      {"float -2147483648.9", [] { return new TFloatElement(-2147483648.9); }, false, 0, 0,
       std::numeric_limits<std::int32_t>::min(), -2147483648.9, "-2.14748364890000E+0009"},
      {"float NaN", [nan] { return new TFloatElement(nan); }, false, 0, 0, 0, nan, " NAN"},
      {"string 12abc", [] { return new TStringElement("", "12abc"); }, false, 0, 0, 0, 0, "12abc"},
      {"string 1,5", [] { return new TStringElement("", "1,5"); }, true, 0, 0, 0, 1.5, "1,5"},
      {"string 1.5", [] { return new TStringElement("", "1.5"); }, true, 0, 0, 0, 1.5, "1.5"},
      {"string 0.0", [] { return new TStringElement("", "0.0"); }, false, 0, 0, 0, 0, "0.0"},
      {"string -7", [] { return new TStringElement("", "-7"); }, true, 0, 0, -7, -7, "-7"},
      {"string ano", [] { return new TStringElement("", "ano"); }, true, 0, 0, 0, 0, "ano"},
      {"string True", [] { return new TStringElement("", "True"); }, true, 0, 0, 0, 0, "True"},
      {"string ne", [] { return new TStringElement("", "ne"); }, false, 0, 0, 0, 0, "ne"},
      {"string empty", [] { return new TStringElement(); }, false, 0, 0, 0, 0, ""},
      {"path 3", [] { return new TPathElement("", "3"); }, true, 0, 0, 3, 3, "3"},
      {"integer 300", [] { return new TIntegerElement(300); }, true, 0, 44, 300, 300, "300"},
      {"integer -1", [] { return new TIntegerElement(-1); }, true, 0, 255, -1, -1, "-1"},
      {"integer 0", [] { return new TIntegerElement(0); }, false, 0, 0, 0, 0, "0"},
      {"pointer 42", [] { return new TPointerElement(std::int64_t{42}); }, false, 0, 0, 42, 0, "42"},
  };
  // Every row checks all six getters, so a change to one conversion shows up under the label of
  // each kind it affects.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The unique_ptr takes over the factory's raw new, so each element is freed at the end of its
    // iteration.
    std::unique_ptr<TTypeElement> e(c.make());
    EXPECT_EQ(e->AsBoolean(), c.asBoolean);
    EXPECT_EQ(e->AsChar(), c.asChar);
    EXPECT_EQ(e->AsByte(), c.asByte);
    EXPECT_EQ(e->AsInteger(), c.asInteger);
    // NaN never compares equal, so a NaN expectation is checked with isnan instead of
    // EXPECT_DOUBLE_EQ.
    if (std::isnan(c.asFloat))
      EXPECT_TRUE(std::isnan(e->AsFloat()));
    else
      EXPECT_DOUBLE_EQ(e->AsFloat(), c.asFloat);
    EXPECT_EQ(e->AsString(), c.asString);
  }
}

// One row for Writing: make builds a fresh element and write applies exactly one setter to it.
struct WriteCase {
  const char* label;
  Make make;
  std::function<void(TTypeElement&)> write;
  std::string expected;  // AsString afterwards; "#" is the user's separator
};

TEST_P(ValueConversions, Writing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // boolean(v) returns a factory, so each row gets its own element starting at v. The other
  // factories fix one start value per kind ('A', 7, 0.5, "x", 5, 3), and every "ignored" row
  // expects that start value back unchanged.
  auto boolean = [](bool v) { return [v] { return new TBooleanElement(v); }; };
  auto character = [] { return new TCharElement(U'A'); };
  auto byte = [] { return new TByteElement(7); };
  auto floating = [] { return new TFloatElement(0.5); };
  auto text = [] { return new TStringElement("", "x"); };
  auto integer = [] { return new TIntegerElement(5); };
  auto pointer = [] { return new TPointerElement(std::int64_t{3}); };
  // A boolean accepts only the exact strings "true" and "false", and treats a non-zero byte as
  // true. A char takes integer codes 1 to 255 and the first character of a string, even a
  // multi-byte one. A byte wraps integers and truncated floats modulo 256 (300.7 becomes 300 and
  // then 44, -1.5 becomes -1 and then 255), but ignores NaN and 1e300. A float accepts a leading
  // sign, blanks and an exponent, but not a comma, trailing text, "inf" or an empty string. A
  // string stores TRUE/FALSE, and floats in the shortest form of up to 15 significant digits.
  const WriteCase cases[] = {
      {"boolean AsBoolean", boolean(false), [](auto& e) { e.SetAsBoolean(true); }, "true"},
      {"boolean AsByte 2", boolean(false), [](auto& e) { e.SetAsByte(2); }, "true"},
      {"boolean AsByte 0", boolean(true), [](auto& e) { e.SetAsByte(0); }, "false"},
      {"boolean AsString true", boolean(false), [](auto& e) { e.SetAsString("true"); }, "true"},
      {"boolean AsString false", boolean(true), [](auto& e) { e.SetAsString("false"); }, "false"},
      {"boolean AsString True ignored", boolean(false), [](auto& e) { e.SetAsString("True"); }, "false"},
      {"boolean AsString FALSE ignored", boolean(true), [](auto& e) { e.SetAsString("FALSE"); }, "true"},
      {"boolean AsInteger ignored", boolean(false), [](auto& e) { e.SetAsInteger(1); }, "false"},
      {"boolean AsFloat ignored", boolean(false), [](auto& e) { e.SetAsFloat(1); }, "false"},
      {"boolean AsChar ignored", boolean(false), [](auto& e) { e.SetAsChar(U'T'); }, "false"},

      {"char AsChar", character, [](auto& e) { e.SetAsChar(U'B'); }, "B"},
      {"char AsByte", character, [](auto& e) { e.SetAsByte(0x9A); }, "š"},
      {"char AsInteger 66", character, [](auto& e) { e.SetAsInteger(66); }, "B"},
      {"char AsInteger 255", character, [](auto& e) { e.SetAsInteger(0xE1); }, "á"},
      {"char AsInteger 0 ignored", character, [](auto& e) { e.SetAsInteger(0); }, "A"},
      {"char AsInteger 256 ignored", character, [](auto& e) { e.SetAsInteger(256); }, "A"},
      {"char AsString first", character, [](auto& e) { e.SetAsString("xyz"); }, "x"},
      {"char AsString first of many bytes", character, [](auto& e) { e.SetAsString("čaj"); }, "č"},
      {"char AsString empty ignored", character, [](auto& e) { e.SetAsString(""); }, "A"},
      {"char AsBoolean ignored", character, [](auto& e) { e.SetAsBoolean(true); }, "A"},
      {"char AsFloat ignored", character, [](auto& e) { e.SetAsFloat(66); }, "A"},

      {"byte AsBoolean true", byte, [](auto& e) { e.SetAsBoolean(true); }, "1"},
      {"byte AsBoolean false", byte, [](auto& e) { e.SetAsBoolean(false); }, "0"},
      {"byte AsChar", byte, [](auto& e) { e.SetAsChar(U'A'); }, "65"},
      {"byte AsChar š", byte, [](auto& e) { e.SetAsChar(U'š'); }, "154"},
      {"byte AsByte", byte, [](auto& e) { e.SetAsByte(200); }, "200"},
      {"byte AsInteger 300", byte, [](auto& e) { e.SetAsInteger(300); }, "44"},
      {"byte AsInteger -1", byte, [](auto& e) { e.SetAsInteger(-1); }, "255"},
      {"byte AsFloat 2.9", byte, [](auto& e) { e.SetAsFloat(2.9); }, "2"},
      {"byte AsFloat -1.5", byte, [](auto& e) { e.SetAsFloat(-1.5); }, "255"},
      {"byte AsFloat 300.7", byte, [](auto& e) { e.SetAsFloat(300.7); }, "44"},
      {"byte AsFloat NaN ignored", byte, [nan](auto& e) { e.SetAsFloat(nan); }, "7"},
      {"byte AsFloat 1e300 ignored", byte, [](auto& e) { e.SetAsFloat(1e300); }, "7"},
      {"byte AsString 300", byte, [](auto& e) { e.SetAsString("300"); }, "44"},
      {"byte AsString invalid ignored", byte, [](auto& e) { e.SetAsString("3x"); }, "7"},
      {"byte AsString empty ignored", byte, [](auto& e) { e.SetAsString(""); }, "7"},

      {"float AsInteger", floating, [](auto& e) { e.SetAsInteger(3); }, " 3.00000000000000E+0000"},
      {"float AsFloat", floating, [](auto& e) { e.SetAsFloat(2.25); }, " 2.25000000000000E+0000"},
      {"float AsString point", floating, [](auto& e) { e.SetAsString("1.25"); },
       " 1.25000000000000E+0000"},
      {"float AsString exponent", floating, [](auto& e) { e.SetAsString("-3e2"); },
       "-3.00000000000000E+0002"},
      {"float AsString blanks before", floating, [](auto& e) { e.SetAsString("  +2.5"); },
       " 2.50000000000000E+0000"},
      {"float AsString comma ignored", floating, [](auto& e) { e.SetAsString("1,25"); },
       " 5.00000000000000E-0001"},
      {"float AsString trailing ignored", floating, [](auto& e) { e.SetAsString("2.5x"); },
       " 5.00000000000000E-0001"},
      {"float AsString inf ignored", floating, [](auto& e) { e.SetAsString("inf"); },
       " 5.00000000000000E-0001"},
      {"float AsString empty ignored", floating, [](auto& e) { e.SetAsString(""); },
       " 5.00000000000000E-0001"},
      {"float AsBoolean ignored", floating, [](auto& e) { e.SetAsBoolean(true); },
       " 5.00000000000000E-0001"},
      {"float AsByte ignored", floating, [](auto& e) { e.SetAsByte(9); }, " 5.00000000000000E-0001"},

      {"string AsBoolean true", text, [](auto& e) { e.SetAsBoolean(true); }, "TRUE"},
      {"string AsBoolean false", text, [](auto& e) { e.SetAsBoolean(false); }, "FALSE"},
      {"string AsInteger", text, [](auto& e) { e.SetAsInteger(-12); }, "-12"},
      {"string AsFloat", text, [](auto& e) { e.SetAsFloat(1.5); }, "1#5"},
      {"string AsFloat 15 digits", text, [](auto& e) { e.SetAsFloat(2.0 / 3); }, "0#666666666666667"},
      {"string AsFloat large", text, [](auto& e) { e.SetAsFloat(1e20); }, "1E20"},
      {"string AsString", text, [](auto& e) { e.SetAsString("abc"); }, "abc"},
      {"string AsByte ignored", text, [](auto& e) { e.SetAsByte(1); }, "x"},
      {"string AsChar ignored", text, [](auto& e) { e.SetAsChar(U'y'); }, "x"},

      {"integer AsBoolean", integer, [](auto& e) { e.SetAsBoolean(true); }, "1"},
      {"integer AsByte", integer, [](auto& e) { e.SetAsByte(200); }, "200"},
      {"integer AsInteger", integer, [](auto& e) { e.SetAsInteger(-9); }, "-9"},
      {"integer AsFloat -1.5", integer, [](auto& e) { e.SetAsFloat(-1.5); }, "-1"},
      {"integer AsFloat 2.9", integer, [](auto& e) { e.SetAsFloat(2.9); }, "2"},
      {"integer AsFloat 3e10 ignored", integer, [](auto& e) { e.SetAsFloat(3e10); }, "5"},
      {"integer AsString", integer, [](auto& e) { e.SetAsString("42"); }, "42"},
      {"integer AsString invalid ignored", integer, [](auto& e) { e.SetAsString("4x"); }, "5"},
      {"integer AsString too large ignored", integer, [](auto& e) { e.SetAsString("9999999999"); }, "5"},
      {"integer AsChar ignored", integer, [](auto& e) { e.SetAsChar(U'A'); }, "5"},

      {"pointer AsInteger", pointer, [](auto& e) { e.SetAsInteger(9); }, "9"},
      {"pointer AsString", pointer, [](auto& e) { e.SetAsString("77"); }, "77"},
      {"pointer AsString invalid ignored", pointer, [](auto& e) { e.SetAsString("x"); }, "3"},
      {"pointer AsIdentity", pointer, [](auto& e) { e.SetAsIdentity(1234567890123); }, "1234567890123"},
      {"pointer AsBoolean ignored", pointer, [](auto& e) { e.SetAsBoolean(true); }, "3"},
      {"pointer AsFloat ignored", pointer, [](auto& e) { e.SetAsFloat(8); }, "3"},
  };
  // Each row writes to a fresh element, so one row's write never carries over into the next row.
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<TTypeElement> e(c.make());
    c.write(*e);
    // Only the string element's float texts contain '#'. Every other expected text passes through
    // the substitution unchanged, which means those formats do not depend on the separator.
    EXPECT_EQ(e->AsString(), WithSeparator(c.expected, GetParam()));
  }
}

// The AsFloat property text follows the user separator, while AsString keeps the fixed scientific
// form with '.'. Writing AsFloat text accepts both "2,25" and "3.5" under either separator, and a
// string holding "1,5" still reads as 1.5 and as true.
TEST_P(ValueConversions, PropertyTextFollowsTheUserSeparator) {
  TFloatElement f(1.5);
  EXPECT_EQ(f.GetPropertyText("AsFloat"), WithSeparator("1#5", GetParam()));
  EXPECT_EQ(f.GetPropertyText("AsString"), " 1.50000000000000E+0000");
  f.SetPropertyText("AsFloat", "2,25");
  EXPECT_DOUBLE_EQ(f.AsFloat(), 2.25);
  f.SetPropertyText("AsFloat", "3.5");
  EXPECT_DOUBLE_EQ(f.AsFloat(), 3.5);
  TStringElement s("", "1,5");
  EXPECT_DOUBLE_EQ(s.AsFloat(), 1.5);
  EXPECT_TRUE(s.GetPropertyBoolean("AsBoolean"));
}

// Each kind's Typ text is its enumeration identifier and TypeAsString is its lower-case name. A
// path element reports itself as a string, and the plain type element reports _Other with an empty
// type name.
TEST(ValueElements, KindsAndPublishedProperties) {
  struct Kind {
    Make make;
    const char* typ;
    const char* typeAsString;
  };
  const Kind kinds[] = {
      {[] { return new TTypeElement(); }, "_Other", ""},
      {[] { return new TBooleanElement(); }, "_Boolean", "boolean"},
      {[] { return new TCharElement(); }, "_Char", "char"},
      {[] { return new TByteElement(); }, "_Byte", "byte"},
      {[] { return new TFloatElement(); }, "_Float", "float"},
      {[] { return new TStringElement(); }, "_String", "string"},
      {[] { return new TPathElement(); }, "_String", "string"},
      {[] { return new TIntegerElement(); }, "_Integer", "integer"},
      {[] { return new TPointerElement(); }, "_Pointer", "pointer"},
  };
  for (const Kind& k : kinds) {
    std::unique_ptr<TTypeElement> e(k.make());
    SCOPED_TRACE(e->ClassName());
    EXPECT_EQ(e->GetPropertyText("Typ"), k.typ);
    EXPECT_EQ(e->GetPropertyText("TypeAsString"), k.typeAsString);
    EXPECT_EQ(e->GetPropertyInteger("Typ"), 0) << "enumeration reads as its identifier";
    // The As... properties are never stored; only the Value properties are.
    for (const char* name : {"Typ", "TypeAsString", "AsByte", "AsInteger", "AsChar", "AsString",
                             "AsFloat", "AsBoolean", "Text", "UpperName"}) {
      // Every listed property must be published on every kind, since ASSERT_NE stops the test on
      // the first one that is missing.
      const PropertyInfo* p = e->ClassType().FindProperty(name);
      ASSERT_NE(p, nullptr) << name;
      EXPECT_FALSE(p->IsStoredOn(*e)) << name;
    }
  }
  // These two checks fix the enumeration's ordinal layout: _Other is 7 and ordinal 4 is _String.
  EXPECT_EQ(static_cast<int>(TType::_Other), 7);
  EXPECT_EQ(TTypeEnum().IdentifierOf(4), "_String");
}

// Boolean, string and integer elements publish a stored Value property that accepts text ("True",
// "-4"); the float element publishes no Value at all.
TEST(ValueElements, ValuePropertiesAreStored) {
  TBooleanElement b;
  TStringElement s;
  TIntegerElement i;
  for (TElement* e : std::initializer_list<TElement*>{&b, &s, &i}) {
    const PropertyInfo* p = e->ClassType().FindProperty("Value");
    ASSERT_NE(p, nullptr) << e->ClassName();
    EXPECT_TRUE(p->IsStoredOn(*e));
  }
  b.SetPropertyText("Value", "True");
  EXPECT_TRUE(b.AsBoolean());
  s.SetPropertyText("Value", "abc");
  EXPECT_EQ(s.AsString(), "abc");
  i.SetPropertyText("Value", "-4");
  EXPECT_EQ(i.AsInteger(), -4);
  // NameIsValue is not stored, because it is derived from the name and the value, as the
  // NameIsValue test shows.
  EXPECT_FALSE(s.ClassType().FindProperty("NameIsValue")->IsStoredOn(s));
  // What a model file keeps: the stored properties copy the value.
  s.SetName("N");
  // The copy reads back "N" and "abc", so both the name set here and the value come back through
  // the stored properties.
  std::unique_ptr<TElement> copy(CloneByProperties(&s));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "N");
  EXPECT_EQ(copy->GetPropertyText("Value"), "abc");
  EXPECT_EQ(TFloatElement::StaticClass().FindProperty("Value"), nullptr);
}

// Text mirrors AsString in both directions. UpperName upper-cases only the ASCII letters, so in
// "žluť_ab" the ž and ť stay as they are and the result is "žLUť_AB". Writing the text "300" to a
// byte's AsInteger wraps to 44.
TEST(ValueElements, TextIsAsStringAndUpperNameUpperCasesAscii) {
  TIntegerElement i(5);
  i.SetPropertyText("Text", "17");
  EXPECT_EQ(i.GetPropertyText("Text"), "17");
  EXPECT_EQ(i.GetPropertyText("AsString"), "17");
  i.SetName("žluť_ab");
  EXPECT_EQ(i.UpperName(), "žLUť_AB");
  EXPECT_EQ(i.GetPropertyText("UpperName"), "žLUť_AB");
  TByteElement b;
  b.SetPropertyText("AsInteger", "300");
  EXPECT_EQ(b.AsByte(), 44);
  TCharElement c(U'č');
  EXPECT_EQ(c.GetPropertyText("AsChar"), "č");
}

// Character codes are Windows-1250 codes: every code goes to a character and back.
TEST(ValueElements, EveryCharacterCodeRoundTrips) {
  // The loop starts at 1 because SetAsInteger(0) on a char is ignored. For each code, the char
  // rebuilt from the code's text must equal the char a byte of the same code reads as, so the
  // string conversion and the byte conversion agree.
  for (int code = 1; code <= 255; ++code) {
    TCharElement c;
    c.SetAsInteger(code);
    EXPECT_EQ(c.AsInteger(), code);
    TByteElement b(static_cast<std::uint8_t>(code));
    TCharElement viaString;
    viaString.SetAsString(c.AsString());
    EXPECT_EQ(viaString.AsChar(), b.AsChar()) << code;
  }
  // A default char holds code 0, and its AsString is a one-byte string containing NUL, not an
  // empty string.
  TCharElement nul;
  EXPECT_EQ(nul.AsString(), std::string(1, '\0'));
  EXPECT_EQ(nul.AsInteger(), 0);
}

TEST(ValueElements, NameIsValue) {
  struct Case {
    const char* text;
    const char* name;  // Name afterwards
    const char* value;
  };
  // The text is split at the first '=' with blanks trimmed, so "A=b=c" gives name A and value b=c.
  // With no '=', or with nothing after it, the text before it becomes the value and the name stays
  // unset, reading as the class name. An empty text, or an empty part before '=', leaves the old
  // value.
  const Case cases[] = {
      {"A=1", "A", "1"},
      {" A = 1 ", "A", "1"},
      {"A=", "TStringElement", "A"},
      {"A", "TStringElement", "A"},
      {"=1", "TStringElement", "old"},
      {"", "TStringElement", "old"},
      {"A=b=c", "A", "b=c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStringElement e("", "old");
    e.SetPropertyText("NameIsValue", c.text);
    EXPECT_EQ(e.Name(), c.name);
    EXPECT_EQ(e.AsString(), c.value);
  }
  // Reading joins name and value with '='; an unnamed element puts its class name in place of the
  // name.
  TStringElement named("KEY", "v");
  EXPECT_EQ(named.GetPropertyText("NameIsValue"), "KEY=v");
  TStringElement unnamed("", "v");
  EXPECT_EQ(unnamed.NameIsValue(), "TStringElement=v");
}

TEST(ValueElements, CloneValueKeepsClassValueAndName) {
  TPathElement path("P", "/data");
  // CloneValue keeps the class, the name and the value, here a path element named P holding
  // "/data".
  std::unique_ptr<TTypeElement> copy(path.CloneValue());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassName(), "TPathElement");
  EXPECT_EQ(copy->Name(), "P");
  EXPECT_EQ(copy->AsString(), "/data");

  const std::function<TTypeElement*()> makers[] = {
      [] { return new TBooleanElement(true); },  [] { return new TCharElement(U'ř'); },
      [] { return new TByteElement(200); },      [] { return new TFloatElement(-0.125); },
      [] { return new TIntegerElement(-77); },   [] { return new TPointerElement(std::int64_t{5}); },
      [] { return new TTypeElement(); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<TTypeElement> original(make());
    SCOPED_TRACE(original->ClassName());
    std::unique_ptr<TTypeElement> clone(original->CloneValue());
    ASSERT_NE(clone, nullptr);
    // Comparing the addresses of the class descriptors checks that the clone has the very same
    // class, not just an equal class name.
    EXPECT_EQ(&clone->ClassType(), &original->ClassType());
    EXPECT_EQ(clone->AsString(), original->AsString());
    // For an unnamed original, the clone's Name reads as the class name and IsNameStored stays
    // false, so cloning never turns the default name into a stored one.
    EXPECT_EQ(clone->Name(), original->ClassName()) << "an unnamed value stays unnamed";
    EXPECT_FALSE(clone->IsNameStored());
  }
}

TEST(ValueElements, IdentityOfIntegerAndPointer) {
  TIntegerElement i(12);
  TPointerElement p(std::int64_t{34});
  TStringElement s("", "56");
  // Only integer and pointer elements report their value as an identity; a string element reports
  // 0 and ignores SetAsIdentity.
  EXPECT_EQ(i.GetAsIdentity(), 12);
  EXPECT_EQ(p.GetAsIdentity(), 34);
  EXPECT_EQ(s.GetAsIdentity(), 0);
  s.SetAsIdentity(9);
  EXPECT_EQ(s.AsString(), "56");
  i.SetAsIdentity(7);
  EXPECT_EQ(i.AsInteger(), 7);

  TPointerElement none;
  EXPECT_EQ(none.Target(), nullptr);
  TElement* target = nullptr;
  {
    TOwnerEntity live;
    target = &live;
    TPointerElement to(target);
    EXPECT_EQ(to.Target(), target);
    EXPECT_GT(to.GetAsIdentity(), 0);
    p.SetAsIdentity(to.GetAsIdentity());
  }
  EXPECT_EQ(p.Target(), nullptr) << "a destroyed element reads as none";
}

// Property bags create their values through the registered value elements.
TEST(ValueElements, DynamicPropertiesUseTheValueElements) {
  // Under ','. each Set... call with a new name adds an element of the matching class, in
  // insertion order: text gives a string element, integer gives an integer element and boolean
  // gives a boolean element. The text "1,5" stays a string and reads back exactly, and names are
  // matched whatever their case ("plocha").
  test::SeparatorGuard guard(',');
  TDynamicProperties bag;
  bag.SetPropertyText("PLOCHA", "1,5");
  bag.SetPropertyInteger("ODD", 12);
  bag.SetPropertyBoolean("HOTOVO", true);
  ASSERT_EQ(bag.Count(), 3);
  EXPECT_EQ(bag.GetElement(0)->ClassName(), "TStringElement");
  EXPECT_EQ(bag.GetElement(1)->ClassName(), "TIntegerElement");
  EXPECT_EQ(bag.GetElement(2)->ClassName(), "TBooleanElement");
  EXPECT_EQ(bag.GetPropertyText("plocha"), "1,5");
  EXPECT_EQ(bag.GetPropertyInteger("ODD"), 12);
  EXPECT_EQ(bag.GetPropertyText("ODD"), "12");
  EXPECT_TRUE(bag.GetPropertyBoolean("HOTOVO"));
  EXPECT_EQ(bag.GetPropertyText("HOTOVO"), "true");
  bag.SetPropertyBoolean("HOTOVO", false);
  EXPECT_FALSE(bag.GetPropertyBoolean("HOTOVO"));
  bag.SetPropertyText("ODD", "x");  // an invalid integer text leaves the value
  EXPECT_EQ(bag.GetPropertyInteger("ODD"), 12);
}

}  // namespace
}  // namespace lestra::framework
