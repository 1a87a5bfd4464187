/*
 * Implements the tick and interval-timer elements, the memory element, and the published
 * properties of all three. Both timers compare a monotonic millisecond clock, read through the
 * overridable Now, against the time of their last alarm. That time stays -1 until Alarm is first
 * asked, and the first call starts the count. The memory element parses /proc/meminfo and
 * /proc/self/status into name-to-bytes maps on every read and combines their figures. It takes the
 * address-space limit of the process as total virtual memory.
 */
#include "framework/system_elements.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace lestra::framework {

std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ------------------------------------------------------------ TTickElement

bool TTickElement::Alarm() {
  // A paused tick returns false without touching last_, so after unpausing the interval is still
  // measured from the previous alarm.
  if (pause_) return false;
  std::int64_t now = Now();
  // The first call only sets the reference time, so with Interval 1000 the first true comes 1000
  // ms after the first call; an Interval of 0 or less alarms on every call.
  if (last_ < 0) last_ = now;
  if (now - last_ < interval_) return false;
  last_ = now;
  return true;
}

// Alarm is computed on each read, so reading the property itself consumes an alarm and restarts
// the interval.
LESTRA_PROPERTIES(TTickElement) {
  using T = TTickElement;
  c.Computed<&T::Interval, &T::SetInterval>("Interval", Saving::Saved);
  c.Computed<&T::Pause, &T::SetPause>("Pause", Saving::Saved);
  c.Computed<&T::Alarm>("Alarm");
}

// ------------------------------------------------------------ TTimeElement

namespace {

// Digits only, at least one; false beyond what 64 bits hold comfortably.
bool ReadDigits(std::string_view text, std::int64_t& value) {
  // More than 12 digits is refused so the value*10 accumulation stays far inside int64; an empty
  // part, as in "1::2", also fails.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::string TwoDigits(std::int64_t n) {
  char buffer[8];
  // The int cast is enough because callers pass minutes or seconds below 60.
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n));
  return buffer;
}

}  // namespace

std::string TTimeElement::IntervalText() const {
  // Example: 3723500 ms gives 500 ms and 3723 s, written "1:02:03.500"; hours are neither padded
  // nor capped.
  std::int64_t ms = interval_ % 1000;
  std::int64_t seconds = interval_ / 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(ms));
  return std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
         TwoDigits(seconds % 60) + "." + fraction;
}

void TTimeElement::SetIntervalText(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Splits at every ':', so a leading or trailing colon yields an empty part that ReadDigits
  // rejects; text without ':' is a single part.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ':') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() > 3) return;
  std::string_view last = parts.back();
  std::int64_t ms = 0;
  // Only the last part may carry a fraction; a dot in an earlier part makes ReadDigits fail.
  if (auto dot = last.find('.'); dot != std::string_view::npos) {
    std::string_view fraction = last.substr(dot + 1);
    if (fraction.size() > 3 || !ReadDigits(fraction, ms)) return;
    // Likewise ".05" becomes 50 ms.
    for (std::size_t n = fraction.size(); n < 3; ++n) ms *= 10;  // ".5" is 500 ms
    last = last.substr(0, dot);
  }
  std::int64_t total = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::int64_t value = 0;
    if (!ReadDigits(i + 1 == parts.size() ? last : parts[i], value)) return;
    // Parts combine in base 60 from the left: "1:30" is 90 s, "2:03:04.5" is 7384 s plus 500 ms;
    // minutes or seconds above 59 are taken as they are.
    total = total * 60 + value;
  }
  interval_ = total * 1000 + ms;
  // The next Alarm restarts the count with the new interval; AlarmCount is not reset.
  last_ = -1;
}

bool TTimeElement::Alarm() {
  // Without MultiAlarm, Alarm stays false after the first alarm, even if the interval is set
  // again.
  if (!multiAlarm_ && alarmCount_ > 0) return false;
  std::int64_t now = Now();
  if (last_ < 0) last_ = now;
  if (now - last_ < interval_) return false;
  last_ = now;
  ++alarmCount_;
  return true;
}

LESTRA_PROPERTIES(TTimeElement) {
  using T = TTimeElement;
  // Interval is saved as text through IntervalText, not as a millisecond count.
  c.Computed<&T::IntervalText, &T::SetIntervalText>("Interval", Saving::Saved);
  c.Computed<&T::MultiAlarm, &T::SetMultiAlarm>("MultiAlarm", Saving::Saved);
  c.Computed<&T::AlarmCount>("AlarmCount");
  c.Computed<&T::Alarm>("Alarm");
}

// ---------------------------------------------------------- TMemoryElement

namespace {

// "Name:   value kB" lines of a /proc file, in bytes.
std::map<std::string, double> ProcFigures(const char* path) {
  std::map<std::string, double> figures;
  std::ifstream in(path);
  std::string line;
  // Each line is split at its first colon, and the text before it is the key. A line whose rest
  // does not start with a number is skipped. "kB" multiplies by 1024, so "VmRSS: 2048 kB" becomes
  // 2097152. A file that cannot be opened gives an empty map.
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream rest(line.substr(colon + 1));
    double value = 0;
    std::string unit;
    if (!(rest >> value)) continue;
    rest >> unit;
    figures[line.substr(0, colon)] = unit == "kB" ? value * 1024 : value;
  }
  return figures;
}

double Figure(const std::map<std::string, double>& figures, const char* name) {
  auto it = figures.find(name);
  // A missing figure reads 0, so an unreadable /proc file makes every derived figure 0.
  return it == figures.end() ? 0 : it->second;
}

double MemInfo(const char* name) { return Figure(ProcFigures("/proc/meminfo"), name); }

double AddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    return static_cast<double>(limit.rlim_cur);
  // Without a finite RLIMIT_AS the total is 2^47 bytes on 64-bit builds and 3 << 30 bytes
  // otherwise.
  return static_cast<double>(sizeof(void*) == 8 ? (std::int64_t{1} << 47) : (std::int64_t{3} << 30));
}

}  // namespace

double TMemoryElement::AlocatedMemory() const {
  return Figure(ProcFigures("/proc/self/status"), "VmRSS");
}
double TMemoryElement::AvailMemory() const { return AvailPhys(); }

std::int32_t TMemoryElement::MemoryLoad() const {
  // Both figures come from one parse of the file.
  auto figures = ProcFigures("/proc/meminfo");
  double total = Figure(figures, "MemTotal");
  // A missing MemTotal answers 0 instead of dividing by zero.
  if (total <= 0) return 0;
  double used = total - Figure(figures, "MemAvailable");
  // Example: MemTotal 8 GiB and MemAvailable 2 GiB give 75; the per cent is truncated.
  return static_cast<std::int32_t>(used * 100 / total);
}

double TMemoryElement::TotalPhys() const { return MemInfo("MemTotal"); }
double TMemoryElement::AvailPhys() const { return MemInfo("MemAvailable"); }

double TMemoryElement::TotalPageFile() const {
  auto figures = ProcFigures("/proc/meminfo");
  return Figure(figures, "MemTotal") + Figure(figures, "SwapTotal");
}

double TMemoryElement::AvailPageFile() const {
  auto figures = ProcFigures("/proc/meminfo");
  return Figure(figures, "MemAvailable") + Figure(figures, "SwapFree");
}

double TMemoryElement::TotalVirtual() const { return AddressSpace(); }

double TMemoryElement::AvailVirtual() const {
  double used = Figure(ProcFigures("/proc/self/status"), "VmSize");
  double total = AddressSpace();
  // Clamped to 0 once VmSize reaches the limit.
  return used < total ? total - used : 0;
}

LESTRA_PROPERTIES(TMemoryElement) {
  using T = TMemoryElement;
  c.Computed<&T::AlocatedMemory>("AlocatedMemory");
  c.Computed<&T::AvailMemory>("AvailMemory");
  c.Computed<&T::MemoryLoad>("MemoryLoad");
  c.Computed<&T::TotalPhys>("TotalPhys");
  c.Computed<&T::AvailPhys>("AvailPhys");
  c.Computed<&T::TotalPageFile>("TotalPageFile");
  c.Computed<&T::AvailPageFile>("AvailPageFile");
  c.Computed<&T::TotalVirtual>("TotalVirtual");
  c.Computed<&T::AvailVirtual>("AvailVirtual");
}

}  // namespace lestra::framework
