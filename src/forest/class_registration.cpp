// The forest layer's creatable classes, registered at program start.
#include "forest/ciselnik.h"
#include "forest/database_class.h"
#include "forest/forest_sets.h"
#include "forest/lesni_string_list.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"

namespace lestra::forest {

void RegisterForestClasses(framework::TNemorClasses& r) {
  // Base and sets.
  r.AddClass(TObecnyLesniPrvek::StaticClass());
  r.AddClass(TLesniMnozina::StaticClass());
  r.AddClass(TVlastnosti::StaticClass());
  r.AddClass(TVlastnostiMN::StaticClass());
  r.AddClass(TVlastnostiSloupcu::StaticClass());
  r.AddClass(TVlastnostiSloupcuMN::StaticClass());
  r.AddClass(TLesniStringListElement::StaticClass());
  r.AddClass(tciselnik::StaticClass());
  r.AddClass(TDatabaseClass::StaticClass());
  r.AddClass(TDatabaseMel_DrevClass::StaticClass());
  r.AddClass(TVirtualElement::StaticClass());
  // Sets of the forest hierarchy.
  r.AddClass(TOddeleniMN::StaticClass());
  r.AddClass(TDilecMN::StaticClass());
  r.AddClass(TPorostMN::StaticClass());
  r.AddClass(TPorostniSkupinaMN::StaticClass());
  r.AddClass(TEtazMN::StaticClass());
  r.AddClass(TDrevinaMN::StaticClass());
  r.AddClass(TPoskozeniMN::StaticClass());
  r.AddClass(TZalesneniMN::StaticClass());
  r.AddClass(TBezlesiMN::StaticClass());
  r.AddClass(TJinyPozemekMN::StaticClass());
  r.AddClass(TOstatniMN::StaticClass());
  r.AddClass(TKategorie1MN::StaticClass());
  r.AddClass(TZvlStMN::StaticClass());
  r.AddClass(TOrg_UrovenMN::StaticClass());
  r.AddClass(TCastParcelyMN::StaticClass());
  r.AddClass(TNasobny_VlastnikMN::StaticClass());
}

void RegisterForestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterForestClasses(framework::NemorClasses());
}

}  // namespace lestra::forest
