/*
 * Reads and writes comma-separated text. parseCsv walks the text one UTF-8 character at a time
 * through a four-state machine, collecting bytes into field and fields into record, and tracks
 * line and column so each CsvError names the place where reading stopped. csvField and csvLine go
 * the other way for writing, quoting only where it is needed.
 */
#include "platform/csv.h"

#include "platform/codepage.h"

namespace lestra::platform {

CsvError::CsvError(std::size_t line, std::size_t column, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what),
      line_(line),
      column_(column),
      reason_(what) {}

std::vector<CsvRecord> parseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
  State state = State::FieldStart;
  CsvRecord record;
  std::string field;
  std::size_t line = 1, column = 1;  // place of the character being read
  // Where the open quote stood, so an unclosed field is reported at its start, not at the end of
  // the text.
  std::size_t quoteLine = 0, quoteColumn = 0;
  record.line = 1;
  auto endField = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
  };
  auto endRecord = [&](std::size_t nextLine) {
    endField();
    records.push_back(std::move(record));
    record = CsvRecord{};
    record.line = nextLine;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(text, pos, cp);
    if (len == 0) throw CsvError(line, column, "invalid UTF-8");
    // Multi-byte characters get '\0', which matches no delimiter, so they are copied whole through
    // bytes.
    const char c = len == 1 ? text[pos] : '\0';
    const std::string_view bytes = text.substr(pos, len);
    pos += len;
    // CR LF counts as one line break; a bare CR is an ordinary character.
    const bool lineBreak = c == '\n' || (c == '\r' && pos < text.size() && text[pos] == '\n');
    // The LF of a CR LF is consumed together with the CR so it is not read as a second break.
    if (c == '\r' && lineBreak) {
      ++pos;
    }
    switch (state) {
      case State::Quoted:
        if (c == '"') {
          state = State::AfterQuote;
        } else if (lineBreak) {
          // A break inside quotes is kept as the text had it, CR LF or LF.
          field += c == '\r' ? "\r\n" : "\n";
        } else {
          field += bytes;
        }
        break;
      // A second quote is an escaped quote, so "a""b" gives a"b; otherwise only a comma or a line
      // break may follow, and it ends the field as below.
      case State::AfterQuote:
        if (c == '"') {
          field += '"';
          state = State::Quoted;
          break;
        }
        if (c != ',' && !lineBreak) throw CsvError(line, column, "text after a closing quote");
        [[fallthrough]];
      case State::FieldStart:
      case State::Unquoted:
        if (c == ',') {
          endField();
          state = State::FieldStart;
        } else if (lineBreak) {
          // line is still that of the break, so the next record starts one line lower.
          endRecord(line + 1);
          state = State::FieldStart;
        } else if (c == '"') {
          if (state != State::FieldStart) throw CsvError(line, column, "quote inside an unquoted field");
          state = State::Quoted;
          quoteLine = line;
          quoteColumn = column;
        } else {
          field += bytes;
          state = State::Unquoted;
        }
        break;
    }
    if (lineBreak) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (state == State::Quoted) throw CsvError(quoteLine, quoteColumn, "quoted field not closed");
  // A text ending in a line break stops in FieldStart with an empty record and adds nothing; "a,"
  // ends with fields "a" and "", and an empty text gives no records.
  if (state != State::FieldStart || !record.fields.empty()) endRecord(line);
  return records;
}

std::string csvField(std::string_view text) {
  // Example: the text a"b becomes "a""b", with each quote doubled inside the outer pair.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += csvField(fields[i]);
  }
  return out + "\r\n";
}

}  // namespace lestra::platform
