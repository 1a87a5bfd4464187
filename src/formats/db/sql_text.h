#pragma once
// Reading SQL text: a tokenizer that knows quotes, comments and placeholders,
// and the rewriting of ":name" and "?" placeholders into numbered ones.
#include <string>
#include <string_view>
#include <vector>

#include "formats/db/sql_database.h"

namespace lestra::formats::db {

enum class SqlTokenKind {
  Space,       // blanks, line ends and comments
  Word,        // keywords and bare names
  Number,
  String,      // '...' with '' inside
  QuotedName,  // "..." with "" inside
  Parameter,   // ":name" or "?"
  Punct,
};

struct SqlToken {
  SqlTokenKind kind;
  std::string text;  // exactly as written
};

// Raises SqlError on an unterminated quote or comment.
std::vector<SqlToken> tokenizeSql(std::string_view sql);

// The content of a String or QuotedName token, quotes removed and doubled quotes undone.
std::string unquoteSql(const SqlToken& token);
// A name as an SQL identifier in double quotes.
std::string quoteSqlName(std::string_view name);

bool sqlWordIs(const SqlToken& token, std::string_view word);

// Joins tokens back into text. A number that ran straight into a word ("5and")
// gets a blank between them, as the older engines read it.
std::string joinSql(const std::vector<SqlToken>& tokens);

enum class PlaceholderStyle {
  Dollar,    // $1, $2 (PostgreSQL)
  Question,  // ?1, ?2 (SQLite)
};

struct BoundSql {
  std::string text;
  std::vector<SqlValue> values;  // values[i] belongs to placeholder i + 1
};

// Numbers the placeholders in order of appearance; a name used twice binds its value
// twice, "?" take the positional values in order. A placeholder without a value
// raises SqlError.
BoundSql bindPlaceholders(const std::vector<SqlToken>& tokens, const SqlParameters& params,
                          PlaceholderStyle style);

}  // namespace lestra::formats::db
