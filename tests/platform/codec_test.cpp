#include <gtest/gtest.h>

#include "platform/codepage.h"

using lestra::platform::Codec;
using lestra::platform::CodePage;

TEST(Codec, PagesBeyondTheBuiltInTablesGoThroughIconv) {
  auto cp866 = Codec::forNumber(866);
  ASSERT_TRUE(cp866);
  EXPECT_EQ(cp866->number(), 866);
  EXPECT_EQ(cp866->toUtf8("\x8F\xE0\xA8\xA2\xA5\xE2 1"), "Привет 1");
  EXPECT_EQ(cp866->fromUtf8("Привет 1"), "\x8F\xE0\xA8\xA2\xA5\xE2 1");
  // A character the page lacks, and bytes that are not UTF-8, become "?".
  EXPECT_EQ(cp866->fromUtf8("a€b\xFF" "c"), "a?b?c");
  auto cp1251 = Codec::forNumber(1251);
  ASSERT_TRUE(cp1251);
  EXPECT_EQ(cp1251->toUtf8("\xCC\xE8\xF0"), "Мир");
  // A byte without a character in its page.
  EXPECT_EQ(cp1251->toUtf8("a\x98z"), "a?z");
  EXPECT_TRUE(cp1251->asciiTransparent());
}

TEST(Codec, BuiltInPagesAndUnknownNumbers) {
  auto cp = Codec::forNumber(1250);
  ASSERT_TRUE(cp);
  EXPECT_EQ(cp->toUtf8("\x8A"), "Š");
  EXPECT_EQ(Codec(CodePage::Cp852).fromUtf8("Č"), "\xAC");
  for (int n : {0, -1, 9999, 65535}) EXPECT_FALSE(Codec::forNumber(n)) << n;
}

// Whether a text survives the page: exactly when fromUtf8 puts no "?" of its own.
TEST(Codec, FitsTellsWhetherEveryCharacterHasBytesInThePage) {
  struct Case {
    int page;
    const char* text;
    bool fits;
  };
  const Case cases[] = {
      {1250, "", true},
      {1250, "Hranice upřesněna v terénu? Ano.", true},
      {1250, "Les 森林", false},
      {1250, "€ a „uvozovky“", true},
      {852, "Čáp řeže Ůl", true},
      {852, "€", false},
      {852, "a\xFF" "b", false},  // not UTF-8
      {1252, "Š", true},
      {1252, "ř", false},
      {866, "Привет", true},  // through iconv
      {866, "Привет ř", false},
      {866, "a\xC3", false},  // a sequence cut at the end
  };
  for (const Case& c : cases) {
    auto codec = Codec::forNumber(c.page);
    ASSERT_TRUE(codec) << c.page;
    EXPECT_EQ(codec->fits(c.text), c.fits) << c.page << " " << c.text;
    const std::string back = codec->toUtf8(codec->fromUtf8(c.text));
    EXPECT_EQ(back == c.text, c.fits) << c.page << " " << c.text;
  }
  EXPECT_TRUE(lestra::platform::fitsCodePage("Žluťoučký kůň", CodePage::Cp852));
  EXPECT_FALSE(lestra::platform::fitsCodePage("森", CodePage::Cp852));
}
