#pragma once
// Field definitions and the values that travel between the table backends and
// their callers. Text is UTF-8 everywhere; backends convert at the file.
//
// Text forms (asString / setAsString):
//   date       "d.m.yyyy"            e.g. "5.3.2024" (what Czech users read)
//   time       "hh:mm:ss"            ".zzz" appended when milliseconds are set
//   timestamp  "d.m.yyyy hh:mm:ss"
//   float      shortest exact form with the process decimal separator
//   logical    "True" / "False"      (read also: ano/ne, yes/no, 1/0, T/F)
//   null       ""                    for every type
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lestra::formats::db {

enum class FieldType {
  String,     // fixed-size text (Paradox alpha, dBASE character)
  SmallInt,   // 16-bit integer
  Integer,    // 32-bit integer
  AutoInc,    // 32-bit integer assigned by the table
  Float,      // double (Paradox number, dBASE numeric with decimals)
  Currency,   // double held as money
  Bcd,        // decimal held as text of digits
  Date,
  Time,
  DateTime,
  Boolean,
  Memo,       // text blob
  FmtMemo,    // formatted text blob
  Blob,       // binary blob
  Graphic,    // picture blob
  Ole,
  Bytes,      // fixed-size binary
};

std::string_view fieldTypeName(FieldType type);

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  // String: characters; Bytes: bytes; blob types: bytes kept in the record
  // (Paradox leader); Bcd: digits after the point; otherwise 0.
  int size = 0;
  bool required = false;
};

struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date&) const = default;
};

struct TimeOfDay {
  int milliseconds = 0;  // since midnight
  bool operator==(const TimeOfDay&) const = default;
};

struct DateTime {
  Date date;
  TimeOfDay time;
  bool operator==(const DateTime&) const = default;
};

// Binary content (blob, graphic, bytes); text blobs travel as std::string.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

// monostate is null.
using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool, Date,
                           TimeOfDay, DateTime, Bytes>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Days since 1.1.0001 (that day is 1) and back; the proleptic Gregorian calendar.
std::int64_t daysFromDate(const Date& d);
Date dateFromDays(std::int64_t days);
bool isValidDate(const Date& d);

std::string formatDate(const Date& d);
std::optional<Date> parseDate(std::string_view text);  // "d.m.yyyy" or "yyyy-mm-dd"
std::string formatTime(const TimeOfDay& t);
std::optional<TimeOfDay> parseTime(std::string_view text);
std::string formatFloat(double v);  // uses the process decimal separator
std::optional<double> parseFloat(std::string_view text);  // "." or ","
std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<bool> parseBoolean(std::string_view text);

// The text form of a value (see the top of this file).
std::string valueToString(const Value& v);

// Converts a value to what a field of the given type holds; throws
// EngineError(InvalidValue) naming `object` when the value does not convert.
Value coerceValue(const Value& v, const FieldDef& def, const std::string& object);

// Compares two non-null values of one field type: <0, 0, >0. Null sorts first.
int compareValues(const Value& a, const Value& b);

}  // namespace lestra::formats::db
