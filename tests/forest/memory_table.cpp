#include "memory_table.h"

namespace lestra::forest {

LESTRA_PROPERTIES(TMemoryTable) {}

}  // namespace lestra::forest
