#pragma once
// Working storage that one computation after another reuses on a thread, so
// that a recomputation repeated over a whole unit allocates nothing. A
// computation started from inside another (a message box runs events) gets
// storage of its own.

namespace lestra::forest::growth {

template <class T>
class ReusedStorage {
 public:
  ReusedStorage() : shared_(!busy()), value_(shared_ ? kept() : own_) { busy() = true; }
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
  T own_{};
  T& value_;
};

}  // namespace lestra::forest::growth
