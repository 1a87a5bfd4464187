#pragma once
// Elements for the graphics subsystem and the explorer: a periodic tick, an
// interval timer and the memory figures of the operating system.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/element.h"

namespace lestra::framework {

// Milliseconds of a monotonic clock.
std::int64_t MonotonicMilliseconds();

// Alarm is true, and restarts the interval, once Interval milliseconds have passed
// since the last alarm (the first question starts the count); never while paused.
class TTickElement : public TOwnerElement {
  LESTRA_CLASS(TTickElement, TOwnerElement)
  std::int32_t Interval() const { return interval_; }
  void SetInterval(std::int32_t milliseconds) { interval_ = milliseconds; }
  bool Pause() const { return pause_; }
  void SetPause(bool pause) { pause_ = pause; }
  bool Alarm();

 protected:
  virtual std::int64_t Now() const { return MonotonicMilliseconds(); }

 private:
  std::int32_t interval_ = 1000;
  bool pause_ = false;
  std::int64_t last_ = -1;  // time of the last alarm; -1 until first asked
};

// An interval written as text "h:m:s.ms". Alarm is true once the interval has
// passed since the last alarm (the first question starts the count); without
// MultiAlarm only the first alarm comes. AlarmCount counts the alarms.
class TTimeElement : public TOwnerElement {
  LESTRA_CLASS(TTimeElement, TOwnerElement)
  // "h:mm:ss.mmm".
  std::string IntervalText() const;
  // Also "s", "s.ms", "m:s" and "h:m:s"; an unreadable text is ignored.
  void SetIntervalText(std::string_view text);
  std::int64_t IntervalMilliseconds() const { return interval_; }
  bool MultiAlarm() const { return multiAlarm_; }
  void SetMultiAlarm(bool multi) { multiAlarm_ = multi; }
  std::int32_t AlarmCount() const { return alarmCount_; }
  bool Alarm();

 protected:
  virtual std::int64_t Now() const { return MonotonicMilliseconds(); }

 private:
  std::int64_t interval_ = 0;
  bool multiAlarm_ = false;
  std::int32_t alarmCount_ = 0;
  std::int64_t last_ = -1;
};

// Memory figures of this process and of the system, in bytes (MemoryLoad in per
// cent of physical memory in use), read anew on every access.
class TMemoryElement : public TOwnerElement {
  LESTRA_CLASS(TMemoryElement, TOwnerElement)
  double AlocatedMemory() const;  // resident memory of this process
  double AvailMemory() const;     // memory available for new allocations
  std::int32_t MemoryLoad() const;
  double TotalPhys() const;
  double AvailPhys() const;
  double TotalPageFile() const;  // physical memory plus swap
  double AvailPageFile() const;
  double TotalVirtual() const;   // address space of this process
  double AvailVirtual() const;
};

}  // namespace lestra::framework
