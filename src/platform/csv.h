#pragma once
// Comma-separated values as RFC 4180 has them: fields are quoted when they hold
// a comma, a quote or a line break, a quote inside is doubled, records end with
// CR LF (a bare LF is read as well). Text is UTF-8.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::platform {

struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;  // line of the text where the record starts (1-based)
};

// A malformed text; line and column (in characters, 1-based) name the place.
class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t line, std::size_t column, const std::string& what);
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  const std::string& reason() const { return reason_; }

 private:
  std::size_t line_, column_;
  std::string reason_;
};

// Every record of text. Raises CsvError on invalid UTF-8, a quote inside an
// unquoted field, text after a closing quote or a quote left open. A line
// break after the last record ends it and adds none.
std::vector<CsvRecord> parseCsv(std::string_view text);

// One field, quoted when it must be.
std::string csvField(std::string_view text);
// Fields joined by commas, ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace lestra::platform
