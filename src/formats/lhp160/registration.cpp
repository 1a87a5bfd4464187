/*
 * Adds the record reader class to a class registry; the no-argument form does this for the
 * program's registry at most once.
 */
#include "formats/lhp160/registration.h"

#include "formats/lhp160/univ_stare_lhp.h"

namespace lestra::formats::lhp160 {

void RegisterLhp160Classes(framework::TNemorClasses& r) { r.AddClass(TUnivStareLHP::StaticClass()); }

void RegisterLhp160Classes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLhp160Classes(framework::NemorClasses());
}

}  // namespace lestra::formats::lhp160
