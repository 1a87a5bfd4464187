/*
 * Tests the CodePage conversions between UTF-8 and the built-in single-byte pages: "?" for
 * characters a page lacks or bytes that are not UTF-8, and the UTF-8 helpers for length, prefix,
 * case and case-blind comparison. The first test checks every byte of every page against the
 * system's iconv, so the tables are judged by an outside decoder rather than by hand-written
 * expectations. The remaining tests pin known bytes and edge cases, so a change to a table or to
 * the decoder shows up as a named failing case.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace lestra::platform {
namespace {

// Thirty-eight letters, each one character. Both Latin-2 pages must carry all of them, so fromUtf8
// gives one byte per letter and toUtf8 gives back the same string.
constexpr const char* kCzechLetters = "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž";

// One built-in page, with the name iconv knows it by and the number codePageFromNumber maps to it.
struct PageCase {
  CodePage page;
  const char* iconvName;
  int number;
};

const PageCase kPages[] = {
    {CodePage::Windows1250, "CP1250", 1250}, {CodePage::Windows1252, "CP1252", 1252},
    {CodePage::Cp852, "CP852", 852},         {CodePage::Cp437, "CP437", 437},
    {CodePage::Cp850, "CP850", 850},
};

// Every byte of every page decodes as the system's iconv decodes it; bytes the
// page leaves undefined (iconv refuses them) keep their value as C1 controls.
TEST(CodePage, EveryByteMatchesIconv) {
  for (const PageCase& pc : kPages) {
    // Opens one converter per page into UTF-8. If the system lacks the page, the test stops
    // instead of passing.
    iconv_t cd = iconv_open("UTF-8", pc.iconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << pc.iconvName;
    for (int b = 0; b < 256; ++b) {
      char in[1] = {static_cast<char>(b)};
      char out[8] = {};
      char* inPtr = in;
      char* outPtr = out;
      std::size_t inLeft = 1, outLeft = sizeof out;
      // Resets the converter's shift state, so each byte is decoded on its own and does not depend
      // on the byte before it.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      std::string expected;
      // iconv refused the byte, and only the upper half may be undefined. The expected text is
      // then the byte taken as a code point: 0x81 becomes U+0081, which is two UTF-8 bytes.
      if (rc == static_cast<std::size_t>(-1)) {
        ASSERT_GE(b, 0x80) << pc.iconvName << " byte " << b;
        appendUtf8(expected, static_cast<char32_t>(b));
      } else {
        expected.assign(out, outPtr);
      }
      const std::string byte(1, static_cast<char>(b));
      EXPECT_EQ(toUtf8(byte, pc.page), expected) << pc.iconvName << " byte " << b;
      // The decoded text must map back to the same byte, undefined bytes included, so every page
      // is lossless for any byte string.
      EXPECT_EQ(fromUtf8(toUtf8(byte, pc.page), pc.page), byte) << pc.iconvName << " byte " << b;
    }
    iconv_close(cd);
    EXPECT_EQ(codePageFromNumber(pc.number), pc.page);
    EXPECT_EQ(codePageNumber(pc.page), pc.number);
  }
  // 1251 is not a built-in page, so the enum mapping has no value for it, even though Codec
  // reaches it through iconv.
  EXPECT_FALSE(codePageFromNumber(1251).has_value());
}

TEST(CodePage, CzechLettersRoundTripThroughLatin2Pages) {
  for (CodePage page : {CodePage::Windows1250, CodePage::Cp852}) {
    const std::string bytes = fromUtf8(kCzechLetters, page);
    // 38 bytes for 38 letters with no "?" means each letter has its own slot in the page.
    EXPECT_EQ(bytes.size(), 38u);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_EQ(toUtf8(bytes, page), kCzechLetters);
  }
}

TEST(CodePage, KnownBytes) {
  struct Case {
    const char* utf8;
    CodePage page;
    const char* bytes;
  } cases[] = {
      {"č", CodePage::Windows1250, "\xE8"}, {"č", CodePage::Cp852, "\x9F"},
      {"ř", CodePage::Windows1250, "\xF8"}, {"ř", CodePage::Cp852, "\xFD"},
      {"Ž", CodePage::Windows1250, "\x8E"}, {"Ž", CodePage::Cp852, "\xA6"},
      {"ů", CodePage::Cp852, "\x85"},       {"€", CodePage::Windows1250, "\x80"},
      {"é", CodePage::Windows1252, "\xE9"}, {"é", CodePage::Cp437, "\x82"},
      {"é", CodePage::Cp850, "\x82"},       {"Lesní 12", CodePage::Cp852, "Lesn\xA1 12"},
  };
  for (const Case& c : cases) {
    // Each case is checked in both directions, so a byte that decodes right but encodes to
    // something else still fails.
    EXPECT_EQ(fromUtf8(c.utf8, c.page), c.bytes) << c.utf8;
    EXPECT_EQ(toUtf8(c.bytes, c.page), c.utf8) << c.utf8;
  }
}

TEST(CodePage, UnmappableAndInvalidBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    CodePage page;
    std::string bytes;
  } cases[] = {
      {"a€b", CodePage::Cp852, "a?b"},            // no euro in 852
      {"ř", CodePage::Windows1252, "?"},          // no ř in Western pages
      {"日本", CodePage::Windows1250, "??"},      // one ? per character, not per byte
      {"😀x", CodePage::Cp852, "?x"},             // four-byte character
      {"a\xC4", CodePage::Windows1250, "a?"},     // truncated at end
      {"\xC4" "a", CodePage::Windows1250, "?a"},  // truncated before ASCII
      {"\xE2\x82", CodePage::Windows1250, "??"},  // truncated three-byte sequence
      {"\xFF\xFE", CodePage::Cp852, "??"},
      {"\xC0\xAF", CodePage::Cp852, "??"},          // overlong "/"
      {"\xE0\x80\xAF", CodePage::Cp852, "???"},     // overlong three-byte
      {"\xED\xA0\x80", CodePage::Cp852, "???"},     // surrogate
      {"\x80\xBF", CodePage::Windows1250, "??"},    // stray continuation bytes
      {std::string("a\0b", 3), CodePage::Cp852, std::string("a\0b", 3)},
  };
  // Each character the page lacks yields one "?", and each byte of an invalid sequence yields one,
  // as the overlong and surrogate cases show. The embedded NUL is copied through, so input is
  // taken by length and not up to a terminator.
  for (const Case& c : cases) EXPECT_EQ(fromUtf8(c.utf8, c.page), c.bytes) << c.utf8;
}

TEST(CodePage, BlankSeparatorsVariant) {
  // With true, "@" and "&" become spaces while other characters convert as usual; with false they
  // stay as they are.
  EXPECT_EQ(fromUtf8("a@b&č", CodePage::Cp852, true), "a b \x9F");
  EXPECT_EQ(fromUtf8("a@b&č", CodePage::Cp852, false), "a@b&\x9F");
}

TEST(CodePage, LengthAndLeftCountCharacters) {
  EXPECT_EQ(utf8Length(""), 0u);
  EXPECT_EQ(utf8Length("žluťoučký"), 9u);
  EXPECT_EQ(utf8Length(kCzechLetters), 38u);
  // The lone 0xFF and the lead byte with nothing after it count as one character each, giving 4.
  EXPECT_EQ(utf8Length("a\xFF" "b\xC4"), 4u);  // invalid bytes count one each
  EXPECT_EQ(utf8Left("žluťoučký", 4), "žluť");
  EXPECT_EQ(utf8Left("žluť", 10), "žluť");
  EXPECT_EQ(utf8Left("ab", 0), "");
  // A one-character prefix stops after the invalid byte and leaves out the two-byte "č" whole.
  EXPECT_EQ(utf8Left("\xFF" "č", 1), "\xFF");
  EXPECT_TRUE(isValidUtf8("Čáp 😀"));
  EXPECT_FALSE(isValidUtf8("a\xC0\xAF"));
}

TEST(CodePage, CaseOfCzechLetters) {
  EXPECT_EQ(utf8Upper("ábčďéěíňóřšťúůýž"), "ÁBČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
  EXPECT_EQ(utf8Lower("ÁÉÍĹÓŔÚÝČĎĚĽŇÖŘŠŤŮŽ"), "áéíĺóŕúýčďěľňöřšťůž");
  // Only letters change case: "×" has no case, and "ß" stays one lowercase letter rather than
  // becoming "SS".
  EXPECT_EQ(utf8Lower("ABC×ß"), "abc×ß");
  EXPECT_TRUE(equalsIgnoreCase("ZvlSt.DB", "zvlst.db"));
  EXPECT_TRUE(equalsIgnoreCase("Čáp", "ČÁP"));
  EXPECT_FALSE(equalsIgnoreCase("Cap", "Čáp"));
  EXPECT_FALSE(equalsIgnoreCase("ab", "abc"));
}

// One rule for every comparison in the program: folded code points, an invalid
// byte equal only to itself, the order independent of the process locale.
TEST(CodePage, CompareIgnoreCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"ODDĚLENÍ", "oddělení", 0}, {"ŽAL", "žal", 0},  {"ZAL", "ŽAL", -1},   {"abc", "ABD", -1},
      {"ab", "a", 1},              {"", "", 0},        {"\xE9", "é", 1},     {"\xE9", "\xC9", 1},
      {"x\xFF", "X\xFF", 0},       {"ÿ", "Ÿ", 0},      {"ß", "SS", 1},       {"aZ", "aŽ", -1},
      {"AbÁ", "aBá", 0},           {"Ab[", "aB{", -1},
  };
  for (const auto& c : cases) {
    const int r = compareIgnoreCase(c.a, c.b);
    // Only the sign of the result is pinned, reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
  }
  char32_t cp = 0;
  // A lone lead byte decodes as one byte with its own value, 0xC3, so invalid input still has a
  // place in the order. At offset 1 of "aČ" the result is length 2 and U+010C.
  EXPECT_EQ(decodeUtf8OrByte("\xC3", 0, cp), 1u);
  EXPECT_EQ(cp, 0xC3u);
  EXPECT_EQ(decodeUtf8OrByte("aČ", 1, cp), 2u);
  EXPECT_EQ(cp, 0x10Cu);
}

}  // namespace
}  // namespace lestra::platform
