/*
 * Tests parseCsv and csvLine. A record ends at CRLF or LF, and a quoted field can carry commas,
 * doubled quotes and line breaks. Each record knows the line it starts on, and CsvError gives the
 * line, column and reason for text the parser won't read. The last test writes fields and parses
 * them back, so the writer and reader must agree on quoting.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

namespace lestra::platform {
namespace {

using Fields = std::vector<std::string>;

// Drops the line numbers, so cases compare fields only.
std::vector<Fields> fieldsOf(const std::vector<CsvRecord>& records) {
  std::vector<Fields> out;
  for (const auto& r : records) out.push_back(r.fields);
  return out;
}

TEST(Csv, ReadsRfc4180) {
  struct Case {
    const char* text;
    std::vector<Fields> records;
  };
  const Case cases[] = {
      {"", {}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,,\n", {{"a", "", ""}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"\"two\nlines\",z\r\n", {{"two\nlines", "z"}}},
      {"\"two\r\nlines\"\r\n", {{"two\r\nlines"}}},
      {"\"\"\n", {{""}}},
      {"a\rb\n", {{"a\rb"}}},  // a bare CR is text
      {"\n", {{""}}},
      {"žluťoučký,kůň\n", {{"žluťoučký", "kůň"}}},
  };
  // Empty input gives no records, but a lone line break gives one record with one empty field.
  for (const auto& c : cases) EXPECT_EQ(fieldsOf(parseCsv(c.text)), c.records) << c.text;
}

TEST(Csv, RecordsKnowTheirLine) {
  auto records = parseCsv("h\n\"a\nb\"\nc\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].line, 1u);
  EXPECT_EQ(records[1].line, 2u);
  EXPECT_EQ(records[2].line, 4u);
}

TEST(Csv, MalformedTextNamesLineAndColumn) {
  struct Case {
    std::string text;
    std::size_t line, column;
    const char* reason;
  };
  const Case cases[] = {
      {"a,b\nžá\xff\n", 2, 3, "invalid UTF-8"},
      {"a,\xc3\n", 1, 3, "invalid UTF-8"},
      {"\"a\nb\",\"x\xed\xa0\x80\"", 2, 6, "invalid UTF-8"},  // a surrogate
      {"a,b\"c\n", 1, 4, "quote inside an unquoted field"},
      {"a,\"b\"c\n", 1, 6, "text after a closing quote"},
      {"x\na,\"b\nc\n", 2, 3, "quoted field not closed"},
  };
  for (const auto& c : cases) {
    try {
      parseCsv(c.text);
      ADD_FAILURE() << "no error: " << c.text;
    } catch (const CsvError& e) {
      // Columns count characters, not bytes: in "žá\xff" the bad byte is column 3, though it is
      // the fifth byte.
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_EQ(e.column(), c.column) << c.text;
      EXPECT_EQ(e.reason(), c.reason) << c.text;
    }
  }
}

TEST(Csv, WrittenFieldsReadBack) {
  const Fields fields = {"plain", "", "a,b", "q\"uote", "line\nbreak", "cr\r\nlf", "ž"};
  const std::string line = csvLine(fields);
  // Only fields holding a comma, a quote or a line break are quoted, and each record ends with
  // CRLF.
  EXPECT_EQ(line, "plain,,\"a,b\",\"q\"\"uote\",\"line\nbreak\",\"cr\r\nlf\",ž\r\n");
  EXPECT_EQ(fieldsOf(parseCsv(line + line)), (std::vector<Fields>{fields, fields}));
}

}  // namespace
}  // namespace lestra::platform
