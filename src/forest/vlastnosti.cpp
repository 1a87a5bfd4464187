#include "forest/vlastnosti.h"

namespace lestra::forest {

LESTRA_PROPERTIES(TVlastnosti) {
  c.Computed<&TVlastnosti::GetBarva_cis>("barva_cis");
}

TVlastnostiMN::TVlastnostiMN() : TLesniMnozina(TVlastnosti::StaticClass(), "VLAS") {}

LESTRA_PROPERTIES(TVlastnostiMN) {}

LESTRA_PROPERTIES(TVlastnostiSloupcu) {}

TVlastnostiSloupcuMN::TVlastnostiSloupcuMN()
    : TLesniMnozina(TVlastnostiSloupcu::StaticClass(), "SLOUP") {}

LESTRA_PROPERTIES(TVlastnostiSloupcuMN) {}

}  // namespace lestra::forest
