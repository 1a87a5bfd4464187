#pragma once
// Bark-free presentation of the volumes of species rows. The stored volumes
// are with bark; while the program-wide switch is on, the six volume
// properties read the stored value times the bark factor and store a written
// value divided by it (both rounded to the nearest integer, ties to even).
// Every computation on stored volumes holds an ObjemySKurou guard, which turns
// the switch off and gives the former state back on every path.
#include <cstdint>

namespace lestra::forest {

// 0.90909 for coniferous species, 0.86956 for broadleaved ones.
inline constexpr double kFaktorKuryJehlicnate = 0.90909;
inline constexpr double kFaktorKuryListnate = 0.86956;

// Off at program start.
bool ObjemyBezKury();
void SetObjemyBezKury(bool on);

// The presented value of a stored volume (the stored value itself while the
// switch is off), and the stored value of a presented one.
std::int32_t ObjemKPrezentaci(std::int32_t ulozeny, bool jehlicnaty);
std::int32_t ObjemKUlozeni(std::int32_t prezentovany, bool jehlicnaty);

// The switch set as asked for the guard's lifetime; the former state comes
// back on every path, an exception included.
class BarkSwitch {
 public:
  explicit BarkSwitch(bool on) : previous_(ObjemyBezKury()) { SetObjemyBezKury(on); }
  ~BarkSwitch() { SetObjemyBezKury(previous_); }
  BarkSwitch(const BarkSwitch&) = delete;
  BarkSwitch& operator=(const BarkSwitch&) = delete;

 private:
  bool previous_;
};

// Stored volumes for the guard's lifetime.
class ObjemySKurou {
 public:
  ObjemySKurou() : predchozi_(ObjemyBezKury()) { SetObjemyBezKury(false); }
  ~ObjemySKurou() { SetObjemyBezKury(predchozi_); }
  ObjemySKurou(const ObjemySKurou&) = delete;
  ObjemySKurou& operator=(const ObjemySKurou&) = delete;

 private:
  bool predchozi_;
};

}  // namespace lestra::forest
