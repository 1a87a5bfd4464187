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
