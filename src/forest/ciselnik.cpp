#include "forest/ciselnik.h"

namespace lestra::forest {

LESTRA_PROPERTIES(tciselnik) {}

}  // namespace lestra::forest
