// Text forms and conversions of field values.
#include <gtest/gtest.h>

#include "formats/db/engine_error.h"
#include "formats/db/value.h"
#include "platform/decimal.h"

namespace db = lestra::formats::db;

// Day numbers count the proleptic Gregorian calendar with 1.1.0001 as day 1. The loop walks from
// before year 1 to near year 10000 in steps of 997 days, so every sampled number must map to a
// valid date and back to itself.
TEST(DbValue, DayNumbersAndDatesAreInverse) {
  EXPECT_EQ(db::daysFromDate({1, 1, 1}), 1);
  EXPECT_EQ(db::daysFromDate({1970, 1, 1}), 719163);  // as Paradox stores it
  for (std::int64_t d = -800000; d <= 3652000; d += 997) {
    db::Date date = db::dateFromDays(d);
    ASSERT_TRUE(db::isValidDate(date)) << d;
    ASSERT_EQ(db::daysFromDate(date), d) << d;
  }
  // The day after 29.2.2024 is 1.3.2024, so the leap day is counted once and February ends there.
  EXPECT_EQ(db::dateFromDays(db::daysFromDate({2024, 2, 29}) + 1), (db::Date{2024, 3, 1}));
  // Day 0 is 31.12. of year 0, so year 0 exists and sits directly before year 1.
  EXPECT_EQ(db::dateFromDays(0), (db::Date{0, 12, 31}));
}

TEST(DbValue, DateAndTimeTexts) {
  struct Case {
    const char* text;
    std::optional<db::Date> date;
  };
  // Day.month.year is accepted with or without leading zeros, as is year-month-day, and
  // surrounding spaces are ignored. A day the calendar lacks (29.2. in a common year, 31.4., month
  // 13), plain text, a missing year and empty text all give no date.
  const Case cases[] = {{"5.3.2024", db::Date{2024, 3, 5}},  {"05.03.2024", db::Date{2024, 3, 5}},
                        {"2024-03-05", db::Date{2024, 3, 5}}, {" 1.1.1970 ", db::Date{1970, 1, 1}},
                        {"29.2.2023", std::nullopt},          {"31.4.2024", std::nullopt},
                        {"1.13.2024", std::nullopt},          {"abc", std::nullopt},
                        {"1.1.", std::nullopt},               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(db::parseDate(c.text), c.date) << c.text;
  // The date is written day.month.year with no leading zeros, a form parseDate reads back.
  EXPECT_EQ(db::formatDate({2024, 3, 5}), "5.3.2024");
  // Time is printed as hh:mm:ss with two-digit fields. Milliseconds appear only when nonzero, so
  // 1234 ms prints as 00:00:01.234.
  EXPECT_EQ(db::formatTime({(13 * 3600 + 5 * 60 + 9) * 1000}), "13:05:09");
  EXPECT_EQ(db::formatTime({1234}), "00:00:01.234");
  EXPECT_EQ(db::parseTime("13:05:09")->milliseconds, (13 * 3600 + 5 * 60 + 9) * 1000);
  // Seconds may be omitted and the hour needs no leading zero. Hour 25 is refused.
  EXPECT_EQ(db::parseTime("7:30")->milliseconds, (7 * 3600 + 30 * 60) * 1000);
  EXPECT_FALSE(db::parseTime("25:00"));
}

// The separator is process-wide state, and formatting follows it. Whole values such as 33000000
// print with no exponent or fraction, and 0.1 prints as its short form. The test leaves the
// separator at '.'.
TEST(DbValue, NumbersUseTheProcessDecimalSeparator) {
  lestra::platform::setDecimalSeparator(',');
  EXPECT_EQ(db::formatFloat(12.5), "12,5");
  EXPECT_EQ(db::formatFloat(33000000), "33000000");
  EXPECT_EQ(db::formatFloat(0.1), "0,1");
  EXPECT_EQ(db::valueToString(db::Value{-3.25}), "-3,25");
  lestra::platform::setDecimalSeparator('.');
  EXPECT_EQ(db::formatFloat(12.5), "12.5");
  // Parsing takes ',' and '.' alike, whatever the current separator. Trailing junk gives no value.
  EXPECT_EQ(*db::parseFloat("12,5"), 12.5);
  EXPECT_EQ(*db::parseFloat("12.5"), 12.5);
  EXPECT_FALSE(db::parseFloat("12x"));
  // Surrounding spaces are skipped, but a fractional text is no integer.
  EXPECT_EQ(*db::parseInteger(" 42 "), 42);
  EXPECT_FALSE(db::parseInteger("4.2"));
}

TEST(DbValue, CoercionToFieldTypes) {
  db::FieldDef i{"I", db::FieldType::Integer, 0, false};
  db::FieldDef s{"S", db::FieldType::SmallInt, 0, false};
  db::FieldDef d{"D", db::FieldType::Date, 0, false};
  db::FieldDef l{"L", db::FieldType::Boolean, 0, false};
  EXPECT_EQ(std::get<std::int64_t>(db::coerceValue(std::string("12"), i, "t")), 12);
  // A double becomes an integer by rounding half to even, so 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(std::get<std::int64_t>(db::coerceValue(2.5, i, "t")), 2);  // ties to even
  EXPECT_EQ(std::get<std::int64_t>(db::coerceValue(3.5, i, "t")), 4);
  // Blank text coerces to null rather than failing.
  EXPECT_TRUE(db::isNull(db::coerceValue(std::string(" "), i, "t")));
  // 40000 lies outside the SmallInt range, so coercion throws instead of truncating.
  EXPECT_THROW(db::coerceValue(std::int64_t{40000}, s, "t"), db::EngineError);
  EXPECT_EQ(std::get<db::Date>(db::coerceValue(std::string("1.2.2003"), d, "t")), (db::Date{2003, 2, 1}));
  EXPECT_TRUE(std::get<bool>(db::coerceValue(std::string("ANO"), l, "t")));
  // The third argument of coerceValue is the table name. It appears in the error text, and the
  // error code is InvalidValue.
  try {
    db::coerceValue(std::string("x"), i, "ETAZ.DB");
    FAIL();
  } catch (const db::EngineError& e) {
    EXPECT_EQ(e.code(), db::EngineErrorCode::InvalidValue);
    EXPECT_NE(std::string(e.what()).find("ETAZ.DB"), std::string::npos);
  }
}
