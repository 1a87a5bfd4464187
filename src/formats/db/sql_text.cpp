/*
 * Splits SQL text into tokens whose texts, joined back, give the input exactly, and then works on
 * those tokens: quotes are removed and added, keywords are compared, and the text is rejoined or
 * has its placeholders rewritten. tokenizeSql is the first step, and joinSql and bindPlaceholders
 * take its output. bindPlaceholders also collects the values in the order the numbered
 * placeholders need. Quotes inside strings and names are written doubled, and each routine here
 * either undoes or produces that form.
 */
#include "formats/db/sql_text.h"
#include "platform/codepage.h"

#include <cctype>

namespace lestra::formats::db {
namespace {

// Bytes at or above 0x80 count as name characters, so names in national encodings stay one Word
// token. A '$' may continue a name but cannot start one.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<SqlToken> tokenizeSql(std::string_view sql) {
  std::vector<SqlToken> tokens;
  const std::size_t n = sql.size();
  std::size_t i = 0;
  // push takes the text from the token start up to the current i, so each branch first advances i
  // past its token and then pushes. No character is skipped or lost between tokens.
  auto push = [&](SqlTokenKind kind, std::size_t from) {
    tokens.push_back({kind, std::string(sql.substr(from, i - from))});
  };
  while (i < n) {
    const std::size_t start = i;
    const char c = sql[i];
    // At the end of the text next is '\0', so the two-character checks below need no bounds test
    // of their own.
    const char next = i + 1 < n ? sql[i + 1] : '\0';
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      push(SqlTokenKind::Space, start);
    } else if (c == '-' && next == '-') {
      while (i < n && sql[i] != '\n') ++i;
      push(SqlTokenKind::Space, start);
    } else if (c == '/' && next == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) throw SqlError("Unterminated comment in SQL text");
      i = end + 2;
      push(SqlTokenKind::Space, start);
    } else if (c == '\'' || c == '"') {
      ++i;
      for (;;) {
        if (i >= n) {
          throw SqlError(std::string("Unterminated ") + (c == '\'' ? "string" : "quoted name") +
                         " in SQL text: " + std::string(sql.substr(start, 40)));
        }
        if (sql[i] == c) {
          // A doubled quote belongs to the content and does not end the token, so 'it''s' stays
          // one String token of seven characters.
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      push(c == '\'' ? SqlTokenKind::String : SqlTokenKind::QuotedName, start);
    } else if (isDigit(c) || (c == '.' && isDigit(next))) {
      while (i < n && isDigit(sql[i])) ++i;
      // A fraction is optional; a leading '.' is accepted only when a digit follows, as checked
      // above.
      if (i < n && sql[i] == '.') {
        ++i;
        while (i < n && isDigit(sql[i])) ++i;
      }
      // The exponent is taken only when digits follow it. "2e+5" is one Number, while "1e" gives
      // Number "1" followed by Word "e".
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && isDigit(sql[j])) {
          i = j;
          while (i < n && isDigit(sql[i])) ++i;
        }
      }
      push(SqlTokenKind::Number, start);
    } else if (isNameStart(static_cast<unsigned char>(c))) {
      while (i < n && isNameChar(static_cast<unsigned char>(sql[i]))) ++i;
      push(SqlTokenKind::Word, start);
    } else if (c == ':' && isNameStart(static_cast<unsigned char>(next))) {
      // The colon must be followed by a name start. Otherwise ":" or "::" falls through to the
      // punctuation branch below.
      ++i;
      while (i < n && isNameChar(static_cast<unsigned char>(sql[i]))) ++i;
      push(SqlTokenKind::Parameter, start);
    } else if (c == '?') {
      ++i;
      push(SqlTokenKind::Parameter, start);
    } else {
      // These two-character operators stay whole. Anything else becomes a one-character Punct,
      // which keeps a "::" cast apart from a ":name" parameter.
      static constexpr std::string_view pairs[] = {"::", "<>", "<=", ">=", "!=", "||"};
      i += 1;
      for (std::string_view p : pairs) {
        if (sql.substr(start, 2) == p) {
          i = start + 2;
          break;
        }
      }
      push(SqlTokenKind::Punct, start);
    }
  }
  return tokens;
}

// Copies the text between the outer quotes and, after copying a quote character, skips the one
// that doubles it. So 'it''s' gives it's and "a""b" gives a"b.
std::string unquoteSql(const SqlToken& token) {
  if (token.kind != SqlTokenKind::String && token.kind != SqlTokenKind::QuotedName) return token.text;
  const char q = token.text.front();
  std::string out;
  for (std::size_t i = 1; i + 1 < token.text.size(); ++i) {
    out += token.text[i];
    if (token.text[i] == q) ++i;  // doubled quote
  }
  return out;
}

// Each inner double quote is doubled, so a"b becomes "a""b".
std::string quoteSqlName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

bool sqlWordIs(const SqlToken& token, std::string_view word) {
  return token.kind == SqlTokenKind::Word && platform::equalsIgnoreCase(token.text, word);
}

std::string joinSql(const std::vector<SqlToken>& tokens) {
  std::string out;
  const SqlToken* prev = nullptr;
  for (const SqlToken& t : tokens) {
    // Tokens that touched in the text, such as 5and, are joined with a blank so the number and the
    // word stay apart.
    if (prev && prev->kind == SqlTokenKind::Number && t.kind == SqlTokenKind::Word) out += ' ';
    out += t.text;
    prev = &t;
  }
  return out;
}

BoundSql bindPlaceholders(const std::vector<SqlToken>& tokens, const SqlParameters& params,
                          PlaceholderStyle style) {
  BoundSql bound;
  std::size_t nextPositional = 0;
  // placeholder(3) gives "$3" in Dollar style and "?3" in Question style.
  auto placeholder = [&](std::size_t number) {
    std::string text(1, style == PlaceholderStyle::Dollar ? '$' : '?');
    text += std::to_string(number);
    return text;
  };
  const SqlToken* prev = nullptr;
  for (const SqlToken& t : tokens) {
    if (prev && prev->kind == SqlTokenKind::Number && t.kind == SqlTokenKind::Word) bound.text += ' ';
    prev = &t;
    if (t.kind != SqlTokenKind::Parameter) {
      bound.text += t.text;
      continue;
    }
    if (t.text == "?") {
      // Each "?" takes the next positional value from left to right; the error names the 1-based
      // position.
      if (nextPositional >= params.positional().size()) {
        throw SqlError("No value for parameter ? number " + std::to_string(nextPositional + 1));
      }
      bound.values.push_back(params.positional()[nextPositional++]);
      bound.text += placeholder(bound.values.size());
      continue;
    }
    // Every use gets its own number: the server may deduce a different type for each.
    const std::string name = t.text.substr(1);
    const SqlValue* value = params.find(name);
    if (!value) throw SqlError("No value for parameter :" + name);
    bound.values.push_back(*value);
    bound.text += placeholder(bound.values.size());
  }
  return bound;
}

}  // namespace lestra::formats::db
