/*
 * Runs SQL against tables from a LocalTableProvider by copying each table a statement names into a
 * fresh in-memory SQLite database for that statement alone. The text is tokenized, stripped of
 * trailing semicolons, and older-dialect SUBSTRING, TRIM and EXTRACT calls are rewritten for
 * SQLite. Table references are then found through a Cursor over the significant tokens. Each
 * reference is loaded by Workspace::load and swapped in the token list for its quoted SQLite name
 * before placeholders are bound and the statement runs. After UPDATE, DELETE or INSERT changes
 * rows, the first named table is read back through fitValue, which checks each value against its
 * field, and then handed to replaceRows. ALTER TABLE skips SQLite: runAlter remaps the old rows to
 * the new field list and calls restructure.
 */
#include "formats/db/local_sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <deque>
#include <optional>

#include "formats/db/sql_sqlite.h"
#include "formats/db/sql_text.h"
#include "platform/codepage.h"

namespace lestra::formats::db {
namespace {

// Upper-cases in UTF-8, used for logical words such as TRUE and for call and keyword names before
// they are compared.
std::string upper(std::string_view s) { return platform::utf8Upper(s); }

// Case-insensitive comparison used for SQLite table names and for field names in ALTER TABLE.
bool sameName(std::string_view a, std::string_view b) { return platform::equalsIgnoreCase(a, b); }


// Significant tokens (no blanks or comments) by their position in the full list.
class Cursor {
 public:
  // Records the full-list position of every non-Space token. All k arguments below count
  // significant tokens only, and index(k) maps back so that rewrites can change the full list.
  // Only a reference to tokens is kept, so the vector must outlive the Cursor.
  explicit Cursor(const std::vector<SqlToken>& tokens) : tokens_(tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind != SqlTokenKind::Space) sig_.push_back(i);
    }
  }
  std::size_t size() const { return sig_.size(); }
  // Past the end this gives nullptr, so word and punct answer false there. index has no such check
  // and needs k < size().
  const SqlToken* at(std::size_t k) const { return k < sig_.size() ? &tokens_[sig_[k]] : nullptr; }
  std::size_t index(std::size_t k) const { return sig_[k]; }
  bool word(std::size_t k, std::string_view w) const {
    const SqlToken* t = at(k);
    return t && sqlWordIs(*t, w);
  }
  bool punct(std::size_t k, std::string_view p) const {
    const SqlToken* t = at(k);
    return t && t->kind == SqlTokenKind::Punct && t->text == p;
  }
  // The text near a token, for messages.
  std::string near(std::size_t k) const {
    std::string out;
    // Joins up to four significant tokens from k with single blanks. For example, from the start
    // of UPDATE x SET a = 1 it gives "UPDATE x SET a" in double quotes.
    for (std::size_t j = k; j < sig_.size() && j < k + 4; ++j) out += (j > k ? " " : "") + tokens_[sig_[j]].text;
    return out.empty() ? "end of statement" : "\"" + out + "\"";
  }

 private:
  const std::vector<SqlToken>& tokens_;
  std::vector<std::size_t> sig_;
};

// The span first..last lets a name written as several tokens (name, '.', DB) be replaced by one
// token while the rest are blanked.
struct TableRef {
  std::size_t first = 0;  // token positions in the full list
  std::size_t last = 0;
  std::string reference;  // as written, without quotes
};

// Keywords that can follow a table item. A word found here is never taken as a bare table name or
// alias, so FROM T WHERE does not read WHERE as an alias.
bool isClauseWord(const SqlToken& t) {
  static constexpr std::string_view words[] = {
      "WHERE", "GROUP",  "ORDER", "HAVING",  "JOIN",   "INNER",     "LEFT", "RIGHT",  "FULL", "OUTER",
      "CROSS", "ON",     "UNION", "SET",     "VALUES", "SELECT",    "LIMIT", "USING", "NATURAL",
      "EXCEPT", "INTERSECT", "ADD", "DROP",  "FROM",   "INTO"};
  for (std::string_view w : words) {
    if (sqlWordIs(t, w)) return true;
  }
  return false;
}

// A table name at k: 'path', "file" or a bare name, possibly with ".DB"/".DBF".
std::optional<TableRef> tableAt(const Cursor& c, std::size_t& k) {
  const SqlToken* t = c.at(k);
  if (!t) return std::nullopt;
  TableRef ref;
  ref.first = ref.last = c.index(k);
  // Strings and quoted names are taken whole after unquoting, so a path with backslashes and dots
  // is one reference.
  if (t->kind == SqlTokenKind::String || t->kind == SqlTokenKind::QuotedName) {
    ref.reference = unquoteSql(*t);
    ++k;
    return ref;
  }
  // On failure k is left unchanged, which lets callers stop a FROM list there.
  if (t->kind != SqlTokenKind::Word || isClauseWord(*t)) return std::nullopt;
  ref.reference = t->text;
  ++k;
  // The extension is joined only when '.', DB or DBF directly follow the name in the full list
  // with no blank tokens between them. For name.DB at full positions 5, 6 and 7, reference becomes
  // "name.DB", last becomes 7 and k moves past all three.
  if (c.punct(k, ".") && (c.word(k + 1, "DB") || c.word(k + 1, "DBF")) && c.index(k) == ref.last + 1 &&
      c.index(k + 1) == ref.last + 2) {
    ref.reference += "." + c.at(k + 1)->text;
    ref.last = c.index(k + 1);
    k += 2;
  }
  return ref;
}

// After AS the next token is skipped unchecked. Otherwise one word or quoted name that is not a
// clause word counts as the alias, so in FROM T x WHERE the x is skipped and WHERE is kept.
void skipAlias(const Cursor& c, std::size_t& k) {
  if (c.word(k, "AS")) {
    k += 2;
    return;
  }
  const SqlToken* t = c.at(k);
  if (t && (t->kind == SqlTokenKind::Word || t->kind == SqlTokenKind::QuotedName) && !isClauseWord(*t)) ++k;
}

enum class Kind { Select, Update, Delete, Insert, Alter };

// Decided by the first one or two significant tokens only. Anything else throws with the list of
// supported statements.
Kind classify(const Cursor& c) {
  if (c.word(0, "SELECT")) return Kind::Select;
  if (c.word(0, "UPDATE")) return Kind::Update;
  if (c.word(0, "DELETE")) return Kind::Delete;
  if (c.word(0, "INSERT")) return Kind::Insert;
  if (c.word(0, "ALTER") && c.word(1, "TABLE")) return Kind::Alter;
  throw SqlError("Local SQL cannot run this statement: " + c.near(0) +
                 " (SELECT, UPDATE, DELETE, INSERT and ALTER TABLE can)");
}

// The tables a statement names, the changed one (UPDATE, DELETE, INSERT) first.
std::vector<TableRef> findTables(const Cursor& c, Kind kind) {
  std::vector<TableRef> refs;
  // Reads one table and its alias. It returns false without moving k when no name is there, which
  // ends a comma list.
  auto take = [&](std::size_t& k) {
    auto ref = tableAt(c, k);
    if (!ref) return false;
    refs.push_back(*ref);
    skipAlias(c, k);
    return true;
  };
  std::size_t k = 0;
  if (kind == Kind::Update) {
    k = 1;
    if (!take(k)) throw SqlError("UPDATE: no table name at " + c.near(1));
  } else if (kind == Kind::Insert) {
    if (!c.word(1, "INTO")) throw SqlError("INSERT: expected INTO at " + c.near(1));
    k = 2;
    // The INSERT target is read without skipping an alias. The second tableAt call restarts from
    // position 2 and leaves k after the name, so a column list or a sub-select after it is scanned
    // by the loop below.
    if (!tableAt(c, k)) throw SqlError("INSERT: no table name at " + c.near(2));
    k = 2;
    refs.push_back(*tableAt(c, k));
  } else if (kind == Kind::Delete) {
    // Both DELETE FROM t and DELETE t are accepted. execute later inserts the missing FROM for
    // SQLite.
    k = c.word(1, "FROM") ? 2 : 1;
    if (!take(k)) throw SqlError("DELETE: no table name at " + c.near(k));
  }
  // FROM lists and JOINs of queries, at any depth of sub-selects.
  std::vector<bool> query{true};
  while (k < c.size()) {
    if (c.punct(k, "(")) {
      query.push_back(c.word(k + 1, "SELECT"));
      ++k;
    } else if (c.punct(k, ")")) {
      if (query.size() > 1) query.pop_back();
      ++k;
    } else if (query.back() && c.word(k, "FROM")) {
      ++k;
      while (take(k) && c.punct(k, ",")) ++k;
    } else if (query.back() && c.word(k, "JOIN")) {
      // LEFT, INNER and the like before JOIN fall to the final branch. The same table may be
      // collected more than once, and Workspace::load returns the copy it already made.
      ++k;
      take(k);
    } else {
      ++k;
    }
  }
  return refs;
}

// The name a table gets inside SQLite: its file name without folder and extension,
// so that "POROST.ODD" style column references keep working.
std::string baseName(std::string reference) {
  // Backslashes become slashes, the folder is dropped, and then the last extension is dropped
  // unless the dot is the first character. For example, c:\x\ZvlSt.DB becomes ZvlSt. A reference
  // with nothing left, such as a path ending in a slash, becomes T.
  std::replace(reference.begin(), reference.end(), '\\', '/');
  if (auto slash = reference.rfind('/'); slash != std::string::npos) reference.erase(0, slash + 1);
  if (auto dot = reference.rfind('.'); dot != std::string::npos && dot > 0) reference.erase(dot);
  return reference.empty() ? "T" : reference;
}

// The declared type gives the SQLite column its affinity, so text such as '12' stored into an
// INTEGER column becomes the integer 12. Alpha, Date, Time, Timestamp and Memo are declared TEXT.
const char* sqliteType(LocalFieldType type) {
  switch (type) {
    case LocalFieldType::Short:
    case LocalFieldType::Long:
    case LocalFieldType::AutoInc: return "INTEGER";
    case LocalFieldType::Logical: return "BOOLEAN";
    case LocalFieldType::Number:
    case LocalFieldType::Money:
    case LocalFieldType::Bcd: return "REAL";
    case LocalFieldType::Blob: return "BLOB";
    default: return "TEXT";
  }
}

// Logical counts as integral because it is held as Integer 0 or 1.
bool integral(LocalFieldType type) {
  return type == LocalFieldType::Short || type == LocalFieldType::Long || type == LocalFieldType::AutoInc ||
         type == LocalFieldType::Logical;
}

bool floating(LocalFieldType type) {
  return type == LocalFieldType::Number || type == LocalFieldType::Money || type == LocalFieldType::Bcd;
}

// Digits of a date or time part; -1 when the part is not 1 to 4 digits.
int digitsOf(std::string_view s) {
  if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  // At most four digits keeps std::stoi within int. Leading zeros are allowed, so 0012 gives 12.
  return std::stoi(std::string(s));
}

// Always yields at least one part, and adjacent separators yield an empty part: a--b gives a, an
// empty part, and b.
std::vector<std::string_view> splitAt(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

std::string twoDigits(int v) {
  std::string out = std::to_string(v);
  if (out.size() < 2) out.insert(out.begin(), '0');
  return out;
}

// "YYYY-MM-DD", "D.M.YYYY" or "M/D/YYYY" as "YYYY-MM-DD"; nullopt when no valid date.
std::optional<std::string> isoDate(std::string_view s) {
  int y = -1, m = -1, d = -1;
  // The dash form needs a four-digit first part, so a day-first form with dashes is not read as
  // year-first. Dots mean day first and slashes mean month first. Any other shape leaves -1 and
  // fails the check below, and the year is limited to 1 through 9999.
  if (auto p = splitAt(s, '-'); p.size() == 3 && p[0].size() == 4) {
    y = digitsOf(p[0]), m = digitsOf(p[1]), d = digitsOf(p[2]);
  } else if (auto p = splitAt(s, '.'); p.size() == 3) {
    d = digitsOf(p[0]), m = digitsOf(p[1]), y = digitsOf(p[2]);
  } else if (auto p = splitAt(s, '/'); p.size() == 3) {
    m = digitsOf(p[0]), d = digitsOf(p[1]), y = digitsOf(p[2]);
  }
  // February is allowed 29 days here. The next check rejects the 29th unless the year is divisible
  // by 4 and not by 100, or is divisible by 400, so a year divisible by 100 but not by 400 rejects
  // it.
  static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return std::nullopt;
  if (m == 2 && d == 29 && !(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return std::nullopt;
  std::string year = std::to_string(y);
  // Pads the year to four digits, so year 7 becomes 0007.
  year.insert(0, 4 - std::min<std::size_t>(4, year.size()), '0');
  return year + "-" + twoDigits(m) + "-" + twoDigits(d);
}

// "H:MM[:SS]" as "HH:MM:SS".
std::optional<std::string> isoTime(std::string_view s) {
  auto p = splitAt(s, ':');
  if (p.size() < 2 || p.size() > 3) return std::nullopt;
  // Seconds default to 0 when there are only two parts. For example, 9:05 gives 09:05:00, while
  // 24:00 and 9:60 are rejected.
  const int h = digitsOf(p[0]), m = digitsOf(p[1]), sec = p.size() == 3 ? digitsOf(p[2]) : 0;
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return std::nullopt;
  return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(sec);
}

std::optional<std::string> isoTimestamp(std::string_view s) {
  // Splits at the first blank or T. A date with no time part gets 00:00:00.
  const std::size_t blank = s.find_first_of(" T");
  auto date = isoDate(s.substr(0, blank));
  if (!date) return std::nullopt;
  if (blank == std::string_view::npos) return *date + " 00:00:00";
  auto time = isoTime(s.substr(blank + 1));
  if (!time) return std::nullopt;
  return *date + " " + *time;
}

// A value from SQLite in the representation of its field; raises SqlError when
// it does not fit, so that nothing is written.
SqlValue fitValue(const SqlValue& v, const LocalField& f, const std::string& table, std::size_t row) {
  // Null fits every field type and is returned unchecked.
  if (v.isNull()) return v;
  auto fail = [&](const std::string& why) -> SqlError {
    return SqlError("Table '" + table + "', row " + std::to_string(row + 1) + ", field " + f.name + ": " + why);
  };
  // Integer values pass as they are. For Logical, the texts TRUE, T, FALSE and F (any case) map by
  // first letter. Any other value goes through asFloat, and an SqlError there, a fraction or a
  // non-finite result is rejected: Float 3.0 becomes 3, while 3.5 fails.
  if (integral(f.type)) {
    std::int64_t i = 0;
    const std::string word = v.type() == SqlType::Text ? upper(v.asText()) : std::string();
    if (v.type() == SqlType::Integer) {
      i = v.asInteger();
    } else if (f.type == LocalFieldType::Logical && (word == "TRUE" || word == "T" || word == "FALSE" || word == "F")) {
      i = word[0] == 'T' ? 1 : 0;
    } else {
      double d = 0;
      try {
        d = v.asFloat();
      } catch (const SqlError&) {
        throw fail("'" + v.asText() + "' is not a whole number");
      }
      if (d != std::floor(d) || !std::isfinite(d)) throw fail(v.asText() + " is not a whole number");
      i = static_cast<std::int64_t>(d);
    }
    // Bounds: Short is -32768 to 32767, Long and AutoInc are 32-bit, and Logical is 0 to 1. Any
    // non-zero Logical is folded to 1 first, so 5 or -1 stores as 1.
    const std::int64_t lo = f.type == LocalFieldType::Short ? -32768 : f.type == LocalFieldType::Logical ? 0 : INT32_MIN;
    const std::int64_t hi = f.type == LocalFieldType::Short ? 32767 : f.type == LocalFieldType::Logical ? 1 : INT32_MAX;
    if (f.type == LocalFieldType::Logical && i != 0) i = 1;
    if (i < lo || i > hi) throw fail(std::to_string(i) + " is out of range");
    return SqlValue(i);
  }
  if (floating(f.type)) {
    // A Float passes unchanged. Other values are converted by asFloat or reported as not a number.
    // Size and decimals of Bcd are not checked here.
    if (v.type() == SqlType::Float) return v;
    try {
      return SqlValue(v.asFloat());
    } catch (const SqlError&) {
      throw fail("'" + v.asText() + "' is not a number");
    }
  }
  // Every remaining type is stored as text. Date, Time and Timestamp are rewritten in ISO form.
  // Alpha length is counted in UTF-8 characters, not bytes, and a size of 0 means no limit. Memo
  // and Blob are not checked.
  std::string text = v.asText();
  if (f.type == LocalFieldType::Date || f.type == LocalFieldType::Time || f.type == LocalFieldType::Timestamp) {
    const auto iso = f.type == LocalFieldType::Date   ? isoDate(text)
                     : f.type == LocalFieldType::Time ? isoTime(text)
                                                      : isoTimestamp(text);
    // The message says "date" for Timestamp as well as Date.
    if (!iso) throw fail("'" + text + "' is not a valid " + (f.type == LocalFieldType::Time ? "time" : "date"));
    return SqlValue(*iso);
  }
  if (f.type == LocalFieldType::Alpha && f.size > 0 && platform::utf8Length(text) > static_cast<std::size_t>(f.size)) {
    throw fail("'" + text + "' is longer than " + std::to_string(f.size) + " characters");
  }
  return SqlValue(std::move(text));
}

// The in-memory database of one statement with the tables it names.
class Workspace {
 public:
  // Each Workspace opens its own ":memory:" database, so nothing loaded survives from one
  // statement to the next.
  explicit Workspace(LocalTableProvider& provider) : provider_(provider), db_(":memory:") {
    // text comparisons of the table engines respect letter case, LIKE included
    db_.exec("PRAGMA case_sensitive_like = ON");
  }

  // key finds a table already loaded, reference is used in messages, and name is what the
  // rewritten SQL uses.
  struct Loaded {
    std::string key;        // the provider's name
    std::string reference;  // as written
    std::string name;       // inside SQLite
    std::vector<LocalField> fields;
  };

  // The key is resolved first, so two spellings of one table (a path and a bare name) share one
  // copy. Different files with the same base name get distinct names through uniqueName.
  const Loaded& load(const std::string& reference) {
    const std::string key = provider_.resolveTable(reference);
    for (const Loaded& t : tables_) {
      if (t.key == key) return t;
    }
    Loaded t{key, reference, uniqueName(baseName(reference)), provider_.fields(key)};
    // Checked before building CREATE TABLE, which would otherwise have an empty column list.
    if (t.fields.empty()) throw SqlError("Table '" + reference + "' has no fields");
    std::string create = "CREATE TABLE " + quoteSqlName(t.name) + " (";
    std::string insert = "INSERT INTO " + quoteSqlName(t.name) + " VALUES (";
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      create += (i ? ", " : "") + quoteSqlName(t.fields[i].name) + " " + sqliteType(t.fields[i].type);
      insert += (i ? ", ?" : "?");
    }
    db_.exec(create + ")");
    const std::vector<LocalRow> rows = provider_.readRows(key);
    // All rows are inserted in one transaction, in provider order, so the rowids follow that
    // order. Rows of the wrong length are resized to the field count with default SqlValues.
    db_.exec("BEGIN");
    SqliteStatement stmt(db_.get(), insert + ")");
    for (const LocalRow& row : rows) {
      if (row.size() == t.fields.size()) {
        stmt.bind(row);
      } else {
        LocalRow padded = row;
        padded.resize(t.fields.size());
        stmt.bind(padded);
      }
      stmt.step();
      stmt.reset();
    }
    db_.exec("COMMIT");
    tables_.push_back(std::move(t));
    return tables_.back();
  }

  sqlite3* db() const { return db_.get(); }

  // Reads a table back from SQLite in its fields' representation.
  std::vector<LocalRow> rowsOf(const Loaded& t) {
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < t.fields.size(); ++i) select += (i ? ", " : "") + quoteSqlName(t.fields[i].name);
    select += " FROM " + quoteSqlName(t.name) + " ORDER BY rowid";
    SqliteStatement stmt(db_.get(), select);
    std::vector<LocalRow> rows;
    while (stmt.step()) {
      LocalRow row;
      row.reserve(t.fields.size());
      for (std::size_t i = 0; i < t.fields.size(); ++i) {
        // rows.size() is the zero-based number of the row being built; fitValue adds one for the
        // message.
        row.push_back(fitValue(stmt.value(static_cast<int>(i)), t.fields[i], t.reference, rows.size()));
      }
      rows.push_back(std::move(row));
    }
    // Runs after fitting, so missing AutoInc values are seen as nulls.
    numberAutoIncrements(t.fields, rows);
    return rows;
  }

 private:
  // Tries base, then base_2, base_3 and so on until no loaded table has that name ignoring case.
  std::string uniqueName(const std::string& base) {
    std::string name = base;
    for (int n = 2; std::any_of(tables_.begin(), tables_.end(), [&](const Loaded& t) { return sameName(t.name, name); });
         ++n) {
      name = base + "_" + std::to_string(n);
    }
    return name;
  }

  // Rows inserted without a value in an autoincrement field are numbered after the highest.
  static void numberAutoIncrements(const std::vector<LocalField>& fields, std::vector<LocalRow>& rows) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (fields[f].type != LocalFieldType::AutoInc) continue;
      std::int64_t high = 0;
      for (const LocalRow& r : rows) {
        if (!r[f].isNull()) high = std::max(high, r[f].asInteger());
      }
      for (LocalRow& r : rows) {
        if (r[f].isNull()) r[f] = SqlValue(++high);
      }
    }
  }

  LocalTableProvider& provider_;
  SqliteHandle db_;
  std::deque<Loaded> tables_;  // loaded tables are referred to while more are added
};

// ---- functions of the older dialect that SQLite writes differently -----

std::size_t nextSignificant(const std::vector<SqlToken>& t, std::size_t i) {
  while (i < t.size() && t[i].kind == SqlTokenKind::Space) ++i;
  // Returns the first non-Space position at or after i, or t.size() when there is none.
  return i;
}

bool isPunct(const SqlToken& t, std::string_view p) { return t.kind == SqlTokenKind::Punct && t.text == p; }

// Declared ahead because splitCall translates each argument part, which allows nested calls.
std::vector<SqlToken> translateDialect(const std::vector<SqlToken>& in);

// The arguments of a call split at the given keywords (at depth 0), each translated.
struct CallParts {
  std::vector<std::string> keywords;  // upper case, "" for the first part
  std::vector<std::vector<SqlToken>> parts;
};

// Tracks depth so that only keywords outside inner parentheses split. Each split keyword is
// dropped and recorded in upper case. For x FROM 2 FOR 3, the keywords are "", FROM and FOR, and
// the parts are x, 2 and 3 with their blanks.
CallParts splitCall(const std::vector<SqlToken>& inner, std::initializer_list<std::string_view> words) {
  CallParts out{{""}, {{}}};
  int depth = 0;
  for (const SqlToken& t : inner) {
    if (isPunct(t, "(")) ++depth;
    if (isPunct(t, ")")) --depth;
    bool split = false;
    if (depth == 0 && t.kind == SqlTokenKind::Word) {
      for (std::string_view w : words) {
        if (sqlWordIs(t, w)) split = true;
      }
    }
    if (split) {
      out.keywords.push_back(upper(t.text));
      out.parts.emplace_back();
    } else {
      out.parts.back().push_back(t);
    }
  }
  for (auto& part : out.parts) part = translateDialect(part);
  return out;
}

// True for an empty part as well as for one made only of blanks.
bool blank(const std::vector<SqlToken>& part) {
  return std::all_of(part.begin(), part.end(), [](const SqlToken& t) { return t.kind == SqlTokenKind::Space; });
}

void append(std::vector<SqlToken>& out, const std::vector<SqlToken>& part) { out.insert(out.end(), part.begin(), part.end()); }
void append(std::vector<SqlToken>& out, SqlTokenKind kind, std::string text) { out.push_back({kind, std::move(text)}); }

// SUBSTRING(x FROM a FOR b) → substr(x, a, b); TRIM(LEADING c FROM x) → ltrim(x, c);
// EXTRACT(YEAR FROM d) → the year as an integer. Other calls stay as written.
bool translateCall(const std::string& name, const std::vector<SqlToken>& inner, std::vector<SqlToken>& out) {
  // Needs FROM as the first keyword and allows an optional FOR. Any other shape returns false
  // before appending, and the call stays as written. SUBSTRING(s FROM 2 FOR 3) becomes substr(s,
  // 2, 3), keeping the original blank tokens.
  if (name == "SUBSTRING") {
    CallParts c = splitCall(inner, {"FROM", "FOR"});
    if (c.parts.size() < 2 || c.keywords[1] != "FROM" || (c.parts.size() == 3 && c.keywords[2] != "FOR") ||
        c.parts.size() > 3)
      return false;
    append(out, SqlTokenKind::Word, "substr");
    append(out, SqlTokenKind::Punct, "(");
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      if (i) append(out, SqlTokenKind::Punct, ",");
      append(out, c.parts[i]);
    }
    append(out, SqlTokenKind::Punct, ")");
    return true;
  }
  // The part before FROM may start with LEADING, TRAILING or BOTH. That word and the blanks before
  // it are removed, and whatever remains becomes the second argument. TRIM(LEADING '0' FROM x)
  // becomes ltrim(x, '0'), and TRIM(BOTH FROM x) becomes trim(x).
  if (name == "TRIM") {
    CallParts c = splitCall(inner, {"FROM"});
    if (c.parts.size() != 2) return false;
    std::vector<SqlToken> what = c.parts[0];
    std::string function = "trim";
    const std::size_t first = nextSignificant(what, 0);
    if (first < what.size()) {
      if (sqlWordIs(what[first], "LEADING")) function = "ltrim";
      if (sqlWordIs(what[first], "TRAILING")) function = "rtrim";
      if (function != "trim" || sqlWordIs(what[first], "BOTH")) what.erase(what.begin(), what.begin() + first + 1);
    }
    append(out, SqlTokenKind::Word, function);
    append(out, SqlTokenKind::Punct, "(");
    append(out, c.parts[1]);
    if (!blank(what)) {
      append(out, SqlTokenKind::Punct, ",");
      append(out, what);
    }
    append(out, SqlTokenKind::Punct, ")");
    return true;
  }
  // The unit word selects a strftime format, and the result is cast to an integer. EXTRACT(MONTH
  // FROM d) becomes CAST(strftime('%m', d) AS INTEGER). An unknown unit returns false and the call
  // is kept.
  if (name == "EXTRACT") {
    CallParts c = splitCall(inner, {"FROM"});
    if (c.parts.size() != 2) return false;
    const std::size_t f = nextSignificant(c.parts[0], 0);
    if (f >= c.parts[0].size()) return false;
    static const std::pair<std::string_view, std::string_view> formats[] = {
        {"YEAR", "%Y"}, {"MONTH", "%m"}, {"DAY", "%d"}, {"HOUR", "%H"}, {"MINUTE", "%M"}, {"SECOND", "%S"}};
    for (auto [unit, format] : formats) {
      if (!sqlWordIs(c.parts[0][f], unit)) continue;
      append(out, tokenizeSql("CAST(strftime('" + std::string(format) + "', "));
      append(out, c.parts[1]);
      append(out, tokenizeSql(") AS INTEGER)"));
      return true;
    }
    return false;
  }
  return false;
}

// Every false return of translateCall happens before it appends anything, so out stays consistent.
// When a call is not translated, the name alone is copied and the loop goes on inside the
// parentheses, so nested calls are still rewritten.
std::vector<SqlToken> translateDialect(const std::vector<SqlToken>& in) {
  std::vector<SqlToken> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const SqlToken& t = in[i];
    const std::size_t open = nextSignificant(in, i + 1);
    if (t.kind == SqlTokenKind::Word && open < in.size() && isPunct(in[open], "(") &&
        (sqlWordIs(t, "SUBSTRING") || sqlWordIs(t, "TRIM") || sqlWordIs(t, "EXTRACT"))) {
      // Depth is counted from the "(" itself, so close stops at its matching ")". With no match,
      // close equals in.size() and the call is left as written.
      int depth = 0;
      std::size_t close = open;
      for (; close < in.size(); ++close) {
        if (isPunct(in[close], "(")) ++depth;
        if (isPunct(in[close], ")") && --depth == 0) break;
      }
      if (close < in.size()) {
        const std::vector<SqlToken> inner(in.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                                          in.begin() + static_cast<std::ptrdiff_t>(close));
        if (translateCall(upper(t.text), inner, out)) {
          i = close;
          continue;
        }
      }
    }
    out.push_back(t);
  }
  return out;
}

// Removes any mix of trailing blanks and semicolons, so SELECT 1 ; ; becomes SELECT 1. A statement
// with nothing left is rejected.
std::vector<SqlToken> withoutTrailingSemicolons(std::vector<SqlToken> tokens) {
  while (!tokens.empty() && (tokens.back().kind == SqlTokenKind::Space ||
                             (tokens.back().kind == SqlTokenKind::Punct && tokens.back().text == ";"))) {
    tokens.pop_back();
  }
  if (tokens.empty()) throw SqlError("Empty SQL statement");
  return tokens;
}

int readInt(const Cursor& c, std::size_t& k, const std::string& what) {
  const SqlToken* t = c.at(k);
  if (!t || t->kind != SqlTokenKind::Number || t->text.find_first_not_of("0123456789") != std::string::npos ||
      t->text.size() > 6) {
    throw SqlError("ALTER TABLE: expected the " + what + " at " + c.near(k));
  }
  ++k;
  return std::stoi(t->text);
}

std::int64_t runAlter(LocalTableProvider& provider, const Cursor& c) {
  // Starts after ALTER TABLE. All changes are made to a copy of the field list, and the provider
  // is called only once every clause has parsed.
  std::size_t k = 2;
  const auto ref = tableAt(c, k);
  if (!ref) throw SqlError("ALTER TABLE: no table name at " + c.near(2));
  const std::string key = provider.resolveTable(ref->reference);
  std::vector<LocalField> fields = provider.fields(key);
  // Each field of the new layout names the old column its values come from (-1: new).
  std::vector<int> source(fields.size());
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<int>(i);
  auto position = [&](const std::string& name) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (sameName(fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
  };
  // Clauses apply in order, so a later clause sees earlier ones. For example, DROP X, ADD X INT
  // replaces X with an empty field.
  do {
    const bool add = c.word(k, "ADD");
    if (!add && !c.word(k, "DROP")) throw SqlError("ALTER TABLE: expected ADD or DROP at " + c.near(k));
    ++k;
    if (c.word(k, "COLUMN")) ++k;
    const SqlToken* nameToken = c.at(k);
    if (!nameToken || (nameToken->kind != SqlTokenKind::Word && nameToken->kind != SqlTokenKind::QuotedName)) {
      throw SqlError("ALTER TABLE: expected a field name at " + c.near(k));
    }
    const std::string name = unquoteSql(*nameToken);
    ++k;
    if (!add) {
      const int at = position(name);
      if (at < 0) throw SqlError("Table '" + ref->reference + "' has no field " + name + " to drop");
      fields.erase(fields.begin() + at);
      source.erase(source.begin() + at);
      continue;
    }
    if (position(name) >= 0) throw SqlError("Table '" + ref->reference + "' already has a field " + name);
    const SqlToken* typeToken = c.at(k);
    if (!typeToken || typeToken->kind != SqlTokenKind::Word) {
      throw SqlError("ALTER TABLE: expected the type of " + name + " at " + c.near(k));
    }
    ++k;
    int size = 0, decimals = 0;
    bool hasSize = false;
    if (c.punct(k, "(")) {
      ++k;
      hasSize = true;
      size = readInt(c, k, "size of " + name);
      if (c.punct(k, ",")) {
        ++k;
        decimals = readInt(c, k, "scale of " + name);
      }
      if (!c.punct(k, ")")) throw SqlError("ALTER TABLE: expected \")\" at " + c.near(k));
      ++k;
    }
    fields.push_back(localFieldFromSqlType(name, typeToken->text, size, decimals, hasSize));
    source.push_back(-1);
  } while (c.punct(k, ",") && ++k);
  if (k < c.size()) throw SqlError("ALTER TABLE: unexpected " + c.near(k));
  if (fields.empty()) throw SqlError("Table '" + ref->reference + "' would be left without fields");

  // All rows are read and rebuilt in memory, then passed in a single restructure call.
  const std::vector<LocalRow> oldRows = provider.readRows(key);
  std::vector<LocalRow> rows;
  rows.reserve(oldRows.size());
  for (const LocalRow& old : oldRows) {
    LocalRow row(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int from = source[i];
      if (from >= 0 && static_cast<std::size_t>(from) < old.size()) row[i] = old[static_cast<std::size_t>(from)];
    }
    rows.push_back(std::move(row));
  }
  provider.restructure(key, fields, rows);
  return 0;
}

}  // namespace

// The type is matched in upper case, and the size is ignored by types that do not use it. CHAR
// needs 1 to 255. NUMERIC without a size gets 32 digits, with decimals taken as passed. BLOB with
// a second value of 1 becomes Memo.
LocalField localFieldFromSqlType(const std::string& name, const std::string& type, int size, int decimals,
                                 bool hasSize) {
  const std::string t = upper(type);
  LocalField f{name, LocalFieldType::Alpha, 0, 0};
  if (t == "CHAR" || t == "VARCHAR" || t == "CHARACTER") {
    if (!hasSize || size < 1 || size > 255) {
      throw SqlError("Field " + name + ": " + type + " needs a size from 1 to 255");
    }
    f.size = size;
  } else if (t == "SMALLINT") {
    f.type = LocalFieldType::Short;
  } else if (t == "INTEGER" || t == "INT") {
    f.type = LocalFieldType::Long;
  } else if (t == "AUTOINC") {
    f.type = LocalFieldType::AutoInc;
  } else if (t == "FLOAT" || t == "DOUBLE" || t == "REAL" || t == "NUMBER") {
    f.type = LocalFieldType::Number;
  } else if (t == "NUMERIC" || t == "DECIMAL") {
    f.type = LocalFieldType::Bcd;
    f.size = hasSize ? size : 32;
    f.decimals = decimals;
    if (f.size < 1 || f.size > 32 || f.decimals < 0 || f.decimals > f.size) {
      throw SqlError("Field " + name + ": " + type + " needs 1 to 32 digits and no more decimals than digits");
    }
  } else if (t == "MONEY") {
    f.type = LocalFieldType::Money;
  } else if (t == "DATE") {
    f.type = LocalFieldType::Date;
  } else if (t == "TIME") {
    f.type = LocalFieldType::Time;
  } else if (t == "TIMESTAMP") {
    f.type = LocalFieldType::Timestamp;
  } else if (t == "BOOLEAN" || t == "LOGICAL") {
    f.type = LocalFieldType::Logical;
  } else if (t == "MEMO") {
    f.type = LocalFieldType::Memo;
  } else if (t == "BLOB") {
    // BLOB(size, subtype): subtype 1 is a text memo
    f.type = hasSize && decimals == 1 ? LocalFieldType::Memo : LocalFieldType::Blob;
  } else {
    throw SqlError("Field " + name + ": unknown field type " + type);
  }
  return f;
}

SqlResult LocalSqlEngine::query(std::string_view sql, const SqlParameters& params) {
  // Translation happens before the Cursor is built, so the FROM inside a rewritten call is gone
  // before tables are looked for. Positions in tokens and in its copy rewritten stay identical.
  const std::vector<SqlToken> tokens = translateDialect(withoutTrailingSemicolons(tokenizeSql(sql)));
  const Cursor c(tokens);
  if (classify(c) != Kind::Select) throw SqlError("Only a SELECT statement returns rows: " + c.near(0));
  std::vector<SqlToken> rewritten = tokens;
  Workspace ws(provider_);
  for (const TableRef& ref : findTables(c, Kind::Select)) {
    // The first token of each reference becomes the quoted SQLite name, and the rest of its span
    // becomes empty blanks, so name.DB ends up as one name. An alias after it is kept.
    rewritten[ref.first] = {SqlTokenKind::QuotedName, quoteSqlName(ws.load(ref.reference).name)};
    for (std::size_t i = ref.first + 1; i <= ref.last; ++i) rewritten[i] = {SqlTokenKind::Space, ""};
  }
  const BoundSql bound = bindPlaceholders(rewritten, params, PlaceholderStyle::Question);
  SqliteStatement stmt(ws.db(), bound.text);
  stmt.bind(bound.values);
  return stmt.collect();
}

std::int64_t LocalSqlEngine::execute(std::string_view sql, const SqlParameters& params) {
  // Classification and ALTER TABLE use the untranslated tokens. SELECT is handed to query, which
  // tokenizes the text again, and its rows are discarded.
  const std::vector<SqlToken> tokens = withoutTrailingSemicolons(tokenizeSql(sql));
  const Cursor c(tokens);
  const Kind kind = classify(c);
  if (kind == Kind::Alter) return runAlter(provider_, c);
  if (kind == Kind::Select) {
    query(sql, params);
    return 0;
  }
  const std::vector<SqlToken> translated = translateDialect(tokens);
  const Cursor tc(translated);
  std::vector<SqlToken> rewritten = translated;
  Workspace ws(provider_);
  const std::vector<TableRef> refs = findTables(tc, kind);
  // These pointers stay valid while more tables are loaded because Workspace keeps them in a
  // deque.
  std::vector<const Workspace::Loaded*> loaded;
  for (const TableRef& ref : refs) {
    loaded.push_back(&ws.load(ref.reference));
    rewritten[ref.first] = {SqlTokenKind::QuotedName, quoteSqlName(loaded.back()->name)};
    for (std::size_t i = ref.first + 1; i <= ref.last; ++i) rewritten[i] = {SqlTokenKind::Space, ""};
  }
  // "DELETE table" is read as "DELETE FROM table"
  if (kind == Kind::Delete && !tc.word(1, "FROM")) rewritten[tc.index(0)].text += " FROM";
  const BoundSql bound = bindPlaceholders(rewritten, params, PlaceholderStyle::Question);
  SqliteStatement stmt(ws.db(), bound.text);
  stmt.bind(bound.values);
  while (stmt.step()) {
  }
  // This counts only the rows changed by the user's statement; the INSERTs made while loading ran
  // earlier.
  const std::int64_t changed = sqlite3_changes64(ws.db());
  // Only the first reference is written back; for UPDATE, DELETE and INSERT findTables puts the
  // changed table there. If rowsOf throws on a value that does not fit, replaceRows is never
  // called.
  if (changed > 0) {
    const Workspace::Loaded& target = *loaded.front();
    provider_.replaceRows(target.key, ws.rowsOf(target));
  }
  return changed;
}

}  // namespace lestra::formats::db
