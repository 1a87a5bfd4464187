/*
 * Checks the SQL text layer: the tokenizer keeps quoted strings, quoted names and comments whole,
 * binding rewrites only the bare :name and ? markers into numbered positions with their values in
 * order, joining puts a blank where a number runs into a word, and an unclosed quote or comment or
 * an unset parameter throws SqlError.
 */
#include "formats/db/sql_text.h"

#include <gtest/gtest.h>

namespace lestra::formats::db {
namespace {

TEST(SqlText, PlaceholdersOutsideQuotesAndCommentsOnly) {
  const auto tokens = tokenizeSql(
      "select ':a', \":b\", x::text -- :c ?\n from 'c:\\x\\ZvlSt.DB' where a=:ridId /* :d */ and b=? and c=:RIDID");
  // Names match without regard to case, so :ridId and :RIDID both take the value set as ridid;
  // each occurrence gets its own position ($1 and $3), and the bare ? between them takes the next
  // added value, "q".
  const BoundSql b = bindPlaceholders(tokens, SqlParameters().set("ridid", 5).add("q"), PlaceholderStyle::Dollar);
  EXPECT_EQ(b.text,
            "select ':a', \":b\", x::text -- :c ?\n from 'c:\\x\\ZvlSt.DB' where a=$1 /* :d */ and b=$2 and c=$3");
  ASSERT_EQ(b.values.size(), 3u);
  EXPECT_EQ(b.values[0], SqlValue(5));
  EXPECT_EQ(b.values[1], SqlValue("q"));
  EXPECT_EQ(b.values[2], SqlValue(5));
  EXPECT_EQ(bindPlaceholders(tokenizeSql("x=?"), SqlParameters().add(1), PlaceholderStyle::Question).text, "x=?1");
}

TEST(SqlText, NumberRunningIntoAWordGetsABlank) {
  EXPECT_EQ(joinSql(tokenizeSql("where ODDELENI=12and POROST='1' and x=1.5e3or y=2e")),
            "where ODDELENI=12 and POROST='1' and x=1.5e3 or y=2 e");
}

TEST(SqlText, QuotesAndErrors) {
  const auto tokens = tokenizeSql("'it''s' \"a\"\"b\"");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].kind, SqlTokenKind::String);
  EXPECT_EQ(unquoteSql(tokens[0]), "it's");
  EXPECT_EQ(tokens[2].kind, SqlTokenKind::QuotedName);
  EXPECT_EQ(unquoteSql(tokens[2]), "a\"b");
  EXPECT_EQ(quoteSqlName("a\"b"), "\"a\"\"b\"");
  EXPECT_THROW(tokenizeSql("select 'abc"), SqlError);
  EXPECT_THROW(tokenizeSql("select /* abc"), SqlError);
  EXPECT_THROW(bindPlaceholders(tokenizeSql("a=:x"), {}, PlaceholderStyle::Dollar), SqlError);
}

}  // namespace
}  // namespace lestra::formats::db
