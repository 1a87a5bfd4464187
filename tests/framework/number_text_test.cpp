/*
 * Tests conversions between numbers and text: reading floats written with either decimal
 * separator, writing floats in a 15-digit general format, reading decimal and "$"-prefixed
 * hexadecimal 32-bit integers, and formatFloat's fixed, number, exponent and general layouts. Most
 * float tests run twice through BothSeparators, once with each user separator. The general format
 * is also checked on random values against an independent rebuild from printf's digits.
 */
#include "framework/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "framework/separator_guard.h"

namespace lestra::framework {
namespace {

using test::SeparatorGuard;

// Each test of this suite runs once per parameter, with the user decimal separator set to that
// character by the guard while the fixture exists.
class BothSeparators : public ::testing::TestWithParam<char> {
 protected:
  SeparatorGuard guard{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Separators, BothSeparators, ::testing::Values(',', '.'),
                         [](const auto& info) {
                           // Gives the two instances readable names, Comma and Point, in place of
                           // numeric indices.
                           return std::string(info.param == ',' ? "Comma" : "Point");
                         });

// Texts read the same under either separator: the second attempt swaps it.
TEST_P(BothSeparators, ParseFloatTextAcceptsEitherSeparator) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  // Failing cases list value 0 because ParseFloatText, checked below on every case, yields 0 for
  // rejected text. "1,234" reads as 1.234, not as a thousands group, and only spaces are trimmed,
  // so "\t12" fails.
  const Case cases[] = {
      {"12.5", true, 12.5},
      {"12,5", true, 12.5},
      {"  -3,25  ", true, -3.25},
      {"+4", true, 4},
      {"007", true, 7},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1,5E-2", true, 0.015},
      {"2.5e+3", true, 2500},
      {"1,234", true, 1.234},
      {"1e-400", true, 0},  // underflow: too small to hold
      {std::string("12,5\0zz", 7), true, 12.5},
      {"1.234,5", false, 0},
      {"1,234.5", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1e", false, 0},
      {"e5", false, 0},
      {"1 2", false, 0},
      {"1.2.3", false, 0},
      {"12,5x", false, 0},
      {"\t12", false, 0},
      {"1e400", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"0x10", false, 0},
      {"\xff\xfe", false, 0},
      {"12\xc3", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    // -99 is a sentinel; on failure only the returned flag is checked, not the value.
    double value = -99;
    EXPECT_EQ(TryParseFloatText(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_EQ(IsFloatText(c.text), c.ok);
    EXPECT_DOUBLE_EQ(ParseFloatText(c.text), c.value);
  }
}

TEST_P(BothSeparators, ParseFloatTextReadsOnlyTheFirst63Characters) {
  // 63 characters are a number followed by blanks; what comes after is never read.
  EXPECT_DOUBLE_EQ(ParseFloatText("2,5" + std::string(60, ' ') + "junk"), 2.5);
  // With one blank fewer, the 'j' lands at character 63, inside what is read, so the text is
  // rejected and the result is 0.
  EXPECT_DOUBLE_EQ(ParseFloatText("2,5" + std::string(59, ' ') + "junk"), 0);
  // Seventy ones are cut to 63, a 1 followed by 62 digits, hence about 1.11e62.
  EXPECT_DOUBLE_EQ(ParseFloatText(std::string(70, '1')), 1.1111111111111111e62);
}

TEST(SwapDecimalSeparator, SwapsOnlyTheFirst) {
  // Only the first '.' or ',' is exchanged for the other, so "1.234,5" becomes "1,234,5", which
  // still fails as a number.
  EXPECT_EQ(SwapDecimalSeparator("1.234,5"), "1,234,5");
  EXPECT_EQ(SwapDecimalSeparator("1,5.2"), "1.5.2");
  EXPECT_EQ(SwapDecimalSeparator("15"), "15");
  EXPECT_EQ(SwapDecimalSeparator(""), "");
}

TEST_P(BothSeparators, FloatToTextGeneralFormat) {
  struct Case {
    double value;
    const char* text;  // written with ",", turned into the separator under test
  };
  // Exponent form is used when the decimal exponent, after rounding to 15 significant digits, is
  // below -4 or at least 15: 0.0001 stays plain but 0.00001 gives 1E-5. Trailing zeros are
  // dropped, and -0.0 prints as 0.
  const Case cases[] = {
      {12.5, "12,5"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {0.00012345, "0,00012345"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E15"},  // rounds to 15 digits first
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {-1234.5, "-1234,5"},
      {1.5e20, "1,5E20"},
      {-2e-7, "-2E-7"},
      {123456789.123, "123456789,123"},
      {1e300, "1E300"},
      {2.2250738585072014e-308, "2,2250738585072E-308"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    std::string expected = c.text;
    for (char& ch : expected)
      if (ch == ',') ch = GetParam();
    EXPECT_EQ(FloatToText(c.value), expected) << c.value;
  }
}

TEST_P(BothSeparators, FloatToTextReadsBack) {
  // Each value has at most 15 significant digits, so its text reads back to exactly the same
  // double.
  for (double v : {12.345, -0.5, 1e-5, 3.14159265358979, 1e20, 123456789012345.0, 7e-300})
    EXPECT_EQ(ParseFloatText(FloatToText(v)), v) << FloatToText(v);
}

// The general format built independently from printf's correctly rounded 15
// digits (the C locale writes "." and "e").
std::string referenceGeneral(double v) {
  char buf[64];
  // %.14e gives one digit before the point and 14 after, 15 significant digits correctly rounded,
  // e.g. 12.5 becomes "1.25000000000000e+01".
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // For that example, digits is "125" and exp10 is 1; trailing zeros are then dropped, but at
  // least one digit is kept.
  int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  // Same thresholds as FloatToText: below -4, or 15 and above, gives d.dddEn with a bare minus and
  // no plus sign.
  if (exp10 < -4 || exp10 >= 15) {
    out.append(digits, 0, 1);
    if (digits.size() > 1) out.append(".").append(digits, 1);
    return out.append("E").append(std::to_string(exp10));
  }
  // For 0.0001, exp10 is -4, giving "0." then three zeros then "1".
  if (exp10 < 0) return out.append("0.").append(-exp10 - 1, '0').append(digits);
  // Digits that end before the point are padded with zeros: 100 has digits "1" and exp10 2, so "1"
  // + "00". Otherwise the point goes after exp10 + 1 digits: 12.5 gives "12" "." "5".
  if (static_cast<int>(digits.size()) <= exp10 + 1)
    return out.append(digits).append(exp10 + 1 - digits.size(), '0');
  return out.append(digits, 0, exp10 + 1).append(".").append(digits, exp10 + 1);
}

TEST(FloatToText, AgreesWithCorrectlyRoundedDigits) {
  // The reference writes '.', so the separator is fixed to match it.
  SeparatorGuard guard('.');
  // The fixed seed yields the same 20000 values on every run.
  std::mt19937_64 rng(20261212);
  for (int i = 0; i < 20000; ++i) {
    // Any double from about 1e-20 to 1e16, and decimals with up to 6 places.
    std::uint64_t mantissa = (rng() >> 11) | (1ull << 52) | 1;
    double any = std::ldexp(static_cast<double>(mantissa), -static_cast<int>(rng() % 120) - 1);
    // An integer below 1e8 divided by 10^0 to 10^6 gives decimals with up to six places.
    double decimal = static_cast<double>(rng() % 100000000) / std::pow(10.0, rng() % 7);
    for (double v : {any, -any, decimal}) {
      // Only decimal can be zero, and zero is skipped.
      if (v == 0) continue;
      // ASSERT stops at the first mismatch; hexfloat prints the failing value exactly.
      ASSERT_EQ(FloatToText(v), referenceGeneral(v)) << std::hexfloat << v;
    }
  }
}

TEST(IntegerText, DecimalAndHexadecimal) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // "$" marks hexadecimal whose value must fit 32 bits, so "$FFFFFFFF" wraps to -1 while
  // "$100000000" fails. Decimal text must fit int32. Leading blanks are allowed but trailing ones
  // are not, and "0x" is no prefix. Failing cases list 0 because IntegerTextOrZero returns it.
  const Case cases[] = {
      {"12", true, 12},
      {"  -7", true, -7},
      {"+5", true, 5},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$100000000", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"1.5", false, 0},
      {"abc", false, 0},
      {"0x10", false, 0},
      {"\xc3\xa1", false, 0},
  };
  for (const auto& c : cases) {
    // 12345 is a sentinel; the value is checked only when parsing succeeds.
    std::int32_t value = 12345;
    EXPECT_EQ(TryParseIntegerText(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(IntegerTextOrZero(c.text), c.value) << c.text;
  }
}

TEST(FormatFloat, FixedNumberExponentAndGeneral) {
  struct Case {
    double value;
    FloatFormat format;
    int precision;
    int digits;
    const char* text;
  };
  // precision caps the significant digits. digits sets the places after the separator for Fixed
  // and Number, and the minimum exponent width for Exponent and General. An Exponent mantissa
  // shows precision digits, so 12345 with precision 3 and digits 2 gives 1,23E+04. Fixed falls
  // back to exponent form for 1e20.
  const Case cases[] = {
      {1234.5678, FloatFormat::Fixed, 15, 2, "1234,57"},
      {0.125, FloatFormat::Fixed, 15, 2, "0,13"},  // an exact half goes away from zero
      {-0.125, FloatFormat::Fixed, 15, 2, "-0,13"},
      {-0.001, FloatFormat::Fixed, 15, 2, "0,00"},  // no "-0,00"
      {0.006, FloatFormat::Fixed, 15, 2, "0,01"},
      {0.004, FloatFormat::Fixed, 15, 2, "0,00"},
      {999.999, FloatFormat::Fixed, 15, 2, "1000,00"},
      {2.5, FloatFormat::Fixed, 15, 0, "3"},
      {1.5, FloatFormat::Fixed, 15, 4, "1,5000"},
      {123456.78, FloatFormat::Fixed, 6, 2, "123457,00"},  // at most 6 significant digits
      {1e20, FloatFormat::Fixed, 15, 2, "1E20"},
      {1234567.891, FloatFormat::Number, 15, 2, "1 234 567,89"},
      {-1000, FloatFormat::Number, 15, 2, "-1 000,00"},
      {999, FloatFormat::Number, 15, 0, "999"},
      {1.5, FloatFormat::Exponent, 15, 4, "1,50000000000000E+0000"},
      {12345, FloatFormat::Exponent, 3, 2, "1,23E+04"},
      {-0.00015, FloatFormat::Exponent, 4, 0, "-1,500E-4"},
      {0, FloatFormat::Exponent, 3, 1, "0,00E+0"},
      {1e-5, FloatFormat::General, 15, 2, "1E-05"},
      {123.456, FloatFormat::General, 4, 0, "123,5"},
      {12345, FloatFormat::General, 4, 0, "1,235E4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatFloat(c.value, c.format, c.precision, c.digits, ',', ' '), c.text) << c.value;
}

}  // namespace
}  // namespace lestra::framework
