/*
 * Checks a tick element that alarms once per interval, a time element that parses interval text
 * and counts its alarms, and a memory element that reports figures read from the operating system.
 * The tick and time tests wrap the element in a subclass whose overridden Now returns a public
 * field. The test advances that field, so each Alarm call sees a chosen time instead of the real
 * clock.
 */
#include "framework/system_elements.h"

#include <gtest/gtest.h>

namespace lestra::framework {
namespace {

// Elements on a clock the test moves.
template <class Base>
class OnTestClock : public Base {
 public:
  // Starting time for every wrapped element; the tests only add to it.
  std::int64_t now = 1000;

 protected:
  std::int64_t Now() const override { return now; }
};

// The first Alarm at 1000 only starts the interval. At 1100 the Alarm property read fires it and
// restarts the interval from 1100. At 1250 a paused element reports nothing, and after unpausing
// the overdue alarm comes at once, restarting from 1250. At 1310 only 60 have passed, so there is
// no alarm.
TEST(TickElement, AlarmsOncePerIntervalAndNotWhilePaused) {
  OnTestClock<TTickElement> tick;
  tick.SetPropertyText("Interval", "100");
  EXPECT_FALSE(tick.Alarm()) << "the first question starts the interval";
  tick.now += 99;
  EXPECT_FALSE(tick.Alarm());
  tick.now += 1;
  EXPECT_TRUE(tick.GetPropertyBoolean("Alarm"));
  EXPECT_FALSE(tick.Alarm()) << "the alarm restarted the interval";
  tick.now += 150;
  tick.SetPause(true);
  EXPECT_FALSE(tick.Alarm());
  tick.SetPause(false);
  EXPECT_TRUE(tick.Alarm());
  tick.now += 60;
  EXPECT_FALSE(tick.Alarm()) << "the interval counts from the last alarm, not from the grid";
}

TEST(TimeElement, IntervalText) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // All cases share one element, so text that fails to parse ("1.x", "a:b", four fields, empty)
  // leaves the value shown by the previous case, 26:00:00.000. A bare number counts as seconds:
  // "90" shows as 0:01:30.000.
  const Case cases[] = {
      {"1:02:03.5", "1:02:03.500"}, {"0:0:1.250", "0:00:01.250"}, {"90", "0:01:30.000"},
      {"2:5", "0:02:05.000"},       {"26:00:00", "26:00:00.000"}, {"1.x", "26:00:00.000"},
      {"a:b", "26:00:00.000"},      {"1:2:3:4", "26:00:00.000"},  {"", "26:00:00.000"},
  };
  TTimeElement t;
  for (const Case& c : cases) {
    t.SetPropertyText("Interval", c.text);
    EXPECT_EQ(t.GetPropertyText("Interval"), c.shown) << c.text;
  }
}

// The first alarm comes at 1100 (count 1). At 1600 nothing fires until MultiAlarm is set; then 500
// have passed and an alarm fires at once (count 2), and another fires 100 later (count 3).
TEST(TimeElement, SingleAndMultipleAlarms) {
  OnTestClock<TTimeElement> t;
  t.SetIntervalText("0:0:0.100");
  EXPECT_FALSE(t.Alarm());
  t.now += 100;
  EXPECT_TRUE(t.Alarm());
  t.now += 500;
  EXPECT_FALSE(t.Alarm()) << "without MultiAlarm only the first alarm comes";
  EXPECT_EQ(t.GetPropertyInteger("AlarmCount"), 1);
  t.SetPropertyText("MultiAlarm", "True");
  EXPECT_TRUE(t.Alarm());
  t.now += 100;
  EXPECT_TRUE(t.Alarm());
  EXPECT_EQ(t.AlarmCount(), 3);
}

// The figures depend on the machine, so only ranges and orderings are checked. The loop also
// checks that every figure is published as a read-only property.
TEST(MemoryElement, FiguresFromTheSystem) {
  TMemoryElement m;
  double total = m.TotalPhys();
  EXPECT_GT(total, 1e6);
  EXPECT_GT(m.AvailPhys(), 0);
  EXPECT_LE(m.AvailPhys(), total);
  EXPECT_GE(m.TotalPageFile(), total);
  EXPECT_GT(m.AlocatedMemory(), 0);
  EXPECT_GE(m.MemoryLoad(), 0);
  EXPECT_LE(m.MemoryLoad(), 100);
  EXPECT_GT(m.TotalVirtual(), m.AvailVirtual());
  EXPECT_GT(m.AvailVirtual(), 0);
  // Whole byte counts as property text, not scientific notation.
  std::string text = m.GetPropertyText("TotalPhys");
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find('E'), std::string::npos) << text;
  for (const char* name : {"AlocatedMemory", "AvailMemory", "MemoryLoad", "TotalPhys", "AvailPhys",
                           "TotalPageFile", "AvailPageFile", "TotalVirtual", "AvailVirtual"}) {
    const PropertyInfo* p = m.ClassType().FindProperty(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->hasGetter && !p->hasSetter) << name;
  }
}

}  // namespace
}  // namespace lestra::framework
