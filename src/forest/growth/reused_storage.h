#pragma once
// Working storage that one computation after another reuses on a thread, so
// that a recomputation repeated over a whole unit allocates nothing. A
// computation started from inside another (a message box runs events) gets
// storage of its own.

#include <optional>

namespace lestra::forest::growth {

template <class T>
class ReusedStorage {
 public:
  ReusedStorage() : shared_(!busy()), value_(shared_ ? kept() : own_.emplace()) { busy() = true; }
  ~ReusedStorage() {
    if (shared_) busy() = false;
  }
  ReusedStorage(const ReusedStorage&) = delete;
  ReusedStorage& operator=(const ReusedStorage&) = delete;
  T& operator*() { return value_; }

 private:
  static T& kept() {
    thread_local T value;
    return value;
  }
  static bool& busy() {
    thread_local bool value = false;
    return value;
  }
  const bool shared_;
  std::optional<T> own_;  // made only when the kept value is in use
  T& value_;
};

}  // namespace lestra::forest::growth
