/*
 * Table-driven tests of the framework's string helpers: cutting at separators, filtering and
 * padding characters, building and recognising designation codes, SQL literals, rounding, number
 * parsing and formatting under either decimal separator, and tolerance of bytes that are not
 * UTF-8. Most checks go through expectAll, which runs each deferred call and compares its result
 * with the expected text, labelling a failure with the case name. The number tests run once with
 * comma and once with point as the parameter, with a SeparatorGuard built from that parameter held
 * as a fixture member.
 */
#include "framework/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/separator_guard.h"

namespace lestra::framework {
namespace {

using test::SeparatorGuard;

// The call is kept as a function so that each helper runs only inside expectAll, where a mismatch
// is reported under the case's label.
struct TextCase {
  const char* what;
  std::function<std::string()> call;
  std::string expected;
};

void expectAll(const std::vector<TextCase>& cases) {
  // Cases run in list order and a failure does not stop the later ones.
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

// When the separator is missing, the Before and After helpers return the whole text, and
// InsertBeforeLast appends instead. The Last helpers cut at the final occurrence: "a.b.NEM" keeps
// "a.b". DropTrailingChar removes at most one trailing character, while DropTrailingChars removes
// the whole run.
TEST(TextHelpers, Cutting) {
  // ReplaceAllText works left to right without overlaps ("aaaa" gives "bb"). It does not rescan
  // inserted text, so ".." replacing "." does not loop, and an empty search text changes nothing.
  // UniqueList removes every space inside an item, drops empty items and exact, case-sensitive
  // duplicates, and keeps the first order.
  expectAll({
      {"BeforeFirst", [] { return BeforeFirst("a=b=c", '='); }, "a"},
      {"BeforeFirst none", [] { return BeforeFirst("abc", '='); }, "abc"},
      {"AfterFirst", [] { return AfterFirst("a=b=c", '='); }, "b=c"},
      {"AfterFirst none", [] { return AfterFirst("abc", '='); }, "abc"},
      {"AfterFirst empty", [] { return AfterFirst("", '='); }, ""},
      {"BeforeLast path", [] { return BeforeLast("C:\\DATA\\X.NEM", '\\'); }, "C:\\DATA"},
      {"BeforeLast none", [] { return BeforeLast("X.NEM", '\\'); }, "X.NEM"},
      {"BeforeLast extension", [] { return BeforeLast("a.b.NEM", '.'); }, "a.b"},
      {"AfterLast", [] { return AfterLast("C:\\DATA\\X.NEM", '\\'); }, "X.NEM"},
      {"AfterLast none", [] { return AfterLast("X", '\\'); }, "X"},
      {"InsertBeforeLast", [] { return InsertBeforeLast("X.NEM", '.', "1"); }, "X1.NEM"},
      {"InsertBeforeLast none", [] { return InsertBeforeLast("X", '.', "1"); }, "X1"},
      {"InsertBeforeLast last dot", [] { return InsertBeforeLast("a.b.c", '.', "_"); }, "a.b_.c"},
      {"DropTrailingChar", [] { return DropTrailingChar("ab;;", ';'); }, "ab;"},
      {"DropTrailingChar other", [] { return DropTrailingChar("ab", ';'); }, "ab"},
      {"DropTrailingChar empty", [] { return DropTrailingChar("", ';'); }, ""},
      {"DropTrailingChars", [] { return DropTrailingChars("ab;;;", ';'); }, "ab"},
      {"DropTrailingChars all", [] { return DropTrailingChars(";;", ';'); }, ""},
      {"ReplaceAllText", [] { return ReplaceAllText("aaaa", "aa", "b"); }, "bb"},
      {"ReplaceAllText grows", [] { return ReplaceAllText("a.b.c", ".", ".."); }, "a..b..c"},
      {"ReplaceAllText empty find", [] { return ReplaceAllText("abc", "", "x"); }, "abc"},
      {"ReplaceAllText none", [] { return ReplaceAllText("abc", "x", "y"); }, "abc"},
      {"UniqueList", [] { return UniqueList(';', "a;b ;a;;c;"); }, "a;b;c"},
      {"UniqueList empty", [] { return UniqueList(';', ""); }, ""},
      {"UniqueList one trailing", [] { return UniqueList(';', "a;;"); }, "a"},
      {"UniqueList blanks inside", [] { return UniqueList(',', " a b ,ab,c"); }, "ab,c"},
      {"UniqueList exact compare", [] { return UniqueList(';', "a;A"); }, "a;A"},
  });
}

// SplitAtText splits at the first occurrence only and drops the separator. The right side is empty
// when the separator is missing or comes last.
TEST(TextHelpers, SplitAtTextAndMarker) {
  EXPECT_EQ(SplitAtText("ab::cd::e", "::"), std::make_pair(std::string("ab"), std::string("cd::e")));
  EXPECT_EQ(SplitAtText("abc", "::"), std::make_pair(std::string("abc"), std::string()));
  EXPECT_EQ(SplitAtText("abc::", "::"), std::make_pair(std::string("abc"), std::string()));

  using List = std::vector<std::string>;
  // Only the whole three-character marker splits. A trailing marker yields a final empty item,
  // empty text yields one empty item, and the marker's characters on their own do not split.
  EXPECT_EQ(SplitAtMarker("x@$&y@$&"), (List{"x", "y", ""}));
  EXPECT_EQ(SplitAtMarker(""), (List{""}));
  EXPECT_EQ(SplitAtMarker("a@b$&c"), (List{"a@b$&c"}));
  // The overload that fills a list replaces the list's old contents rather than appending to them.
  List list{"old"};
  SplitAtMarker(list, "@$&z");
  EXPECT_EQ(list, (List{"", "z"}));
}

// Both splitters cut at the first occurrence and trim spaces and NULs from each side. When the
// character is missing, found is false and the trimmed text goes to the left.
TEST(TextHelpers, SplitAtEqualsAndChar) {
  struct Case {
    std::string text;
    char c;
    bool found;
    std::string left, right;
  };
  // The fourth literal is converted through a char pointer, so its NUL ends the string. The last
  // case passes an explicit length of 7 so that its NULs reach the splitter.
  const Case cases[] = {
      {" key = value ", '=', true, "key", "value"},
      {"key=", '=', true, "key", ""},
      {"=v", '=', true, "", "v"},
      {" plain \0", '=', false, "plain", ""},
      {"a=b=c", '=', true, "a", "b=c"},
      {"a:b", ':', true, "a", "b"},
      {std::string("\0 x ;y\0", 7), ';', true, "x", "y"},
  };
  for (const auto& c : cases) {
    SplitResult r = c.c == '=' ? SplitAtEquals(c.text) : SplitAtChar(c.text, c.c);
    EXPECT_EQ(r.found, c.found) << c.text;
    EXPECT_EQ(r.left, c.left) << c.text;
    EXPECT_EQ(r.right, c.right) << c.text;
  }
}

// SpacelessEquals answers as RemoveSpaces followed by a comparison would.
TEST(TextHelpers, SpacelessEqualsAgreesWithRemoveSpaces) {
  // The expected side is compared as given, not stripped. So " " against " " is false, because
  // removing spaces from the left leaves nothing. A tab is not a space, so "\t4" never matches
  // "4".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" 4 ", "4"}, {"4", "4"}, {"", ""}, {"   ", ""}, {" 4 5", "45"}, {"45", "4"},
      {"4", "45"}, {" ", " "}, {"a b", "a b"}, {"\t4", "4"}, {"0", ""}, {"3", "4"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(SpacelessEquals(text, expected), RemoveSpaces(text) == expected) << '"' << text << "\" vs \"" << expected << '"';
}

// Trimming touches only the ends and only spaces and NULs, keeping tabs. SpacelessOrZero and
// DigitsOnly return "0" when nothing is left. LettersAndDigits keeps only ASCII letters and
// digits, so accented letters go.
TEST(TextHelpers, Filters) {
  // NumberCharacters drops whitespace and letters and turns points into commas. Padding counts
  // characters, not bytes: the two-byte "Č" gets two spaces to reach width 3, and a negative width
  // pads nothing. StripDiacritics maps only the letters in its table, leaving others such as ü.
  // Case conversion covers ĺ, ŕ and ÿ but leaves ß and × unchanged.
  expectAll({
      {"Trim", [] { return TrimSpacesAndNuls(std::string("\0 a b \0 ", 8)); }, "a b"},
      {"Trim keeps tabs", [] { return TrimSpacesAndNuls("\ta "); }, "\ta"},
      {"Trim all", [] { return TrimSpacesAndNuls("  "); }, ""},
      {"RemoveSpaces", [] { return RemoveSpaces(" a b  c "); }, "abc"},
      {"RemoveChar", [] { return RemoveChar("a-b-c", '-'); }, "abc"},
      {"SpacelessOrZero", [] { return SpacelessOrZero(" 1 2 "); }, "12"},
      {"SpacelessOrZero empty", [] { return SpacelessOrZero("   "); }, "0"},
      {"DigitsOnly", [] { return DigitsOnly("a1-2.3b"); }, "123"},
      {"DigitsOnly none", [] { return DigitsOnly("abc"); }, "0"},
      {"LettersAndDigits", [] { return LettersAndDigits("Ab-1 čZ_9"); }, "Ab1Z9"},
      {"NumberCharacters", [] { return NumberCharacters("\t -1.5 kg\r\n"); }, "-1,5"},
      {"NumberCharacters inner", [] { return NumberCharacters(" 1 2,3.4 "); }, "12,3,4"},
      {"NumberCharacters empty", [] { return NumberCharacters(""); }, ""},
      {"TPrefixed", [] { return TPrefixed("Drevina"); }, "TDrevina"},
      {"TPrefixed keeps", [] { return TPrefixed("tdrevina"); }, "tdrevina"},
      {"TPrefixed empty", [] { return TPrefixed(""); }, "T"},
      {"WithTrailingBackslash", [] { return WithTrailingBackslash("C:\\A"); }, "C:\\A\\"},
      {"WithTrailingBackslash keeps", [] { return WithTrailingBackslash("C:\\A\\"); }, "C:\\A\\"},
      {"WithTrailingBackslash empty", [] { return WithTrailingBackslash(""); }, "\\"},
      {"PadLeft", [] { return PadLeft("7", 3, '0'); }, "007"},
      {"PadLeft longer", [] { return PadLeft("1234", 3, '0'); }, "1234"},
      {"PadLeft counts characters", [] { return PadLeft("Č", 3, ' '); }, "  Č"},
      {"PadRight", [] { return PadRight("žá", 3, '.'); }, "žá."},
      {"PadRight negative width", [] { return PadRight("a", -2, '.'); }, "a"},
      {"StripDiacritics",
       [] { return StripDiacritics("Příliš žluťoučký kůň úpěl ďábelské ódy"); },
       "Prilis zlutoucky kun upel dabelske ody"},
      {"StripDiacritics table",
       [] { return StripDiacritics("ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž"); },
       "AEILORUYaeiloruyCDELNORSTUZcdelnorstuz"},
      {"StripDiacritics others stay", [] { return StripDiacritics("Müller ô ß €"); },
       "Müller ô ß €"},
      {"upperCaseText", [] { return upperCaseText("žluťoučký kůň ĺ ŕ ÿ ß"); },
       "ŽLUŤOUČKÝ KŮŇ Ĺ Ŕ Ÿ ß"},
      {"lowerCaseText", [] { return lowerCaseText("ŽLUŤOUČKÝ KŮŇ Ĺ Ŕ Ÿ ×"); },
       "žluťoučký kůň ĺ ŕ ÿ ×"},
  });
}

// IsAllDigits ignores surrounding whitespace but is false on empty text. IsPlainWords accepts
// empty text, ASCII letters, hyphen and space, and rejects digits, underscores and accented
// letters. StartsWithAOrT checks only an uppercase first letter, so "tx" is false.
TEST(TextHelpers, Tests) {
  struct Case {
    const char* text;
    bool allDigits, plainWords, aOrT;
  };
  const Case cases[] = {
      {" 123\t", true, false, false},
      {"", false, true, false},
      {"12a", false, false, false},
      {"Abc-def ghi", false, true, true},
      {"Tx", false, true, true},
      {"tx", false, true, false},
      {"Čech", false, false, false},
      {"a_b", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAllDigits(c.text), c.allDigits) << c.text;
    EXPECT_EQ(IsPlainWords(c.text), c.plainWords) << c.text;
    EXPECT_EQ(StartsWithAOrT(c.text), c.aOrT) << c.text;
  }
  // DigitsToInteger ignores everything but digits, including the minus sign and blanks. It yields
  // 0 when there are no digits or when they exceed 2147483647.
  EXPECT_EQ(DigitsToInteger("12 345"), 12345);
  EXPECT_EQ(DigitsToInteger("99999999999"), 0);
  EXPECT_EQ(DigitsToInteger("2147483647"), 2147483647);
  EXPECT_EQ(DigitsToInteger("2147483648"), 0);
  EXPECT_EQ(DigitsToInteger("-5"), 5);
  EXPECT_EQ(DigitsToInteger(""), 0);
  EXPECT_TRUE(TextToBoolean("true"));
  EXPECT_TRUE(TextToBoolean("T"));
  EXPECT_FALSE(TextToBoolean("False"));
  EXPECT_FALSE(TextToBoolean(""));
  EXPECT_EQ(BooleanText(true), "TRUE");
  EXPECT_EQ(BooleanText(false), "FALSE");
}

// CodeUpper3 uppercases, drops spaces and right-pads to three characters, leaving longer codes as
// they are. CodeLower3 lowercases the spaceless code and places it by shape: one character
// centred, two digits left-aligned, digit then letter right-aligned. For any other length the
// original text, spaces included, is only lowercased.
TEST(TextHelpers, DesignationCodes) {
  // PathCode splits at either slash, formats each part as a lowercase three-character code and
  // joins the parts with "/". So "1/2b/3" becomes " 1 " + "/" + " 2b" + "/" + " 3 ", which is " 1
  // / 2b/ 3 ".
  expectAll({
      {"CodeUpper3", [] { return CodeUpper3("a b"); }, "AB "},
      {"CodeUpper3 empty", [] { return CodeUpper3(""); }, "   "},
      {"CodeUpper3 long", [] { return CodeUpper3("abcd"); }, "ABCD"},
      {"CodeUpper3 accented", [] { return CodeUpper3("č"); }, "Č  "},
      {"CodeLower3 one", [] { return CodeLower3("5"); }, " 5 "},
      {"CodeLower3 digits", [] { return CodeLower3("12"); }, "12 "},
      {"CodeLower3 digit letter", [] { return CodeLower3("1A"); }, " 1a"},
      {"CodeLower3 blanks", [] { return CodeLower3(" 1 2"); }, "12 "},
      {"CodeLower3 three", [] { return CodeLower3("12A"); }, "12a"},
      {"CodeLower3 other length", [] { return CodeLower3(" 12 AB"); }, " 12 ab"},
      {"CodeLower3 accented", [] { return CodeLower3("Č"); }, " č "},
      {"CodeLower3 empty", [] { return CodeLower3(""); }, ""},
      {"CodeZeroBlank", [] { return CodeZeroBlank("01"); }, " 1 "},
      {"CodeZeroBlank letter", [] { return CodeZeroBlank("0a"); }, " 0a"},
      {"CodeZeroBlank empty", [] { return CodeZeroBlank(""); }, " "},
      {"PathCode", [] { return PathCode("12\\A"); }, "12 / a "},
      {"PathCode slash", [] { return PathCode("1/2b/3"); }, " 1 / 2b/ 3 "},
      {"PathCode empty", [] { return PathCode(""); }, ""},
      {"CodeRightAligned one", [] { return CodeRightAligned("A"); }, " a"},
      {"CodeRightAligned letter", [] { return CodeRightAligned("1A"); }, " 1a"},
      {"CodeRightAligned digits", [] { return CodeRightAligned("12"); }, "12"},
      {"CodeRightAligned XXX", [] { return CodeRightAligned("XXX"); }, "XXX"},
      {"CodeRightAligned xXX", [] { return CodeRightAligned("xXX"); }, "xxx"},
      {"CodeRightAligned3", [] { return CodeRightAligned3("A"); }, " a "},
      {"CodeRightAligned3 digits", [] { return CodeRightAligned3("12"); }, "12 "},
  });
  struct Case {
    const char* text;
    bool digitLetterDigit, triple, path;
  };
  // IsDigitLetterDigit ignores spaces but needs an uppercase ASCII letter between the digits.
  // IsCodeTriple wants three characters in the lowercase shapes the code builders produce, so
  // "12A" and "a12" fail. IsCodePath accepts a triple, triples joined by "/", or a triple with a
  // trailing "/", but not a leading "/".
  const Case cases[] = {
      {"1A2", true, false, false},
      {" 1 A 2 ", true, false, false},
      {"1a2", false, false, false},
      {"12a", false, true, true},
      {" 1 ", false, true, true},
      {"12 ", false, true, true},
      {"a12", false, false, false},
      {"12A", false, false, false},
      {"12 / a ", false, false, false},
      {"12 / 1a/ 3 ", false, false, true},
      {"12 /", false, false, true},
      {"/12 ", false, false, false},
      {"", false, false, false},
      {"1Č2", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDigitLetterDigit(c.text), c.digitLetterDigit) << c.text;
    EXPECT_EQ(IsCodeTriple(c.text), c.triple) << c.text;
    EXPECT_EQ(IsCodePath(c.text), c.path) << c.text;
  }
}

TEST(TextHelpers, SqlLiterals) {
  // Each apostrophe is doubled, so the two already doubled ones become four.
  EXPECT_EQ(DoubleQuotes("O'Neil''s"), "O''Neil''''s");
  EXPECT_EQ(CommasToPoints("1,5,2"), "1.5.2");
  EXPECT_EQ(CommasToPointsOrNull(""), "null");
  EXPECT_EQ(CommasToPointsOrNull("2,5"), "2.5");
  // DateToSqlLiteral removes blanks and pads the day to two characters with '0', even when it is
  // not a digit. It replaces the month number with a three-letter abbreviation and keeps
  // everything after the second dot as the year. A month outside 1..12, or fewer than two dots,
  // gives the unquoted word null.
  expectAll({
      {"5.3.2001", [] { return DateToSqlLiteral("5.3.2001"); }, "'05-BŘE-2001'"},
      {"blanks", [] { return DateToSqlLiteral(" 15 . 12 .2001"); }, "'15-PRO-2001'"},
      {"January", [] { return DateToSqlLiteral("01.01.99"); }, "'01-LED-99'"},
      {"February", [] { return DateToSqlLiteral("1.2.2000"); }, "'01-ÚNO-2000'"},
      {"accented day", [] { return DateToSqlLiteral("č.7.2000"); }, "'0č-ČVC-2000'"},
      {"third dot", [] { return DateToSqlLiteral("1.10.2000.5"); }, "'01-ŘÍJ-2000.5'"},
      {"month 13", [] { return DateToSqlLiteral("1.13.2001"); }, "null"},
      {"month 0", [] { return DateToSqlLiteral("1.0.2001"); }, "null"},
      {"no dots", [] { return DateToSqlLiteral("2001"); }, "null"},
      {"one dot", [] { return DateToSqlLiteral("1.2"); }, "null"},
  });
  // A month that is not an integer throws invalid_argument whose message quotes the month text.
  // The catch rebuilds that text as the part between the first and the last dot.
  for (const char* bad : {"1.x.2001", "1..2001", "1.\xff.2001"}) {
    try {
      DateToSqlLiteral(bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      std::string month = AfterFirst(BeforeLast(bad, '.'), '.');
      EXPECT_EQ(std::string(e.what()), "'" + month + "' is not a valid integer value");
    }
  }
}

// SameRounded compares both values after rounding to the given decimals, with ties going to even.
// Above 6 decimals only 6 count. NaN never compares equal, even to NaN.
TEST(TextHelpers, Rounding) {
  EXPECT_TRUE(SameRounded(2, 1.001, 1.004));
  EXPECT_FALSE(SameRounded(2, 1.001, 1.006));
  EXPECT_TRUE(SameRounded(9, 1.0000001, 1.0000004));  // only 6 decimals count
  EXPECT_FALSE(SameRounded(9, 1.0000001, 1.0000009));
  EXPECT_TRUE(SameRounded(0, 2.5, 2.0));  // halves to even
  EXPECT_TRUE(SameRounded(0, 3.5, 4.0));
  EXPECT_TRUE(SameRounded(-3, 2.4, 2.0));
  EXPECT_TRUE(SameRounded(2, 0.125, 0.12));
  EXPECT_TRUE(SameRounded(0, 1e300, 1e300));
  EXPECT_FALSE(SameRounded(2, std::nan(""), std::nan("")));

  EXPECT_DOUBLE_EQ(RoundTo6(1.23456789), 1.234568);
  EXPECT_DOUBLE_EQ(RoundTo6(-1.23456749), -1.234567);
  EXPECT_EQ(RoundTo6(1.5), 1.5);

  struct Case {
    double x;
    int n;
    double expected;
  };
  // Unlike SameRounded, RoundToPower rounds to a multiple of 10^n with halves going away from
  // zero: 2.5 gives 3, -2.5 gives -3, 1235 at n = 1 gives 1240. 1.235 at -2 still gives 1.24
  // although 1.235 has no exact binary form.
  const Case cases[] = {
      {2.5, 0, 3},          {-2.5, 0, -3},      {2.4, 0, 2},         {-2.4, 0, -2},
      {1.234, -2, 1.23},    {1.235, -2, 1.24},  {-1.235, -2, -1.24}, {2.345, -2, 2.35},
      {1234, 1, 1230},      {1235, 1, 1240},    {-1235, 1, -1240},   {0, 0, 0},
      {0.0049, -2, 0},      {123.4567, -4, 123.4567},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RoundToPower(c.x, static_cast<std::int8_t>(c.n)), c.expected)
        << c.x << " at " << c.n;
  // Compared exactly, so the result must be the double nearest to 1.23, not one differing in the
  // last bit.
  EXPECT_EQ(RoundToPower(1.23, -2), 1.23);  // exactly the double nearest to 1.23

  // The second argument is the base and the first the exponent: RaiseTo(2, 3) is 3 squared,
  // RaiseTo(3, 0.5) is 0.5 cubed. 0.1 to the 100th underflows to 0, and 0.1 to the -100th is
  // capped at 1e30. A zero base gives 0 for a positive exponent, 1e30 for a negative one, and 1
  // for a zero exponent.
  EXPECT_DOUBLE_EQ(RaiseTo(2, 3), 9);
  EXPECT_DOUBLE_EQ(RaiseTo(2, -3), 9);
  EXPECT_DOUBLE_EQ(RaiseTo(0.5, 4), 2);
  EXPECT_DOUBLE_EQ(RaiseTo(3, 0.5), 0.125);
  EXPECT_DOUBLE_EQ(RaiseTo(0.5, 1), 1);
  EXPECT_EQ(RaiseTo(100, 0.1), 0);      // below the underflow limit
  EXPECT_EQ(RaiseTo(-100, 0.1), 1e30);  // above the overflow limit
  EXPECT_EQ(RaiseTo(3, 0), 0);
  EXPECT_EQ(RaiseTo(-1, 0), 1e30);
  EXPECT_EQ(RaiseTo(0, 0), 1);
  EXPECT_DOUBLE_EQ(RaiseTo(3, -2), -8);

  EXPECT_EQ(SmallerOf(3, -4), -4);
  EXPECT_EQ(SmallerOf(2, 2), 2);
}

// Fixture run once per decimal separator; localized rewrites each comma of an expected text into
// the current separator, so one literal serves both runs.
class NumbersBothSeparators : public ::testing::TestWithParam<char> {
 protected:
  SeparatorGuard guard{GetParam()};
  std::string localized(std::string text) const {
    for (char& c : text)
      if (c == ',') c = GetParam();
    return text;
  }
};

INSTANTIATE_TEST_SUITE_P(Separators, NumbersBothSeparators, ::testing::Values(',', '.'),
                         [](const auto& info) {
                           return std::string(info.param == ',' ? "Comma" : "Point");
                         });

// NumberOrZero removes blanks and accepts either comma or point as the decimal mark under both
// separators. Text holding both marks, or no number at all, gives 0.
TEST_P(NumbersBothSeparators, NumberOrZero) {
  EXPECT_DOUBLE_EQ(NumberOrZero(" 1 234,5 "), 1234.5);
  EXPECT_DOUBLE_EQ(NumberOrZero("1234.5"), 1234.5);
  EXPECT_EQ(NumberOrZero(""), 0);
  EXPECT_EQ(NumberOrZero("   "), 0);
  EXPECT_EQ(NumberOrZero("x"), 0);
  EXPECT_EQ(NumberOrZero("1.234,5"), 0);
}

// The decimal mark is a point under both settings. In Number format, 1234.5 shows a space between
// thousands when the separator is a comma, and a comma when it is a point.
TEST_P(NumbersBothSeparators, FixedTextWithPointAlwaysHasAPoint) {
  EXPECT_EQ(FixedTextWithPoint(12.375, FloatFormat::Fixed, 15, 2), "12.38");
  EXPECT_EQ(FixedTextWithPoint(2.3, FloatFormat::Fixed, 6, 2), "2.30");
  EXPECT_EQ(FixedTextWithPoint(-0.5, FloatFormat::General, 15, 0), "-0.5");
  EXPECT_EQ(FixedTextWithPoint(1.5, FloatFormat::Exponent, 15, 4), "1.50000000000000E+0000");
  EXPECT_EQ(FixedTextWithPoint(1234.5, FloatFormat::Number, 15, 2),
            GetParam() == ',' ? "1 234.50" : "1,234.50");
}

// The width is a minimum: 1234.50 takes seven characters at width 3 and is not cut. Zero decimals
// give no decimal mark, so that case needs no localizing.
TEST_P(NumbersBothSeparators, FormatWidthDecimals) {
  EXPECT_EQ(FormatWidthDecimals(6, 2, 1.5), localized("  1,50"));
  EXPECT_EQ(FormatWidthDecimals(6, 2, 2.337), localized("  2,34"));
  EXPECT_EQ(FormatWidthDecimals(3, 2, 1234.5), localized("1234,50"));
  EXPECT_EQ(FormatWidthDecimals(8, 3, -0.5), localized("  -0,500"));
  EXPECT_EQ(FormatWidthDecimals(4, 0, 7), "   7");
}

// Bytes that are not UTF-8 pass through every helper without harm and count one
// character each.
TEST(TextHelpers, InvalidUtf8) {
  const std::string bad[] = {"\xc3", "\xff\xfe", "1\xe2\x82", "\xed\xa0\x80", "\xc0\xaf",
                             "\xf4\x90\x80\x80", "\x80\x80\x80", "1\xc3.\xa1.2\xff"};
  // Every case here counts one character per byte. The padding checks below then expect 10 minus
  // that count bytes to be added.
  const std::size_t counts[] = {1, 2, 3, 3, 2, 4, 3, 7};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    const std::string& s = bad[i];
    EXPECT_EQ(characterCount(s), counts[i]) << i;
    EXPECT_EQ(StripDiacritics(s), s);
    EXPECT_EQ(upperCaseText(s), s);
    EXPECT_EQ(lowerCaseText(s), s);
    EXPECT_EQ(PadLeft(s, 10, ' ').size(), s.size() + 10 - counts[i]);
    EXPECT_EQ(PadRight(s, 10, ' ').size(), s.size() + 10 - counts[i]);
    // These calls carry no expectation; each must only return on such input. DateToSqlLiteral may
    // throw DateConversionError, which is caught.
    CodeUpper3(s);
    CodeLower3(s);
    CodeZeroBlank(s);
    PathCode(s);
    CodeRightAligned3(s);
    IsCodePath(s);
    IsDigitLetterDigit(s);
    UniqueList(';', s);
    NumberCharacters(s);
    TrimSpacesAndNuls(s);
    LettersAndDigits(s);
    EXPECT_EQ(NumberOrZero(s), 0);
    try {
      DateToSqlLiteral(s);
    } catch (const DateConversionError&) {
    }
  }
  // Valid characters between stray bytes are still converted, "a" to "A" and "č" to "c", while the
  // stray bytes are kept as they are.
  EXPECT_EQ(upperCaseText("\xff" "a\xc3"), "\xff" "A\xc3");
  EXPECT_EQ(StripDiacritics("\xc3" "č\xc4"), "\xc3" "c\xc4");
}

}  // namespace
}  // namespace lestra::framework
