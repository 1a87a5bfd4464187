#pragma once
// Number texts: reading numbers written with either decimal separator, and the
// general float format of property texts. The separator is the process-wide one
// of platform/decimal.h.
#include <cstdint>
#include <string>
#include <string_view>

namespace lestra::framework {

// The first character that is "." or "," replaced by the other one.
std::string SwapDecimalSeparator(std::string_view text);

// The first 63 characters read as a float with the user's separator (blanks
// around, optional sign, digits, one separator, optional exponent); failing that,
// after SwapDecimalSeparator; failing that too, 0.
double ParseFloatText(std::string_view text);
// Whether ParseFloatText would succeed by one of its two attempts.
bool IsFloatText(std::string_view text);
// ParseFloatText that reports failure instead of giving 0.
bool TryParseFloatText(std::string_view text, double& value);

// The general format of property texts: up to 15 significant digits, no trailing
// zeros, the user's decimal separator, no thousands separators; fixed notation for
// magnitudes in [0.0001, 1e15), otherwise mantissa + "E" + exponent ("1E-5").
std::string FloatToText(double value);

// Integer text as property assignment reads it: optional blanks, optional sign,
// decimal digits or "$" + hexadecimal digits. false when the text is not one or
// does not fit in 32 bits.
bool TryParseIntegerText(std::string_view text, std::int32_t& value);
// TryParseIntegerText, 0 when it fails.
std::int32_t IntegerTextOrZero(std::string_view text);

// The float formats of property and report texts:
//  General  - shortest of fixed or scientific with up to `precision` significant
//             digits; scientific ("1,5E20", "1E-5") when the decimal exponent is
//             above `precision` or the value is below 1e-4; `digits` is the least
//             number of exponent digits (0 to 4).
//  Exponent - "d,ddddE+ddd": `precision` significant digits, exponent with its sign
//             and at least `digits` digits.
//  Fixed    - `digits` decimals, rounded to at most `precision` significant
//             digits; General when the integer part has more than `precision` digits.
//  Number   - Fixed with thousands separators.
// Rounding of the decimal digits is half away from zero. A zero result has no sign.
enum class FloatFormat { General, Fixed, Exponent, Number };

// thousandsSeparator 0 means none (Number then equals Fixed).
std::string formatFloat(double value, FloatFormat format, int precision, int digits,
                        char decimalSeparator, char thousandsSeparator);

}  // namespace lestra::framework
