/*
 * Converts, parses, formats and compares the Value variant that holds field contents. coerceValue
 * brings any Value to the form a field type stores, using the parse and conversion helpers, and
 * raises InvalidValue with the text, the type name and the field name when it cannot.
 * compareValues orders nulls first, compares numbers, dates and times as numbers, and compares
 * anything else as text. Dates follow the Gregorian rules in every year, with astronomical year
 * numbering, and daysFromDate and dateFromDays map them to a day count in which 1.1.0001 is day 1.
 * Number texts are read with '.' or ',' as the decimal mark and written with the platform's
 * separator.
 */
#include "formats/db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "formats/db/engine_error.h"
#include "platform/decimal.h"

namespace lestra::formats::db {

namespace {

// Only blanks and tabs are trimmed.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only ASCII letters are folded; all other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Year 1900 is not a leap year, 2000 is, and year 0 is as well.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads an unsigned number of at most maxDigits digits from the front of s.
std::optional<int> takeNumber(std::string_view& s, int maxDigits) {
  // Reading stops after maxDigits digits and leaves any further digits in s. Callers that need s
  // to be empty afterwards therefore reject longer numbers: "12345" read with 4 leaves "5".
  int value = 0, digits = 0;
  while (!s.empty() && s.front() >= '0' && s.front() <= '9' && digits < maxDigits) {
    value = value * 10 + (s.front() - '0');
    s.remove_prefix(1);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

// These names appear in the messages raised by badValue.
std::string_view fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::String: return "string";
    case FieldType::SmallInt: return "smallint";
    case FieldType::Integer: return "integer";
    case FieldType::AutoInc: return "autoinc";
    case FieldType::Float: return "float";
    case FieldType::Currency: return "currency";
    case FieldType::Bcd: return "bcd";
    case FieldType::Date: return "date";
    case FieldType::Time: return "time";
    case FieldType::DateTime: return "timestamp";
    case FieldType::Boolean: return "logical";
    case FieldType::Memo: return "memo";
    case FieldType::FmtMemo: return "fmtmemo";
    case FieldType::Blob: return "blob";
    case FieldType::Graphic: return "graphic";
    case FieldType::Ole: return "ole";
    case FieldType::Bytes: return "bytes";
  }
  return "unknown";
}

// Years run from -9999 to 9999, and the day must exist in its month, so 29 February passes only in
// a leap year.
bool isValidDate(const Date& d) {
  return d.year >= -9999 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= daysInMonth(d.year, d.month);
}

std::int64_t daysFromDate(const Date& d) {
  if (d.year < 1) {
    // The calendar repeats every 400 years (146097 days): count from a year >= 1.
    int cycles = (1 - d.year) / 400 + 1;
    return daysFromDate({d.year + 400 * cycles, d.month, d.day}) - std::int64_t{146097} * cycles;
  }
  // Days before the year, then before the month, then the day itself.
  std::int64_t y = d.year - 1;
  // Days before the year: y = 2000 gives 730000 + 500 - 20 + 5 = 730485, so 1 January of year 2001
  // is day 730486.
  std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < d.month; ++m) days += daysInMonth(d.year, m);
  return days + d.day;
}

Date dateFromDays(std::int64_t days) {
  Date d;
  if (days < 1) {
    // Years before 1 (astronomical numbering: the year before 1 is 0).
    std::int64_t cycles = (1 - days) / 146097 + 1;
    d = dateFromDays(days + 146097 * cycles);
    d.year -= static_cast<int>(400 * cycles);
    return d;
  }
  std::int64_t n = days - 1;  // days since 1.1.0001
  std::int64_t n400 = n / 146097;
  n %= 146097;
  // The clamps handle the last day of a 400-year cycle and of a leap year. Day 146097 gives n =
  // 146096; n100 is clamped from 4 to 3, leaving 36524; n4 = 24, leaving 1460; n1 is clamped from
  // 4 to 3, leaving 365. That is year 400, and the month loop then reaches its last day, 31
  // December.
  std::int64_t n100 = std::min<std::int64_t>(n / 36524, 3);
  n -= n100 * 36524;
  std::int64_t n4 = n / 1461;
  n %= 1461;
  std::int64_t n1 = std::min<std::int64_t>(n / 365, 3);
  n -= n1 * 365;
  d.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  d.month = 1;
  while (n >= daysInMonth(d.year, d.month)) {
    n -= daysInMonth(d.year, d.month);
    ++d.month;
  }
  d.day = static_cast<int>(n + 1);
  return d;
}

std::string formatDate(const Date& d) {
  char buf[32];
  // Years from 0 upward are padded to four digits, for example 5.3.0800. Negative years are
  // printed as they are.
  std::snprintf(buf, sizeof buf, d.year < 0 ? "%d.%d.%d" : "%d.%d.%04d", d.day, d.month, d.year);
  return buf;
}

// The separator after the first number chooses the form: '-' means year-month-day and '.' means
// day.month.year. Since takeNumber reads no sign, only non-negative years can be parsed.
std::optional<Date> parseDate(std::string_view text) {
  std::string_view s = trim(text);
  Date d;
  auto a = takeNumber(s, 4);
  if (!a || s.empty()) return std::nullopt;
  if (s.front() == '-') {  // yyyy-mm-dd
    s.remove_prefix(1);
    auto m = takeNumber(s, 2);
    if (!m || s.empty() || s.front() != '-') return std::nullopt;
    s.remove_prefix(1);
    auto day = takeNumber(s, 2);
    if (!day || !s.empty()) return std::nullopt;
    d = {*a, *m, *day};
  } else if (s.front() == '.') {  // d.m.yyyy
    s.remove_prefix(1);
    auto m = takeNumber(s, 2);
    if (!m || s.empty() || s.front() != '.') return std::nullopt;
    s.remove_prefix(1);
    auto y = takeNumber(s, 4);
    if (!y || !s.empty()) return std::nullopt;
    d = {*y, *m, *a};
  } else {
    return std::nullopt;
  }
  if (!isValidDate(d)) return std::nullopt;
  return d;
}

// Milliseconds are shown only when they are not zero: 3723004 ms gives 01:02:03.004, and 3723000
// ms gives 01:02:03.
std::string formatTime(const TimeOfDay& t) {
  int ms = t.milliseconds;
  char buf[32];
  if (ms % 1000 == 0)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
  return buf;
}

// Accepts h:m, h:m:s and h:m:s with a fraction after '.' or ','. After these parts nothing else
// may follow.
std::optional<TimeOfDay> parseTime(std::string_view text) {
  std::string_view s = trim(text);
  auto h = takeNumber(s, 2);
  if (!h || s.empty() || s.front() != ':') return std::nullopt;
  s.remove_prefix(1);
  auto m = takeNumber(s, 2);
  if (!m) return std::nullopt;
  int sec = 0, ms = 0;
  if (!s.empty() && s.front() == ':') {
    s.remove_prefix(1);
    auto x = takeNumber(s, 2);
    if (!x) return std::nullopt;
    sec = *x;
    if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
      s.remove_prefix(1);
      auto f = takeNumber(s, 3);
      if (!f) return std::nullopt;
      ms = *f;
    }
  }
  if (!s.empty() || *h > 23 || *m > 59 || sec > 59) return std::nullopt;
  return TimeOfDay{((*h * 60 + *m) * 60 + sec) * 1000 + ms};
}

std::string formatFloat(double v) {
  // NaN and the infinities are written as "0".
  if (std::isnan(v) || std::isinf(v)) return "0";
  // Plain digits, never an exponent: number texts are read by people and by
  // readers that know no exponent.
  char buf[400];
  // The fixed form of the largest double has about 310 digits, which the 400-byte buffer holds.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  char sep = platform::decimalSeparator();
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

std::optional<double> parseFloat(std::string_view text) {
  std::string s(trim(text));
  if (s.empty()) return std::nullopt;
  // Commas become dots so that both decimal marks are read. The leading '+' is skipped by hand,
  // and the whole text must be used.
  for (char& c : s)
    if (c == ',') c = '.';
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  double v = 0;
  auto res = std::from_chars(begin, s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::string_view s = trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, trailing characters and values outside the int64 range all give no value.
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Words are matched without regard to case after trimming; any other text gives no value.
std::optional<bool> parseBoolean(std::string_view text) {
  std::string_view s = trim(text);
  for (auto t : {"true", "t", "ano", "a", "yes", "y", "1"})
    if (equalsIgnoreCase(s, t)) return true;
  for (auto f : {"false", "f", "ne", "n", "no", "0"})
    if (equalsIgnoreCase(s, f)) return false;
  return std::nullopt;
}

// Null becomes empty text. A DateTime becomes its date, a blank and its time, which is the form
// coerceValue splits again at the first blank.
std::string valueToString(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return formatFloat(d); }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(const Date& d) const { return formatDate(d); }
    std::string operator()(const TimeOfDay& t) const { return formatTime(t); }
    std::string operator()(const DateTime& t) const {
      return formatDate(t.date) + " " + formatTime(t.time);
    }
    std::string operator()(const Bytes& b) const { return b.data; }
  };
  return std::visit(Visitor{}, v);
}

namespace {

[[noreturn]] void badValue(const Value& v, const FieldDef& def, const std::string& object) {
  throw EngineError(EngineErrorCode::InvalidValue, object,
                    "'" + valueToString(v) + "' is not a valid " +
                        std::string(fieldTypeName(def.type)) + " value for field " + def.name);
}

// Doubles are rounded to an integer; the 9.2e18 limit keeps them inside the int64 range. A text is
// first read as an integer and otherwise as a float, so "2.6" gives 3.
std::optional<std::int64_t> toInteger(const Value& v) {
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(std::nearbyint(*d));
  }
  if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto s = std::get_if<std::string>(&v)) {
    if (auto i = parseInteger(*s)) return i;
    if (auto d = parseFloat(*s); d && std::fabs(*d) < 9.2e18)
      return static_cast<std::int64_t>(std::nearbyint(*d));
  }
  return std::nullopt;
}

std::optional<double> toDouble(const Value& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (auto s = std::get_if<std::string>(&v)) return parseFloat(*s);
  return std::nullopt;
}

}  // namespace

Value coerceValue(const Value& v, const FieldDef& def, const std::string& object) {
  // Null passes unchanged. A blank text becomes null for every type except the text and binary
  // ones.
  if (isNull(v)) return v;
  if (auto s = std::get_if<std::string>(&v); s && trim(*s).empty() &&
      def.type != FieldType::String && def.type != FieldType::Memo &&
      def.type != FieldType::FmtMemo && def.type != FieldType::Blob &&
      def.type != FieldType::Bytes && def.type != FieldType::Graphic && def.type != FieldType::Ole)
    return std::monostate{};
  switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
      // Bytes put into a text field keep their raw data.
      if (auto b = std::get_if<Bytes>(&v)) return b->data;
      return valueToString(v);
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole:
    case FieldType::Bytes:
      if (auto s = std::get_if<std::string>(&v)) return Bytes{*s};
      if (std::holds_alternative<Bytes>(v)) return v;
      // badValue never returns, so no case falls through into the next one.
      badValue(v, def, object);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
      auto i = toInteger(v);
      if (!i) badValue(v, def, object);
      // The ranges are symmetric: "-32768" or "70000" for a SmallInt raises InvalidValue.
      std::int64_t lo = def.type == FieldType::SmallInt ? -32767 : -2147483647;
      std::int64_t hi = def.type == FieldType::SmallInt ? 32767 : 2147483647;
      if (*i < lo || *i > hi) badValue(v, def, object);
      return *i;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: {
      auto d = toDouble(v);
      if (!d || !std::isfinite(*d)) badValue(v, def, object);
      return *d;
    }
    case FieldType::Boolean:
      if (auto b = std::get_if<bool>(&v)) return *b;
      // Any nonzero integer is true.
      if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
      if (auto s = std::get_if<std::string>(&v))
        if (auto b = parseBoolean(*s)) return *b;
      badValue(v, def, object);
    case FieldType::Date:
      if (auto d = std::get_if<Date>(&v)) {
        if (!isValidDate(*d)) badValue(v, def, object);
        return *d;
      }
      if (auto t = std::get_if<DateTime>(&v)) return t->date;
      if (auto s = std::get_if<std::string>(&v)) {
        if (auto d = parseDate(*s)) return *d;
        // a timestamp text: take its date part
        auto space = s->find(' ');
        if (space != std::string::npos)
          if (auto d = parseDate(std::string_view(*s).substr(0, space))) return *d;
      }
      badValue(v, def, object);
    case FieldType::Time:
      if (auto t = std::get_if<TimeOfDay>(&v)) return *t;
      if (auto t = std::get_if<DateTime>(&v)) return t->time;
      if (auto s = std::get_if<std::string>(&v))
        if (auto t = parseTime(*s)) return *t;
      badValue(v, def, object);
    case FieldType::DateTime:
      if (auto t = std::get_if<DateTime>(&v)) return *t;
      if (auto d = std::get_if<Date>(&v)) return DateTime{*d, {}};
      if (auto s = std::get_if<std::string>(&v)) {
        std::string_view text = trim(*s);
        auto space = text.find(' ');
        // A date with no time part gives midnight; a time part that cannot be read makes the whole
        // text invalid.
        auto d = parseDate(text.substr(0, space));
        if (d) {
          if (space == std::string_view::npos) return DateTime{*d, {}};
          if (auto t = parseTime(text.substr(space + 1))) return DateTime{*d, *t};
        }
      }
      badValue(v, def, object);
  }
  badValue(v, def, object);
}

int compareValues(const Value& a, const Value& b) {
  bool an = isNull(a), bn = isNull(b);
  // Null sorts before any other value, and two nulls compare equal.
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  auto num = [](const Value& v) -> std::optional<double> {
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto d = std::get_if<Date>(&v)) return static_cast<double>(daysFromDate(*d));
    if (auto t = std::get_if<TimeOfDay>(&v)) return t->milliseconds;
    if (auto t = std::get_if<DateTime>(&v))
      return static_cast<double>(daysFromDate(t->date)) * 86400000.0 + t->time.milliseconds;
    return std::nullopt;
  };
  // Two integers are compared exactly, before the conversion to double below, which would round
  // values above 2^53.
  if (auto x = std::get_if<std::int64_t>(&a))
    if (auto y = std::get_if<std::int64_t>(&b)) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  auto x = num(a), y = num(b);
  // Mixed numeric kinds compare by number. A Date counts as its day number and a DateTime as
  // milliseconds from that day count.
  if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  // Anything else compares as text, byte by byte. A text against an integer therefore orders "10"
  // before "9".
  std::string s = valueToString(a), t = valueToString(b);
  int c = s.compare(t);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace lestra::formats::db
