#include "framework/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/decimal.h"

namespace lestra::framework {
namespace {

// Only this many leading characters of a number text are looked at.
constexpr std::size_t kMaxNumberText = 63;

// Reads the float grammar (blanks around, sign, digits, one separator, optional
// exponent) and hands a canonical copy to std::from_chars, so that the C locale
// never matters. With swapFirst the first "." or "," counts as the other one.
bool scanFloat(std::string_view text, char separator, bool swapFirst, double& value) {
  text = text.substr(0, kMaxNumberText);
  // A NUL ends the text, as in the fixed-width fields the data comes from.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;

  char buf[kMaxNumberText + 1];
  std::size_t n = 0;
  bool swapped = !swapFirst;
  std::size_t i = begin;
  auto current = [&]() -> char {
    char c = text[i];
    if (!swapped && (c == '.' || c == ',')) {
      swapped = true;
      c = c == '.' ? ',' : '.';
    }
    return c;
  };

  char c = i < end ? current() : '\0';
  if (c == '-' || c == '+') {
    if (c == '-') buf[n++] = '-';
    ++i;
    c = i < end ? current() : '\0';
  }
  int mantissaDigits = 0;
  while (i < end && c >= '0' && c <= '9') {
    buf[n++] = c;
    ++mantissaDigits;
    ++i;
    c = i < end ? current() : '\0';
  }
  if (i < end && c == separator) {
    buf[n++] = '.';
    ++i;
    c = i < end ? current() : '\0';
    while (i < end && c >= '0' && c <= '9') {
      buf[n++] = c;
      ++mantissaDigits;
      ++i;
      c = i < end ? current() : '\0';
    }
  }
  if (mantissaDigits == 0) return false;
  bool negativeExponent = false;
  if (i < end && (c == 'e' || c == 'E')) {
    buf[n++] = 'e';
    ++i;
    c = i < end ? current() : '\0';
    if (i < end && (c == '-' || c == '+')) {
      negativeExponent = c == '-';
      buf[n++] = c;
      ++i;
      c = i < end ? current() : '\0';
    }
    int exponentDigits = 0;
    while (i < end && c >= '0' && c <= '9') {
      buf[n++] = c;
      ++exponentDigits;
      ++i;
      c = i < end ? current() : '\0';
    }
    if (exponentDigits == 0) return false;
  }
  if (i != end) return false;

  double result = 0;
  auto [ptr, ec] = std::from_chars(buf, buf + n, result);
  if (ec == std::errc::result_out_of_range) {
    // The mantissa alone always fits, so the exponent's sign tells underflow
    // (a value too small to hold: 0) from overflow (not a number we can hold).
    if (!negativeExponent) return false;
    result = 0;
  } else if (ec != std::errc() || ptr != buf + n) {
    return false;
  }
  value = result;
  return true;
}

// Decimal digits of a value: value = 0.d1d2...dn * 10^exponent.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

void stripTrailingZerosOnly(Decimal& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Reads the digits and exponent of to_chars' scientific form "d.ddde+XX".
void readScientific(const char* p, const char* end, Decimal& d) {
  d.digits[d.count++] = *p++;
  if (*p == '.') ++p;
  while (p < end && *p != 'e') d.digits[d.count++] = *p++;
  ++p;  // 'e'
  int exp = 0;
  std::from_chars(*p == '+' ? p + 1 : p, end, exp);
  d.exponent = exp + 1;
}

// The first 20 significant digits, correctly rounded: enough for a later
// rounding at up to 18 digits to see the value's own digits.
void toDecimal(double value, Decimal& d) {
  d.negative = std::signbit(value);
  d.count = 0;
  d.exponent = 0;
  if (value == 0) return;
  char buf[40];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 19);
  (void)ec;
  readScientific(buf, end, d);
}

// The digits of a value that is a decimal of at most 15 significant digits and
// at most 8 decimals (most data: areas, volumes, counts), found without the
// slower general conversion. Such a decimal, when it reads back as the value, is
// also the value rounded to 15 digits (every 15-digit decimal survives a round
// trip through a double). false when the value is not one.
bool toShortDecimal(double value, Decimal& d) {
  static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  d.negative = std::signbit(value);
  d.count = 0;
  d.exponent = 0;
  double a = std::fabs(value);
  if (a == 0) return true;
  if (!(a >= 1e-8 && a < 1e15)) return false;
  for (int k = 0; k <= 8; ++k) {
    double m = a * powers[k];
    if (m >= 1e15) return false;
    // Nearest integer by a plain conversion; the check below makes it exact.
    auto n = static_cast<double>(static_cast<std::int64_t>(m + 0.5));
    if (n / powers[k] != a) continue;
    auto [end, ec] = std::to_chars(d.digits, d.digits + sizeof d.digits,
                                   static_cast<std::uint64_t>(n));
    (void)ec;
    d.count = static_cast<int>(end - d.digits);
    d.exponent = d.count - k;
    stripTrailingZerosOnly(d);
    return true;
  }
  return false;
}

void stripTrailingZeros(Decimal& d) {
  stripTrailingZerosOnly(d);
  if (d.count == 0) {
    d.exponent = 0;
    d.negative = false;
  }
}

// Keeps `keep` leading digits, rounding half away from zero; keep <= 0 rounds
// to the digit before the first one.
void roundDecimal(Decimal& d, int keep) {
  if (keep >= d.count) {
    stripTrailingZeros(d);
    return;
  }
  if (keep < 0) {
    d.count = 0;
    stripTrailingZeros(d);
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All nines (or nothing kept): the value became the next power of ten.
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    }
  }
  stripTrailingZeros(d);
}

void appendExponent(std::string& out, int exponent, int minDigits, bool plusSign) {
  if (exponent < 0) {
    out += '-';
    exponent = -exponent;
  } else if (plusSign) {
    out += '+';
  }
  char buf[8];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, exponent);
  (void)ec;
  for (int k = static_cast<int>(ptr - buf); k < minDigits; ++k) out += '0';
  out.append(buf, ptr);
}

void appendGeneral(std::string& out, const Decimal& d, int precision, int digits, char sep) {
  if (d.count == 0) {
    out += '0';
    return;
  }
  if (d.negative) out += '-';
  if (d.exponent > precision || d.exponent < -3) {
    out += d.digits[0];
    if (d.count > 1) {
      out += sep;
      out.append(d.digits + 1, d.count - 1);
    }
    out += 'E';
    appendExponent(out, d.exponent - 1, digits, false);
    return;
  }
  if (d.exponent <= 0) {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(d.digits, d.count);
    return;
  }
  if (d.count <= d.exponent) {
    out.append(d.digits, d.count);
    out.append(static_cast<std::size_t>(d.exponent - d.count), '0');
  } else {
    out.append(d.digits, d.exponent);
    out += sep;
    out.append(d.digits + d.exponent, d.count - d.exponent);
  }
}

void appendFixed(std::string& out, const Decimal& d, int digits, char sep, char thousands) {
  if (d.negative) out += '-';
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int k = 0; k < d.exponent; ++k) {
      if (thousands != 0 && k > 0 && (d.exponent - k) % 3 == 0) out += thousands;
      out += k < d.count ? d.digits[k] : '0';
    }
  }
  if (digits <= 0) return;
  out += sep;
  for (int k = 0; k < digits; ++k) {
    int index = d.exponent + k;
    out += index >= 0 && index < d.count ? d.digits[index] : '0';
  }
}

}  // namespace

std::string SwapDecimalSeparator(std::string_view text) {
  std::string result(text);
  auto pos = result.find_first_of(".,");
  if (pos != std::string::npos) result[pos] = result[pos] == '.' ? ',' : '.';
  return result;
}

bool TryParseFloatText(std::string_view text, double& value) {
  const char separator = platform::decimalSeparator();
  return scanFloat(text, separator, false, value) || scanFloat(text, separator, true, value);
}

double ParseFloatText(std::string_view text) {
  double value = 0;
  return TryParseFloatText(text, value) ? value : 0.0;
}

bool IsFloatText(std::string_view text) {
  double value = 0;
  return TryParseFloatText(text, value);
}

bool TryParseIntegerText(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    // Hexadecimal: up to 32 bits, taken as their two's-complement value.
    ++i;
    if (i == text.size()) return false;
    std::uint64_t bits = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      bits = bits * 16 + static_cast<std::uint64_t>(digit);
      if (bits > 0xFFFFFFFFull) return false;
    }
    auto u = static_cast<std::uint32_t>(bits);
    if (negative) u = 0u - u;
    value = static_cast<std::int32_t>(u);
    return true;
  }
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648LL) return false;
  }
  std::int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

std::int32_t IntegerTextOrZero(std::string_view text) {
  std::int32_t value = 0;
  return TryParseIntegerText(text, value) ? value : 0;
}

std::string formatFloat(double value, FloatFormat format, int precision, int digits,
                        char decimalSeparator, char thousandsSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = precision < 1 ? 1 : precision > 18 ? 18 : precision;
  std::string out;  // short results stay in the string's own buffer
  Decimal d;
  auto digitsKept = [&](const Decimal& x) {
    bool fixed = format == FloatFormat::Fixed || format == FloatFormat::Number;
    int decimals = digits < 0 ? 0 : digits > 18 ? 18 : digits;
    return fixed ? std::min(precision, x.exponent + decimals) : precision;
  };
  if (!toShortDecimal(value, d) || d.count > digitsKept(d) || digitsKept(d) > 15)
    toDecimal(value, d);
  switch (format) {
    case FloatFormat::General:
      digits = digits < 0 ? 0 : digits > 4 ? 4 : digits;
      roundDecimal(d, precision);
      appendGeneral(out, d, precision, digits, decimalSeparator);
      break;
    case FloatFormat::Exponent: {
      digits = digits < 0 ? 0 : digits > 4 ? 4 : digits;
      roundDecimal(d, precision);
      if (d.negative) out += '-';
      out += d.count > 0 ? d.digits[0] : '0';
      if (precision > 1) {
        out += decimalSeparator;
        for (int k = 1; k < precision; ++k) out += k < d.count ? d.digits[k] : '0';
      }
      out += 'E';
      appendExponent(out, d.count > 0 ? d.exponent - 1 : 0, digits, true);
      break;
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
      digits = digits < 0 ? 0 : digits > 18 ? 18 : digits;
      Decimal rounded = d;
      int keep = std::min(precision, d.exponent + digits);
      roundDecimal(rounded, keep);
      if (rounded.exponent > precision) {
        // Too many integer digits for the precision: the general form instead.
        roundDecimal(d, precision);
        appendGeneral(out, d, precision, 0, decimalSeparator);
      } else {
        appendFixed(out, rounded, digits, decimalSeparator,
                    format == FloatFormat::Number ? thousandsSeparator : '\0');
      }
      break;
    }
  }
  return out;
}

std::string FloatToText(double value) {
  return formatFloat(value, FloatFormat::General, 15, 0, platform::decimalSeparator(), '\0');
}

}  // namespace lestra::framework
